#pragma once
// Loopback helpers for the socket tests: a socket that records its notifications, a listener that
// accepts into recording sockets, a port that refuses, and a recognisable byte pattern.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/async_socket.h"
#include "tests/support/event_wait.h"

namespace sockettest {

using testsupport::kWaitMs;
using testsupport::WaitUntil;

inline constexpr char kLoopback[] = "127.0.0.1";

enum class Event { kReceive, kSend, kOutOfBand, kAccept, kConnect, kClose };

struct Notification {
    Event event;
    int error;
};

/// A socket that records each notification; a hook per event may act on it. Without a receive
/// hook, OnReceive reads everything pending into m_data.
template <class Base>
class Recording : public Base {
public:
    std::vector<Notification> m_log;
    std::string m_data;
    std::function<void(int)> m_onReceive, m_onSend, m_onAccept, m_onConnect, m_onClose, m_onOutOfBand;

    int Count(Event event) const {
        int count = 0;
        for (const Notification& n : m_log) count += n.event == event;
        return count;
    }
    /// The error of the last notification of this kind, -1 when there was none.
    int LastError(Event event) const {
        for (auto it = m_log.rbegin(); it != m_log.rend(); ++it) {
            if (it->event == event) return it->error;
        }
        return -1;
    }
    /// Receives everything pending into m_data; the number of bytes read.
    int Drain() {
        char buffer[4096];
        int total = 0;
        for (;;) {
            const int count = this->CAsyncSocket::Receive(buffer, sizeof(buffer));
            if (count <= 0) return total;
            m_data.append(buffer, static_cast<size_t>(count));
            total += count;
        }
    }

    void OnReceive(int error) override {
        m_log.push_back({Event::kReceive, error});
        if (m_onReceive) {
            m_onReceive(error);
        } else {
            Drain();
        }
    }
    void OnSend(int error) override { Record(Event::kSend, error, m_onSend); }
    void OnOutOfBandData(int error) override { Record(Event::kOutOfBand, error, m_onOutOfBand); }
    void OnAccept(int error) override { Record(Event::kAccept, error, m_onAccept); }
    void OnConnect(int error) override { Record(Event::kConnect, error, m_onConnect); }
    void OnClose(int error) override { Record(Event::kClose, error, m_onClose); }

private:
    void Record(Event event, int error, const std::function<void(int)>& hook) {
        m_log.push_back({event, error});
        if (hook) hook(error);
    }
};

using RecordingSocket = Recording<CAsyncSocket>;

/// A loopback listener whose queue of waiting connections is full (one connection, never
/// accepted): the kernel leaves further connects to it unanswered, so a blocking connect waits.
class FullListener {
public:
    FullListener() {
        EXPECT_TRUE(m_listener.Create(0, SOCK_STREAM, CAsyncSocket::kAllEvents, kLoopback));
        EXPECT_TRUE(m_listener.Listen(0));
        char address[32];
        m_listener.GetSockName(address, sizeof(address), m_port);
        EXPECT_TRUE(m_queued.Create());
        m_queued.Connect(kLoopback, m_port);
        EXPECT_TRUE(WaitUntil([&] { return m_queued.Count(Event::kConnect) == 1; }));
    }
    bool IsFull() const {
        return m_port != 0 && m_queued.Count(Event::kConnect) == 1 &&
               m_queued.LastError(Event::kConnect) == 0;
    }
    UINT Port() const { return m_port; }
    std::string PortText() const { return std::to_string(m_port); }

private:
    CAsyncSocket m_listener;
    RecordingSocket m_queued;
    UINT m_port = 0;
};

/// A listener on the loopback address that accepts each waiting connection into a new
/// RecordingSocket (OnAccept), optionally set up by m_onAccepted.
class Listener : public CAsyncSocket {
public:
    std::vector<std::unique_ptr<RecordingSocket>> m_accepted;
    std::function<void(RecordingSocket&)> m_onAccepted;

    bool Start(int backlog = 5, UINT port = 0) {
        return Create(port, SOCK_STREAM, kAllEvents, kLoopback) && Listen(backlog);
    }
    UINT Port() {
        char address[32];
        UINT port = 0;
        GetSockName(address, sizeof(address), port);
        return port;
    }
    void OnAccept(int) override {
        auto socket = std::make_unique<RecordingSocket>();
        if (!Accept(*socket)) return;
        RecordingSocket& accepted = *socket;
        m_accepted.push_back(std::move(socket));
        if (m_onAccepted) m_onAccepted(accepted);
    }
};

/// A loopback port held bound but not listening, so that connects to it are refused.
class RefusingPort {
public:
    RefusingPort() {
        m_socket.Create(0, SOCK_STREAM, CAsyncSocket::kAllEvents, kLoopback);
        char address[32];
        m_socket.GetSockName(address, sizeof(address), m_port);
    }
    UINT Port() const { return m_port; }

private:
    CAsyncSocket m_socket;
    UINT m_port = 0;
};

/// Bytes of a recognisable pattern, for checking large transfers.
inline std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
    return bytes;
}

}  // namespace sockettest
