/*
 * Makes device contexts for a window's client area, or for the screen when there is no window, and
 * records those lent by ForWindow so that Release and ReleaseDC delete only these.
 */
#include "platform/gdi/client_dc.h"

#include <unordered_set>

#include "platform/internal/dc_impl.h"
#include "platform/internal/surface.h"
#include "platform/wnd/wnd.h"

CClientDC::CClientDC(CWnd* wnd) : CClientDC(wnd ? wnd->GetSafeHwnd() : nullptr, 0) {}

// The unnamed int only sets this constructor apart from the public one.
CClientDC::CClientDC(HWND hWnd, int) : m_hWnd(hWnd) {
    DcImpl* impl =
        hWnd ? DcImpl::CreateWindow(hWnd, DcImpl::WindowAccess{&WindowSurface, &SurfaceChanged}, QRect())
             : DcImpl::CreateScreen();
    // As an owner, this object is what CDC::FromHandle finds for the handle, which ReleaseDC
    // relies on.
    impl->owners.push_back(this);
    m_hDC = impl->Handle();
}

namespace {

// The device contexts ForWindow made and Release may delete; never destroyed, as they may be given
// back at exit.
std::unordered_set<CDC*>& Lent() {
    static auto* lent = new std::unordered_set<CDC*>;
    return *lent;
}

}  // namespace

CDC* CClientDC::ForWindow(HWND hWnd) {
    CDC* dc = new CClientDC(hWnd, 0);
    Lent().insert(dc);
    return dc;
}

void CClientDC::Release(CDC* dc) {
    // erase returns 0 for a device context that is not in the set, which is then left alone.
    if (!dc || !Lent().erase(dc)) return;
    delete dc;
}

HDC GetDC(HWND hWnd) {
    return CClientDC::ForWindow(hWnd)->GetSafeHdc();
}

int ReleaseDC(HWND, HDC dc) {
    CDC* owner = CDC::FromHandle(dc);
    if (!owner || !Lent().count(owner)) return 0;
    CClientDC::Release(owner);
    return 1;
}
