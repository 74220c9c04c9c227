/*
 * Writes a line with the time and a count at each timer tick, with the open file as the mark of a
 * running log: before a successful Start, or after a failed write, Tick does nothing.
 */
#include "host/tick_log.h"

#include <time.h>

CTickLog::CTickLog(QObject* parent) : QObject(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CTickLog::Tick);
}

bool CTickLog::Start(const QString& path, int intervalMs, std::function<int()> count) {
    m_timer.stop();
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return false;
    m_count = std::move(count);
    // m_count is already the new function here, so the first line is written at once instead of
    // one interval later.
    Tick();
    m_timer.start(intervalMs);
    return true;
}

void CTickLog::Tick() {
    if (!m_file.isOpen()) return;
    const QByteArray line =
        FormatSeconds(MonotonicSeconds()) + ' ' + QByteArray::number(m_count ? m_count() : 0) + '\n';
    // a full disk stops the log, not the script
    if (m_file.write(line) != line.size()) {
        m_timer.stop();
        m_file.close();
    }
}

double CTickLog::MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

QByteArray CTickLog::FormatSeconds(double seconds) {
    return QByteArray::number(seconds, 'f', 6);
}
