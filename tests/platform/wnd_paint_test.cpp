// Painting: plain windows erase to their class background and show their surface; WM_PAINT
// sees the region being painted; drawing outside WM_PAINT shows without a new WM_PAINT;
// controls show what was drawn over their own painting.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "platform/internal/surface.h"
#include "platform/internal/window_factory.h"
#include "tests/support/wnd_recorder.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

// Grabbing renders the widget on the spot, so any paint still due happens inside this call.
// Positions are image pixels and match widget positions only at a scale of 1.
QColor At(QWidget* widget, int x, int y) {
    return widget->grab().toImage().pixelColor(x, y);
}

/// Paints a red square at (10, 10) into its surface on every WM_PAINT.
class PaintingWnd : public RecorderWnd {
public:
    std::vector<QRect> regions;
    void OnPaint() override {
        // The region is known only while WM_PAINT is being handled and is empty afterwards, so it
        // is copied here for the checks.
        regions.push_back(PaintRegion(m_hWnd));
        // Drawing goes to the window's surface, not to the widget; the widget then shows the
        // surface.
        QPainter painter(WindowSurface(m_hWnd));
        painter.fillRect(10, 10, 20, 20, Qt::red);
    }
};

QWidget* MakeButton(const WindowCreateArgs& args) {
    return new QPushButton(QStringFromAnsi(args.text), args.parent);
}

/// An owner-drawn kind of button: this one window is plain.
QWidget* MakeOwnerDrawnButton(const WindowCreateArgs& args) {
    // The factory answers through its arguments, although they come by const reference. The plain
    // flag affects this one window, not the whole class.
    args.plain = true;
    // Only windows with this style turn the second press of a double click into WM_LBUTTONDBLCLK.
    args.extraClassStyle = CS_DBLCLKS;
    return new QPushButton(QStringFromAnsi(args.text), args.parent);
}

TEST(WndPaint, PlainWindowErasesToItsClassBackground) {
    const char* className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, kBlue);
    // Equal styles and colour give the same class name again, while another colour gives a
    // different one.
    EXPECT_STREQ(className, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, kBlue));
    EXPECT_STRNE(className, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, RGB(1, 2, 3)));
    PaintingWnd wnd;
    ASSERT_TRUE(wnd.Create(className, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 100, 60), nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.widget()));
    // The red square covers 10 to 29 in both directions, so (50, 50) shows the class background
    // and (15, 15) the paint.
    EXPECT_EQ(At(wnd.widget(), 50, 50), QColor(Qt::blue));
    EXPECT_EQ(At(wnd.widget(), 15, 15), QColor(Qt::red));
    ASSERT_FALSE(wnd.regions.empty());
    EXPECT_EQ(wnd.regions.front(), QRect(0, 0, 100, 60));
    EXPECT_GE(wnd.Count(WM_ERASEBKGND), 1);
    EXPECT_TRUE(PaintRegion(wnd.m_hWnd).isEmpty());
}

TEST(WndPaint, DrawingOutsidePaintShowsWithoutAnotherPaint) {
    PaintingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 100, 60), nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.widget()));
    // Works off any paint still due, so that the count taken next stays fixed unless the drawing
    // below causes a new one.
    At(wnd.widget(), 0, 0);
    const int paints = wnd.Count(WM_PAINT);
    {
        // The block ends the painter before the surface is shown; a painter must not be active on
        // an image that is about to be read.
        QPainter painter(WindowSurface(wnd.m_hWnd));
        painter.fillRect(60, 30, 10, 10, Qt::green);
    }
    // Drawing into the surface does not by itself bring it to the screen. This call names the part
    // to show and must not lead to a WM_PAINT.
    SurfaceChanged(wnd.m_hWnd, QRect(60, 30, 10, 10));
    EXPECT_EQ(At(wnd.widget(), 65, 35), QColor(Qt::green));
    EXPECT_EQ(At(wnd.widget(), 50, 50), QColor(Qt::white));
    EXPECT_EQ(wnd.Count(WM_PAINT), paints);
}

TEST(WndPaint, InvalidateErasesAndRepaintsTheRegion) {
    PaintingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 100, 60), nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.widget()));
    {
        QPainter painter(WindowSurface(wnd.m_hWnd));
        painter.fillRect(60, 30, 10, 10, Qt::green);
    }
    const int paints = wnd.Count(WM_PAINT);
    // Given as edges: 50 to 80 across and 20 to 50 down, which the recorded region reports as 30
    // by 30 at (50, 20). The green patch lies inside it and is erased to white.
    CRect area(50, 20, 80, 50);
    wnd.InvalidateRect(&area, TRUE);
    // Paints the invalid region at once, so the count goes up by exactly one without waiting for
    // the event loop.
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.Count(WM_PAINT), paints + 1);
    EXPECT_EQ(wnd.regions.back(), QRect(50, 20, 30, 30));
    EXPECT_EQ(At(wnd.widget(), 65, 35), QColor(Qt::white));
    EXPECT_EQ(At(wnd.widget(), 15, 15), QColor(Qt::red));
}

