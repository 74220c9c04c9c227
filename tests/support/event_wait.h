#pragma once
// The one bounded wait of the tests: runs the thread's event loop until a condition holds or the
// time limit passes. Nothing in a test waits for ever, and nothing waits a fixed time to see that
// something did not happen: RunPendingEvents lets what is queued run, then the test looks.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

namespace testsupport {

/// The time limit of every wait: far longer than anything on this machine takes, short enough that
/// a hang fails the test instead of the run.
inline constexpr int kWaitMs = 10000;
/// How often the wait looks at a condition that no event announces.
inline constexpr int kTickMs = 10;

/// True as soon as the condition holds; false when the time limit passes first.
inline bool WaitUntil(const std::function<bool()>& condition, int limitMs = kWaitMs) {
    const QDeadlineTimer deadline(limitMs);
    QTimer tick;
    tick.start(kTickMs);
    while (!condition()) {
        if (deadline.hasExpired()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

/// Runs the event loop until a marker timer of `dueWithinMs` fires. By then every event posted
/// before the call has been handled, and every timer started before it with an interval of at most
/// `dueWithinMs` has fired at least once (timers fire in the order they fall due). False only when
/// the marker did not come within the time limit.
inline bool RunPendingEvents(int dueWithinMs = 0) {
    bool marked = false;
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&marker, &QTimer::timeout, [&marked] { marked = true; });
    marker.start(dueWithinMs);
    return WaitUntil([&marked] { return marked; });
}

}  // namespace testsupport
