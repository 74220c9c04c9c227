// The system's clock (a monotonic tick counter, the calendar time, a monotonic sleep) and the
// hand-driven clock that tests install in its place.
#include "platform/app/clock.h"

#include <atomic>
#include <cerrno>
#include <chrono>

namespace {

constexpr DWORD kMillisecondsPerSecond = 1000;
constexpr long kNanosecondsPerMillisecond = 1000000;
constexpr long kNanosecondsPerSecond = 1000000000;

class SystemClock : public CClock {
public:
    DWORD GetTickCount() override {
        using namespace std::chrono;
        return static_cast<DWORD>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    time_t GetTime() override { return std::time(nullptr); }
    void Sleep(DWORD milliseconds) override {
        // an absolute deadline, so that a signal that interrupts the sleep does not shorten it
        timespec until{};
        clock_gettime(CLOCK_MONOTONIC, &until);
        until.tv_sec += static_cast<time_t>(milliseconds / kMillisecondsPerSecond);
        until.tv_nsec +=
            static_cast<long>(milliseconds % kMillisecondsPerSecond) * kNanosecondsPerMillisecond;
        if (until.tv_nsec >= kNanosecondsPerSecond) {
            until.tv_sec += 1;
            until.tv_nsec -= kNanosecondsPerSecond;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
};

SystemClock g_systemClock;
std::atomic<CClock*> g_installed{nullptr};

}  // namespace

CClock& GetClock() {
    CClock* installed = g_installed.load();
    return installed ? *installed : g_systemClock;
}

CClock* SetClock(CClock* clock) {
    return g_installed.exchange(clock);
}

time_t GetClockTime() {
    return GetClock().GetTime();
}

CManualClock::CManualClock(DWORD ticks, time_t time) : m_ticks(ticks), m_time(time) {}

DWORD CManualClock::GetTickCount() {
    const DWORD now = m_ticks;
    if (m_stepPerRead) Advance(m_stepPerRead);
    return now;
}

void CManualClock::Sleep(DWORD milliseconds) {
    ++m_sleepCount;
    m_slept += milliseconds;
    Advance(milliseconds);
}

void CManualClock::Advance(DWORD milliseconds) {
    m_ticks += milliseconds;  // wraps as the real counter does
    const DWORD total = m_partOfSecond + milliseconds % kMillisecondsPerSecond;
    m_time += static_cast<time_t>(milliseconds / kMillisecondsPerSecond + total / kMillisecondsPerSecond);
    m_partOfSecond = total % kMillisecondsPerSecond;
}

void CManualClock::SetTime(time_t time) {
    m_time = time;
    m_partOfSecond = 0;
}
