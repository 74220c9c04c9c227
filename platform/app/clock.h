#pragma once
// The program's time in one place: the millisecond tick counter, the seconds since 1970-01-01 UTC
// and the pause that holds the thread all come from the clock in use. That is the system's clock
// unless another one is installed; tests install a CManualClock and move time on themselves, so
// that nothing they check depends on how fast the machine runs.

#include <ctime>

#include "platform/wnd/win_types.h"

class CClock {
public:
    virtual ~CClock() = default;
    /// Milliseconds since an arbitrary start; wraps around after about 49 days.
    virtual DWORD GetTickCount() = 0;
    /// Seconds since 1970-01-01 UTC.
    virtual time_t GetTime() = 0;
    /// Holds the calling thread for at least the given milliseconds, dispatching nothing.
    virtual void Sleep(DWORD milliseconds) = 0;
};

/// The clock in use.
CClock& GetClock();
/// Makes `clock` the clock in use (NULL: the system's again); returns the installed clock it
/// replaces, NULL when that was the system's. The caller keeps ownership.
CClock* SetClock(CClock* clock);

/// Seconds since 1970-01-01 UTC, from the clock in use.
time_t GetClockTime();

/// A clock that stands still until it is moved on: Advance moves it; Sleep moves it by the pause
/// and returns at once; a step per read lets code that waits by watching the tick counter see
/// time pass. The seconds follow the milliseconds (a second passes every 1000 of them).
class CManualClock : public CClock {
public:
    static constexpr DWORD kStartTicks = 1000000;
    static constexpr time_t kStartTime = 1700000000;  // November 2023

    explicit CManualClock(DWORD ticks = kStartTicks, time_t time = kStartTime);

    DWORD GetTickCount() override;
    time_t GetTime() override { return m_time; }
    void Sleep(DWORD milliseconds) override;

    /// Moves the clock on by the given milliseconds.
    void Advance(DWORD milliseconds);
    /// Sets the seconds (the tick counter stays).
    void SetTime(time_t time);
    /// After each read of the tick counter the clock moves on by this much (0: it stands still).
    void SetStepPerRead(DWORD milliseconds) { m_stepPerRead = milliseconds; }

    /// The pauses asked for so far and their total length.
    int SleepCount() const { return m_sleepCount; }
    DWORD SleptMilliseconds() const { return m_slept; }

private:
    DWORD m_ticks;
    time_t m_time;
    DWORD m_partOfSecond = 0;  // milliseconds since the seconds last moved on
    DWORD m_stepPerRead = 0;
    int m_sleepCount = 0;
    DWORD m_slept = 0;
};
