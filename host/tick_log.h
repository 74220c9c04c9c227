#pragma once

#include <QFile>
#include <QObject>
#include <QTimer>
#include <functional>

/// A timer of the host that ticks every few milliseconds and writes one line per tick to a file:
/// the monotonic time in seconds and a count (the chat display's lines). A tick that comes late
/// shows that the event loop was held up: the gaps between the lines are the window's pauses.
/// Each line reaches the file at once, so the log survives however the host ends.
class CTickLog : public QObject {
    Q_OBJECT

public:
    explicit CTickLog(QObject* parent = nullptr);

    /// Starts logging to the file (truncated) with a tick every intervalMs; a log already running
    /// ends first. False when the file cannot be written.
    bool Start(const QString& path, int intervalMs, std::function<int()> count);
    /// Writes one more line now (the end of a script).
    void Tick();

    /// CLOCK_MONOTONIC in seconds, the clock Python's time.monotonic() reads.
    static double MonotonicSeconds();
    /// "SECONDS" with microseconds, as the logs write it.
    static QByteArray FormatSeconds(double seconds);

private:
    QFile m_file;
    QTimer m_timer;
    std::function<int()> m_count;
};