TEST(WndPaint, EraseCanBeTakenOver) {
    struct NoErase : PaintingWnd {
        // TRUE claims the erasing is done, so the class background is not filled in. The green
        // patch then survives even a repaint of the whole window, because OnPaint touches only the
        // red square.
        BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    } wnd;
    ASSERT_TRUE(wnd.Create(AfxRegisterWndClass(0, nullptr, kBlue), "", WS_OVERLAPPED | WS_VISIBLE,
                           TestRect(0, 0, 100, 60), nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.widget()));
    {
        QPainter painter(WindowSurface(wnd.m_hWnd));
        painter.fillRect(60, 30, 10, 10, Qt::green);
    }
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_EQ(At(wnd.widget(), 65, 35), QColor(Qt::green));
}

TEST(WndPaint, SurfaceFollowsTheSizeAndKeepsItsContents) {
    PaintingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 100, 60), nullptr, 0));
    QImage* surface = WindowSurface(wnd.m_hWnd);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->size(), QSize(100, 60));
    surface->setPixelColor(5, 5, Qt::green);
    // Wider but lower than before, so the surface both grows and shrinks. The green pixel at (5,
    // 5) lies within both sizes and must be carried over.
    wnd.MoveWindow(0, 0, 150, 40);
    // Fetched again because a resize may replace the image; a pointer kept from before must not be
    // relied on.
    surface = WindowSurface(wnd.m_hWnd);
    EXPECT_EQ(surface->size(), QSize(150, 40));
    EXPECT_EQ(surface->pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(WindowSurface(nullptr), nullptr);
}

TEST(WndPaint, ControlsShowDrawingOverTheirOwnPainting) {
    RegisterWindowFactory("TestButton", MakeButton);
    RecorderWnd parent, button;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(
        button.Create("TestButton", "OK", WS_CHILD | WS_VISIBLE, TestRect(10, 10, 80, 30), &parent, 1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.widget()));
    const QImage before = button.widget()->grab().toImage();
    {
        QPainter painter(WindowSurface(button.m_hWnd));
        painter.fillRect(0, 0, 8, 8, Qt::magenta);
    }
    SurfaceChanged(button.m_hWnd, QRect(0, 0, 8, 8));
    const QImage after = button.widget()->grab().toImage();
    EXPECT_EQ(after.pixelColor(2, 2), QColor(Qt::magenta));
    // This point is outside the 8 by 8 patch, so the button's own painting must still show there
    // as it did before.
    EXPECT_EQ(after.pixelColor(40, 15), before.pixelColor(40, 15));
    EXPECT_GE(button.Count(WM_PAINT), 1);
}

TEST(WndPaint, AFactoryCanMakeOneWindowPlain) {
    RegisterWindowFactory("TestOwnerButton", MakeOwnerDrawnButton);
    RecorderWnd parent;
    PaintingWnd button;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(
        button.Create("TestOwnerButton", "OK", WS_CHILD | WS_VISIBLE, TestRect(10, 10, 80, 40), &parent, 1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.widget()));
    const QImage shown = button.widget()->grab().toImage();
    // Nothing of the push button's own painting: the white background and the red square.
    EXPECT_EQ(shown.pixelColor(70, 5), QColor(Qt::white));
    // The PaintingWnd handler draws here as in any plain window, although the widget underneath is
    // a real push button.
    EXPECT_EQ(shown.pixelColor(15, 15), QColor(Qt::red));
    QTest::mouseDClick(button.widget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(button.widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button.Count(WM_LBUTTONDBLCLK), 1);
}

}  // namespace

TEST(WndPaint, PlainWindowWithoutBackgroundShowsItsParentUntilItDraws) {
    const char* parentClass = AfxRegisterWndClass(0, nullptr, kBlue);
    // The last argument asks for a class without a background, so nothing is erased and the parent
    // shows through.
    const char* clearClass = AfxRegisterWndClass(0, nullptr, 0, FALSE);
    RecorderWnd parent;
    ASSERT_TRUE(
        parent.Create(parentClass, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 100, 60), nullptr, 0));
    RecorderWnd child;
    ASSERT_TRUE(child.Create(clearClass, "", WS_CHILD | WS_VISIBLE, TestRect(10, 10, 50, 30), &parent, 5));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.widget()));
    EXPECT_EQ(At(parent.widget(), 20, 20), QColor(Qt::blue));

    // The temporary painter ends with this statement, so the surface is free again before
    // SurfaceChanged.
    QPainter(WindowSurface(child.m_hWnd)).fillRect(0, 0, 5, 5, Qt::red);
    SurfaceChanged(child.m_hWnd, QRect(0, 0, 5, 5));
    // The child sits at (10, 10), so this is its own pixel (2, 2), inside the red patch. The
    // parent's (30, 30) is the child's (20, 20), which was never drawn and stays see-through.
    EXPECT_EQ(At(parent.widget(), 12, 12), QColor(Qt::red));
    EXPECT_EQ(At(parent.widget(), 30, 30), QColor(Qt::blue));
}
