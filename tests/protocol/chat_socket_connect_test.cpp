// Opening the chat connection: the port list, trying ports until one accepts, the host's address
// (directly or through the resolver), cancelling a waiting connect, and reconnecting.
#include <gtest/gtest.h>

#include <QTimer>
#include <numeric>
#include <string>
#include <vector>

#include "platform/net/winsock.h"
#include "platform/wnd/message_pump.h"
#include "tests/protocol/chat_socket_fixture.h"

using namespace chatsockettest;
using sockettest::FullListener;
using sockettest::kLoopback;
using sockettest::kWaitMs;
using sockettest::RefusingPort;

namespace {

// Both bounds are included: Range(110, 115) sizes the vector to 115 - 110 + 1 = 6 and fills in 110
// to 115. The caller must pass last no smaller than first - 1, because a negative count cast to
// size_t becomes a huge size.
std::vector<std::uint16_t> Range(int first, int last) {
    std::vector<std::uint16_t> ports(static_cast<size_t>(last - first + 1));
    std::iota(ports.begin(), ports.end(), static_cast<std::uint16_t>(first));
    return ports;
}

// The list is taken by value, so the append changes a copy. Twenty(Range(1, 19), 50) yields 1 to
// 19 followed by 50.
std::vector<std::uint16_t> Twenty(std::vector<std::uint16_t> nineteen, std::uint16_t last) {
    nineteen.push_back(last);
    return nineteen;
}

// Builds "1001,1002,...,1030," as separate numbers, so the limit of twenty is reached through
// single ports and not inside one range. The trailing comma stays and must not add a port.
std::string ThirtySinglePorts() {
    std::string text;
    for (int port = 1001; port <= 1030; ++port) text += std::to_string(port) + ",";
    return text;
}

// One row: the text to parse and the ports expected from it, used both for the connects tried and
// for the parsed list. The name becomes the test's suffix, so it must be unique and made of
// characters GoogleTest accepts in a test name.
struct PortListCase {
    const char* name;
    std::string text;
    std::vector<std::uint16_t> ports;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const PortListCase& c, std::ostream* os) {
    *os << c.name;
}

// Needs no listener, because its connects go to an address that refuses them all; each test makes
// its own window.
class PortList : public ::testing::TestWithParam<PortListCase> {};

// Every connect is refused at once, so each listed port is tried, in order, and none connects.
TEST_P(PortList, TriesEachListedPortInOrderAndFailsWhenNoneAccepts) {
    const PortListCase& c = GetParam();
    EventWindow window;
    ASSERT_TRUE(window.Make());
    PortNotingSocket socket(1);
    socket.SetNotifyWindow(window.m_hWnd);

    EXPECT_EQ(socket.OpenConnection(kRefusedEverywhere, c.text.c_str()), CHATSOCK_CONNECT_FAILED);
    EXPECT_EQ(socket.m_tried, c.ports);
    // This is an ASSERT because the next check reads m_portCount entries through a raw pointer; a
    // wrong count must stop the test before that read.
    ASSERT_EQ(socket.m_portCount, static_cast<int>(c.ports.size()));
    EXPECT_EQ(std::vector<std::uint16_t>(socket.m_ports, socket.m_ports + socket.m_portCount), c.ports);
    EXPECT_EQ(socket.m_connected, 0);
    EXPECT_EQ(socket.m_connecting, 0);
    // Holds for the rows without ports too: the socket is made even when there is nothing to
    // connect to.
    EXPECT_EQ(socket.m_created, 1);
    // Failure is told through the return value alone; the window gets no event for it.
    EXPECT_TRUE(window.m_events.empty());
}

// The less obvious rows: a descending range keeps its start, so "90-80" gives 90. Blanks may
// surround a dash, but a tab ends the number, so "6660\t-6662" is two ports and not a range. The
// list holds at most twenty: in "1-19,50-60" the first range takes nineteen places, which leaves
// room for 50 alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, PortList,
    ::testing::Values(PortListCase{"OnePort", "6667", {6667}},
                      PortListCase{"RangeThenPort", "110-112,80", {110, 111, 112, 80}},
                      PortListCase{"DescendingRangeKeepsItsStart", "90-80", {90}},
                      PortListCase{"EqualBoundsGiveOnePort", "90-90", {90}},
                      PortListCase{"AnyNonDigitsSeparate", "110,111 80", {110, 111, 80}},
                      PortListCase{"BlanksAroundTheDash", "6660 - 6662;x7000", {6660, 6661, 6662, 7000}},
                      PortListCase{"TabBeforeTheDashSeparates", "6660\t-6662", {6660, 6662}},
                      PortListCase{"RangeOfSix", "110-115", Range(110, 115)},
                      PortListCase{"ThirtyPortsGiveTheFirstTwenty", ThirtySinglePorts(), Range(1001, 1020)},
                      PortListCase{"LongRangeStopsAtTwenty", "1-100", Range(1, 20)},
                      PortListCase{"TwentiethPortEndsTheNextRange", "1-19,50-60", Twenty(Range(1, 19), 50)},
                      PortListCase{"DashAtTheEnd", "6667-", {6667}}, PortListCase{"NoDigits", "port", {}},
                      PortListCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<PortListCase>& row) { return std::string(row.param.name); });

