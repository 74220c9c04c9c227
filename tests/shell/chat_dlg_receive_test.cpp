// The receive loop: every received byte reaches the current protocol, what it leaves unfinished
// is put before the next data in one buffer, and data that arrives during a download wait,
// inside the loop or outside it, is read once the wait is over.
#include <QTimer>
#include <string>
#include <vector>

#include "platform/wnd/message_pump.h"
#include "tests/shell/chat_connection_fixture.h"

namespace chat_dlg_test {
namespace {

constexpr char kPicture[] = "http://pictures.example/avatar.gif";
constexpr int kLongWaitSeconds = 30;

class ChatWindowReceive : public ChatConnectionTest {
protected:
    void SetUp() override {
        ChatConnectionTest::SetUp();
        ASSERT_TRUE(server.isListening());
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
        GetChatState()->m_useDiskCache = 0;
        downloadPath = home.path("avatar.gif");
    }

    bool WaitForLines(std::size_t count) {
        return testsupport::WaitUntil([&] { return recorder.lines.size() >= count; });
    }

    /// The browser delivers the download once the server's script has played and its bytes wait
    /// at the chat window's socket, unread.
    void DeliverOnceTheServerHasSpoken() {
        g_answerDownload = [this](const UrlRequest& request) {
            const std::string url = request.url;
            QTimer::singleShot(0, [this, url] {
                EXPECT_TRUE(server.waitForScriptDone(kWaitMs)) << server.describeState().toStdString();
                EXPECT_TRUE(
                    testsupport::WaitUntil([&] { return dlg()->m_chatSocket.HasPendingData() != 0; }));
                // the socket's notice of the data comes and is ignored
                QApplication::processEvents();
                linesWhenDelivered = recorder.lines.size();
                dlg()->StoreDownloadedFile(downloadPath.c_str(), url.c_str());
            });
        };
    }

    std::string downloadPath;
    std::size_t linesWhenDelivered = 0;
};

TEST_F(ChatWindowReceive, UnfinishedItemGoesInFrontOfTheNextDataAsOneBuffer) {
    server.expect(kScriptStart);
    server.send("one\ntw");
    server.expect("ack one\n");
    server.send("o\nthree\n");
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    recorder.onLine = [this](const std::string& line) {
        if (line == "one") dlg()->m_chatSocket.SendString("ack one\n");
    };
    ASSERT_NO_FATAL_FAILURE(StartScript());
    ASSERT_TRUE(WaitForLines(3)) << recorder.Text() << server.describeState().toStdString();
    EXPECT_EQ(recorder.Text(), "one\ntwo\nthree\n");
    ASSERT_GE(recorder.buffers.size(), 2u);
    EXPECT_EQ(recorder.buffers[0], "one\ntw");
    EXPECT_EQ(recorder.buffers[1].rfind("two\n", 0), 0u) << "the kept bytes lead the next buffer";
    for (bool terminated : recorder.terminated) EXPECT_TRUE(terminated) << "a 0 byte follows the data";
    EXPECT_EQ(dlg()->m_keptTail, nullptr);
    EXPECT_EQ(dlg()->m_keptLength, 0u);
}

TEST_F(ChatWindowReceive, TextLargerThanTheSocketsBufferArrivesWhole) {
    std::string text;
    for (int i = 0; text.size() < 5000; ++i) text += "line " + std::to_string(i) + " of the long text\n";
    server.expect(kScriptStart);
    server.send(QByteArray::fromStdString(text));
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ASSERT_NO_FATAL_FAILURE(StartScript());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return recorder.Text().size() >= text.size(); }));
    EXPECT_EQ(recorder.Text(), text);
}

// A flood is handed over in slices, every byte in order, and between the slices the event loop
// turns: a timer of the window's runs while the flood is still being read.
TEST_F(ChatWindowReceive, FloodIsHandedOverInSlicesWithTheEventLoopTurningBetween) {
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i) text += "flood line " + std::to_string(i) + "\n";
    server.expect(kScriptStart);
    server.send(QByteArray::fromStdString(text));
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    std::vector<int> ticksAtLine;
    recorder.onLine = [&](const std::string&) { ticksAtLine.push_back(ticks); };
    ASSERT_NO_FATAL_FAILURE(StartScript());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return recorder.Text().size() >= text.size(); }));
    EXPECT_EQ(recorder.Text(), text);
    ASSERT_GT(recorder.buffers.size(), 1u);
    for (const std::string& buffer : recorder.buffers) EXPECT_LE(buffer.size(), (64u << 10) + 64u);
    ASSERT_FALSE(ticksAtLine.empty());
    EXPECT_GT(ticksAtLine.back(), ticksAtLine.front()) << "the timer ran while the flood was read";
}

