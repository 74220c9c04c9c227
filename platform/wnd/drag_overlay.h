#pragma once
// Drag frames drawn above a window and all of its child windows, the way a splitter shows its bar
// while it is dragged across the views. What the windows draw beneath stays untouched.

#include "platform/wnd/win_types.h"

class CWnd;

/// Toggles a halftone frame size.cx wide at the sides and size.cy high at top and bottom at rect
/// (client coordinates of wnd), shown above wnd's children, and toggles the frame at lastRect
/// again; so one call erases the frame drawn last and draws the new one, as CDC::DrawDragRect
/// does on the window itself. rect or lastRect may be NULL. Drawing the same frame twice removes it.
void DrawDragRectOver(CWnd* wnd, const RECT* rect, SIZE size, const RECT* lastRect, SIZE lastSize);