TEST_F(ChatSocketTest, ConnectsToTheFirstPortThatAcceptsAndTellsTheWindowBeforeReturning) {
    RefusingPort first, second;
    PortNotingSocket socket(1);
    socket.SetNotifyWindow(m_window.m_hWnd);
    // Starting at -1 keeps "the handler never ran" apart from "it ran and saw 0".
    int connectedSeen = -1;
    // Samples the flag inside the notification, which shows that m_connected is already set when
    // the window hears of the connection.
    m_window.m_onEvent = [&](LPARAM) { connectedSeen = socket.m_connected; };
    const std::string ports =
        std::to_string(first.Port()) + "," + std::to_string(second.Port()) + " " + ListenerPort();

    ASSERT_EQ(socket.OpenConnection(kLoopback, ports.c_str()), CHATSOCK_OK);
    EXPECT_EQ(socket.m_tried, std::vector<std::uint16_t>({static_cast<std::uint16_t>(first.Port()),
                                                          static_cast<std::uint16_t>(second.Port()),
                                                          static_cast<std::uint16_t>(m_listener.Port())}));
    // The index counts from zero: two refused ports come first, so the accepting one is number 2.
    EXPECT_EQ(socket.m_portIndex, 2);
    EXPECT_EQ(ntohs(socket.m_address.sin_port), m_listener.Port());
    EXPECT_EQ(socket.m_connected, 1);
    // Nothing pumps messages between the return of OpenConnection and this check, so the event
    // must have been delivered during the call. The ASSERT also guards the indexing below.
    ASSERT_EQ(m_window.m_events.size(), 1u);
    EXPECT_EQ(m_window.m_events[0].event, SOCKEVT_CONNECTED);
    EXPECT_EQ(m_window.m_events[0].wParam, 0u);
    EXPECT_EQ(connectedSeen, 1);
    EXPECT_TRUE(AcceptedCount(1));
}

TEST_F(ChatSocketTest, RefusedPortLeavesTheSocketCreatedAndTheNextOpenReusesIt) {
    RefusingPort refusing;
    CChatSocket socket(1);
    socket.SetNotifyWindow(m_window.m_hWnd);
    EXPECT_EQ(socket.OpenConnection(kLoopback, std::to_string(refusing.Port()).c_str()),
              CHATSOCK_CONNECT_FAILED);
    EXPECT_EQ(socket.m_created, 1);
    EXPECT_EQ(socket.m_connected, 0);
    // Kept for comparison after the second open, where the same descriptor stands for the same
    // socket.
    const SOCKET descriptor = socket.m_hSocket;

    ASSERT_EQ(socket.OpenConnection(kLoopback, ListenerPort().c_str()), CHATSOCK_OK);
    EXPECT_EQ(socket.m_hSocket, descriptor);
    EXPECT_EQ(m_window.Count(SOCKEVT_CONNECTED), 1);
    EXPECT_TRUE(AcceptedCount(1));
}