TEST_F(ChatWindowReceive, DataDuringADownloadWaitOutsideTheLoopIsReadAfterIt) {
    server.expect(kScriptStart);
    server.send("while waiting\n");
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    DeliverOnceTheServerHasSpoken();
    ASSERT_NO_FATAL_FAILURE(StartScript());
    EXPECT_EQ(dlg()->FetchUrl(kPicture, 1, kLongWaitSeconds), 1);
    EXPECT_EQ(linesWhenDelivered, 0u) << "socket events are ignored during the wait";
    ASSERT_TRUE(WaitForLines(1)) << "the data is not lost";
    EXPECT_EQ(recorder.Text(), "while waiting\n");
}

TEST_F(ChatWindowReceive, DataDuringADownloadWaitInsideTheLoopIsReadByTheLoop) {
    server.expect(kScriptStart);
    server.send("fetch\n");
    server.expect("waiting\n");
    server.send("after\n");
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    DeliverOnceTheServerHasSpoken();
    int fetched = -1;
    recorder.onLine = [&](const std::string& line) {
        if (line != "fetch") return;
        dlg()->m_chatSocket.SendString("waiting\n");
        fetched = dlg()->FetchUrl(kPicture, 1, kLongWaitSeconds);
    };
    ASSERT_NO_FATAL_FAILURE(StartScript());
    ASSERT_TRUE(WaitForLines(2)) << recorder.Text();
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(linesWhenDelivered, 1u) << "the receive loop did not run inside itself";
    EXPECT_EQ(recorder.Text(), "fetch\nafter\n");
}

TEST_F(ChatWindowReceive, ServerClosingDuringADownloadWaitIsNoticedAfterIt) {
    server.expect(kScriptStart);
    server.send("last words\n");
    server.closeConnection();
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    g_answerDownload = [this](const UrlRequest& request) {
        const std::string url = request.url;
        QTimer::singleShot(0, [this, url] {
            EXPECT_TRUE(server.waitForDisconnect(kWaitMs));
            // the notices of the data and of the close come and are ignored
            QApplication::processEvents();
            QApplication::processEvents();
            dlg()->StoreDownloadedFile(downloadPath.c_str(), url.c_str());
        });
    };
    ASSERT_NO_FATAL_FAILURE(StartScript());
    EXPECT_EQ(dlg()->FetchUrl(kPicture, 1, kLongWaitSeconds), 1);
    EXPECT_TRUE(dlg()->m_chatSocket.m_connected) << "nothing acted on during the wait";
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !dlg()->m_chatSocket.m_connected; }));
    EXPECT_EQ(recorder.Text(), "last words\n") << "the data before the close is read first";
    EXPECT_NE(DisplayText().find("\n...disconnecting"), std::string::npos);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no error box";
}

// A close noticed during the wait belongs to the connection of that moment: when further
// documents have disconnected and connected again meanwhile, it is not acted on afterwards.
TEST_F(ChatWindowReceive, CloseDuringADownloadWaitIsForgottenByANewConnection) {
    ASSERT_NO_FATAL_FAILURE(ConnectToServer());
    ScriptedRoomServer next;
    ASSERT_TRUE(next.isListening());
    const std::string nextDocument =
        "type zelto\nserver 127.0.0.1\nport " + std::to_string(next.port()) + "\n";
    g_answerDownload = [&](const UrlRequest& request) {
        const std::string url = request.url;
        QTimer::singleShot(0, [&, url] {
            // the socket's notice of the server's close, ignored during the wait
            ::SendMessage(dlg()->m_hWnd, WM_CHAT_SOCKET_EVENT, 0, SOCKEVT_CLOSED);
            OpenDocument(ServerDocument());  // disconnects
            OpenDocument(nextDocument);      // connects to the next server
            dlg()->StoreDownloadedFile(downloadPath.c_str(), url.c_str());
        });
    };
    EXPECT_EQ(dlg()->FetchUrl(kPicture, 1, kLongWaitSeconds), 1);
    ASSERT_TRUE(next.waitForConnection(kWaitMs));
    PumpPendingMessages();
    EXPECT_TRUE(dlg()->m_chatSocket.m_connected);
    const std::string text = DisplayText();
    EXPECT_EQ(text.substr(text.size() - std::string("Connected\n\n").size()), "Connected\n\n") << text;
}

}  // namespace
}  // namespace chat_dlg_test
