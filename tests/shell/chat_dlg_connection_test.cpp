// The connection a chat document makes: a failed connect, a connect with its login, the
// disconnect by a further document, a cancelled connect, and the server closing the connection.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <string>

#include "protocol/file_transfer.h"
#include "tests/shell/chat_connection_fixture.h"
#include "views/ticker_wnd.h"

namespace chat_dlg_test {
namespace {

constexpr int kFillerWaitMs = 5000;

class ChatWindowConnection : public ChatConnectionTest {
protected:
    void SetUp() override {
        ChatConnectionTest::SetUp();
        ASSERT_TRUE(server.isListening());
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    }
};

TEST_F(ChatWindowConnection, NobodyListening) {
    OpenDocument("type zelto\nserver 127.0.0.1\nport " + std::to_string(ClosedPort()) + "\n");
    EXPECT_EQ(DisplayText(),
              "Attempting to connect to 127.0.0.1...\n\nConnecting to host 127.0.0.1 ...\n"
              "Could not connect: Could not connect to remote host\n");
    EXPECT_FALSE(dlg()->m_chatSocket.m_connected);
    EXPECT_EQ(dlg()->m_connectPending, 0);
}

TEST_F(ChatWindowConnection, ConnectsAndLogsIn) {
    ASSERT_NO_FATAL_FAILURE(ConnectToServer("title The Lobby\n"));
    EXPECT_EQ(DisplayText(),
              "Attempting to connect to The Lobby...\n\nConnecting to host 127.0.0.1 ...\nConnected\n\n");
    EXPECT_EQ(dlg()->m_ticker->MessageCount(), 1) << "the welcome on the ticker";
    EXPECT_TRUE(dlg()->IsInputFocused());
    EXPECT_EQ(dlg()->m_connectPending, 0);
    EXPECT_EQ(std::string(CurrentStatusText()), "Connected: 127.0.0.1:" + std::to_string(server.port()));
}

TEST_F(ChatWindowConnection, FurtherDocumentDisconnectsAndTheNextConnectsAgain) {
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    dlg()->m_emotionListBox.AddString("wave");
    OpenDocument(ServerDocument());
    EXPECT_FALSE(dlg()->m_chatSocket.m_connected);
    EXPECT_TRUE(server.waitForReceived("/quit\n", kWaitMs)) << "the logout line";
    EXPECT_TRUE(server.waitForDisconnect(kWaitMs));
    EXPECT_NE(DisplayText().find("\n...disconnecting\n"), std::string::npos) << DisplayText();
    EXPECT_EQ(dlg()->m_emotionListBox.GetCount(), 0);
    EXPECT_EQ(server.connectionCount(), 1);

    OpenDocument(ServerDocument());
    EXPECT_TRUE(dlg()->m_chatSocket.m_connected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.connectionCount() == 2; }, kWaitMs));
}

TEST_F(ChatWindowConnection, ServerClosingTheConnection) {
    server.expect(kScriptStart);
    server.closeConnection();
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_NO_FATAL_FAILURE(StartScript());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg()->m_chatSocket.m_connected; }, kWaitMs))
        << server.describeState().toStdString();
    const std::string text = DisplayText();
    EXPECT_EQ(text.substr(text.size() - std::string("\n...disconnecting").size()), "\n...disconnecting")
        << text;
    EXPECT_STREQ(CurrentStatusText(), "Not Connected");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no error box";
}

TEST_F(ChatWindowConnection, ServerClosingInTheMiddleOfAnItemKeepsWhatArrived) {
    // each server text ends inside an item: a link, a colour sequence, a block, a telnet command
    const char* const cuts[] = {"shown <a href=\"http://example.org/\">the li", "shown \x1b[1;3",
                                "shown \x01<begin>\n<user> ada\n", "shown \xff\xfb"};
    for (const char* const& cut : cuts) {
        SCOPED_TRACE(cut);
        ScriptedRoomServer closing;
        closing.expect(kScriptStart);
        closing.send(QByteArray("shown "));
        closing.send(QByteArray(cut).mid(6));
        closing.closeConnection();
        OpenDocument("type zelto\nserver 127.0.0.1\nport " + std::to_string(closing.port()) + "\n");
        ASSERT_TRUE(dlg()->m_chatSocket.m_connected);
        dlg()->m_chatSocket.SendString(kScriptStart);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg()->m_chatSocket.m_connected; }, kWaitMs))
            << closing.describeState().toStdString();
        // the display holds one such ending per server so far
        const std::string text = DisplayText();
        const std::string ending = "shown \n...disconnecting";
        std::size_t endings = 0;
        for (std::size_t at = text.find(ending); at != std::string::npos; at = text.find(ending, at + 1))
            ++endings;
        EXPECT_EQ(endings, static_cast<std::size_t>(&cut - cuts + 1)) << text;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no error box";
    }
}

