// WM_DRAWITEM and WM_MEASUREITEM from the owner-drawn controls to their parents.
#include "platform/internal/owner_draw.h"

#include "platform/gdi/dc.h"
#include "platform/internal/qt_handles.h"
#include "platform/internal/surface.h"
#include "platform/wnd/wnd.h"

void MarkOwnerDrawn(const WindowCreateArgs& args) {
    args.plain = true;
    // the list and button classes take double clicks, as on the window system
    args.extraClassStyle |= CS_DBLCLKS;
}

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
    // the device context carries the control's font, as the window system's does
    CDC* dc = MakeClientDc(self);
    if (dc && wnd && wnd->GetFont()) dc->SelectObject(wnd->GetFont());
    drawItem.hDC = dc ? dc->GetSafeHdc() : nullptr;
    ::SendMessage(parent, WM_DRAWITEM, drawItem.CtlID, reinterpret_cast<LPARAM>(&drawItem));
    if (dc) ReleaseClientDc(dc);
}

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
