// The drag frames live in a transparent widget laid over the window's client area; it lets every
// mouse event through and goes away once no frame is left.
#include "platform/wnd/drag_overlay.h"

#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <vector>

#include "platform/internal/qt_handles.h"
#include "platform/wnd/wnd.h"

namespace {

// OverlayOf finds the widget by this name. DragOverlay declares no Q_OBJECT of its own, so
// findChild can tell it from other child widgets only by the name.
constexpr char kOverlayName[] = "drag-overlay";

struct DragFrame {
    QRect rect;
    QSize size;
    bool operator==(const DragFrame& other) const { return rect == other.rect && size == other.size; }
};

/// The frame's area: the rectangle without its inside (all of it when the sides meet).
QRegion FrameRegion(const DragFrame& frame) {
    // A 100 by 50 rectangle with size 4 by 4 keeps a hole of 92 by 42. One 6 wide with 3 at the
    // sides has an inside of width 0, which is not valid, so the whole rectangle stays filled.
    QRegion region(frame.rect);
    const QRect inside = frame.rect.adjusted(frame.size.width(), frame.size.height(), -frame.size.width(),
                                             -frame.size.height());
    if (inside.isValid()) region -= QRegion(inside);
    return region;
}

class DragOverlay : public QWidget {
public:
    explicit DragOverlay(QWidget* parent) : QWidget(parent) {
        setObjectName(kOverlayName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    // Removes an equal frame or adds a new one. The update is only scheduled, so the repaint runs
    // later with the changed list, and a removed frame's area is simply left transparent.
    void Toggle(const DragFrame& frame) {
        // An empty frame is not stored, so it cannot keep the overlay alive.
        if (frame.rect.isEmpty()) return;
        update(FrameRegion(frame));
        for (auto it = m_frames.begin(); it != m_frames.end(); ++it) {
            if (*it == frame) {
                m_frames.erase(it);
                return;
            }
        }
        m_frames.push_back(frame);
    }

    bool IsEmpty() const { return m_frames.empty(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (const DragFrame& frame : m_frames) {
            // Replaces the clip of the previous frame; without it fillRect would cover the inside
            // too.
            painter.setClipRegion(FrameRegion(frame));
            painter.fillRect(frame.rect, QBrush(Qt::black, Qt::Dense4Pattern));
        }
    }

private:
    std::vector<DragFrame> m_frames;
};

DragOverlay* OverlayOf(QWidget* widget, bool create) {
    auto* overlay = widget->findChild<DragOverlay*>(kOverlayName, Qt::FindDirectChildrenOnly);
    if (!overlay && create) {
        overlay = new DragOverlay(widget);
        overlay->show();
    }
    if (overlay) {
        // Done on every call, so the overlay follows a resized window and stays above children
        // created or raised since.
        overlay->setGeometry(widget->rect());
        overlay->raise();
    }
    return overlay;
}

DragFrame FrameOf(const RECT& rect, SIZE size) {
    // RECT excludes its right and bottom edges while QRect's corner points are inclusive: left 10
    // and right 20 become columns 10 to 19, width 10.
    return {QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)),
            QSize(size.cx, size.cy)};
}

}  // namespace

void DrawDragRectOver(CWnd* wnd, const RECT* rect, SIZE size, const RECT* lastRect, SIZE lastSize) {
    if (!wnd || !wnd->GetSafeHwnd()) return;
    QWidget* widget = WidgetFromHwnd(wnd->GetSafeHwnd());
    // With no new frame to draw, an existing overlay is looked up but none is created.
    DragOverlay* overlay = OverlayOf(widget, rect != nullptr);
    if (!overlay) return;
    if (lastRect) overlay->Toggle(FrameOf(*lastRect, lastSize));
    if (rect) overlay->Toggle(FrameOf(*rect, size));
    // Deleted at once rather than later, so the next call cannot find the emptied overlay.
    if (overlay->IsEmpty()) delete overlay;
}
