// The connection a chat document makes: a failed connect, a connect with its login, the
// disconnect by a further document, a cancelled connect, and the server closing the connection.

#include <QTimer>
#include <functional>
#include <string>

#include "protocol/file_transfer.h"
#include "tests/shell/chat_connection_fixture.h"
#include "tests/support/socket_helpers.h"
#include "views/ticker_wnd.h"

namespace chat_dlg_test {
namespace {

using sockettest::FullListener;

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
    EXPECT_TRUE(testsupport::WaitUntil([&] { return server.connectionCount() == 2; }));
}

TEST_F(ChatWindowConnection, ServerClosingTheConnection) {
    server.expect(kScriptStart);
    server.closeConnection();
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_NO_FATAL_FAILURE(StartScript());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !dlg()->m_chatSocket.m_connected; }))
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
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !dlg()->m_chatSocket.m_connected; }))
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

class ChatWindowDuringTheConnect : public ChatWindowConnection {
protected:
    /// Opens a document for a listener that never answers, and runs action once from inside the
    /// blocking connect, as the browser's next call would. Should the connect not end by then, it
    /// is cancelled at the bound; true when it ended before.
    bool OpenRunningDuringTheConnect(const std::function<void()>& action) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (dlg() == nullptr || !dlg()->m_connectPending) return;
            poll.stop();
            action();
        });
        poll.start(1);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (dlg() != nullptr) dlg()->m_chatSocket.CancelConnect();
        });
        guard.start(kWaitMs);
        CPluginWnd* window = plugin;  // the action may delete the fixture's
        window->OpenChatFile(path.c_str());
        return guard.isActive();
    }

    void SetUp() override {
        ChatWindowConnection::SetUp();
        ASSERT_TRUE(listener.IsFull());
        path = WriteDocument("type zelto\nserver 127.0.0.1\nport " + std::to_string(listener.Port()) + "\n");
    }

    FullListener listener;
    std::string path;
};

TEST_F(ChatWindowDuringTheConnect, FurtherDocumentCancelsIt) {
    bool delivered = false;
    EXPECT_TRUE(OpenRunningDuringTheConnect([&] {
        delivered = true;
        dlg()->OpenChatFile(path.c_str());
    })) << "the cancel ended the connect, not the bound";
    EXPECT_TRUE(delivered);
    EXPECT_EQ(DisplayText(),
              "Attempting to connect to 127.0.0.1...\n\nConnecting to host 127.0.0.1 ...\n"
              "Attempting to connect to 127.0.0.1...\nCancelled\n"
              "Could not connect: Operation cancelled by user\n");
    EXPECT_FALSE(dlg()->m_chatSocket.m_connected);
    EXPECT_EQ(dlg()->m_connectPending, 0);
}

// The browser may destroy the plug-in while the connect waits (the page is left, the host is
// closed): nothing of the chat window is touched once the connect returns.
TEST_F(ChatWindowDuringTheConnect, WindowDestroyed) {
    bool destroyed = false;
    EXPECT_TRUE(OpenRunningDuringTheConnect([&] {
        CloseWindow();
        destroyed = true;
    })) << "the destruction ended the connect, not the bound";
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(IsFileTransferReady()) << "nothing is started for a window that is gone";
    StopFileTransfer();
}

}  // namespace
}  // namespace chat_dlg_test
