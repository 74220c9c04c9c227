// The chat window as an IRC client of a real ngircd on loopback, with bots of our own as the other
// users: the login through the connect dialog and the join, messages both ways, the user list that
// follows the bots, /whois in the who-is dialog, /list with a minimum, /nick, /me, a raw command,
// PING answered past the server's timeout, and the ident responder answering the server's query.
// Each test takes a network of its own where it can (as root), so that the ident port and the
// server's port meet no other test.
#include <QDir>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "dialogs/irc_connect_dlg.h"
#include "protocol/ident_listener.h"
#include "protocol/irc_protocol.h"
#include "res/irc_dialog_templates.h"
#include "tests/peers/irc_bot.h"
#include "tests/peers/net_namespace.h"
#include "tests/peers/ngircd_server.h"
#include "tests/shell/chat_connection_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/modal_answerer.h"

namespace chat_dlg_test {
namespace {

/// The first base of the fixture, so that the network is the test's own before any socket exists.
struct NetworkOfItsOwn {
    NetworkOfItsOwn() { isolated = peers::IsolateNetwork(&why); }
    bool isolated = false;
    QString why;
};

/// The ping test waits for two of the server's pings: far less than this.
constexpr int kPingWaitMs = 40000;
constexpr char kNick[] = "ada";

class IrcSessionTest : public NetworkOfItsOwn, public ChatConnectionTest {
protected:
    void SetUp() override { ChatConnectionTest::SetUp(); }

    /// Starts ngircd, the operator bot in #test, and the window.
    void StartServer(const peers::NgircdOptions& options = {}) {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home.path("ngircd"))));
        ngircd = std::make_unique<peers::NgircdServer>(QString::fromStdString(home.path("ngircd")), options);
        QString failure;
        ASSERT_TRUE(ngircd->Start(&failure)) << failure.toStdString();
        op = std::make_unique<peers::IrcBot>("opbot");
        ASSERT_TRUE(op->Connect(ngircd->Port(), kWaitMs)) << ngircd->Log().toStdString();
        op->Join("#test");
        ASSERT_FALSE(op->WaitForLine(" 366 ", kWaitMs).isEmpty());
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    }

    /// Opens an IRC document for the server and answers the connect dialog; waits until the
    /// client is in #test.
    void ConnectClient() {
        modal_test::AnswerNextModal([](QWidget* modal) {
            CWnd* dialog = CWnd::FromHandle(HandleOf(modal));
            dialog->GetDlgItem(IDC_IRC_NICK_EDIT)->SetWindowText(kNick);
            dialog->GetDlgItem(IDC_IRC_USER_EDIT)->SetWindowText("lovelace");
            dialog->GetDlgItem(IDC_IRC_DESCRIPTION_EDIT)->SetWindowText("Ada Lovelace");
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
        });
        OpenDocument("type irc\nserver 127.0.0.1\nport " + std::to_string(ngircd->Port()) +
                     "\nchannel test\ntitle zelto IRC test\n");
        ASSERT_TRUE(dlg()->m_chatSocket.m_connected) << DisplayText();
        ASSERT_FALSE(op->WaitForLine(std::string(":" + std::string(kNick) + "!").c_str(), kWaitMs).isEmpty());
        ASSERT_TRUE(WaitForRows({kNick, "opbot"})) << DisplayText();
    }

    std::vector<std::string> Rows() const { return testsupport::ListRows(dlg()->m_nameListBox); }
    bool WaitForRows(const std::vector<std::string>& rows) {
        return testsupport::WaitUntil([&] { return Rows() == rows; });
    }

    /// Types a line into the input line and presses Enter, as the user does.
    void Type(const std::string& text) {
        QWidget* input = WidgetOf(dlg()->m_inputLine);
        QTest::keyClicks(input, QString::fromStdString(text));
        QTest::keyClick(input, Qt::Key_Return);
    }

    std::unique_ptr<peers::NgircdServer> ngircd;
    std::unique_ptr<peers::IrcBot> op;
};

