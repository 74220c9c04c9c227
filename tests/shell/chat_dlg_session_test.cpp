// A session with the room protocol over the scripted server: the login the server receives, the
// logout line of a further document, a link cut between two sends shown whole, and the window
// with the server's text (written to ZELTO_SCREENSHOT_DIR when that is set).
#include <QDir>
#include <cstdlib>
#include <string>

#include "tests/shell/chat_connection_fixture.h"

namespace chat_dlg_test {
namespace {

constexpr char kLoginOptions[] = "\xFF\xFE\x01\xFF\xFD\x03\xFF\xFC\x18";
constexpr char kLoginEnd[] = "<end>\n";

class ChatWindowSession : public ChatConnectionTest {
protected:
    void SetUp() override {
        ChatConnectionTest::SetUp();
        ASSERT_TRUE(server.isListening());
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    }
};

TEST_F(ChatWindowSession, LogsInWithAnEmptyPassword) {
    ASSERT_NO_FATAL_FAILURE(ConnectToServer("password\n"));
    const QByteArray login = QByteArray(kLoginOptions) +
                             "\x01<begin>\n<username> Ada\n<password> \n<clientversion> 2.2.1 ns\n<end>\n";
    ASSERT_TRUE(server.waitForReceived(login, kWaitMs)) << server.received().toStdString();
    EXPECT_EQ(server.received().left(login.size()), login);
}

TEST_F(ChatWindowSession, FurtherDocumentLogsOut) {
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_TRUE(server.waitForReceived(kLoginEnd, kWaitMs));
    OpenDocument(ServerDocument());
    EXPECT_TRUE(server.waitForReceived(QByteArray(kLoginEnd) + "/quit\n", kWaitMs))
        << server.received().toStdString();
    EXPECT_TRUE(server.waitForDisconnect(kWaitMs));
}

TEST_F(ChatWindowSession, LinkCutBetweenTwoSendsIsShownWhole) {
    server.expect(kLoginEnd);
    server.send("Tonight: <a href=\"http://www.zelto.com/schedule\">the sch");
    server.expect("test-mark\n");
    server.send("edule</a>\r\n");
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    // the text before the link is shown at once; the cut link waits for the rest
    ASSERT_TRUE(WaitForDisplay("Tonight: ")) << DisplayText();
    EXPECT_GT(dlg()->m_keptLength, 0u);
    ASSERT_EQ(dlg()->m_chatSocket.SendString("test-mark\n"), 0);
    ASSERT_TRUE(WaitForDisplay("Tonight: the schedule\n")) << DisplayText();
    EXPECT_EQ(DisplayText().find("<a"), std::string::npos) << DisplayText();
    EXPECT_EQ(dlg()->m_keptLength, 0u);
    EXPECT_EQ(dlg()->m_keptTail, nullptr);
}

TEST_F(ChatWindowSession, WindowShowsTheServersText) {
    server.expect(kLoginEnd);
    server.send("Welcome to the Harbour room, Ada.\r\n");
    server.send("<b>Mira</b> says, \"good evening, everyone\"\r\n");
    server.send("\x1b[32mJonas waves.\x1b[0m\r\n");
    server.send("Tonight's programme: <a href=\"http://www.zelto.com/schedule\">the schedule</a>\r\n");
    ASSERT_NO_FATAL_FAILURE(ConnectToServer("title Harbour Room\n"));
    ASSERT_TRUE(server.waitForScriptDone(kWaitMs)) << server.describeState().toStdString();
    ASSERT_TRUE(WaitForDisplay("the schedule\n")) << DisplayText();
    const std::string text = DisplayText();
    EXPECT_NE(text.find("Connected\n\nWelcome to the Harbour room, Ada.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Mira says, \"good evening, everyone\"\n"), std::string::npos) << text;

    const QImage image = Grab();
    ASSERT_FALSE(image.isNull());
    if (const char* dir = std::getenv("ZELTO_SCREENSHOT_DIR"))
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath("chat_window_session.png"));
}

}  // namespace
}  // namespace chat_dlg_test
