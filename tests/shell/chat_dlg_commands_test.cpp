// The chat window's menu commands against the scripted room server: the lines and blocks the
// server receives, the switches they flip and store, and the administration page they open.
#include <string>
#include <vector>

#include "tests/shell/chat_connection_fixture.h"

namespace chat_dlg_test {
namespace {

// Logs in to the scripted room server, sends menu commands to the window and compares the exact
// bytes that arrive after the login. Connect() has to run before Sent() is used, because it
// records where the login text ends. Simple requests run from a table of cases; exits, stored
// switches and the administration page have tests of their own.
constexpr char kLoginEnd[] = "<end>\n";

struct SentCase {
    const char* name;
    std::vector<UINT> commands;
    const char* sent;
};

// GoogleTest finds this function through the namespace of the type and prints the case's name in
// failure messages instead of the raw bytes of the structure.
void PrintTo(const SentCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatCommands : public ChatConnectionTest {
protected:
    void SetUp() override {
        ChatConnectionTest::SetUp();
        ASSERT_TRUE(server.isListening());
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    }
    void Connect() {
        ASSERT_NO_FATAL_FAILURE(ConnectToServer());
        ASSERT_TRUE(server.waitForReceived(kLoginEnd, kWaitMs)) << server.received().toStdString();
        // The position is taken only once the login's last line is in; taken earlier, the rest of
        // the login would be counted as sent by a command.
        afterLogin = server.received().size();
    }
    void Command(UINT id) { dlg()->SendMessage(WM_COMMAND, id, 0); }
    /// What the server received after the login.
    QByteArray Sent() const { return server.received().mid(afterLogin); }
    qsizetype afterLogin = 0;
};

class ChatCommandsSend : public ChatCommands, public ::testing::WithParamInterface<SentCase> {};

TEST_P(ChatCommandsSend, TheServerReceivesTheRequest) {
    const SentCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (UINT id : row.commands) Command(id);
    // The awaited text begins with the login's last line, which ties the request to the place
    // right behind it. The comparison that follows also catches anything extra the server has
    // received by then.
    ASSERT_TRUE(server.waitForReceived(QByteArray(kLoginEnd) + row.sent, kWaitMs)) << Sent().toStdString();
    EXPECT_EQ(Sent(), QByteArray(row.sent));
}

// The last row sends the same command twice, so both directions of the toggle are checked: the
// pair of lines that starts ignoring movement, then the pair that ends it.
INSTANTIATE_TEST_SUITE_P(
    Requests, ChatCommandsSend,
    ::testing::Values(SentCase{"WhosOnline", {107}, "users\n"},
                      SentCase{"PrivateRoom", {109}, "\x01<begin>\n<createprivate>\n<end>\n"},
                      SentCase{"Buddies", {113}, "\x01<begin>\n<getbuddylist>\n<end>\n"},
                      SentCase{"MovementTwice",
                               {114, 114},
                               "sysmsg off\nignore add movement\nsysmsg on\nignore remove movement\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ChatCommands, ExitCommandsInvokeTheFirstAndTheTenthExit) {
    QByteArray block = "\x01<begin>\n";
    // Twelve exits are offered, more than the ten the test reaches, so the tenth is not simply the
    // last one.
    for (int i = 1; i <= 12; ++i) block += "<exit> way" + QByteArray::number(i) + "\n";
    server.expect(kLoginEnd);
    server.send(block + "<end>\nexits sent\r\n");
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The plain line follows the block on the wire, so once it is displayed the exits before it
    // have been taken in.
    ASSERT_TRUE(WaitForDisplay("exits sent")) << DisplayText();
    Command(32782);
    // The exit commands are numbered in sequence: 32782 is the first exit, and 32782 + 9 = 32791
    // the tenth.
    Command(32791);
    ASSERT_TRUE(server.waitForReceived("way1\nway10\n", kWaitMs)) << Sent().toStdString();
    EXPECT_EQ(Sent(), QByteArray("way1\nway10\n"));
}

TEST_F(ChatCommands, TogglesFlipTheirSwitchAndStoreWhatIsStored) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ChatState* state = GetChatState();
    state->m_playSounds = 1;
    Command(105);
    EXPECT_EQ(state->m_playSounds, 0);
    EXPECT_EQ(ReadMain("Play Sounds"), "No");
    Command(105);
    EXPECT_EQ(ReadMain("Play Sounds"), "Yes");

    state->m_monitor = 0;
    Command(32821);
    EXPECT_EQ(state->m_monitor, 1);
    EXPECT_EQ(ReadMain("Monitor"), "Yes");

    // This switch is compared with the value it had before, so the test does not depend on its
    // default.
    const int smart = state->m_smartScroll;
    Command(106);
    EXPECT_EQ(state->m_smartScroll, smart ? 0 : 1);
    EXPECT_EQ(ReadMain("Smart Scroll"), "");  // not stored

    state->m_ignoreMovement = 0;
    Command(114);
    EXPECT_EQ(state->m_ignoreMovement, 1);
}

TEST_F(ChatCommands, AdministerServerOpensThePageSeventyPortsUp) {
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    // The port field can hold a list, and the page address is built from its first entry: 6667 +
    // 70 = 6737.
    std::snprintf(GetChatState()->m_serverPort, sizeof GetChatState()->m_serverPort, "6667,6668");
    // Requests recorded while connecting are dropped, so that entry 0 is the one made by the
    // command.
    g_urlRequests.clear();
    Command(112);
    ASSERT_EQ(g_urlRequests.size(), 1u);
    EXPECT_EQ(g_urlRequests[0].url, "http://127.0.0.1:6737");
    EXPECT_TRUE(g_urlRequests[0].hasTarget);
}

TEST_F(ChatCommands, WithoutAConnectionNothingIsWritten) {
    // no document: the room protocol has no socket to write to
    Command(107);
    Command(109);
    Command(114);
    QApplication::processEvents();
    // Pending events were handled just before, so a connection attempt would be known by now and a
    // wait of 0 is enough.
    EXPECT_FALSE(server.waitForConnection(0));
}

}  // namespace
}  // namespace chat_dlg_test
