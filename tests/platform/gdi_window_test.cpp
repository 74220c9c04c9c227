// Device contexts of windows: CPaintDC within WM_PAINT's region, CClientDC and CWnd::GetDC at any
// time; what they draw is on the window when it is grabbed.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/gdi/client_dc.h"
#include "platform/gdi/paint_dc.h"
#include "tests/platform/gdi_fixture.h"
#include "tests/support/wnd_recorder.h"

namespace {

constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);

// Renders the window's widget to an image and reads one pixel, dropping the alpha so that the
// result compares directly with a COLORREF.
COLORREF Grabbed(CWnd& wnd, int x, int y) {
    const QColor c = WidgetFromHwnd(wnd.m_hWnd)->grab().toImage().pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

/// Fills everything it may with red in WM_PAINT and keeps what its paint device context said.
class PaintingWnd : public RecorderWnd {
public:
    std::vector<CRect> painted;
    // The fill is far larger than the window on purpose: whatever stays unpainted was held back by
    // the device context's clipping to the region, not by the size of the fill.
    void OnPaint() override {
        CPaintDC dc(this);
        painted.push_back(CRect(dc.m_ps.rcPaint));
        EXPECT_EQ(dc.m_ps.hdc, dc.GetSafeHdc());
        dc.FillSolidRect(0, 0, 1000, 1000, RED);
    }
};

class GdiWindow : public ::testing::Test {
protected:
    // Waits until the window is exposed, so that the tests start with a window that is really on
    // the screen. Its client area is 120 by 80.
    void Show(CWnd& wnd, const char* className = nullptr) {
        ASSERT_TRUE(
            wnd.Create(className, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 120, 80), nullptr, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetFromHwnd(wnd.m_hWnd)));
    }
};

}  // namespace

TEST_F(GdiWindow, PaintDeviceContextKeepsToTheRegionBeingPainted) {
    PaintingWnd wnd;
    Show(wnd, AfxRegisterWndClass(0, nullptr, BLUE));
    ASSERT_FALSE(wnd.painted.empty());
    EXPECT_EQ(RectText(wnd.painted.front()), RectText(CRect(0, 0, 120, 80)));
    EXPECT_EQ(Grabbed(wnd, 60, 40), RED);

    // Erase to blue, then repaint a part: only that part turns red again.
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, 120, 80, BLUE);
    }
    // Right and bottom are exclusive, so (39, 29) is the last pixel that turns red and (40, 29)
    // must stay blue.
    CRect part(10, 20, 40, 30);
    wnd.InvalidateRect(&part, FALSE);
    // UpdateWindow paints at once instead of waiting for the event loop, so the newest entry in
    // painted already belongs to this part.
    wnd.UpdateWindow();
    EXPECT_EQ(RectText(wnd.painted.back()), RectText(part));
    EXPECT_EQ(Grabbed(wnd, 10, 20), RED);
    EXPECT_EQ(Grabbed(wnd, 39, 29), RED);
    EXPECT_EQ(Grabbed(wnd, 40, 29), BLUE);
    EXPECT_EQ(Grabbed(wnd, 60, 40), BLUE);
}

TEST_F(GdiWindow, ClientDeviceContextDrawsAtAnyTime) {
    RecorderWnd wnd;
    Show(wnd);
    // Grabs once before counting, so that a paint brought on by grabbing is not mistaken for one
    // caused by the drawing below.
    Grabbed(wnd, 0, 0);
    const int paints = wnd.Count(WM_PAINT);
    GdiCanvas strip(48, 24, BLACK);
    strip.dc.FillSolidRect(24, 0, 24, 24, RGB(0, 128, 0));
    {
        CClientDC dc(&wnd);
        // Copies the strip's second cell, which starts at x = 24. It covers pixels 5 to 28 each
        // way, hence the green at (28, 28) and the untouched white at (29, 29).
        dc.BitBlt(5, 5, 24, 24, &strip.dc, 24, 0, SRCCOPY);
        dc.SetTextColor(BLUE);
        dc.SetBkColor(RGB(255, 255, 0));
        // The background mode is still opaque, so the corner of the text cell shows yellow
        // whatever the glyph looks like.
        dc.TextOut(40, 40, "Hi");
        EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 128, 0));
        EXPECT_EQ(CDC::FromHandle(dc.GetSafeHdc()), &dc);
    }
    EXPECT_EQ(Grabbed(wnd, 5, 5), RGB(0, 128, 0));
    EXPECT_EQ(Grabbed(wnd, 28, 28), RGB(0, 128, 0));
    EXPECT_EQ(Grabbed(wnd, 29, 29), RGB(255, 255, 255));
    EXPECT_EQ(Grabbed(wnd, 40, 40), RGB(255, 255, 0));
    EXPECT_EQ(wnd.Count(WM_PAINT), paints);
}

