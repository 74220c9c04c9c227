// Sending and reading over an open chat connection: the not-connected answers, draining what is
// pending into the growing buffer, the data and close notifications, failed sends.
#include <gtest/gtest.h>

#include <QTimer>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "tests/protocol/chat_socket_fixture.h"
#include "tests/support/failing_io.h"
#include "tests/support/fake_clock.h"

using namespace chatsockettest;
using sockettest::kLoopback;
using sockettest::Pattern;
using sockettest::RecordingSocket;
using sockettest::WaitUntil;

namespace {

TEST(ChatSocketConstruction, MakesTheBufferOnlyWhenAskedAndStartsCleared) {
    CChatSocket with(1);
    ASSERT_NE(with.m_buffer, nullptr);
    EXPECT_EQ(with.m_buffer[0], '\0');
    EXPECT_EQ(with.m_bufferSize, CHATSOCK_BUFFER_SIZE);
    CChatSocket without;
    EXPECT_EQ(without.m_buffer, nullptr);
    EXPECT_EQ(without.m_bufferSize, 0);
    for (const CChatSocket* socket : {&with, &without}) {
        EXPECT_EQ(socket->m_connected, 0);
        EXPECT_EQ(socket->m_created, 0);
        EXPECT_EQ(socket->m_connecting, 0);
        EXPECT_EQ(socket->m_notifyWnd, nullptr);
        EXPECT_EQ(socket->m_portCount, 0);
    }
}

// A chat socket connected to a loopback peer, its events going to the window.
class OpenChatSocket : public ChatSocketTest {
protected:
    void SetUp() override {
        ChatSocketTest::SetUp();
        m_socket = std::make_unique<CChatSocket>(1);
        m_socket->SetNotifyWindow(m_window.m_hWnd);
        ASSERT_EQ(m_socket->OpenConnection(kLoopback, ListenerPort().c_str()), CHATSOCK_OK);
        ASSERT_TRUE(AcceptedCount(1));
        m_peer = m_listener.m_accepted[0].get();
        m_window.m_events.clear();
    }

    /// Sends bytes from the peer and waits until all of them can be read here.
    void PeerSends(const std::string& bytes) {
        ASSERT_EQ(m_peer->Send(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
        ASSERT_TRUE(WaitUntil([&] {
            DWORD pending = 0;
            return m_socket->IOCtl(FIONREAD, &pending) && pending >= bytes.size();
        }));
    }

    std::unique_ptr<CChatSocket> m_socket;
    RecordingSocket* m_peer = nullptr;
};

TEST(ChatSocketNotConnected, SendAndReadAnswerNoConnection) {
    sockettest::RefusingPort refusing;
    CChatSocket fresh(1), refused(1), closed(1);
    refused.OpenConnection(kLoopback, std::to_string(refusing.Port()).c_str());
    ASSERT_EQ(refused.m_created, 1);
    closed.CloseConnection();
    for (CChatSocket* socket : {&fresh, &refused, &closed}) {
        EXPECT_EQ(socket->SendBytes("x", 1), CHATSOCK_NOT_CONNECTED);
        EXPECT_EQ(socket->SendString("x"), CHATSOCK_NOT_CONNECTED);
        char marker = 'm';
        char* buffer = &marker;
        int length = 7;
        EXPECT_EQ(socket->ReadPending(&buffer, &length, 0), CHATSOCK_NOT_CONNECTED);
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(socket->HasPendingData(), 0);
    }
}

TEST_F(OpenChatSocket, SendsTextsAndEmptySendsNothing) {
    EXPECT_EQ(m_socket->SendBytes("", 0), CHATSOCK_OK);
    EXPECT_EQ(m_socket->SendString("say hello\r\n"), CHATSOCK_OK);
    EXPECT_EQ(m_socket->SendBytes("ab\0c", 4), CHATSOCK_OK);
    EXPECT_TRUE(WaitUntil([&] { return m_peer->m_data.size() == 15; }));
    EXPECT_EQ(m_peer->m_data, std::string("say hello\r\nab\0c", 15));
}

// More than the connection holds at once: the send waits while the peer reads in the event loop,
// and a command dispatched by that wait finds the socket busy: its read and its send do nothing.
TEST_F(OpenChatSocket, LargeSendWaitsForThePeerAndCallsFromInsideItsWaitDoNothing) {
    constexpr int kSmallBuffer = 65536;
    ASSERT_TRUE(m_socket->SetSockOpt(SO_SNDBUF, &kSmallBuffer, sizeof(kSmallBuffer)));
    ASSERT_TRUE(m_peer->SetSockOpt(SO_RCVBUF, &kSmallBuffer, sizeof(kSmallBuffer)));
    m_peer->Send("!", 1);
    ASSERT_TRUE(WaitUntil([&] { return m_socket->HasPendingData() == 1; }));
    bool waiting = false;
    int readResult = -1, sendResult = -1;
    char* readBuffer = m_socket->m_buffer;
    m_window.m_onCommand = [&] {
        waiting = m_socket->IsBlocking() != FALSE;
        int length = 0;
        readResult = m_socket->ReadPending(&readBuffer, &length, 0);
        sendResult = m_socket->SendString("inner");
    };
    ASSERT_TRUE(m_window.PostMessage(EventWindow::kRunCommand));

    const std::string bytes = Pattern(4 << 20);
    EXPECT_EQ(m_socket->SendBytes(bytes.data(), static_cast<int>(bytes.size())), CHATSOCK_OK);
    EXPECT_EQ(m_window.m_commands, 1);
    EXPECT_TRUE(waiting);
    EXPECT_EQ(readResult, CHATSOCK_NOT_CONNECTED);
    EXPECT_EQ(readBuffer, nullptr);
    EXPECT_EQ(sendResult, CHATSOCK_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_peer->m_data.size() >= bytes.size(); }));
    EXPECT_TRUE(m_peer->m_data == bytes);      // nothing of the inner send
    EXPECT_EQ(m_socket->HasPendingData(), 1);  // the byte the inner read could not take
}

TEST_F(OpenChatSocket, NothingPendingReadsNothing) {
    EXPECT_EQ(m_socket->HasPendingData(), 0);
    char* buffer = m_socket->m_buffer;
    int length = 3;
    EXPECT_EQ(m_socket->ReadPending(&buffer, &length, 0), CHATSOCK_OK);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, 0);
}

