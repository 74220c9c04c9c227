/*
 * Sets up the device context for painting a window: the paint region, or the whole surface if that
 * is empty, becomes its limit and rcPaint; without a window it covers the screen.
 */
#include "platform/gdi/paint_dc.h"

#include "platform/internal/dc_impl.h"
#include "platform/internal/surface.h"
#include "platform/wnd/wnd.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr) {
    QRect region = m_hWnd ? PaintRegion(m_hWnd) : QRect();
    if (region.isEmpty()) {
        const QImage* surface = m_hWnd ? WindowSurface(m_hWnd) : nullptr;
        if (surface) region = surface->rect();
    }
    DcImpl* impl =
        m_hWnd ? DcImpl::CreateWindow(m_hWnd, DcImpl::WindowAccess{&WindowSurface, &SurfaceChanged}, region)
               : DcImpl::CreateScreen();
    impl->owners.push_back(this);
    m_hDC = impl->Handle();
    m_ps.hdc = m_hDC;
    // RECT edges are exclusive, while QRect::right() is one less than left + width.
    m_ps.rcPaint =
        RECT{region.left(), region.top(), region.left() + region.width(), region.top() + region.height()};
}
