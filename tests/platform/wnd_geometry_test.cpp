// Geometry: placing windows and reading their rectangles back, coordinate conversion,
// SetWindowPos flags, size messages of hidden windows.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/support/wnd_recorder.h"

namespace {

// Checks that windows report back the place, size, stacking and state they were given. The fixture
// opens a visible top-level window at (100, 50) and puts a 50 by 40 child at (10, 20) in it; the
// tests then move, restack, hide or disable the child and read the result. GetWindowRect answers
// in screen coordinates, so rectangles go through ScreenToClient before they are compared with
// parent coordinates.
class WndGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            top.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(100, 50, 300, 200), nullptr, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top.widget()));
        ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, TestRect(10, 20, 50, 40), &top, 1));
    }
    // Members are destroyed in reverse order, so child goes before its parent top.
    RecorderWnd top, child;
};

TEST_F(WndGeometry, ChildRectanglesRoundTrip) {
    CRect client;
    child.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 50, 40));
    CRect window;
    child.GetWindowRect(&window);
    CRect topWindow;
    top.GetWindowRect(&topWindow);
    CPoint origin(0, 0);
    top.ClientToScreen(&origin);
    // Right and bottom lie one past the last pixel: 10 + 50 and 20 + 40 both give 60.
    EXPECT_EQ(window, CRect(origin.x + 10, origin.y + 20, origin.x + 60, origin.y + 60));
    top.ScreenToClient(&window);
    EXPECT_EQ(window, CRect(10, 20, 60, 60));
}

TEST_F(WndGeometry, MoveWindowPlacesAndReports) {
    // Drops what creation recorded, so that Last can only find messages of the move below.
    child.messages.clear();
    child.MoveWindow(5, 6, 70, 30);
    CRect window;
    child.GetWindowRect(&window);
    top.ScreenToClient(&window);
    EXPECT_EQ(window, CRect(5, 6, 75, 36));
    ASSERT_NE(child.Last(WM_SIZE), nullptr);
    EXPECT_EQ(child.Last(WM_SIZE)->lParam, MAKELPARAM(70, 30));
    ASSERT_NE(child.Last(WM_MOVE), nullptr);
    EXPECT_EQ(child.Last(WM_MOVE)->lParam, MAKELPARAM(5, 6));
}

// Qt holds back the resize event of a hidden widget until it is shown, so WM_SIZE must not depend
// on that event; here it is expected without running the event loop.
TEST_F(WndGeometry, HiddenWindowsReportTheirSizeAtOnce) {
    RecorderWnd hidden;
    ASSERT_TRUE(hidden.Create(nullptr, "", WS_CHILD, TestRect(0, 0, 10, 10), &top, 2));
    hidden.messages.clear();
    hidden.MoveWindow(1, 2, 33, 44, FALSE);
    ASSERT_NE(hidden.Last(WM_SIZE), nullptr);
    EXPECT_EQ(hidden.Last(WM_SIZE)->lParam, MAKELPARAM(33, 44));
    EXPECT_FALSE(hidden.IsWindowVisible());
}

TEST_F(WndGeometry, SetWindowPosFlags) {
    struct Row {
        const char* name;
        UINT flags;
        CRect expected;
        bool visible;
    };
    const Row rows[] = {
        {"move and size", SWP_NOZORDER, CRect(1, 2, 31, 42), true},
        {"no size", SWP_NOZORDER | SWP_NOSIZE, CRect(1, 2, 51, 42), true},
        {"no move", SWP_NOZORDER | SWP_NOMOVE, CRect(10, 20, 40, 60), true},
        {"hide", SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW, CRect(10, 20, 60, 60), false},
    };
    for (const Row& row : rows) {
        // Puts the child back and shows it again, since a row may have moved or hidden it. The
        // row's flags then decide which new values count: with SWP_NOSIZE the place (1, 2) is
        // taken but 50 by 40 stays, giving (1, 2, 51, 42).
        child.SetWindowPos(nullptr, 10, 20, 50, 40, SWP_NOZORDER | SWP_SHOWWINDOW);
        child.SetWindowPos(nullptr, 1, 2, 30, 40, row.flags);
        CRect window;
        child.GetWindowRect(&window);
        top.ScreenToClient(&window);
        EXPECT_EQ(window, row.expected) << row.name;
        EXPECT_EQ(child.IsWindowVisible() != FALSE, row.visible) << row.name;
    }
}

TEST_F(WndGeometry, ZOrderFollowsSetWindowPos) {
    RecorderWnd sibling;
    // The sibling covers the same rectangle as child and is created later, so it starts on top;
    // the probe point (20, 30) lies inside both.
    ASSERT_TRUE(sibling.Create(nullptr, "", WS_CHILD | WS_VISIBLE, TestRect(10, 20, 50, 40), &top, 2));
    QWidget* parent = top.widget();
    auto topmost = [&] { return parent->childAt(QPoint(20, 30)); };
    EXPECT_EQ(topmost(), sibling.widget());
    child.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(topmost(), child.widget());
    child.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(topmost(), sibling.widget());
}

TEST_F(WndGeometry, ShowEnableAndStyle) {
    EXPECT_TRUE(child.GetStyle() & WS_VISIBLE);
    // ShowWindow returns whether the window was visible before the call, and EnableWindow whether
    // it was disabled before, so the expected results describe the previous state, not success.
    EXPECT_TRUE(child.ShowWindow(SW_HIDE));
    EXPECT_FALSE(child.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(child.ShowWindow(SW_SHOW));
    EXPECT_FALSE(child.EnableWindow(FALSE));
    EXPECT_FALSE(child.IsWindowEnabled());
    EXPECT_TRUE(child.GetStyle() & WS_DISABLED);
    EXPECT_EQ(child.Last(WM_ENABLE)->wParam, WPARAM(FALSE));
    EXPECT_TRUE(child.EnableWindow(TRUE));
    EXPECT_TRUE(child.IsWindowEnabled());
    EXPECT_TRUE(child.ModifyStyle(WS_VISIBLE, 0));
    EXPECT_FALSE(child.IsWindowVisible());
    EXPECT_TRUE(child.GetStyle() & WS_CHILD);
    EXPECT_TRUE(top.IsChild(&child));
    EXPECT_FALSE(child.IsChild(&top));
    EXPECT_EQ(child.GetTopLevelParent(), &top);
}

}  // namespace