TEST_F(OpenChatSocket, ArrivingDataIsAnnouncedAndReadWithAZeroAfterIt) {
    m_peer->Send("welcome", 7);
    ASSERT_TRUE(WaitUntil([&] { return m_window.Count(SOCKEVT_DATA) >= 1; }));
    EXPECT_EQ(m_window.m_events[0].wParam, 0u);
    EXPECT_EQ(m_socket->HasPendingData(), 1);

    char* buffer = nullptr;
    int length = 0;
    ASSERT_EQ(m_socket->ReadPending(&buffer, &length, 0), CHATSOCK_OK);
    ASSERT_EQ(length, 7);
    EXPECT_EQ(buffer, m_socket->m_buffer);
    EXPECT_STREQ(buffer, "welcome");
    EXPECT_EQ(m_socket->m_bufferSize, CHATSOCK_BUFFER_SIZE);
    EXPECT_EQ(m_socket->HasPendingData(), 0);
}

TEST_F(OpenChatSocket, ReadBeyondTheBufferGrowsItAndKeepsTheZeroAfterTheData) {
    const std::string big = Pattern(5000);
    PeerSends(big);
    char* buffer = nullptr;
    int length = 0;
    ASSERT_EQ(m_socket->ReadPending(&buffer, &length, 0), CHATSOCK_OK);
    ASSERT_EQ(length, 5000);
    EXPECT_EQ(m_socket->m_bufferSize, 5000);
    EXPECT_EQ(std::memcmp(buffer, big.data(), big.size()), 0);
    EXPECT_EQ(buffer[5000], '\0');
    buffer[5001] = 'w';  // the spare byte is the caller's

    // A smaller read keeps the grown buffer.
    PeerSends("tail");
    ASSERT_EQ(m_socket->ReadPending(&buffer, &length, 0), CHATSOCK_OK);
    EXPECT_EQ(length, 4);
    EXPECT_STREQ(buffer, "tail");
    EXPECT_EQ(m_socket->m_bufferSize, 5000);
}

TEST_F(OpenChatSocket, MaximumLimitsOneReadAndTheRestFollows) {
    PeerSends("0123456789abcdef");
    char* buffer = nullptr;
    int length = 0;
    ASSERT_EQ(m_socket->ReadPending(&buffer, &length, 10), CHATSOCK_OK);
    EXPECT_EQ(length, 10);
    EXPECT_STREQ(buffer, "0123456789");
    ASSERT_EQ(m_socket->ReadPending(&buffer, &length, 0), CHATSOCK_OK);
    EXPECT_STREQ(buffer, "abcdef");
}

