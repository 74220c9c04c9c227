// The texts of the chat socket's result codes.
#include <gtest/gtest.h>

#include <string>

#include "protocol/chat_socket.h"

namespace {

// Asks chat sockets that were never opened for the text of result codes. Some texts carry a number
// taken from the last socket error, so each test sets that error with WSASetLastError just before
// asking. One test walks a table of codes, the other shows that two sockets hand out the same
// storage.
TEST(ChatSocketErrorText, EachCodeHasItsTextWithTheLastSocketErrorFilledIn) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {CHATSOCK_OK, "Successful Completion"},
        {CHATSOCK_NO_WINSOCK, "Could not find winsock.dll or network not ready"},
        {CHATSOCK_BAD_VERSION, "Unsupported winsock version"},
        {CHATSOCK_NO_HOST, "Could not resolve host name"},
        {CHATSOCK_NO_SOCKET, "Could not open communication connection. Socket error (10061)"},
        {CHATSOCK_CONNECT_FAILED, "Could not connect to remote host"},
        {CHATSOCK_NOT_CONNECTED, "No current connection"},
        {CHATSOCK_WRITE_FAILED, "Unsucessful write to network connection. Socket error (10061)"},
        {CHATSOCK_PENDING_FAILED, "Could not read from network connection. Socket error (10061)"},
        {CHATSOCK_READ_FAILED, "Could not read from network connection. Socket error (10061)"},
        {CHATSOCK_SELECT_FAILED, "Select on socket failed"},
        {CHATSOCK_TIMEOUT, "Communication timeout"},
        {CHATSOCK_CANCELLED, "Operation cancelled by user"},
        {13, "Unknown error"},
        {-1, "Unknown error"},
    };
    CChatSocket socket;
    // WSAECONNREFUSED is 10061, the number four of the texts must show; the others must come out
    // without it.
    WSASetLastError(WSAECONNREFUSED);
    for (const auto& c : cases) EXPECT_STREQ(socket.GetErrorText(c.code), c.text) << c.code;
}

TEST(ChatSocketErrorText, ErrorNumberIsTakenAtTheCallIntoOneSharedText) {
    CChatSocket first, second;
    WSASetLastError(WSAEWOULDBLOCK);
    const char* earlier = first.GetErrorText(CHATSOCK_READ_FAILED);
    // Copied because the second call rewrites the characters that earlier points to.
    const std::string copy = earlier;
    WSASetLastError(0);
    const char* later = second.GetErrorText(CHATSOCK_READ_FAILED);
    EXPECT_EQ(copy, "Could not read from network connection. Socket error (10035)");
    EXPECT_STREQ(later, "Could not read from network connection. Socket error (0)");
    // Compares the two pointers, not the characters: both sockets return one address.
    EXPECT_EQ(earlier, later);
}

}  // namespace
