// CAsyncSocket over loopback: connect and accept, data with pending counts, peer close and reset,
// refused connects, closing, and notifications that come one at a time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "platform/net/async_socket.h"
#include "tests/support/socket_helpers.h"

using namespace sockettest;

namespace {

// Turns of the event loop in which a notification that is due would have been delivered.
void Pump(int turns = 20) {
    // It does not wait for anything; the tests use it before checking that a count has not
    // changed.
    for (int i = 0; i < turns; ++i) QCoreApplication::processEvents();
}

// Asks how many bytes can be read without taking any of them, so calling it inside a handler does
// not disturb the data.
DWORD Pending(CAsyncSocket& socket) {
    DWORD count = 0;
    EXPECT_TRUE(socket.IOCtl(FIONREAD, &count));
    return count;
}

// A client connected to a listener, and the server's end of that connection.
class AsyncSocketPair : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_listener.Start());
        ASSERT_TRUE(m_client.Create());
        // FALSE with WSAEWOULDBLOCK is the normal start of a connect here, not a failure; the
        // outcome arrives later through OnConnect.
        EXPECT_FALSE(m_client.Connect(kLoopback, m_listener.Port()));
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        // Waiting for all three leaves the same starting point for each test: one OnConnect and
        // one OnSend already counted at the client, and a server end that exists.
        ASSERT_TRUE(WaitUntil([&] {
            return m_client.Count(Event::kConnect) == 1 && m_client.Count(Event::kSend) == 1 &&
                   m_listener.m_accepted.size() == 1;
        }));
        m_server = m_listener.m_accepted[0].get();
    }

    Listener m_listener;
    RecordingSocket m_client;
    // Points into m_listener.m_accepted, which owns the socket; clearing that vector leaves this
    // pointer dangling.
    RecordingSocket* m_server = nullptr;
};