TEST_F(ChatSocketTest, PortListWithoutPortsMakesNoConnectAttempt) {
    // The second text has dashes but no digits: a dash without a number before it starts no range.
    for (const char* text : {"", "none-at-all"}) {
        PortNotingSocket socket(1);
        socket.SetNotifyWindow(m_window.m_hWnd);
        EXPECT_EQ(socket.OpenConnection(kLoopback, text), CHATSOCK_CONNECT_FAILED) << text;
        EXPECT_TRUE(socket.m_tried.empty()) << text;
        EXPECT_EQ(socket.m_portCount, 0);
        EXPECT_EQ(socket.m_connected, 0);
    }
    EXPECT_TRUE(m_window.m_events.empty());
}

TEST_F(ChatSocketTest, OpenWhileConnectedClosesTheOldConnectionFirst) {
    sockettest::Listener second;
    ASSERT_TRUE(second.Start());
    CChatSocket socket(1);
    socket.SetNotifyWindow(m_window.m_hWnd);
    ASSERT_EQ(socket.OpenConnection(kLoopback, ListenerPort().c_str()), CHATSOCK_OK);
    ASSERT_TRUE(AcceptedCount(1));
    // Refers to the accepted socket itself, not to its place in the list, and is taken after
    // AcceptedCount has made sure that the entry exists.
    sockettest::RecordingSocket& oldPeer = *m_listener.m_accepted[0];

    ASSERT_EQ(socket.OpenConnection(kLoopback, std::to_string(second.Port()).c_str()), CHATSOCK_OK);
    EXPECT_TRUE(sockettest::WaitUntil([&] { return second.m_accepted.size() == 1; }));
    // The old peer learns of the close through the event loop, so it has to be waited for rather
    // than checked at once.
    EXPECT_TRUE(sockettest::WaitUntil([&] { return oldPeer.Count(sockettest::Event::kClose) == 1; }));
    EXPECT_EQ(m_window.Count(SOCKEVT_CONNECTED), 2);
    EXPECT_EQ(socket.m_connected, 1);
}

// ---- the host's address ----

class HostLookupTest : public ChatSocketTest {
protected:
    void SetUp() override {
        ChatSocketTest::SetUp();
        // Replaces the resolver with a scripted one. Each call notes the name and takes the front
        // status from m_failures; once that list is empty, lookups succeed with the loopback
        // address. With {EAI_AGAIN, EAI_AGAIN}, the third call is the first to succeed.
        SetHostLookup([this](const char* name, std::vector<in_addr>& addresses) {
            m_asked.push_back(name);
            const int status = m_failures.empty() ? 0 : m_failures.front();
            if (!m_failures.empty()) m_failures.erase(m_failures.begin());
            if (status == 0) addresses.push_back(in_addr{inet_addr(kLoopback)});
            return status;
        });
    }
    // The installed function captures this fixture, so it must be removed before the fixture is
    // destroyed, or a later lookup would call into a dead object.
    void TearDown() override { SetHostLookup(nullptr); }

    std::vector<std::string> m_asked;
    std::vector<int> m_failures;  // the statuses of the next lookups, then success
};

TEST_F(HostLookupTest, DottedQuadIsConvertedDirectlyAndANameGoesToTheResolver) {
    CChatSocket socket(1);
    ASSERT_EQ(socket.OpenConnection(kLoopback, ListenerPort().c_str()), CHATSOCK_OK);
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(socket.m_address.sin_family, AF_INET);
    EXPECT_EQ(socket.m_address.sin_addr.s_addr, inet_addr(kLoopback));

    ASSERT_EQ(socket.OpenConnection("localhost", ListenerPort().c_str()), CHATSOCK_OK);
    EXPECT_EQ(m_asked, std::vector<std::string>{"localhost"});
    EXPECT_EQ(socket.m_address.sin_addr.s_addr, inet_addr(kLoopback));
    // Two in total: the dotted address made the first connection and the name the second.
    EXPECT_TRUE(AcceptedCount(2));
}

