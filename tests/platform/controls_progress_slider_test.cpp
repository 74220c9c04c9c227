// Progress bars, trackbars and statics: positions kept in their range, steps that start over,
// the trackbar's scroll messages to the parent after the position changed, and static texts.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QTest>

#include "platform/controls/progress_ctrl.h"
#include "platform/controls/slider_ctrl.h"
#include "platform/controls/static_ctrl.h"
#include "platform/internal/qt_handles.h"
#include "tests/support/wnd_recorder.h"

namespace {

// Checks the range controls against the Qt widgets behind them. RangeTest opens a visible parent
// window before a test starts, and a test creates its control as a child of it. The progress and
// static tests call the control and read the result back, while the trackbar tests press real keys
// on the Qt widget and catch the scroll messages that reach the parent through its onMessage hook.
class RangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE,
                                      TestRect(0, 0, 300, 200), nullptr, 0));
    }
    RecorderWnd m_parent;
};

TEST_F(RangeTest, ProgressPositionsStayInTheRangeAndStepsStartOver) {
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, TestRect(10, 10, 150, 14), &m_parent, 1094));
    int lower = -1, upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    bar.SetRange32(0, 250000);
    // SetPos and OffsetPos hand back the position before the call: first 0, then 1000, while the
    // bar itself goes on to 1000 and 1500.
    EXPECT_EQ(bar.SetPos(1000), 0);
    EXPECT_EQ(bar.GetPos(), 1000);
    EXPECT_EQ(bar.OffsetPos(500), 1000);
    EXPECT_EQ(bar.GetPos(), 1500);
    // A position past the end is pulled back to the upper bound, so 300000 becomes 250000.
    bar.SetPos(300000);
    EXPECT_EQ(bar.GetPos(), 250000);
    bar.SetRange(0, 100);
    bar.SetPos(95);
    // SetStep returns the step it replaces, which shows that a new bar starts with a step of 10.
    EXPECT_EQ(bar.SetStep(10), 10);
    // Stepping from 95 by 10 would reach 105. The 5 beyond the upper bound is carried over to the
    // start, so the bar lands on 5 instead of stopping at 100.
    EXPECT_EQ(bar.StepIt(), 95);
    EXPECT_EQ(bar.GetPos(), 5);
    EXPECT_EQ(qobject_cast<QProgressBar*>(WidgetFromHwnd(bar.GetSafeHwnd()))->value(), 5);
    // an empty range is an empty bar, not Qt's busy bar
    bar.SetRange(0, 0);
    EXPECT_GT(qobject_cast<QProgressBar*>(WidgetFromHwnd(bar.GetSafeHwnd()))->maximum(), 0);
}

TEST_F(RangeTest, TrackbarTellsItsParentAfterTheMove) {
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                              TestRect(10, 40, 200, 30), &m_parent, 1110));
    slider.SetRange(1, 120);
    slider.SetPos(3);
    EXPECT_EQ(slider.GetRangeMin(), 1);
    EXPECT_EQ(slider.GetRangeMax(), 120);
    EXPECT_EQ(slider.GetPos(), 3);
    std::vector<std::pair<UINT, int>> seen;
    // The position is read while the message is being handled, so the recorded pair shows whether
    // the slider had already moved when its parent heard of it.
    m_parent.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == slider.GetSafeHwnd()) {
            seen.emplace_back(LOWORD(wParam), slider.GetPos());
        }
    };
    QWidget* widget = WidgetFromHwnd(slider.GetSafeHwnd());
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Right);
    // One key press gives two messages, the move itself and then TB_ENDTRACK. The assert stops the
    // test here, before the indexing below could run past the end.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(static_cast<UINT>(TB_LINEDOWN), 4));
    EXPECT_EQ(seen[1].first, static_cast<UINT>(TB_ENDTRACK));
    slider.SetPageSize(10);
    QTest::keyClick(widget, Qt::Key_PageDown);
    // A page of 10 takes the slider from 4 to 14. This press adds entries 2 and 3, hence the count
    // of 4 checked after the silent SetPos.
    EXPECT_EQ(seen[2], std::make_pair(static_cast<UINT>(TB_PAGEDOWN), 14));
    // a move by the program is not announced
    slider.SetPos(30);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(RangeTest, VerticalTrackbarSendsVerticalScrolls) {
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_VERT, TestRect(10, 40, 30, 120), &m_parent, 1111));
    int vertical = 0;
    m_parent.onMessage = [&](UINT message, WPARAM, LPARAM) { vertical += message == WM_VSCROLL; };
    QWidget* widget = WidgetFromHwnd(slider.GetSafeHwnd());
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Down);
    EXPECT_GE(vertical, 1);
    // Down raises the position from 0 to 1, because a trackbar counts downwards. A plain vertical
    // QSlider has its minimum at the bottom and would go the other way.
    EXPECT_EQ(slider.GetPos(), 1);
}

TEST_F(RangeTest, StaticKeepsItsTextAndAHiddenPlaceholderItsPlace) {
    CStatic label, placeholder;
    ASSERT_TRUE(
        label.Create("&Message:", WS_CHILD | WS_VISIBLE | SS_LEFT, TestRect(5, 5, 100, 16), &m_parent));
    ASSERT_TRUE(placeholder.Create("", WS_CHILD | SS_SUNKEN, TestRect(1, 122, 227, 24), &m_parent, 1089));
    EXPECT_EQ(label.GetWindowText(), "&Message:");
    label.SetWindowText("Send To:");
    EXPECT_EQ(label.GetWindowText(), "Send To:");
    EXPECT_FALSE(placeholder.IsWindowVisible());
    CRect place;
    placeholder.GetWindowRect(&place);
    m_parent.ScreenToClient(&place);
    // The width and height become right and bottom edges: 1 + 227 = 228 and 122 + 24 = 146. A
    // hidden control must still report them, since code may place another control there.
    EXPECT_EQ(place, CRect(1, 122, 228, 146));
}

}  // namespace
