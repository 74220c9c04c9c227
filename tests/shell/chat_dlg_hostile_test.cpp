// A hostile server against the chat window: streams crafted to make every parser look far ahead,
// an item that never ends, telnet requests whose answers meet a closed connection. After each the
// window goes on: a marker line the server sends next is shown, nothing unfinished stays behind.
#include <string>

#include "tests/shell/chat_connection_fixture.h"
#include "tests/support/event_wait.h"

namespace chat_dlg_test {
namespace {

constexpr char kLoginEnd[] = "<end>\n";
/// A bound for streams of megabytes into a real display, generous for slow builds.
constexpr int kStreamWaitMs = 120000;
constexpr std::size_t kMiB = 1u << 20;

std::string Repeat(const std::string& piece, std::size_t size) {
    std::string out;
    out.reserve(size + piece.size());
    while (out.size() < size) out += piece;
    return out;
}

class ChatWindowHostileServer : public ChatConnectionTest {
protected:
    void SetUp() override {
        ChatConnectionTest::SetUp();
        ASSERT_TRUE(server.isListening());
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    }

    std::size_t Count(const std::string& text, const std::string& needle) const {
        std::size_t count = 0;
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }
};

// The server asks twenty telnet questions and closes: the first answer that meets the closed
// connection ends it, once, and no later answer waits.
TEST_F(ChatWindowHostileServer, TelnetQuestionsThenCloseDisconnectAtOnce) {
    server.expect(kLoginEnd);
    server.send(QByteArray::fromStdString(Repeat("\xff\xfd\x01", 20 * 3)));
    server.closeConnection();
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !dlg()->m_chatSocket.m_connected; }))
        << server.describeState().toStdString();
    ASSERT_TRUE(WaitForDisplay("...disconnecting")) << DisplayText();
    // whatever noticed the close first, the connection ends once
    ASSERT_TRUE(testsupport::RunPendingEvents());
    EXPECT_EQ(Count(DisplayText(), "...disconnecting"), 1u) << DisplayText();
    EXPECT_STREQ(CurrentStatusText(), "Not Connected");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no error box";
}

struct HostileStream {
    const char* name;
    std::string bytes;
    /// Shown once the stream has been read, when not empty.
    std::string shows;
};

// Each stream makes items start everywhere that would look to the far end of the data for what
// ends them; after it the window still shows the server's next line, and keeps nothing back.
TEST_F(ChatWindowHostileServer, StreamsThatLookFarAheadAreReadAndTheNextLineShown) {
    const HostileStream streams[] = {
        {"tags without an end", Repeat("<a ", kMiB) + "\n", "<a <a <a "},
        {"avatar tags without an end", Repeat("<user", kMiB) + ">\n", "<user<user"},
        {"blocks broken at their first line", Repeat("\x01<begin><\n", kMiB) + "<end>\n",
         "<begin><\n<begin>"},
        {"blocks broken far ahead", Repeat("\x01<begin>\n", kMiB) + "<\n<end>\n", "<begin>\n<begin>"},
        {"colour sequences without an end", Repeat("\x1b", kMiB) + "\n", ""},
        {"links without a closing tag", Repeat("<a href=x>", kMiB) + "\n", "<a href=x><a href=x>"},
        {"one long line", Repeat("<x", kMiB) + "\n", "<x<x<x<x"},
    };
    server.expect(kLoginEnd);
    int serial = 0;
    for (const HostileStream& stream : streams) {
        server.send(QByteArray::fromStdString(stream.bytes));
        server.send(QByteArray::fromStdString("marker " + std::to_string(++serial) + " shown\r\n"));
    }
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    serial = 0;
    for (const HostileStream& stream : streams) {
        SCOPED_TRACE(stream.name);
        const std::string marker = "marker " + std::to_string(++serial) + " shown\n";
        ASSERT_TRUE(testsupport::WaitUntil([&] { return DisplayText().find(marker) != std::string::npos; },
                                           kStreamWaitMs))
            << server.describeState().toStdString();
        if (!stream.shows.empty()) {
            EXPECT_NE(DisplayText().find(stream.shows), std::string::npos);
        }
    }
    EXPECT_EQ(dlg()->m_keptTail, nullptr);
    EXPECT_TRUE(dlg()->m_chatSocket.m_connected);
}

// A block that does not end within the bound goes whole, with a line that says so, and so do its
// lines still to come: up to its end line, after which the stream is read as usual (a block after
// it is acted on), or up to a line that is no tag line, which is shown.
TEST_F(ChatWindowHostileServer, BlockThatDoesNotEndWithinTheBoundIsDroppedWhole) {
    const std::string lines = Repeat("<user> someone\n", 8 * kMiB);
    server.expect(kLoginEnd);
    server.send(QByteArray::fromStdString("\x01<begin>\n" + lines + "<end>\n"));
    server.send("\x01<begin>\n<user> bob\n<end>\nmarker one\r\n");
    server.send(QByteArray::fromStdString("\x01<begin>\n" + lines + "<broken tag\r\n"));
    server.send("marker two\r\n");
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return DisplayText().find("marker two\n") != std::string::npos; }, kStreamWaitMs))
        << server.describeState().toStdString();
    const std::string text = DisplayText();
    EXPECT_EQ(Count(text, "...the server sent an item that did not end"), 2u) << text.substr(0, 300);
    EXPECT_EQ(text.find("someone"), std::string::npos) << "no line of a dropped block is shown";
    EXPECT_EQ(text.find("<end>"), std::string::npos);
    EXPECT_NE(text.find("marker one\n"), std::string::npos);
    EXPECT_NE(text.find("<broken tag\nmarker two\n"), std::string::npos);
    CUserListBox& names = dlg()->m_nameListBox;
    EXPECT_NE(names.FindStringExact(-1, "bob"), LB_ERR);
    EXPECT_EQ(names.FindStringExact(-1, "someone"), LB_ERR);
    EXPECT_EQ(dlg()->m_keptTail, nullptr);
    EXPECT_EQ(dlg()->m_keptLength, 0u);
}

// The server closes while an item is unfinished: what was kept of it is freed.
TEST_F(ChatWindowHostileServer, CloseFreesTheUnfinishedItem) {
    server.expect(kLoginEnd);
    server.send("\x01<begin>\n<user> someone\n");
    server.expect("test-mark\n");
    server.closeConnection();
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dlg()->m_keptLength > 0; }));
    ASSERT_EQ(dlg()->m_chatSocket.SendString("test-mark\n"), 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !dlg()->m_chatSocket.m_connected; }));
    EXPECT_EQ(dlg()->m_keptTail, nullptr);
    EXPECT_EQ(dlg()->m_keptLength, 0u);
}

}  // namespace
}  // namespace chat_dlg_test
