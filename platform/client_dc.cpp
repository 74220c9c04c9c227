/*
 * Builds the drawing context of a window, or of the screen when the window is NULL, and enters the
 * new CClientDC among the owners of the DcImpl whose handle it takes.
 */
#include "platform/client_dc.h"

#include "platform/dc_impl.h"
#include "platform/surface.h"
#include "platform/wnd.h"

CClientDC::CClientDC(CWnd* wnd) : CClientDC(wnd ? wnd->GetSafeHwnd() : nullptr, 0) {}

CClientDC::CClientDC(HWND hWnd, int) : m_hWnd(hWnd) {
    DcImpl* impl = hWnd ? DcImpl::CreateWindow(hWnd, DcImpl::WindowAccess{&WindowSurface, &SurfaceChanged}, QRect())
                        : DcImpl::CreateScreen();
    impl->owners.push_back(this);
    m_hDC = impl->Handle();
}

CDC* CClientDC::ForWindow(HWND hWnd) { return new CClientDC(hWnd, 0); }

void CClientDC::Release(CDC* dc) { delete dc; }
