#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: what owner-drawn controls send their parents. WM_DRAWITEM carries a
// DRAWITEMSTRUCT whose device context draws into the control's surface; the parent's window
// reflects it to the control's own DrawItem.

#include <QRect>
#include <QWidget>
#include <cstdint>

#include "platform/controls/compare_item.h"
#include "platform/internal/window_factory.h"
#include "platform/wnd/win_types.h"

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
