// The pause: a monotonic sleep resumed after signals until the whole time has passed.
#include "platform/wnd/sleep.h"

#include <cerrno>
#include <ctime>

namespace {
constexpr long kMillisecondsPerSecond = 1000;
constexpr long kNanosecondsPerMillisecond = 1000000;
}  // namespace

void Sleep(DWORD milliseconds) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / kMillisecondsPerSecond;
    until.tv_nsec += (milliseconds % kMillisecondsPerSecond) * kNanosecondsPerMillisecond;
    constexpr long kNanosecondsPerSecond = kMillisecondsPerSecond * kNanosecondsPerMillisecond;
    if (until.tv_nsec >= kNanosecondsPerSecond) {
        until.tv_sec += 1;
        until.tv_nsec -= kNanosecondsPerSecond;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
