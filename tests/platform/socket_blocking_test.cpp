// CSocket over loopback: blocking connect, send and receive that keep the event loop running,
// cancelling, time-outs, refused and broken connections, and notifications held during a wait.
#include <gtest/gtest.h>
#include <poll.h>

#include <QCoreApplication>
#include <QTimer>
#include <memory>

#include "platform/net/socket.h"
#include "tests/support/param_name.h"
#include "tests/support/socket_helpers.h"

using namespace sockettest;

namespace {

using BlockingSocket = Recording<CSocket>;

// Something that runs during a wait: on a timer, or as a posted call.
enum class Trigger { kTimer, kPostedCall };

// GoogleTest finds this by the argument's type and uses it to print the parameter. The words
// contain no spaces, as a test name requires.
void PrintTo(Trigger trigger, std::ostream* os) {
    *os << (trigger == Trigger::kTimer ? "Timer" : "PostedCall");
}

// This only schedules the action; it runs when the event loop turns, normally inside the blocking
// call that follows. What the action captures by reference has to live until then.
void During(Trigger trigger, std::function<void()> action) {
    // Timers and posted calls reach the program by different ways through Qt's event loop, and a
    // wait has to serve both.
    if (trigger == Trigger::kTimer) {
        QTimer::singleShot(0, std::move(action));
    } else {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
    }
}

class QuickConnectSocket : public CSocket {
public:
    static constexpr int kTimeOutMs = 100;
    // The limit has to be in place before Connect is called; 100 ms keeps the time-out test short.
    QuickConnectSocket() { m_nConnectTimeOut = kTimeOutMs; }
};

// A blocking client connected to a listener served from the event loop.
class BlockingSocketPair : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_listener.Start());
        ASSERT_TRUE(m_client.Create());
        ASSERT_TRUE(m_client.Connect(kLoopback, m_listener.Port()));
        // Connect returns once the system has completed the connection, which can be before the
        // listener has run its accept handler.
        ASSERT_TRUE(WaitUntil([&] { return m_listener.m_accepted.size() == 1; }));
        m_server = m_listener.m_accepted[0].get();
    }

    Listener m_listener;
    BlockingSocket m_client;
    RecordingSocket* m_server = nullptr;
};

TEST_F(BlockingSocketPair, ReceiveWaitsForTheServerThatRunsInTheEventLoop) {
    // Server and client share one thread, so this answer can be sent only if the client's Receive
    // runs the event loop while it waits.
    m_server->m_onReceive = [&](int) {
        m_server->Drain();
        m_server->Send(m_server->m_data.data(), static_cast<int>(m_server->m_data.size()));
    };
    ASSERT_EQ(m_client.Send("ping", 4), 4);
    char reply[16];
    const int count = m_client.Receive(reply, sizeof(reply));
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::string(reply, 4), "ping");
    EXPECT_FALSE(m_client.IsBlocking());
}

TEST_F(BlockingSocketPair, HandlerReadsWhatIsPendingWithTheBlockingReceive) {
    std::string received;
    m_client.m_onReceive = [&](int) {
        // Asking for the pending count first means the blocking Receive finds all its bytes at
        // once and does not wait inside the handler.
        DWORD pending = 0;
        ASSERT_TRUE(m_client.IOCtl(FIONREAD, &pending));
        std::string buffer(pending, '\0');
        const int count = m_client.Receive(buffer.data(), static_cast<int>(pending));
        if (count > 0) received.append(buffer.data(), static_cast<size_t>(count));
    };
    m_server->Send("first", 5);
    // The second text is sent only after the first has been read, so the two cannot merge into one
    // notification and the count below is 2.
    ASSERT_TRUE(WaitUntil([&] { return received == "first"; }));
    m_server->Send("second", 6);
    ASSERT_TRUE(WaitUntil([&] { return received == "firstsecond"; }));
    EXPECT_EQ(m_client.Count(Event::kReceive), 2);
}

