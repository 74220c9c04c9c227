// Posted messages and nested message loops over the Qt event loop.
#include "platform/wnd/message_pump.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>

#include "platform/internal/qt_handles.h"
#include "platform/internal/window_record.h"
#include "platform/wnd/wnd.h"

namespace {

/// The event that tells the pump a posted message is waiting.
const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessage {
    // Ties the entry to its Qt event. The event carries only this number, so the entry can be
    // taken out before the event arrives.
    quint64 serial = 0;
    // Turns null when the widget is destroyed, so the message cannot reach a later window that has
    // the same handle value.
    QPointer<QWidget> target;
    MSG msg;
};

class PostedMessageEvent : public QEvent {
public:
    explicit PostedMessageEvent(quint64 number) : QEvent(kPostedMessageEvent), serial(number) {}
    quint64 serial;
};

/// Owns the queue of posted messages and delivers them from the event loop in posting order.
class PostedQueue : public QObject {
public:
    static PostedQueue& Instance() {
        static PostedQueue* queue = new PostedQueue;
        return *queue;
    }

    // Fails for a handle without a window record. Time and pointer position are those of the
    // posting, not of the delivery.
    BOOL Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        WindowRecord* record = WindowRecord::Find(hWnd);
        if (!record) return FALSE;
        PostedMessage posted;
        posted.serial = ++m_serial;
        posted.target = record->widget();
        posted.msg.hwnd = hWnd;
        posted.msg.message = message;
        posted.msg.wParam = wParam;
        posted.msg.lParam = lParam;
        posted.msg.time = GetTickCount();
        GetCursorPos(&posted.msg.pt);
        m_queue.push_back(posted);
        QCoreApplication::postEvent(this, new PostedMessageEvent(posted.serial));
        return TRUE;
    }

    /// Takes (or looks at) the first queued message that matches.
    bool Take(MSG* msg, HWND hWnd, UINT first, UINT last, bool remove) {
        // A null hWnd matches messages for any window, and first and last both 0 match any
        // message; otherwise the range includes both ends. The Qt event of a removed entry still
        // arrives and finds nothing.
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (hWnd && it->msg.hwnd != hWnd) continue;
            if ((first || last) && (it->msg.message < first || it->msg.message > last)) continue;
            if (msg) *msg = it->msg;
            if (remove) m_queue.erase(it);
            return true;
        }
        return false;
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != kPostedMessageEvent) return QObject::event(event);
        const quint64 serial = static_cast<PostedMessageEvent*>(event)->serial;
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (it->serial != serial) continue;
            // Copied and erased before the handler runs: the handler may post or peek, which
            // changes the queue under the iterator, and must not find this message again.
            PostedMessage posted = *it;
            m_queue.erase(it);
            // Posted to a window that has been destroyed since: dropped.
            if (posted.target && WindowRecord::Find(posted.msg.hwnd)) {
                DispatchScope scope;
                ::SendMessage(posted.msg.hwnd, posted.msg.message, posted.msg.wParam, posted.msg.lParam);
            }
            break;
        }
        return true;
    }

private:
    std::deque<PostedMessage> m_queue;
    quint64 m_serial = 0;
};

int g_modalDepth = 0;

}  // namespace

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostedQueue::Instance().Post(hWnd, message, wParam, lParam);
}

BOOL PeekMessage(MSG* msg, HWND hWnd, UINT first, UINT last, UINT remove) {
    // With PM_REMOVE the pending events run first, and that already delivers posted messages to
    // their windows; Take sees only what is left. Without it nothing is dispatched.
    if (remove & PM_REMOVE) PumpPendingMessages();
    return PostedQueue::Instance().Take(msg, hWnd, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !IsWindow(msg->hwnd)) return 0;
    return ::SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

void PumpPendingMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

BOOL PumpMessage(int waitMs) {
    if (QCoreApplication::closingDown()) return FALSE;
    // The timer bounds the wait: it wakes the loop if nothing else does.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(waitMs, 0));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return QCoreApplication::closingDown() ? FALSE : TRUE;
}

// Asks done before pumping and once more at the deadline, so a condition that is already true
// succeeds even with a timeout of 0. A negative timeout waits until the application closes down.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    // Bounds how long a change of done that raises no event stays unnoticed. With a timeout of 120
    // and no events, the waits are 50, 50 and about 20.
    constexpr int kSliceMs = 50;
    while (!done()) {
        if (deadline.hasExpired() || QCoreApplication::closingDown()) return done();
        int slice = kSliceMs;
        // remainingTime is -1 for a deadline that never expires, and the minimum would then leave
        // no wait at all.
        if (!deadline.isForever())
            slice = static_cast<int>(std::min<qint64>(deadline.remainingTime(), kSliceMs));
        PumpMessage(slice);
    }
    return true;
}

// Returns the depth it ran at: 1 for an outermost loop, 2 for one started from its handlers. It
// also returns when the application closes down, possibly with ended still false.
int RunModalLoop(const std::function<bool()>& ended) {
    const int depth = ++g_modalDepth;
    WaitUntil(ended, -1);
    --g_modalDepth;
    return depth;
}

int ModalLoopDepth() {
    return g_modalDepth;
}