TEST_F(IrcSessionTest, TalksInTheChannelAndFollowsItsPeople) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(ConnectClient());
    // the bot sees the client among the channel's names
    const QByteArray names = op->Ask("NAMES #test", " 353 opbot = #test :", kWaitMs);
    EXPECT_TRUE(names.split(':').last().split(' ').contains(kNick)) << names.toStdString();

    Type("hello bots");
    EXPECT_FALSE(op->WaitForLine("PRIVMSG #test :hello bots", kWaitMs).isEmpty());
    EXPECT_TRUE(WaitForDisplay("> hello bots\n"));
    op->Say("#test", "hi ada");
    EXPECT_TRUE(WaitForDisplay("<opbot> hi ada\n")) << DisplayText();
    op->Say(kNick, "just for you");
    EXPECT_TRUE(WaitForDisplay("<opbot> just for you\n")) << DisplayText();
    EXPECT_STREQ(dlg()->m_ircClient.m_lastSender, "opbot");

    // another user comes, goes, is kicked, renames and quits: the list follows
    peers::IrcBot bob("bob");
    ASSERT_TRUE(bob.Connect(ngircd->Port(), kWaitMs));
    bob.Join("#test");
    EXPECT_TRUE(WaitForRows({kNick, "opbot", "bob"}));
    bob.Send("PART #test :brb");
    EXPECT_TRUE(WaitForRows({kNick, "opbot"}));
    bob.Join("#test");
    EXPECT_TRUE(WaitForRows({kNick, "opbot", "bob"}));
    op->Send("KICK #test bob :out");
    EXPECT_TRUE(WaitForRows({kNick, "opbot"}));
    bob.Join("#test");
    EXPECT_TRUE(WaitForRows({kNick, "opbot", "bob"}));
    bob.Send("NICK robert");
    EXPECT_TRUE(WaitForRows({kNick, "opbot", "robert"}));
    bob.Quit("good night");
    EXPECT_TRUE(WaitForRows({kNick, "opbot"}));

    // the own nick and an action
    Type("/nick adele");
    EXPECT_FALSE(op->WaitForLine(":ada!~lovelace@127.0.0.1 NICK :adele", kWaitMs).isEmpty());
    EXPECT_TRUE(WaitForRows({"opbot", "adele"}));
    Type("/me waves");
    EXPECT_FALSE(op->WaitForLine("PRIVMSG #test :\x01"
                                 "ACTION waves\x01",
                                 kWaitMs)
                     .isEmpty());
    EXPECT_TRUE(WaitForDisplay("adele waves\n"));
    // a command of the server's own goes out as typed
    Type("/privmsg opbot :raw hello");
    EXPECT_FALSE(op->WaitForLine("PRIVMSG opbot :raw hello", kWaitMs).isEmpty());
    if (const char* dir = std::getenv("ZELTO_SCREENSHOT_DIR"); dir != nullptr && *dir != '\0')
        WidgetOf(*dlg())->grab().save(QString::fromLocal8Bit(dir) + "/irc_session.png");
}

TEST_F(IrcSessionTest, WhoisShowsTheAnswerInTheWhoIsDialog) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(ConnectClient());
    std::string nick;
    std::string user;
    std::string address;
    std::string description;
    bool answered = false;
    modal_test::AnswerNextModal([&](QWidget* modal) {
        CWnd* dialog = CWnd::FromHandle(HandleOf(modal));
        nick = dialog->GetDlgItem(IDC_WHO_IS_NICK)->GetWindowText();
        user = dialog->GetDlgItem(IDC_WHO_IS_USER)->GetWindowText();
        address = dialog->GetDlgItem(IDC_WHO_IS_ADDRESS)->GetWindowText();
        description = dialog->GetDlgItem(IDC_WHO_IS_DESCRIPTION)->GetWindowText();
        answered = true;
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    });
    Type("/whois opbot");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answered; }));
    EXPECT_EQ(nick, "opbot");
    EXPECT_EQ(user, "~opbot");
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(description, "opbot the bot");
}

TEST_F(IrcSessionTest, ListWithAMinimumLeavesSmallChannelsOut) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(ConnectClient());
    op->Join("#lonely");
    ASSERT_FALSE(op->WaitForLine(" 366 opbot #lonely", kWaitMs).isEmpty());
    Type("/list min=2");
    ASSERT_TRUE(WaitForDisplay("End of list\n")) << DisplayText();
    std::string shown = DisplayText();
    EXPECT_NE(shown.find("Channel       Users   Topic\n#test           2"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("#lonely"), std::string::npos) << shown;
    const std::size_t before = shown.size();
    Type("/list");
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        const std::string all = DisplayText();
        return all.size() > before && all.find("End of list\n", before) != std::string::npos;
    }));
    shown = DisplayText().substr(before);
    EXPECT_NE(shown.find("#lonely         1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("#test           2"), std::string::npos) << shown;
}

TEST_F(IrcSessionTest, PingIsAnsweredSoTheServerKeepsTheClient) {
    peers::NgircdOptions options;
    options.pingTimeout = 5;  // the least ngircd takes
    ASSERT_NO_FATAL_FAILURE(StartServer(options));
    ASSERT_NO_FATAL_FAILURE(ConnectClient());
    Type("/set debug");
    // a second ping comes only when the answer to the first was taken: without it the server
    // closes the connection once the pong timeout has passed
    const auto pings = [this] {
        const std::string shown = DisplayText();
        int count = 0;
        for (std::size_t at = shown.find("PING :"); at != std::string::npos;
             at = shown.find("PING :", at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return pings() >= 2 || !dlg()->m_chatSocket.m_connected; }, kPingWaitMs))
        << DisplayText();
    EXPECT_GE(pings(), 2);
    EXPECT_TRUE(dlg()->m_chatSocket.m_connected);
    EXPECT_NE(DisplayText().find("PONG 127.0.0.1\n"), std::string::npos);
    Type("/set debug");
}

TEST_F(IrcSessionTest, TheIdentResponderAnswersTheServersQuery) {
    if (!isolated) GTEST_SKIP() << "no network of its own for port 113: " << why.toStdString();
    peers::NgircdOptions options;
    options.ident = true;
    ASSERT_NO_FATAL_FAILURE(StartServer(options));
    CIdentListener* ident = IdentListenerOfProcess();
    if (ident == nullptr || ident->m_listener == nullptr)
        GTEST_SKIP() << "port 113 cannot be bound (error " << (ident ? ident->m_lastError : 0) << ")";
    ASSERT_NO_FATAL_FAILURE(ConnectClient());
    const QByteArray reply = op->Ask("WHOIS ada", " 311 opbot ada ", kWaitMs);
    // the user is the responder's, without the "~" of a user name nobody vouched for
    EXPECT_TRUE(reply.startsWith(":irc.zelto.test 311 opbot ada zelto localhost ")) << reply.toStdString();
}

}  // namespace
}  // namespace chat_dlg_test
