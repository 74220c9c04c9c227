// The sockets layer's error numbers, resolver and the pause that dispatches nothing.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/net/winsock.h"
#include "platform/wnd/sleep.h"
#include "platform/wnd/wnd.h"
#include "tests/support/event_wait.h"

namespace {

// Each constant is held against a literal number, so a header that renumbered one would fail here
// instead of agreeing with itself.
TEST(SocketErrors, NumbersKeepTheirWindowsSocketsValues) {
    struct Row {
        int value;
        int expected;
    };
    const Row rows[] = {
        {WSAEINTR, 10004},        {WSAEACCES, 10013},         {WSAEFAULT, 10014},
        {WSAEINVAL, 10022},       {WSAEMFILE, 10024},         {WSAEWOULDBLOCK, 10035},
        {WSAEINPROGRESS, 10036},  {WSAENOTSOCK, 10038},       {WSAEDESTADDRREQ, 10039},
        {WSAEMSGSIZE, 10040},     {WSAEOPNOTSUPP, 10045},     {WSAEAFNOSUPPORT, 10047},
        {WSAEADDRINUSE, 10048},   {WSAEADDRNOTAVAIL, 10049},  {WSAENETDOWN, 10050},
        {WSAENETUNREACH, 10051},  {WSAENETRESET, 10052},      {WSAECONNABORTED, 10053},
        {WSAECONNRESET, 10054},   {WSAENOBUFS, 10055},        {WSAEISCONN, 10056},
        {WSAENOTCONN, 10057},     {WSAESHUTDOWN, 10058},      {WSAETIMEDOUT, 10060},
        {WSAECONNREFUSED, 10061}, {WSANOTINITIALISED, 10093}, {WSATRY_AGAIN, 11002},
    };
    for (const Row& row : rows) EXPECT_EQ(row.value, row.expected);
}

// Several errno values share one number. EINPROGRESS joins EAGAIN as WSAEWOULDBLOCK, although
// WSAEINPROGRESS has a value of its own, so a caller sees a connect under way as would-block.
// EPIPE joins ECONNRESET, and EDOM, which is no socket error, comes out as WSAEINVAL.
TEST(SocketErrors, PosixErrorsMapToTheNumbersTheCodeTests) {
    struct Row {
        int posixError;
        int expected;
    };
    const Row rows[] = {
        {EAGAIN, WSAEWOULDBLOCK},  {EINPROGRESS, WSAEWOULDBLOCK},
        {EINTR, WSAEINTR},         {ECONNREFUSED, WSAECONNREFUSED},
        {ETIMEDOUT, WSAETIMEDOUT}, {EADDRINUSE, WSAEADDRINUSE},
        {ENOTCONN, WSAENOTCONN},   {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},    {ENOTSOCK, WSAENOTSOCK},
        {EACCES, WSAEACCES},       {ENOMEM, WSAENOBUFS},
        {EDOM, WSAEINVAL},
    };
    for (const Row& row : rows) EXPECT_EQ(WSAErrorFromErrno(row.posixError), row.expected) << row.posixError;
}

TEST(SocketErrors, LastErrorIsKeptUntilSetAgain) {
    WSASetLastError(WSAECONNRESET);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    // Zero is stored like any other number; the resolver tests below use this to clear the error
    // before a lookup.
    WSASetLastError(0);
    EXPECT_EQ(WSAGetLastError(), 0);
}

TEST(SocketStartUp, AlwaysSucceedsWithVersionOneOne) {
    EXPECT_TRUE(AfxSocketInit());
    WSADATA data;
    // The version word keeps the major number in its low byte and the minor in its high byte, so
    // 0x0101 reads as 1.1.
    EXPECT_EQ(WSAStartup(0x0101, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0101);
    EXPECT_EQ(WSACleanup(), 0);
}

TEST(Resolver, FindsLocalNamesAndDottedAddresses) {
    for (const char* name : {"localhost", "127.0.0.1"}) {
        const HOSTENT* host = GetHostByName(name);
        ASSERT_NE(host, nullptr) << name;
        EXPECT_EQ(host->h_addrtype, AF_INET);
        ASSERT_NE(host->h_addr_list[0], nullptr);
        in_addr address;
        // The list entries point to raw address bytes in network order. They are copied into an
        // in_addr instead of being read through a cast pointer, and inet_addr answers in the same
        // order, so no byte swap is needed.
        std::memcpy(&address, host->h_addr_list[0], sizeof(address));
        EXPECT_EQ(address.s_addr, inet_addr("127.0.0.1")) << name;
    }
}

TEST(Resolver, UnknownNameFailsWithHostNotFound) {
    WSASetLastError(0);
    // The empty label between the two dots makes this an invalid name, so the failure does not
    // depend on which hosts exist.
    EXPECT_EQ(GetHostByName("a..b"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
}

// Puts a lookup in place of the system's resolver for one test.
class ReplacedLookup : public ::testing::Test {
protected:
    // The lookup a test installs may capture that test's locals by reference. Removing it here
    // also covers a test that an ASSERT ends early, so no later lookup reaches dead variables.
    void TearDown() override { SetHostLookup(nullptr); }
};

TEST_F(ReplacedLookup, AnswersInPlaceOfTheResolverWithItsAddressesOrItsFailure) {
    std::vector<std::string> asked;
    int status = 0;
    // Both status and asked are captured by reference: changing status later changes the answer
    // without installing the lookup again. Zero means success, anything else is an EAI code.
    SetHostLookup([&](const char* name, std::vector<in_addr>& addresses) {
        asked.push_back(name);
        if (status == 0) addresses = {in_addr{inet_addr("10.1.2.3")}, in_addr{inet_addr("10.1.2.4")}};
        return status;
    });
    const HOSTENT* host = GetHostByName("chat.example");
    ASSERT_NE(host, nullptr);
    in_addr address[2];
    std::memcpy(&address[0], host->h_addr_list[0], sizeof(in_addr));
    std::memcpy(&address[1], host->h_addr_list[1], sizeof(in_addr));
    EXPECT_EQ(address[0].s_addr, inet_addr("10.1.2.3"));
    EXPECT_EQ(address[1].s_addr, inet_addr("10.1.2.4"));
    // The address list ends with a null entry, here after the two addresses.
    EXPECT_EQ(host->h_addr_list[2], nullptr);

    const struct {
        int status;
        int error;
    } failures[] = {{EAI_AGAIN, WSATRY_AGAIN}, {EAI_NONAME, WSAHOST_NOT_FOUND}, {EAI_FAIL, WSANO_RECOVERY}};
    for (const auto& failure : failures) {
        status = failure.status;
        WSASetLastError(0);
        EXPECT_EQ(GetHostByName("chat.example"), nullptr);
        EXPECT_EQ(WSAGetLastError(), failure.error) << failure.status;
    }
    // One success and three failures make four calls, so neither a found address nor a failure is
    // remembered for the next lookup of the same name.
    EXPECT_EQ(asked, std::vector<std::string>(4, "chat.example"));

    SetHostLookup(nullptr);
    EXPECT_NE(GetHostByName("localhost"), nullptr);
    // The count staying at four shows that localhost was answered without the removed lookup.
    EXPECT_EQ(asked.size(), 4u);
}

TEST_F(ReplacedLookup, AnswerWithoutAddressesFailsWithNoData) {
    // The lookup reports success but leaves the vector empty, which has to count as a failure and
    // not as a host with an empty list.
    SetHostLookup([](const char*, std::vector<in_addr>&) { return 0; });
    EXPECT_EQ(GetHostByName("chat.example"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSANO_DATA);
}

TEST(Pause, HoldsTheThreadWithoutDispatchingAnything) {
    bool ran = false;
    // A zero timer is due at once but fires only when events are dispatched. It therefore stays
    // pending through Sleep, and the wait at the end shows that it was held back, not lost.
    QTimer::singleShot(0, [&] { ran = true; });
    Sleep(30);
    EXPECT_FALSE(ran);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ran; }));
}

}  // namespace