/// A listener whose queue of waiting connections is full: a further connect waits for it.
class FullListener {
public:
    FullListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_fd, 0) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // the one connection the queue holds; it is never accepted
        m_filler.connectToHost(QHostAddress::LocalHost, m_port);
        m_filler.waitForConnected(kFillerWaitMs);
    }
    ~FullListener() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool IsFull() const { return m_port != 0 && m_filler.state() == QAbstractSocket::ConnectedState; }
    quint16 Port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QTcpSocket m_filler;
};

TEST_F(ChatWindowConnection, FurtherDocumentDuringTheConnectCancelsIt) {
    FullListener listener;
    ASSERT_TRUE(listener.IsFull());
    const std::string document =
        "type zelto\nserver 127.0.0.1\nport " + std::to_string(listener.Port()) + "\n";
    const std::string path = WriteDocument(document);
    bool sawPending = false;
    // runs inside the blocking connect, as the browser's next delivery would
    std::function<void()> deliverWhenPending = [&] {
        if (!dlg()->m_connectPending) {
            QTimer::singleShot(1, deliverWhenPending);
            return;
        }
        sawPending = true;
        dlg()->OpenChatFile(path.c_str());
    };
    QTimer::singleShot(0, deliverWhenPending);
    const QDeadlineTimer bound(kWaitMs);
    QTimer::singleShot(kWaitMs, [&] { dlg()->m_chatSocket.CancelConnect(); });
    dlg()->OpenChatFile(path.c_str());
    EXPECT_FALSE(bound.hasExpired()) << "the cancel ended the connect, not the bound";
    EXPECT_TRUE(sawPending);
    EXPECT_EQ(DisplayText(),
              "Attempting to connect to 127.0.0.1...\n\nConnecting to host 127.0.0.1 ...\n"
              "Attempting to connect to 127.0.0.1...\nCancelled\n"
              "Could not connect: Operation cancelled by user\n");
    EXPECT_FALSE(dlg()->m_chatSocket.m_connected);
    EXPECT_EQ(dlg()->m_connectPending, 0);
}

// The browser may destroy the plug-in while the connect waits (the page is left, the host is
// closed): nothing of the chat window is touched once the connect returns.
TEST_F(ChatWindowConnection, WindowDestroyedDuringTheConnect) {
    FullListener listener;
    ASSERT_TRUE(listener.IsFull());
    const std::string path =
        WriteDocument("type zelto\nserver 127.0.0.1\nport " + std::to_string(listener.Port()) + "\n");
    bool destroyed = false;
    std::function<void()> destroyWhenPending = [&] {
        if (dlg() == nullptr) return;
        if (!dlg()->m_connectPending) {
            QTimer::singleShot(1, destroyWhenPending);
            return;
        }
        CloseWindow();
        destroyed = true;
    };
    QTimer::singleShot(0, destroyWhenPending);
    const QDeadlineTimer bound(kWaitMs);
    QTimer::singleShot(kWaitMs, [&] {
        if (dlg() != nullptr) dlg()->m_chatSocket.CancelConnect();
    });
    CPluginWnd* window = plugin;
    window->OpenChatFile(path.c_str());
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(bound.hasExpired()) << "the destruction ended the connect, not the bound";
    EXPECT_FALSE(IsFileTransferReady()) << "nothing is started for a window that is gone";
    StopFileTransfer();
}

}  // namespace
}  // namespace chat_dlg_test
