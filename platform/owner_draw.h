#pragma once
// Inside the platform only: what owner-drawn controls send their parents. WM_DRAWITEM carries a
// DRAWITEMSTRUCT whose device context draws into the control's surface; the parent's window
// reflects it to the control's own DrawItem.

#include <QRect>
#include <QWidget>
#include <cstdint>

#include "platform/win_types.h"
#include "platform/window_factory.h"

enum : UINT { WM_COMPAREITEM = 0x0039 };

/// What WM_COMPAREITEM carries (lParam): two items of a sorted owner-drawn list without
/// strings; the answer is -1, 0 or 1.
struct COMPAREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    HWND hwndItem = nullptr;
    UINT itemID1 = 0;
    std::uintptr_t itemData1 = 0;
    UINT itemID2 = 0;
    std::uintptr_t itemData2 = 0;
};

/// Sends the control's parent WM_DRAWITEM for one item, with a device context on the control's
/// surface, and has the drawn part shown.
void SendDrawItem(QWidget* control, UINT ctlType, UINT itemId, UINT action, UINT state, const QRect& rect,
                  std::uintptr_t itemData);
/// Sends the control's parent WM_MEASUREITEM; returns the height it answered (or `height`).
UINT SendMeasureItem(QWidget* control, UINT ctlType, UINT itemId, UINT width, UINT height);
/// Makes the window an owner-drawn control's factory creates plain: its surface, drawn by the
/// owner, is all it shows, and it is painted (WM_PAINT) only when invalidated, so what the owner
/// draws outside WM_PAINT stays until the next invalidation.
void MarkOwnerDrawn(const WindowCreateArgs& args);