TEST_F(AsyncSocketPair, ConnectEndsWithOnConnectAndBothEndsKnowEachOther) {
    EXPECT_EQ(m_client.LastError(Event::kConnect), 0);
    EXPECT_EQ(m_client.m_log[0].event, Event::kConnect);  // then OnSend: it may send

    char address[32];
    UINT peerPort = 0;
    ASSERT_TRUE(m_client.GetPeerName(address, sizeof(address), peerPort));
    EXPECT_STREQ(address, kLoopback);
    EXPECT_EQ(peerPort, m_listener.Port());

    UINT clientPort = 0;
    ASSERT_TRUE(m_client.GetSockName(address, sizeof(address), clientPort));
    ASSERT_TRUE(m_server->GetPeerName(address, sizeof(address), peerPort));
    // The client did not choose a port, so the one the system gave it is compared as seen from
    // both ends.
    EXPECT_EQ(peerPort, clientPort);

    // Four bytes are too few for the address text and its terminator, and the call has to fail
    // instead of cutting the text short.
    char tooSmall[4];
    EXPECT_FALSE(m_server->GetPeerName(tooSmall, sizeof(tooSmall), peerPort));
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

TEST_F(AsyncSocketPair, ReceiveReportsPendingCountAndPartialReadsAreNotifiedAgain) {
    std::vector<DWORD> pendingAtNotification;
    m_server->m_onReceive = [&](int) {
        // The count is taken before the read, so it shows what was waiting when the notification
        // came.
        pendingAtNotification.push_back(Pending(*m_server));
        char part[4];
        const int count = m_server->Receive(part, sizeof(part));
        if (count > 0) m_server->m_data.append(part, static_cast<size_t>(count));
    };
    ASSERT_EQ(m_client.Send("hello world", 11), 11);

    ASSERT_TRUE(WaitUntil([&] { return m_server->m_data.size() == 11; }));
    EXPECT_EQ(m_server->m_data, "hello world");
    // Each Receive takes at most four bytes and, as long as some remain, leads to another
    // notification: 11, then 11 - 4 = 7, then 7 - 4 = 3, and after the last read nothing.
    EXPECT_EQ(pendingAtNotification, (std::vector<DWORD>{11, 7, 3}));
    EXPECT_EQ(Pending(*m_server), 0u);

    char byte;
    // An empty but open connection gives an error, not 0, because 0 from Receive means that the
    // peer has closed.
    EXPECT_EQ(m_server->Receive(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST_F(AsyncSocketPair, PeerCloseIsReportedOnceAfterTheData) {
    ASSERT_EQ(m_client.Send("bye", 3), 3);
    m_client.Close();

    ASSERT_TRUE(WaitUntil([&] { return m_server->Count(Event::kClose) == 1; }));
    EXPECT_EQ(m_server->m_data, "bye");
    EXPECT_EQ(m_server->LastError(Event::kClose), 0);
    // The close has to be the last entry in the log, so no data notification may follow it.
    EXPECT_EQ(m_server->m_log.back().event, Event::kClose);
    char byte;
    EXPECT_EQ(m_server->Receive(&byte, 1), 0);

    // Gives a second close notification the chance to appear; the read of 0 just above must not
    // bring one about.
    Pump();
    EXPECT_EQ(m_server->Count(Event::kClose), 1);
}

TEST_F(AsyncSocketPair, ResetIsReportedAsConnReset) {
    // Lingering switched on with a time of zero makes the close send a reset instead of an orderly
    // end of the connection.
    const linger abort{1, 0};
    ASSERT_TRUE(m_client.SetSockOpt(SO_LINGER, &abort, sizeof(abort)));
    m_client.Close();

    ASSERT_TRUE(WaitUntil([&] { return m_server->Count(Event::kClose) == 1; }));
    EXPECT_EQ(m_server->LastError(Event::kClose), WSAECONNRESET);
}

TEST_F(AsyncSocketPair, CloseIsIdempotentAndEndsEveryNotification) {
    m_server->Close();
    m_server->Close();
    EXPECT_EQ(m_server->m_hSocket, INVALID_SOCKET);
    // Taken after the close; from here on the log of the closed socket must not grow, whatever the
    // client does.
    const size_t notified = m_server->m_log.size();

    char byte = 'x';
    EXPECT_EQ(m_server->Send(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(m_server->Receive(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);

    // This byte goes to an end that is already closed. Waiting for the client's own close
    // notification shows that the event loop has run in the meantime.
    m_client.Send("x", 1);
    ASSERT_TRUE(WaitUntil([&] { return m_client.Count(Event::kClose) == 1; }));
    EXPECT_EQ(m_client.LastError(Event::kClose), 0);
    Pump();
    EXPECT_EQ(m_server->m_log.size(), notified);
}

TEST_F(AsyncSocketPair, CloseInsideAHandlerEndsTheNotifications) {
    m_server->m_onReceive = [&](int) { m_server->Close(); };
    m_client.Send("one", 3);
    ASSERT_TRUE(WaitUntil([&] { return m_server->Count(Event::kReceive) == 1; }));
    // The handler has closed its socket by now, so neither the second text nor the client's close
    // may add an entry.
    const size_t notified = m_server->m_log.size();
    m_client.Send("two", 3);
    m_client.Close();
    Pump();
    EXPECT_EQ(m_server->m_log.size(), notified);
}

TEST_F(AsyncSocketPair, DeletingTheSocketInItsOwnHandlerIsSafe) {
    // The vector owns the socket, so clearing it destroys the object whose handler is running.
    // Afterwards m_server dangles, and the test looks at the vector alone.
    m_server->m_onClose = [&](int) { m_listener.m_accepted.clear(); };
    m_client.Close();
    ASSERT_TRUE(WaitUntil([&] { return m_listener.m_accepted.empty(); }));
    Pump();
}

TEST_F(AsyncSocketPair, NotificationIsNotDeliveredAgainWhileItsHandlerPumps) {
    int depth = 0;
    int deepest = 0;
    bool timerRanDuringHandler = false;
    m_server->m_onReceive = [&](int) {
        // Records how deeply the handler is nested; it would reach 2 if a notification were
        // delivered inside the wait below.
        deepest = std::max(deepest, ++depth);
        char byte;
        if (m_server->Receive(&byte, 1) == 1) m_server->m_data += byte;
        // The notification is counted before its handler runs, so this is true on the first call
        // only, and just that call runs a nested event loop.
        if (m_server->Count(Event::kReceive) == 1) {
            // More data arrives while this handler runs a message loop of its own.
            QTimer::singleShot(0, [&] { timerRanDuringHandler = true; });
            m_client.Send("more", 4);
            // One byte of "ab" is left and four more arrive, hence 5. The timer shows that the
            // nested loop really delivered events while the socket's own notification was held
            // back.
            EXPECT_TRUE(WaitUntil([&] { return timerRanDuringHandler && Pending(*m_server) == 5; }));
        }
        --depth;
    };
    ASSERT_EQ(m_client.Send("ab", 2), 2);

    // The remaining five bytes come one per notification, since every Receive that leaves data
    // behind asks for another.
    ASSERT_TRUE(WaitUntil([&] { return m_server->m_data.size() == 6; }));
    EXPECT_EQ(m_server->m_data, "abmore");
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(timerRanDuringHandler);
}

TEST_F(AsyncSocketPair, NotificationLeftUnansweredIsNotRepeatedUntilReceiveIsCalled) {
    // The handler reads nothing, so the notification stays unanswered and the arrival of "def"
    // must not bring a second one.
    m_server->m_onReceive = [](int) {};
    m_client.Send("abc", 3);
    ASSERT_TRUE(WaitUntil([&] { return m_server->Count(Event::kReceive) == 1; }));
    m_client.Send("def", 3);
    Pump();
    EXPECT_EQ(m_server->Count(Event::kReceive), 1);

    char part[2];
    // Takes two bytes and leaves others waiting, so this one call both enables the notification
    // again and gives it a reason to come.
    ASSERT_EQ(m_server->Receive(part, sizeof(part)), 2);
    ASSERT_TRUE(WaitUntil([&] { return m_server->Count(Event::kReceive) == 2; }));
}

TEST_F(AsyncSocketPair, SendThatWouldBlockIsFollowedByOnSend) {
    m_server->m_onReceive = [](int) {};  // the server does not read for now
    const int sendsBefore = m_client.Count(Event::kSend);
    const std::string chunk = Pattern(64 * 1024);
    size_t total = 0;
    constexpr int kMaxChunks = 4096;  // far more than any socket buffer holds
    // The bound of 4096 chunks of 64 KB, 256 MB in all, keeps the loop finite even if Send never
    // reported a full buffer.
    for (int i = 0; i < kMaxChunks; ++i) {
        const int count = m_client.Send(chunk.data(), static_cast<int>(chunk.size()));
        if (count == SOCKET_ERROR) break;
        // Send may accept only part of a chunk, so the total adds up what it returned and not the
        // chunk size.
        total += static_cast<size_t>(count);
    }
    ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    Pump();
    // While the peer reads nothing there is no room again, so OnSend must not come yet.
    EXPECT_EQ(m_client.Count(Event::kSend), sendsBefore);

    ASSERT_TRUE(WaitUntil([&] {
        // The handler ignores the data, so the condition itself reads it. That makes room at the
        // sender, which has to be told exactly once.
        m_server->Drain();
        return m_server->m_data.size() == total && m_client.Count(Event::kSend) == sendsBefore + 1;
    }));
    EXPECT_EQ(m_client.LastError(Event::kSend), 0);
}

TEST_F(AsyncSocketPair, UrgentByteIsReportedAsOutOfBandData) {
    // The urgent byte travels outside the normal data, so the reader has to pass MSG_OOB as well
    // to get it.
    ASSERT_EQ(m_client.Send("!", 1, MSG_OOB), 1);
    ASSERT_TRUE(WaitUntil([&] { return m_server->Count(Event::kOutOfBand) == 1; }));
    EXPECT_EQ(m_server->LastError(Event::kOutOfBand), 0);
    char byte = 0;
    EXPECT_EQ(m_server->Receive(&byte, 1, MSG_OOB), 1);
    EXPECT_EQ(byte, '!');
}

TEST_F(AsyncSocketPair, AsyncSelectChoosesWhatIsReported) {
    // An empty selection silences the socket but leaves it open: the byte sent below waits in its
    // buffer.
    ASSERT_TRUE(m_server->AsyncSelect(0));
    const size_t notified = m_server->m_log.size();
    m_client.Send("a", 1);
    Pump();
    EXPECT_EQ(m_server->m_log.size(), notified);

    // Only data is reported now, not the room to send.
    ASSERT_TRUE(m_server->AsyncSelect(FD_READ));
    // The byte arrived while nothing was selected, and choosing FD_READ has to report it even
    // though no new data comes.
    ASSERT_TRUE(WaitUntil([&] { return m_server->m_data == "a"; }));
    Pump();
    // Exactly one more entry, the data; an OnSend would make it two.
    EXPECT_EQ(m_server->m_log.size(), notified + 1);
}

TEST_F(AsyncSocketPair, DetachedDescriptorWorksInAnotherObject) {
    // Detach hands out the descriptor without closing it, so the connection lives on while the old
    // object is left without a socket.
    const SOCKET descriptor = m_server->Detach();
    ASSERT_NE(descriptor, INVALID_SOCKET);
    EXPECT_EQ(m_server->m_hSocket, INVALID_SOCKET);

    RecordingSocket other;
    ASSERT_TRUE(other.Attach(descriptor));
    m_client.Send("moved", 5);
    ASSERT_TRUE(WaitUntil([&] { return other.m_data == "moved"; }));
    // The old object must no longer receive notifications for a descriptor it has given away.
    EXPECT_EQ(m_server->Count(Event::kReceive), 0);
    EXPECT_EQ(other.Send("back", 4), 4);
    ASSERT_TRUE(WaitUntil([&] { return m_client.m_data == "back"; }));
}

TEST(AsyncSocket, RefusedConnectIsReportedAndTheSocketCanConnectAgain) {
    RefusingPort refusing;
    Listener live;
    ASSERT_TRUE(live.Start());
    RecordingSocket client;
    ASSERT_TRUE(client.Create());

    EXPECT_FALSE(client.Connect(kLoopback, refusing.Port()));
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    ASSERT_TRUE(WaitUntil([&] { return client.Count(Event::kConnect) == 1; }));
    EXPECT_EQ(client.LastError(Event::kConnect), WSAECONNREFUSED);
    // A connection that never came about is reported through OnConnect alone, with no OnClose
    // after it.
    EXPECT_EQ(client.Count(Event::kClose), 0);

    // The same socket is used again without another Create, so a refused attempt must leave it
    // usable; the connect count then goes to 2.
    EXPECT_FALSE(client.Connect(kLoopback, live.Port()));
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    ASSERT_TRUE(WaitUntil([&] { return client.Count(Event::kConnect) == 2 && live.m_accepted.size() == 1; }));
    EXPECT_EQ(client.LastError(Event::kConnect), 0);
}

TEST(AsyncSocket, ConnectFindsAHostByName) {
    Listener live;
    ASSERT_TRUE(live.Start());
    RecordingSocket client;
    ASSERT_TRUE(client.Create());
    EXPECT_FALSE(client.Connect("localhost", live.Port()));
    ASSERT_TRUE(WaitUntil([&] { return client.Count(Event::kConnect) == 1; }));
    EXPECT_EQ(client.LastError(Event::kConnect), 0);

    RecordingSocket lost;
    ASSERT_TRUE(lost.Create());
    // The empty part between the two dots makes this no valid host name, and the failure comes
    // from Connect itself, not through OnConnect.
    EXPECT_FALSE(lost.Connect("a..b", live.Port()));
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
}

TEST(AsyncSocket, ListenerAcceptsEveryWaitingConnection) {
    Listener listener;
    ASSERT_TRUE(listener.Start());
    RecordingSocket clients[3];
    for (RecordingSocket& client : clients) {
        ASSERT_TRUE(client.Create());
        client.Connect(kLoopback, listener.Port());
    }
    // Several connections may be waiting when the listener is notified, and none of them may be
    // left in the queue.
    ASSERT_TRUE(WaitUntil([&] { return listener.m_accepted.size() == 3; }));
    for (RecordingSocket& client : clients) {
        ASSERT_TRUE(WaitUntil([&] { return client.Count(Event::kConnect) == 1; }));
        EXPECT_EQ(client.LastError(Event::kConnect), 0);
    }

    CAsyncSocket nobody;
    // The queue is empty now, which is reported as WSAEWOULDBLOCK and not as a fault of the
    // listener.
    EXPECT_FALSE(listener.Accept(nobody));
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    // The target already holds a connection, and accepting into it would lose that one, so the
    // call is refused.
    EXPECT_FALSE(listener.Accept(*listener.m_accepted[0]));
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

TEST(AsyncSocket, PortInUseByAListenerCannotBeBound) {
    Listener listener;
    ASSERT_TRUE(listener.Start());
    CAsyncSocket second;
    EXPECT_FALSE(second.Create(listener.Port(), SOCK_STREAM, CAsyncSocket::kAllEvents, kLoopback));
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
    // A failed Create must not leave an open descriptor behind in the object.
    EXPECT_EQ(second.m_hSocket, INVALID_SOCKET);
}

TEST(AsyncSocket, ListenerPortCanBeTakenAgainWhileAnOldConnectionLingers) {
    const UINT port = RefusingPort().Port();  // free once the probe is gone
    {
        Listener first;
        ASSERT_TRUE(first.Start(5, port));
        RecordingSocket client;
        ASSERT_TRUE(client.Create());
        client.Connect(kLoopback, port);
        ASSERT_TRUE(WaitUntil([&] { return first.m_accepted.size() == 1; }));
        // The server's end closes first, so its port is left in TIME_WAIT.
        first.m_accepted[0]->Close();
        // The client closes only after it has seen the server's close, which fixes the order that
        // TIME_WAIT depends on.
        ASSERT_TRUE(WaitUntil([&] { return client.Count(Event::kClose) == 1; }));
        client.Close();
    }
    CAsyncSocket again;
    // Both the listener and the client are gone, but the old connection still occupies the port.
    // On Linux such a bind fails unless the socket sets SO_REUSEADDR.
    EXPECT_TRUE(again.Create(port, SOCK_STREAM, CAsyncSocket::kAllEvents, kLoopback));
    EXPECT_TRUE(again.Listen());
}

}  // namespace