TEST_F(BlockingSocketPair, LargeSendCompletesWhileThePeerReadsSlowlyInTheEventLoop) {
    // Eight megabytes in slices of 16 KB take at least 512 reads, so Send cannot finish by filling
    // the socket buffers once.
    constexpr size_t kSize = 8 * 1024 * 1024;
    constexpr size_t kSlice = 16 * 1024;
    int readsDuringSend = 0;
    m_server->m_onReceive = [&](int) {
        // Counts the reads that happen while Send is still waiting; if there were none, the test
        // would not have exercised the wait.
        if (m_client.IsBlocking()) ++readsDuringSend;
        char slice[kSlice];
        const int count = m_server->Receive(slice, sizeof(slice));
        if (count > 0) m_server->m_data.append(slice, static_cast<size_t>(count));
    };
    const std::string bytes = Pattern(kSize);

    // A blocking Send returns only when everything has been handed over, so it gives the full
    // length and not a part.
    ASSERT_EQ(m_client.Send(bytes.data(), static_cast<int>(kSize)), static_cast<int>(kSize));
    EXPECT_GT(readsDuringSend, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_server->m_data.size() == kSize; }));
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
    EXPECT_TRUE(m_server->m_data == bytes);
}

class BlockingCancel : public BlockingSocketPair, public ::testing::WithParamInterface<Trigger> {};