TEST(ChatSocketWithoutBuffer, FirstReadMakesTheBuffer) {
    sockettest::Listener listener;
    ASSERT_TRUE(listener.Start());
    CChatSocket socket;
    ASSERT_EQ(socket.OpenConnection(kLoopback, std::to_string(listener.Port()).c_str()), CHATSOCK_OK);
    ASSERT_TRUE(WaitUntil([&] { return listener.m_accepted.size() == 1; }));
    listener.m_accepted[0]->Send("ping", 4);
    ASSERT_TRUE(WaitUntil([&] { return socket.HasPendingData() == 1; }));
    char* buffer = nullptr;
    int length = 0;
    ASSERT_EQ(socket.ReadPending(&buffer, &length, 0), CHATSOCK_OK);
    EXPECT_EQ(length, 4);
    EXPECT_STREQ(buffer, "ping");
    EXPECT_EQ(socket.m_bufferSize, 4);
}

// The close is announced once what came before it has been read; the end of the stream leaves
// nothing pending, so a read after it reports nothing.
TEST_F(OpenChatSocket, PeerCloseIsAnnouncedAfterTheLastDataIsRead) {
    m_peer->Send("bye\r\n", 5);
    m_peer->Close();
    ASSERT_TRUE(WaitUntil([&] { return m_window.Count(SOCKEVT_DATA) == 1; }));
    char* buffer = nullptr;
    int length = 0;
    ASSERT_EQ(m_socket->ReadPending(&buffer, &length, 0), CHATSOCK_OK);
    EXPECT_STREQ(buffer, "bye\r\n");

    ASSERT_TRUE(WaitUntil([&] { return m_window.Count(SOCKEVT_CLOSED) == 1; }));
    EXPECT_EQ(m_window.m_events.back().wParam, 0u);
    EXPECT_EQ(m_socket->m_connected, 1);  // the owner closes
    EXPECT_EQ(m_socket->ReadPending(&buffer, &length, 0), CHATSOCK_OK);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(m_socket->CloseConnection(), CHATSOCK_OK);
    EXPECT_EQ(m_socket->m_created, 0);
    EXPECT_EQ(m_socket->m_connected, 0);
    EXPECT_EQ(m_socket->ReadPending(&buffer, &length, 0), CHATSOCK_NOT_CONNECTED);
}

TEST_F(OpenChatSocket, WithoutANotifyWindowEventsReachNobody) {
    m_socket->SetNotifyWindow(nullptr);
    m_peer->Send("x", 1);
    m_peer->Close();
    ASSERT_TRUE(WaitUntil([&] { return m_socket->HasPendingData() == 1; }));
    m_socket.reset();  // closes while connected
    EXPECT_TRUE(m_window.m_events.empty());
}

TEST_F(OpenChatSocket, DestroyingAConnectedSocketClosesTheConnection) {
    m_socket.reset();
    EXPECT_TRUE(WaitUntil([&] { return m_peer->Count(sockettest::Event::kClose) == 1; }));
}

// A peer that resets: the send fails at once, without waiting or dispatching anything, with the
// write error whose text carries the socket's error number; the connection counts as broken (the
// owner hears of a close) and a later send fails at once as well, sending nothing.
TEST_F(OpenChatSocket, SendToAResetPeerFailsAtOnceAndBreaksTheConnection) {
    const linger abort{1, 0};
    ASSERT_TRUE(m_peer->SetSockOpt(SO_LINGER, &abort, sizeof(abort)));
    m_peer->Close();
    ASSERT_TRUE(WaitUntil([&] { return m_window.Count(SOCKEVT_CLOSED) == 1; }));
    bool dispatched = false;
    QTimer::singleShot(0, [&] { dispatched = true; });

    testsupport::FakeClock clock;
    EXPECT_EQ(m_socket->SendString("lost\r\n"), CHATSOCK_WRITE_FAILED);
    EXPECT_FALSE(dispatched);
    EXPECT_EQ(clock.SleepCount(), 0) << "no pause";
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    EXPECT_STREQ(m_socket->GetErrorText(CHATSOCK_WRITE_FAILED),
                 "Unsucessful write to network connection. Socket error (10054)");
    EXPECT_EQ(m_window.Count(SOCKEVT_CLOSED), 2);
    EXPECT_EQ(m_socket->SendString("again\r\n"), CHATSOCK_WRITE_FAILED);
    EXPECT_FALSE(dispatched);
    EXPECT_EQ(m_window.Count(SOCKEVT_CLOSED), 2);
    EXPECT_TRUE(WaitUntil([&] { return dispatched; }));
}

// Sends that fail part way. A full connection (the send's wait for room ran out) costs one retry,
// the bytes are sent again from where they stopped, and the retries of one send are never renewed
// by a success; any other failure is not retried. Nothing sleeps: the waits are the send's own.
struct PartialSendCase {
    const char* name;
    int allowedBytes;  // bytes that go out before the sends start failing
    int failures;      // failing sends after that (-1: for ever)
    int error;         // what they fail with
    int result;
    const char* arrived;
    int failedSends;
};

