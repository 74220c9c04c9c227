#pragma once
// Failures on purpose, for the error paths that a healthy loopback connection or disk never
// takes: a socket whose sends fail once a number of bytes has gone out, a limit on how far any file
// may grow, and a device that refuses every write. Everything before the failure goes through the
// real code, so what did get out can be checked on the other side.

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include "platform/net/winsock.h"

namespace testsupport {

/// Writing to this device always fails with "no space left" (ENOSPC).
inline constexpr char kFullDevice[] = "/dev/full";

/// A socket class whose sends pass `m_allowedBytes` bytes, then fail with `m_error` (a connection
/// reset unless set) for `m_failures` sends (-1: for ever), then go through again.
template <class Socket>
class FailingSocket : public Socket {
public:
    using Socket::Socket;

    int m_allowedBytes = 0;
    int m_failures = -1;
    int m_failedSends = 0;
    int m_error = WSAECONNRESET;

    int Send(const void* buffer, int length, int flags = 0) override {
        if (m_allowedBytes <= 0 && m_failures != 0) {
            if (m_failures > 0) --m_failures;
            ++m_failedSends;
            WSASetLastError(m_error);
            return SOCKET_ERROR;
        }
        const int count = m_failures == 0 ? length : std::min(length, m_allowedBytes);
        const int sent = Socket::Send(buffer, count, flags);
        if (sent > 0) m_allowedBytes -= sent;
        return sent;
    }
};

/// While it lives, no file of this process may grow past `bytes`: a write that would cross the
/// limit writes what fits, the next fails with EFBIG, as on a disk that is full, for any file class.
/// The signal the kernel sends at the limit is ignored meanwhile, so only the write fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = std::min(bytes, m_saved.rlim_max);
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    /// False when the limit could not be set (the test should skip).
    bool IsActive() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_savedSignal)(int) = SIG_DFL;
    bool m_active = false;
};

}  // namespace testsupport
