#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: every window has a backing image in its client size. Device contexts
// draw into it at any time (WM_PAINT or not); the window shows it when Qt repaints the widget.

#include <QImage>
#include <QRect>

#include "platform/wnd/win_types.h"

class CDC;

/// The backing image of a window, sized to its client area (created on first use). NULL for a
/// handle that is not a window. Plain windows start with their background colour; other windows
/// start transparent, and what is drawn is laid over the widget's own painting.
QImage* WindowSurface(HWND hWnd);
/// The part of a surface that changed and must reach the screen.
void SurfaceChanged(HWND hWnd, const QRect& rect);
/// While WM_PAINT is dispatched: the region being painted (in client coordinates); else empty.
QRect PaintRegion(HWND hWnd);
/// Makes device contexts for GetDC / ReleaseDC: the drawing code registers these.
using ClientDcFactory = CDC* (*)(HWND hWnd);
using ClientDcRelease = void (*)(CDC* dc);
void SetClientDcFactory(ClientDcFactory make, ClientDcRelease release);
/// A device context on a window's surface from the registered factory; NULL without one.
CDC* MakeClientDc(HWND hWnd);
void ReleaseClientDc(CDC* dc);