// Four numbers that are no address are not taken for the broadcast address.
TEST_F(HostLookupTest, FourNumbersThatAreNoAddressGoToTheResolver) {
    CChatSocket socket(1);
    m_failures = {EAI_NONAME};
    // 300 does not fit in a byte, so inet_addr answers INADDR_NONE, which has the same bits as
    // 255.255.255.255.
    EXPECT_EQ(socket.OpenConnection("300.1.1.1", ListenerPort().c_str()), CHATSOCK_NO_HOST);
    EXPECT_EQ(m_asked, std::vector<std::string>{"300.1.1.1"});
}

TEST_F(HostLookupTest, TemporaryFailuresAreAskedAgainAtOnce) {
    CChatSocket socket(1);
    m_failures = {EAI_AGAIN, EAI_AGAIN};
    ASSERT_EQ(socket.OpenConnection("chat.example", ListenerPort().c_str()), CHATSOCK_OK);
    // Two temporary failures and the success that follows make three lookups.
    EXPECT_EQ(m_asked.size(), 3u);
}

TEST_F(HostLookupTest, FailedLookupReturnsNoHostWithoutMakingTheSocket) {
    const struct {
        const char* name;
        std::vector<int> failures;
        bool askedOnce;
    } cases[] = {
        {"UnknownName", {EAI_NONAME}, true},
        {"TemporaryFailureThatGoesOn", std::vector<int>(100, EAI_AGAIN), false},
    };
    for (const auto& c : cases) {
        m_asked.clear();
        m_failures = c.failures;
        CChatSocket socket(1);
        EXPECT_EQ(socket.OpenConnection("chat.example", ListenerPort().c_str()), CHATSOCK_NO_HOST) << c.name;
        // The host is looked up before the socket is made, so a failed lookup leaves nothing to
        // close.
        EXPECT_EQ(socket.m_created, 0) << c.name;
        EXPECT_EQ(socket.m_connected, 0) << c.name;
        if (c.askedOnce) {
            EXPECT_EQ(m_asked.size(), 1u) << c.name;
        } else {
            EXPECT_GT(m_asked.size(), 1u) << c.name;
            EXPECT_LT(m_asked.size(), 100u) << c.name;
        }
    }
}

// No scripted lookup is installed in this fixture, so the name goes through the real resolver,
// which must give the IPv4 loopback address for localhost.
TEST_F(ChatSocketTest, LocalhostThroughTheSystemResolverConnects) {
    CChatSocket socket(1);
    ASSERT_EQ(socket.OpenConnection("localhost", ListenerPort().c_str()), CHATSOCK_OK);
    EXPECT_EQ(socket.m_address.sin_addr.s_addr, inet_addr(kLoopback));
    EXPECT_TRUE(AcceptedCount(1));
}

// ---- cancelling ----

enum class Route { kPostedMessage, kTimerThatPosts };
// Both ways must end a waiting connect alike. They differ once connected: CancelConnect then
// leaves the connection open, while CloseConnection closes it.
enum class Stop { kCancelConnect, kCloseConnection };

struct CancelCase {
    const char* name;
    Route route;
    Stop stop;
};

void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

// The base fixture is already a GoogleTest Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CancelDuringConnect : public ChatSocketTest, public ::testing::WithParamInterface<CancelCase> {};

