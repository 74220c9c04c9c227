#pragma once
// CClientDC: a device context on a window's client area, for drawing outside WM_PAINT.

#include "platform/gdi/dc.h"

class CWnd;

/// Draws into the window's backing image anywhere in its client area; what it draws reaches the
/// screen as it is drawn. For NULL it is a device context of the display, which measures text but
/// draws nowhere.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override = default;

    HWND m_hWnd = nullptr;

    /// A client device context of a window handle (the display's for NULL), for CWnd::GetDC; give
    /// it back with Release, which deletes only device contexts made here.
    static CDC* ForWindow(HWND hWnd);
    static void Release(CDC* dc);

private:
    explicit CClientDC(HWND hWnd, int);
};

/// A client device context of a window (the display's for NULL); give it back with ReleaseDC.
HDC GetDC(HWND hWnd);
/// Deletes a device context that GetDC made; 1 when it did, else 0.
int ReleaseDC(HWND hWnd, HDC dc);