TEST_P(BlockingCancel, CancelEndsAWaitingReceiveWithWsaeintr) {
    bool wasBlocking = false;
    // Scheduled before Receive is called, since that call does not return until something ends it.
    During(GetParam(), [&] {
        wasBlocking = m_client.IsBlocking();
        m_client.CancelBlockingCall();
    });
    char byte;
    EXPECT_EQ(m_client.Receive(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    EXPECT_TRUE(wasBlocking);
    EXPECT_FALSE(m_client.IsBlocking());

    // The connection itself is untouched.
    During(GetParam(), [&] { m_server->Send("x", 1); });
    EXPECT_EQ(m_client.Receive(&byte, 1), 1);
    EXPECT_EQ(byte, 'x');
}

INSTANTIATE_TEST_SUITE_P(FromATimerOrAPostedCall, BlockingCancel,
                         ::testing::Values(Trigger::kTimer, Trigger::kPostedCall),
                         testsupport::PrintedName());

TEST_F(BlockingSocketPair, SecondBlockingCallDuringAWaitDoesNothing) {
    // The starting values differ from the expected results, so the test also fails if the timer
    // action never runs.
    int sent = -1;
    int received = -1;
    BOOL connected = TRUE;
    int errors[3] = {};
    During(Trigger::kTimer, [&] {
        // The socket is already waiting in the outer Receive, so these inner calls return 0 or
        // FALSE at once, with WSAEINPROGRESS.
        sent = m_client.Send("x", 1);
        // Each error is stored straight away because the next call may overwrite it.
        errors[0] = WSAGetLastError();
        char byte;
        received = m_client.Receive(&byte, 1);
        errors[1] = WSAGetLastError();
        connected = m_client.Connect(kLoopback, m_listener.Port());
        errors[2] = WSAGetLastError();
        // No data is coming, so without this the outer Receive would go on waiting.
        m_client.CancelBlockingCall();
    });
    char byte;
    EXPECT_EQ(m_client.Receive(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(received, 0);
    EXPECT_FALSE(connected);
    for (int error : errors) EXPECT_EQ(error, WSAEINPROGRESS);
    // Lets a byte that was sent after all reach the server, so that the check below would notice
    // it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_server->m_data.empty());
}

TEST_F(BlockingSocketPair, OwnNotificationsAreHeldDuringAWaitAndDeliveredAfter) {
    bool notifiedWhileBlocking = false;
    m_client.m_onReceive = [&](int) {
        // The |= keeps a single delivery during a wait on record, even if later ones come at the
        // right time.
        notifiedWhileBlocking |= m_client.IsBlocking() != FALSE;
        m_client.Drain();
    };
    During(Trigger::kTimer, [&] { m_server->Send("0123456789", 10); });
    char part[4];
    // Ten bytes arrive and the call takes four; the other six stay in the socket for the
    // notification that was held back.
    ASSERT_EQ(m_client.Receive(part, sizeof(part)), 4);
    EXPECT_EQ(std::string(part, 4), "0123");
    // The held notification is not delivered from within Receive; it needs another turn of the
    // event loop.
    EXPECT_EQ(m_client.Count(Event::kReceive), 0);

    ASSERT_TRUE(WaitUntil([&] { return m_client.m_data == "456789"; }));
    EXPECT_FALSE(notifiedWhileBlocking);
}

TEST_F(BlockingSocketPair, PeerCloseEndsAWaitingReceiveWithZeroAndThenOnClose) {
    During(Trigger::kTimer, [&] { m_server->Close(); });
    char byte;
    // An orderly close ends the wait with 0 and not with an error; OnClose still follows once the
    // event loop runs.
    EXPECT_EQ(m_client.Receive(&byte, 1), 0);
    ASSERT_TRUE(WaitUntil([&] { return m_client.Count(Event::kClose) == 1; }));
    EXPECT_EQ(m_client.LastError(Event::kClose), 0);
}

TEST_F(BlockingSocketPair, CloseDuringAWaitEndsItWithWsaeintr) {
    During(Trigger::kTimer, [&] { m_client.Close(); });
    char byte;
    // The socket disappears under its own wait, so the call has to come back as interrupted
    // instead of waiting on a closed descriptor.
    EXPECT_EQ(m_client.Receive(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    EXPECT_EQ(m_client.m_hSocket, INVALID_SOCKET);
    EXPECT_FALSE(m_client.IsBlocking());
}

TEST_F(BlockingSocketPair, SendToAPeerThatResetsFailsWithoutKillingTheProcess) {
    m_server->m_onReceive = [](int) {};  // never reads, so the send has to wait
    // The linger setting turns the close into a reset, which strikes while Send is waiting for
    // room.
    During(Trigger::kTimer, [&] {
        const linger abort{1, 0};
        m_server->SetSockOpt(SO_LINGER, &abort, sizeof(abort));
        m_server->Close();
    });
    const std::string bytes(32 * 1024 * 1024, 'z');  // more than the socket buffers hold
    EXPECT_EQ(m_client.Send(bytes.data(), static_cast<int>(bytes.size())), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    // On POSIX systems writing to a broken connection raises SIGPIPE by default, which would end
    // the whole test run.
    EXPECT_EQ(m_client.Send("x", 1), SOCKET_ERROR);  // again, still no signal
}

TEST(BlockingSocket, DeletingTheSocketDuringItsWaitEndsTheCall) {
    Listener listener;
    ASSERT_TRUE(listener.Start());
    auto* client = new CSocket;
    ASSERT_TRUE(client->Create());
    ASSERT_TRUE(client->Connect(kLoopback, listener.Port()));
    // The timer action is the only place that frees the socket; after the Receive below the
    // pointer must not be used again.
    During(Trigger::kTimer, [&] { delete client; });
    char byte;
    // The wait has to notice that its object is gone and return without touching any member. The
    // error can still be read because WSAGetLastError does not need the socket.
    EXPECT_EQ(client->Receive(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
}

TEST(BlockingSocket, RefusedConnectFailsAndTheSocketConnectsToTheNextPort) {
    RefusingPort refusing;
    Listener live;
    ASSERT_TRUE(live.Start());
    CSocket client;
    ASSERT_TRUE(client.Create());
    // Unlike the asynchronous socket, the refusal is the result of the call itself, and the same
    // socket can then try another port.
    EXPECT_FALSE(client.Connect(kLoopback, refusing.Port()));
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    EXPECT_TRUE(client.Connect(kLoopback, live.Port()));
}

TEST(BlockingSocket, CancelEndsAWaitingConnectAndTheSocketCanConnectAgain) {
    // A connect to this listener neither completes nor fails, so the call stays in its wait until
    // it is cancelled.
    FullListener full;
    Listener live;
    ASSERT_TRUE(live.Start());
    CSocket client;
    ASSERT_TRUE(client.Create());
    During(Trigger::kTimer, [&] { client.CancelBlockingCall(); });
    EXPECT_FALSE(client.Connect(kLoopback, full.Port()));
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);

    // No new Create is needed: the cancelled attempt must not get in the way of the next one.
    EXPECT_TRUE(client.Connect(kLoopback, live.Port()));
    ASSERT_TRUE(WaitUntil([&] { return live.m_accepted.size() == 1; }));
}

TEST(BlockingSocket, ConnectGivesUpAfterItsTimeOut) {
    FullListener full;
    QuickConnectSocket client;
    ASSERT_TRUE(client.Create());
    EXPECT_FALSE(client.Connect(kLoopback, full.Port()));
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    EXPECT_FALSE(client.IsBlocking());
}

// Does work on its first turn, then cancels; a guard ends a wait that would go on.
class PendingHookSocket : public CSocket {
public:
    int m_calls = 0;

protected:
    BOOL OnMessagePending() override {
        ++m_calls;
        // TRUE makes the wait come back to this hook, which gives the second call that cancels.
        if (m_calls == 1) return TRUE;  // the wait looks again without sleeping
        CancelBlockingCall();
        return FALSE;
    }
};

TEST(BlockingSocket, OnMessagePendingRunsOnEachTurnOfTheWait) {
    Listener listener;
    ASSERT_TRUE(listener.Start());
    PendingHookSocket client;
    ASSERT_TRUE(client.Create());
    ASSERT_TRUE(client.Connect(kLoopback, listener.Port()));
    // Connect is a blocking call too and may already have used the hook, so counting starts again
    // for Receive.
    client.m_calls = 0;
    // If the hook never ended the wait, the guard would do so after kWaitMs; the flag tells the
    // two endings apart, as both give WSAEINTR.
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        client.CancelBlockingCall();
    });
    guard.start(kWaitMs);

    char byte;
    EXPECT_EQ(client.Receive(&byte, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    // One call that returns TRUE and one that cancels; a further call would mean that the wait
    // went on after the cancel.
    EXPECT_EQ(client.m_calls, 2);
    EXPECT_FALSE(guardFired);
}

// Runs the event loop itself on each turn of a wait, as a hook that dispatches messages does;
// the first turn may first act on the peer.
class LoopRunningHookSocket : public CSocket {
public:
    std::function<void()> m_onFirstTurn;

protected:
    BOOL OnMessagePending() override {
        if (m_onFirstTurn) {
            // The action is taken out and the member cleared before it runs, so it happens once
            // even if the hook is entered again. The explicit nullptr is needed because a
            // moved-from std::function is left in an unspecified state.
            const std::function<void()> action = std::move(m_onFirstTurn);
            m_onFirstTurn = nullptr;
            action();
        }
        QCoreApplication::processEvents();
        // FALSE claims there is nothing more to do, so the wait would go to sleep if it did not
        // check the socket itself.
        return FALSE;
    }
};

// The hook's own event loop takes the wake-up the socket's readiness gives; the wait still sees
// that the socket is ready instead of sleeping on.
TEST(BlockingSocket, ReadinessSeenByTheHooksEventLoopStillEndsTheWait) {
    Listener listener;
    ASSERT_TRUE(listener.Start());
    LoopRunningHookSocket client;
    ASSERT_TRUE(client.Create());
    ASSERT_TRUE(client.Connect(kLoopback, listener.Port()));
    ASSERT_TRUE(WaitUntil([&] { return listener.m_accepted.size() == 1; }));
    RecordingSocket& server = *listener.m_accepted[0];
    client.m_onFirstTurn = [&] {
        ASSERT_EQ(server.Send("x", 1), 1);
        // Waits until the byte can really be read at the client. Without this the hook's event
        // loop could run too early, and the byte would then wake the wait in the ordinary way.
        pollfd entry{client.m_hSocket, POLLIN, 0};
        ASSERT_EQ(::poll(&entry, 1, kWaitMs), 1);
    };
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        client.CancelBlockingCall();
    });
    guard.start(kWaitMs);

    char byte = 0;
    // The result has to be the byte; a wait that slept through the readiness would be cancelled by
    // the guard and give SOCKET_ERROR.
    EXPECT_EQ(client.Receive(&byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    EXPECT_FALSE(guardFired);
}

}  // namespace
