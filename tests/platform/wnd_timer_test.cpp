// Timers: one per id, re-armed by a second SetTimer, stopped by KillTimer; ticks are counted
// with a bounded wait, never timed.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/support/wnd_recorder.h"

namespace {

constexpr UINT_PTR kFirst = 1;
constexpr UINT_PTR kSecond = 2;

int Ticks(const RecorderWnd& wnd, UINT_PTR id) {
    int n = 0;
    for (const RecordedMessage& m : wnd.messages) n += m.message == WM_TIMER && m.wParam == id;
    return n;
}

class WndTimer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wnd.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 20, 20), nullptr, 0));
    }
    RecorderWnd wnd;
};

TEST_F(WndTimer, TicksReachTheWindowProcedureWithTheirId) {
    EXPECT_EQ(wnd.SetTimer(kFirst, 10), kFirst);
    EXPECT_EQ(wnd.SetTimer(kSecond, 10), kSecond);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ticks(wnd, kFirst) >= 3 && Ticks(wnd, kSecond) >= 3; }));
}

TEST_F(WndTimer, KillTimerStopsTicks) {
    wnd.SetTimer(kFirst, 10);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ticks(wnd, kFirst) >= 1; }));
    EXPECT_TRUE(wnd.KillTimer(kFirst));
    EXPECT_FALSE(wnd.KillTimer(kFirst));
    EXPECT_FALSE(wnd.KillTimer(99));
    const int seen = Ticks(wnd, kFirst);
    // Another timer keeps running: while it ticks, the killed one stays quiet.
    wnd.SetTimer(kSecond, 10);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ticks(wnd, kSecond) >= 5; }));
    EXPECT_EQ(Ticks(wnd, kFirst), seen);
}

// A second SetTimer with the same id is the same timer with a new period, not a second one.
TEST_F(WndTimer, SetTimerAgainRearmsTheSameTimer) {
    wnd.SetTimer(kFirst, 60000);
    wnd.SetTimer(kFirst, 10);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ticks(wnd, kFirst) >= 3; }));
    wnd.SetTimer(kFirst, 60000);
    const int seen = Ticks(wnd, kFirst);
    wnd.SetTimer(kSecond, 10);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ticks(wnd, kSecond) >= 5; }));
    EXPECT_EQ(Ticks(wnd, kFirst), seen);
}

// The chat window's pattern: every tick kills its timer and sets it again.
TEST_F(WndTimer, KillAndSetFromInsideTheTick) {
    wnd.onMessage = [&](UINT message, WPARAM id, LPARAM) {
        if (message != WM_TIMER) return;
        wnd.KillTimer(id);
        wnd.SetTimer(id, 10);
    };
    wnd.SetTimer(kFirst, 10);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ticks(wnd, kFirst) >= 4; }));
}

TEST_F(WndTimer, TimersDieWithTheWindow) {
    wnd.SetTimer(kFirst, 10);
    wnd.DestroyWindow();
    const int seen = Ticks(wnd, kFirst);
    RecorderWnd other;
    ASSERT_TRUE(other.Create(nullptr, "", WS_OVERLAPPED, TestRect(0, 0, 20, 20), nullptr, 0));
    other.SetTimer(kSecond, 10);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ticks(other, kSecond) >= 3; }));
    EXPECT_EQ(Ticks(wnd, kFirst), seen);
    EXPECT_EQ(wnd.SetTimer(kFirst, 10), 0u);
}

}  // namespace
