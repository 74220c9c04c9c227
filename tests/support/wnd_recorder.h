#pragma once
// Test helper: a window that records the messages reaching its window procedure and can keep
// chosen messages from the default processing.

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <set>
#include <vector>

#include "platform/internal/qt_handles.h"
#include "platform/wnd/wnd.h"
#include "tests/support/event_wait.h"

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecorderWnd : public CWnd {
public:
    std::vector<RecordedMessage> messages;
    /// Messages answered here without the default processing.
    std::set<UINT> handled;
    /// Called for every message before it is recorded; may act on the window.
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;
    int postNcDestroyCount = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back({message, wParam, lParam});
        if (onMessage) onMessage(message, wParam, lParam);
        if (handled.count(message)) return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }

    int Count(UINT message) const {
        int n = 0;
        for (const RecordedMessage& m : messages) n += m.message == message;
        return n;
    }
    /// The messages seen, in order, restricted to those of interest.
    std::vector<UINT> Sequence(const std::set<UINT>& of) const {
        std::vector<UINT> out;
        for (const RecordedMessage& m : messages) {
            if (of.count(m.message)) out.push_back(m.message);
        }
        return out;
    }
    const RecordedMessage* Last(UINT message) const {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            if (it->message == message) return &*it;
        }
        return nullptr;
    }

    QWidget* widget() const { return WidgetFromHwnd(m_hWnd); }

protected:
    void PostNcDestroy() override { ++postNcDestroyCount; }
};

/// A plain top-level test window of the given client size, shown.
inline CRect TestRect(int x, int y, int width, int height) {
    return CRect(x, y, x + width, y + height);
}
