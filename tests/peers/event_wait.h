#pragma once
// The bounded wait every loopback test and peer uses: runs the thread's event loop until a
// condition holds or the time is up.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

namespace peers {

inline constexpr int kEventWaitMs = 10000;
inline constexpr int kEventTickMs = 10;

/// True as soon as the condition holds; false when timeoutMs pass first. A tick wakes the loop for
/// conditions that no event announces.
inline bool RunEventsUntil(const std::function<bool()>& condition, int timeoutMs = kEventWaitMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.start(kEventTickMs);
    while (!condition()) {
        if (deadline.hasExpired()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace peers
