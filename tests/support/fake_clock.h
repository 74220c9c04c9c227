#pragma once
// A hand-driven clock installed for as long as the object lives: the tick counter, the seconds and
// every pause of the code under test come from it, and the clock that was in use comes back after.

#include "platform/app/clock.h"

namespace testsupport {

class FakeClock : public CManualClock {
public:
    FakeClock() : m_replaced(SetClock(this)) {}
    ~FakeClock() override { SetClock(m_replaced); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

private:
    CClock* m_replaced;
};

}  // namespace testsupport
