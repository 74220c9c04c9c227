// The current message's time and pointer position, taken from the input events as the application
// dispatches them: an application-wide event filter sees each one before any window does.
#include "platform/wnd/message_info.h"

#include <QCoreApplication>
#include <QCursor>
#include <QInputEvent>
#include <QMouseEvent>
#include <QPointer>

#include "platform/wnd/wnd.h"

namespace {

class MessageInfoFilter : public QObject {
public:
    /// Until the first input event: when the recording started.
    MessageInfoFilter() : time(GetTickCount()) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->isInputEvent()) Record(*static_cast<QInputEvent*>(event));
        return QObject::eventFilter(watched, event);
    }

    DWORD time;
    QPoint position;
    bool havePosition = false;

private:
    void Record(const QInputEvent& input) {
        if (input.timestamp() != 0) time = static_cast<DWORD>(input.timestamp());
        if (const auto* mouse = dynamic_cast<const QMouseEvent*>(&input)) {
            position = mouse->globalPosition().toPoint();
            havePosition = true;
        }
    }
};

/// Installed once the application exists.
MessageInfoFilter* Filter() {
    static QPointer<MessageInfoFilter> filter;
    if (!filter && QCoreApplication::instance()) {
        filter = new MessageInfoFilter;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
    return filter.data();
}

void StartRecording() {
    Filter();
}

}  // namespace

// From the application's construction on (at once when it exists already, as for a module loaded
// into a running program).
Q_COREAPP_STARTUP_FUNCTION(StartRecording)

DWORD GetMessageTime() {
    MessageInfoFilter* filter = Filter();
    return filter ? filter->time : GetTickCount();
}

DWORD GetMessagePos() {
    MessageInfoFilter* filter = Filter();
    const QPoint point = filter && filter->havePosition ? filter->position : QCursor::pos();
    return static_cast<DWORD>(MAKELPARAM(point.x(), point.y()));
}