TEST_F(GdiWindow, GetDcGivesADeviceContextOnTheWindow) {
    RecorderWnd wnd;
    Show(wnd);
    CDC* dc = wnd.GetDC();
    ASSERT_NE(dc, nullptr);
    // An owner-drawn item gets the handle and wraps it.
    CDC* item = CDC::FromHandle(dc->GetSafeHdc());
    EXPECT_EQ(item, dc);
    item->FillSolidRect(100, 60, 20, 20, RED);
    TEXTMETRIC metrics;
    ASSERT_TRUE(dc->GetTextMetrics(&metrics));
    EXPECT_GE(metrics.tmHeight, 14);
    // The handle is copied first because dc must not be used once ReleaseDC has taken it back.
    // Looking up the handle afterwards then shows that its wrapper is gone.
    const HDC handle = dc->GetSafeHdc();
    EXPECT_EQ(wnd.ReleaseDC(dc), 1);
    EXPECT_EQ(CDC::FromHandle(handle), nullptr);
    EXPECT_EQ(Grabbed(wnd, 110, 70), RED);
    EXPECT_EQ(Grabbed(wnd, 90, 50), RGB(255, 255, 255));
}

TEST_F(GdiWindow, HandleLevelDeviceContextsAreGivenBack) {
    RecorderWnd wnd;
    Show(wnd);
    HDC dc = GetDC(wnd.m_hWnd);
    ASSERT_NE(dc, nullptr);
    CDC::FromHandle(dc)->FillSolidRect(0, 0, 5, 5, BLUE);
    EXPECT_EQ(ReleaseDC(wnd.m_hWnd, dc), 1);
    EXPECT_EQ(CDC::FromHandle(dc), nullptr);
    EXPECT_EQ(Grabbed(wnd, 2, 2), BLUE);
    // Only device contexts made for giving back are deleted.
    CClientDC own(&wnd);
    EXPECT_EQ(ReleaseDC(wnd.m_hWnd, own.GetSafeHdc()), 0);
    // The member function reports success but leaves a CClientDC alone, since that object belongs
    // to its scope. Its handle must still be found afterwards.
    EXPECT_EQ(wnd.ReleaseDC(&own), 1);
    EXPECT_NE(CDC::FromHandle(own.GetSafeHdc()), nullptr);
    HDC screen = GetDC(nullptr);
    EXPECT_GT(CDC::FromHandle(screen)->GetTextExtent("x").cx, 0);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

// The device context outlives its window here. Drawing is ignored and pixels read as CLR_INVALID,
// while measuring text goes on working because it needs no surface.
TEST_F(GdiWindow, DrawingAfterTheWindowIsGoneDoesNothing) {
    RecorderWnd wnd;
    Show(wnd);
    CClientDC dc(&wnd);
    wnd.DestroyWindow();
    dc.FillSolidRect(0, 0, 10, 10, RED);
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
    EXPECT_GT(dc.GetTextExtent("still measures").cx, 0);
}

TEST_F(GdiWindow, DisplayDeviceContextMeasuresButDrawsNowhere) {
    CClientDC screen(nullptr);
    EXPECT_NE(screen.GetSafeHdc(), nullptr);
    EXPECT_GE(screen.GetDeviceCaps(BITSPIXEL) * screen.GetDeviceCaps(PLANES), 8);
    EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_GT(screen.GetTextExtent("abc").cx, 0);
    screen.FillSolidRect(0, 0, 10, 10, RED);
    EXPECT_EQ(screen.GetPixel(0, 0), CLR_INVALID);
    CBitmap bitmap;
    // The screen serves here only as a model for the pixel format, and the bitmap made from it has
    // 32 bits per pixel.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 4, 4));
    BITMAP info;
    bitmap.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 32);
}
