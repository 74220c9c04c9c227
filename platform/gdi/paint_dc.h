#pragma once
// CPaintDC: the device context of a window's WM_PAINT, limited to the region being painted.

#include "platform/gdi/dc.h"

class CWnd;

/// What a paint device context was made for.
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    /// Whether the background still has to be erased (the platform has erased it: FALSE).
    BOOL fErase = FALSE;
    /// The region being painted, in client coordinates.
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

/// Draws into the window's backing image within the region being painted; made outside WM_PAINT it
/// may draw anywhere in the client area. What it draws reaches the screen as it is drawn.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override = default;

    HWND m_hWnd = nullptr;
    PAINTSTRUCT m_ps;
};