void PrintTo(const PartialSendCase& c, std::ostream* os) {
    *os << c.name;
}

class PartialSend : public ChatSocketTest, public ::testing::WithParamInterface<PartialSendCase> {};

TEST_P(PartialSend, RetriesFromWhereTheSendStopped) {
    const PartialSendCase& c = GetParam();
    testsupport::FailingSocket<CChatSocket> socket(1);
    ASSERT_EQ(socket.OpenConnection(kLoopback, ListenerPort().c_str()), CHATSOCK_OK);
    ASSERT_TRUE(AcceptedCount(1));
    RecordingSocket& peer = *m_listener.m_accepted[0];
    socket.m_allowedBytes = c.allowedBytes;
    socket.m_failures = c.failures;
    socket.m_error = c.error;

    testsupport::FakeClock clock;
    EXPECT_EQ(socket.SendString("hello world"), c.result);
    EXPECT_EQ(socket.m_failedSends, c.failedSends);
    EXPECT_EQ(clock.SleepCount(), 0);
    const std::string arrived = c.arrived;
    EXPECT_TRUE(WaitUntil([&] { return peer.m_data.size() >= arrived.size(); }));
    EXPECT_EQ(peer.m_data, arrived);
}

INSTANTIATE_TEST_SUITE_P(
    ChatSocket, PartialSend,
    ::testing::Values(
        PartialSendCase{"FullOnceThenGoesOn", 5, 1, WSAEWOULDBLOCK, CHATSOCK_OK, "hello world", 1},
        PartialSendCase{"TenFullWaitsAreStillRetried", 0, 10, WSAEWOULDBLOCK, CHATSOCK_OK, "hello world", 10},
        PartialSendCase{"TheEleventhGivesUp", 0, 11, WSAEWOULDBLOCK, CHATSOCK_WRITE_FAILED, "", 11},
        PartialSendCase{"WhatWentOutBeforeTheEndStays", 3, -1, WSAEWOULDBLOCK, CHATSOCK_WRITE_FAILED, "hel",
                        11},
        PartialSendCase{"AResetIsNotRetried", 3, -1, WSAECONNRESET, CHATSOCK_WRITE_FAILED, "hel", 1}),
    [](const ::testing::TestParamInfo<PartialSendCase>& row) { return std::string(row.param.name); });

// The chat socket with short pauses, so that a peer that never reads is given up on quickly.
class ShortPauseSocket : public CChatSocket {
public:
    static constexpr int kPauseMs = 20;
    ShortPauseSocket() : CChatSocket(1) { m_nSendTimeOut = kPauseMs; }
};

// A peer that never reads: the send waits for room with the event loop running, gives up after its
// retries, and breaks the connection; the owner, closing it, ends every later send at once.
TEST_F(ChatSocketTest, SendToAPeerThatNeverReadsGivesUpAndBreaksTheConnection) {
    ShortPauseSocket socket;
    socket.SetNotifyWindow(m_window.m_hWnd);
    ASSERT_EQ(socket.OpenConnection(kLoopback, ListenerPort().c_str()), CHATSOCK_OK);
    ASSERT_TRUE(AcceptedCount(1));
    RecordingSocket* peer = m_listener.m_accepted[0].get();
    constexpr int kSmallBuffer = 65536;
    ASSERT_TRUE(socket.SetSockOpt(SO_SNDBUF, &kSmallBuffer, sizeof(kSmallBuffer)));
    ASSERT_TRUE(peer->SetSockOpt(SO_RCVBUF, &kSmallBuffer, sizeof(kSmallBuffer)));
    peer->m_onReceive = [](int) {};  // never reads
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(ShortPauseSocket::kPauseMs / 4);
    m_window.m_onEvent = [&](LPARAM event) {
        if (event == SOCKEVT_CLOSED) socket.CloseConnection();
    };

    const std::string bytes = Pattern(16 << 20);
    EXPECT_EQ(socket.SendBytes(bytes.data(), static_cast<int>(bytes.size())), CHATSOCK_WRITE_FAILED);
    EXPECT_GT(ticks, 0) << "the waits let events run";
    EXPECT_EQ(m_window.Count(SOCKEVT_CLOSED), 1);
    EXPECT_EQ(socket.m_connected, 0);
    EXPECT_EQ(socket.SendString("later\r\n"), CHATSOCK_NOT_CONNECTED);
}

}  // namespace