// The command that stops the connect is a window message, dispatched by the connect's own wait.
TEST_P(CancelDuringConnect, EndsTheConnectWithCancelledAndDropsTheSocket) {
    const CancelCase& c = GetParam();
    FullListener full;
    CChatSocket socket(1);
    socket.SetNotifyWindow(m_window.m_hWnd);
    int connectingSeen = -1;
    m_window.m_onCommand = [&] {
        connectingSeen = socket.m_connecting;
        if (c.stop == Stop::kCancelConnect) {
            socket.CancelConnect();
        } else {
            socket.CloseConnection();
        }
    };
    if (c.route == Route::kPostedMessage) {
        // Posted before the connect starts, so the message is already queued when the connect
        // begins to wait.
        ASSERT_TRUE(m_window.PostMessage(EventWindow::kRunCommand));
    } else {
        // The timer cannot fire until events are processed, so here the message is posted from
        // within the connect's wait, not before it.
        QTimer::singleShot(0, [&] { m_window.PostMessage(EventWindow::kRunCommand); });
    }
    // If the command is never dispatched, the guard cancels the connect after kWaitMs and the test
    // fails instead of hanging. The flag is needed because the guard's cancel would also return
    // CHATSOCK_CANCELLED.
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        socket.CancelConnect();
    });
    guard.start(kWaitMs);

    // The port that keeps the connect waiting comes first and one that would accept comes second.
    // A cancel must end the whole open, not move on to the next port; m_portIndex staying 0
    // confirms it.
    EXPECT_EQ(socket.OpenConnection(kLoopback, (full.PortText() + "," + ListenerPort()).c_str()),
              CHATSOCK_CANCELLED);
    EXPECT_FALSE(guardFired);
    EXPECT_EQ(connectingSeen, 1);
    EXPECT_EQ(socket.m_portIndex, 0);
    EXPECT_EQ(socket.m_created, 0);
    EXPECT_EQ(socket.m_connected, 0);
    EXPECT_EQ(socket.m_connecting, 0);
    EXPECT_TRUE(m_window.m_events.empty());
    PumpPendingMessages();
    EXPECT_EQ(m_window.m_commands, 1);  // dispatched once, not again by the event loop

    // The next open makes a new socket.
    ASSERT_EQ(socket.OpenConnection(kLoopback, ListenerPort().c_str()), CHATSOCK_OK);
    EXPECT_EQ(socket.m_created, 1);
    EXPECT_TRUE(AcceptedCount(1));
}

INSTANTIATE_TEST_SUITE_P(
    FromAWindowMessage, CancelDuringConnect,
    ::testing::Values(CancelCase{"PostedCancel", Route::kPostedMessage, Stop::kCancelConnect},
                      CancelCase{"PostedClose", Route::kPostedMessage, Stop::kCloseConnection},
                      CancelCase{"CancelPostedByATimer", Route::kTimerThatPosts, Stop::kCancelConnect}),
    [](const ::testing::TestParamInfo<CancelCase>& row) { return std::string(row.param.name); });

TEST_F(ChatSocketTest, SocketDeletedByAHandlerDuringItsConnectEndsTheConnect) {
    FullListener full;
    // On the heap, because the handler deletes the socket while its OpenConnection is still
    // running.
    CChatSocket* socket = new CChatSocket(1);
    m_window.m_onCommand = [&] {
        delete socket;
        // Clearing the pointer keeps the guard from using the deleted socket and makes the final
        // delete do nothing.
        socket = nullptr;
    };
    ASSERT_TRUE(m_window.PostMessage(EventWindow::kRunCommand));
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (socket) socket->CancelConnect();
    });
    guard.start(kWaitMs);

    // The object is gone by the time the call returns, so after its wait OpenConnection must
    // notice the deletion and return without touching its members.
    EXPECT_EQ(socket->OpenConnection(kLoopback, full.PortText().c_str()), CHATSOCK_CANCELLED);
    EXPECT_EQ(socket, nullptr);
    // Frees the socket if the handler never ran; otherwise the pointer is null and this has no
    // effect.
    delete socket;
}

TEST_F(ChatSocketTest, CancelOutsideAConnectLeavesTheConnectionAlone) {
    CChatSocket socket(1);
    ASSERT_EQ(socket.OpenConnection(kLoopback, ListenerPort().c_str()), CHATSOCK_OK);
    // With no connect under way there is nothing to cancel, and that counts as success.
    EXPECT_EQ(socket.CancelConnect(), CHATSOCK_OK);
    EXPECT_EQ(socket.m_created, 1);
    EXPECT_EQ(socket.m_connected, 1);
    EXPECT_EQ(socket.SendString("still here\n"), CHATSOCK_OK);
    ASSERT_TRUE(AcceptedCount(1));
    // Receiving the text shows that the connection still works, beyond what the flags say.
    EXPECT_TRUE(sockettest::WaitUntil([&] { return m_listener.m_accepted[0]->m_data == "still here\n"; }));
}

}  // namespace
