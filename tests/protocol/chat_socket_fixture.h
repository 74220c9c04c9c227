#pragma once
// Shared parts of the chat socket tests: a real window that records the socket's events and runs
// a posted command, and a socket that remembers which ports its connects went to.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/wnd/wnd.h"
#include "protocol/chat_socket.h"
#include "tests/support/socket_helpers.h"

namespace chatsockettest {

/// An address the kernel refuses TCP connects to at once (a multicast group): every port fails
/// without a packet being sent.
inline constexpr char kRefusedEverywhere[] = "224.0.0.1";

/// The notify window: records every WM_CHAT_SOCKET_EVENT and runs m_onCommand for kRunCommand.
class EventWindow : public CWnd {
public:
    static constexpr UINT kRunCommand = WM_USER + 1;

    struct Received {
        WPARAM wParam;
        LPARAM event;
    };
    std::vector<Received> m_events;
    std::function<void(LPARAM)> m_onEvent;
    std::function<void()> m_onCommand;
    int m_commands = 0;

    bool Make() {
        return CreateEx(0, nullptr, "socket owner", WS_OVERLAPPED, CRect(0, 0, 80, 60), nullptr, 0) != FALSE;
    }
    int Count(LPARAM event) const {
        int count = 0;
        for (const Received& received : m_events) count += received.event == event;
        return count;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CHAT_SOCKET_EVENT) {
            m_events.push_back({wParam, lParam});
            if (m_onEvent) m_onEvent(lParam);
            return 0;
        }
        if (message == kRunCommand) {
            ++m_commands;
            if (m_onCommand) m_onCommand();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

/// A chat socket that notes the port of each connect it starts, then connects for real.
class PortNotingSocket : public CChatSocket {
public:
    using CChatSocket::CChatSocket;
    std::vector<std::uint16_t> m_tried;

protected:
    BOOL ConnectHelper(const SOCKADDR* address, int length) override {
        m_tried.push_back(ntohs(reinterpret_cast<const SOCKADDR_IN*>(address)->sin_port));
        return CChatSocket::ConnectHelper(address, length);
    }
};

/// A notify window and a listener on loopback that accepts into recording sockets.
class ChatSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_window.Make());
        ASSERT_TRUE(m_listener.Start());
    }

    /// The listener's port as a port list text.
    std::string ListenerPort() { return std::to_string(m_listener.Port()); }
    /// Waits until the listener has accepted the given number of connections.
    bool AcceptedCount(size_t count) {
        return sockettest::WaitUntil([&] { return m_listener.m_accepted.size() >= count; }) &&
               m_listener.m_accepted.size() == count;
    }

    EventWindow m_window;
    sockettest::Listener m_listener;
};

}  // namespace chatsockettest
