// WM_DRAWITEM and WM_MEASUREITEM from the owner-drawn controls to their parents.
#include "platform/owner_draw.h"

#include <QEvent>
#include <QObject>

#include "platform/dc.h"
#include "platform/qt_handles.h"
#include "platform/surface.h"
#include "platform/window_record.h"
#include "platform/wnd.h"

namespace {

/// Waits for the window system's record of a new control (made just after the class's factory
/// returns) and turns the control into a plain window then.
class OwnerDrawnMarker : public QObject {
public:
    explicit OwnerDrawnMarker(QWidget* control) : QObject(control), m_control(control) {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent*) override {
        WindowRecord* record = WindowRecord::Find(m_control);
        if (!record) return false;
        m_control->removeEventFilter(this);
        record->plain = true;
        // the list and button classes take double clicks, as on the window system
        record->classStyle |= CS_DBLCLKS;
        m_control->setAttribute(Qt::WA_OpaquePaintEvent);
        record->Surface();
        record->Invalidate(m_control->rect(), true);
        deleteLater();
        return false;
    }

private:
    QWidget* m_control;
};

}  // namespace

void MarkOwnerDrawn(QWidget* control) { new OwnerDrawnMarker(control); }

void SendDrawItem(QWidget* control, UINT ctlType, UINT itemId, UINT action, UINT state, const QRect& rect,
                  std::uintptr_t itemData) {
    HWND self = HwndFromWidget(control);
    HWND parent = ::GetParent(self);
    if (!parent) return;
    CWnd* wnd = CWnd::FromHandle(self);
    DRAWITEMSTRUCT drawItem;
    drawItem.CtlType = ctlType;
    drawItem.CtlID = static_cast<UINT>(wnd ? wnd->GetDlgCtrlID() : 0);
    drawItem.itemID = itemId;
    drawItem.itemAction = action;
    drawItem.itemState = state;
    drawItem.hwndItem = self;
    drawItem.rcItem = RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    drawItem.itemData = itemData;
    CDC* dc = MakeClientDc(self);
    drawItem.hDC = dc ? dc->GetSafeHdc() : nullptr;
    ::SendMessage(parent, WM_DRAWITEM, drawItem.CtlID, reinterpret_cast<LPARAM>(&drawItem));
    if (dc) ReleaseClientDc(dc);
}

// The proposed height is put in the record first, so a parent that leaves the message alone gets
// it back unchanged. Only the height is returned; a width the parent changes is dropped.
UINT SendMeasureItem(QWidget* control, UINT ctlType, UINT itemId, UINT width, UINT height) {
    HWND self = HwndFromWidget(control);
    HWND parent = ::GetParent(self);
    if (!parent) return height;
    CWnd* wnd = CWnd::FromHandle(self);
    MEASUREITEMSTRUCT measure;
    measure.CtlType = ctlType;
    measure.CtlID = static_cast<UINT>(wnd ? wnd->GetDlgCtrlID() : 0);
    measure.itemID = itemId;
    measure.itemWidth = width;
    measure.itemHeight = height;
    ::SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    return measure.itemHeight;
}
