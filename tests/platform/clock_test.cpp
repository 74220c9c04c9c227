// The clock in use: the system's by default, a hand-driven one while a test installs it; the tick
// counter, the seconds and the pause all follow whichever is installed.
#include "platform/app/clock.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "platform/wnd/sleep.h"
#include "platform/wnd/wnd.h"
#include "tests/support/event_wait.h"
#include "tests/support/fake_clock.h"

namespace {

TEST(Clock, TheSystemClockServesWhenNoneIsInstalled) {
    CClock& system = GetClock();
    const time_t before = std::time(nullptr);
    const time_t now = GetClockTime();
    // The reading is held between two of the system's own, so the test also passes when a second
    // turns over in between.
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));

    CManualClock manual;
    // SetClock returns the clock that was installed before, and null stands for the system's.
    // Passing null goes back to it, which must happen before the local clock goes out of scope.
    EXPECT_EQ(SetClock(&manual), nullptr);
    EXPECT_EQ(&GetClock(), &manual);
    EXPECT_EQ(SetClock(nullptr), &manual);
    EXPECT_EQ(&GetClock(), &system);
}

TEST(Clock, AnInstalledClockFeedsTheTickCounterTheSecondsAndThePause) {
    testsupport::FakeClock clock;
    EXPECT_EQ(GetTickCount(), CManualClock::kStartTicks);
    EXPECT_EQ(GetClockTime(), CManualClock::kStartTime);
    EXPECT_EQ(GetTickCount(), CManualClock::kStartTicks) << "it stands still until moved";

    bool ran = false;
    // A zero timer fires at the first turn of the event loop, so it shows whether Sleep lets
    // events through. It runs only in the wait at the end.
    QTimer::singleShot(0, [&] { ran = true; });
    Sleep(1500);
    EXPECT_FALSE(ran) << "the pause dispatches nothing";
    EXPECT_EQ(GetTickCount(), CManualClock::kStartTicks + 1500);
    // Of the 1500 ms, only the one whole second shows here.
    EXPECT_EQ(GetClockTime(), CManualClock::kStartTime + 1);
    EXPECT_EQ(clock.SleepCount(), 1);
    EXPECT_EQ(clock.SleptMilliseconds(), 1500u);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return ran; }));
}

TEST(Clock, AFakeClockPutsBackTheOneItReplaced) {
    CManualClock outer;
    SetClock(&outer);
    {
        // FakeClock installs itself when constructed and puts the earlier clock back when
        // destroyed, here the outer one rather than the system's.
        testsupport::FakeClock inner;
        EXPECT_EQ(&GetClock(), &inner);
    }
    EXPECT_EQ(&GetClock(), &outer);
    SetClock(nullptr);
}

// The seconds count whole seconds of the milliseconds that passed, however they were cut up.
struct AdvanceCase {
    const char* name;
    std::vector<DWORD> steps;
    time_t seconds;
};

void PrintTo(const AdvanceCase& c, std::ostream* os) {
    *os << c.name;
}

class ClockAdvance : public ::testing::TestWithParam<AdvanceCase> {};

// The remainder below a second must carry over between steps: 400 + 400 + 400 ms gives 1 second,
// whereas rounding each step down would give 0. In the same way, 2500 steps of 1 ms give 2
// seconds.
TEST_P(ClockAdvance, SecondsFollowTheMilliseconds) {
    CManualClock clock;
    DWORD total = 0;
    for (DWORD step : GetParam().steps) {
        clock.Advance(step);
        total += step;
    }
    EXPECT_EQ(clock.GetTickCount(), CManualClock::kStartTicks + total);
    EXPECT_EQ(clock.GetTime(), CManualClock::kStartTime + GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Clock, ClockAdvance,
                         ::testing::Values(AdvanceCase{"LessThanASecond", {999}, 0},
                                           AdvanceCase{"ExactlyASecond", {1000}, 1},
                                           AdvanceCase{"PartsAddUp", {400, 400, 400}, 1},
                                           AdvanceCase{"ManySmallSteps", std::vector<DWORD>(2500, 1), 2},
                                           AdvanceCase{"LongJump", {3600500, 500}, 3601}),
                         [](const ::testing::TestParamInfo<AdvanceCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(Clock, TheTickCounterWrapsAsTheRealOneDoes) {
    // The counter has 32 bits: 0xFFFFFF00 + 0x200 is 0x100000100, of which 0x100 remains.
    CManualClock clock(0xFFFFFF00u);
    clock.Advance(0x200);
    EXPECT_EQ(clock.GetTickCount(), 0x100u);
}

// Code that waits by watching the tick counter sees time pass when each read moves the clock on.
TEST(Clock, AStepPerReadMovesTimeOnForWaitsThatWatchTheCounter) {
    testsupport::FakeClock clock;
    clock.SetStepPerRead(100);
    const DWORD start = GetTickCount();
    int reads = 0;
    while (GetTickCount() - start < 1000) ++reads;
    // Each read is 100 ms later than the one before. The first nine in the loop see 100 to 900 ms
    // since start and count; the tenth sees 1000 and ends it.
    EXPECT_EQ(reads, 9);
    clock.SetTime(42);
    EXPECT_EQ(GetClockTime(), 42);
}

}  // namespace
