// The scripted room server against a plain socket client on loopback.
#include "tests/peers/scripted_room_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "tests/support/event_wait.h"

namespace {

using testsupport::kWaitMs;

/// A plain client that gathers what the server sends.
class Client {
public:
    // Connecting is only started here; it completes, and m_data fills, while the event loop runs.
    // Each check on a Client therefore goes through one of the waits, which pump that loop for the
    // server as well, since both live on the same thread.
    explicit Client(quint16 port) {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_data += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }
    bool waitConnected() {
        return testsupport::WaitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }
    bool waitFor(const QByteArray& needle) {
        return testsupport::WaitUntil([this, &needle] { return m_data.contains(needle); });
    }
    // A socket also returns to UnconnectedState when a connection is refused, so a true result
    // alone does not prove that the server played anything. The tests that use it check m_data as
    // well.
    bool waitClosed() {
        return testsupport::WaitUntil(
            [this] { return m_socket.state() == QAbstractSocket::UnconnectedState; });
    }
    // Waiting for the connection first lets a test write straight after constructing the client.
    // The flush hands the bytes to the system at once instead of at the next turn of the event
    // loop.
    void write(const QByteArray& bytes) {
        EXPECT_TRUE(waitConnected());
        m_socket.write(bytes);
        m_socket.flush();
    }

    QTcpSocket m_socket;
    QByteArray m_data;
};

TEST(ScriptedRoomServerTest, ListensOnLoopbackOnAnEphemeralPort) {
    ScriptedRoomServer server;
    EXPECT_TRUE(server.isListening());
    EXPECT_NE(server.port(), 0);
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_TRUE(server.received().isEmpty());
}

TEST(ScriptedRoomServerTest, PlaysTheScriptInOrderAndRecordsEveryByte) {
    ScriptedRoomServer server;
    server.send("Welcome\r\n");
    server.expect("<end>\n");
    server.send("\x1b[1;31mred\r\n");
    server.expect("say hi\r\n");
    server.send("bye\r\n");

    Client client(server.port());
    ASSERT_TRUE(server.waitForConnection(kWaitMs));
    ASSERT_TRUE(client.waitFor("Welcome\r\n"));
    EXPECT_FALSE(client.m_data.contains("red"));  // held until the login block has ended

    const char loginText[] = "\xff\xfe\x01\x01<begin>\n<username> guest\n";
    // sizeof counts the terminating NUL of the literal, which is not part of the login, so one is
    // taken off.
    const QByteArray login(loginText, sizeof(loginText) - 1);
    client.write(login);
    // Waiting until the server holds this text gives the next check its meaning: the server has
    // seen the login and still keeps "red" back, because "<end>\n" has not come.
    ASSERT_TRUE(server.waitForReceived("<username> guest", kWaitMs));
    EXPECT_FALSE(client.m_data.contains("red"));
    client.write("<end>\n");
    ASSERT_TRUE(client.waitFor("red\r\n"));
    // A timeout of 0 asks how things stand now. The script has sent "red" and stands at its second
    // expect.
    EXPECT_FALSE(server.waitForScriptDone(0));

    client.write("say hi\r\n");
    ASSERT_TRUE(server.waitForScriptDone(kWaitMs)) << server.describeState().toStdString();
    ASSERT_TRUE(client.waitFor("bye\r\n"));
    EXPECT_EQ(client.m_data, "Welcome\r\n\x1b[1;31mred\r\nbye\r\n");
    EXPECT_EQ(server.received(), login + "<end>\nsay hi\r\n");
}

TEST(ScriptedRoomServerTest, AnExpectMatchesOnlyWhatCameAfterTheLastMatch) {
    ScriptedRoomServer server;
    server.expect("ping");
    server.send("one\n");
    server.expect("ping");
    server.send("two\n");

    Client client(server.port());
    client.write("ping");
    ASSERT_TRUE(client.waitFor("one\n"));
    client.write("pin");
    // The record now reads "pingpin". The first expect used up "ping", so the second one has only
    // "pin" to search; the "g" sent below completes it.
    ASSERT_TRUE(server.waitForReceived("pingpin", kWaitMs));
    EXPECT_FALSE(server.waitForScriptDone(0)) << "the first ping must not count twice";
    client.write("g");
    ASSERT_TRUE(client.waitFor("two\n"));
    EXPECT_TRUE(server.waitForScriptDone(kWaitMs));
}

// Nothing has been matched before this expect, so its search covers all bytes from the start of
// the connection, including those that arrive while the send step is still due.
TEST(ScriptedRoomServerTest, ExpectSeesBytesThatCameBeforeItsTurn) {
    ScriptedRoomServer server;
    server.send("first\n");
    server.expect("early");
    server.send("second\n");

    Client client(server.port());
    client.write("early");  // may arrive before or with the first send
    ASSERT_TRUE(client.waitFor("second\n"));
    EXPECT_EQ(client.m_data, "first\nsecond\n");
}

TEST(ScriptedRoomServerTest, CloseEndsTheConnectionAfterWhatWasSent) {
    ScriptedRoomServer server;
    server.send("last words\r\n");
    server.closeConnection();

    Client client(server.port());
    ASSERT_TRUE(client.waitClosed());
    // This holds only if closing lets queued bytes go out first; a close that dropped them would
    // lose the last words.
    EXPECT_EQ(client.m_data, "last words\r\n");
    EXPECT_TRUE(server.waitForDisconnect(kWaitMs));
    EXPECT_TRUE(server.waitForScriptDone(0));
}

TEST(ScriptedRoomServerTest, NoticesTheClientClosing) {
    ScriptedRoomServer server;
    server.expect("never sent");

    Client client(server.port());
    ASSERT_TRUE(server.waitForConnection(kWaitMs));
    client.write("goodbye");
    // disconnectFromHost lets pending bytes be written before it closes, so "goodbye" still
    // arrives. The record and the script's position must stay readable after the connection has
    // gone.
    client.m_socket.disconnectFromHost();
    ASSERT_TRUE(server.waitForDisconnect(kWaitMs));
    EXPECT_EQ(server.received(), "goodbye");
    EXPECT_FALSE(server.waitForScriptDone(0));
    EXPECT_TRUE(server.describeState().contains("expects \"never sent\""))
        << server.describeState().toStdString();
}

// No client ever connects here, so each wait has to run out by itself, also those that ask about a
// connection that does not exist.
TEST(ScriptedRoomServerTest, WaitsGiveUpWhenTheirTimeIsUp) {
    ScriptedRoomServer server;
    server.expect("x");
    EXPECT_FALSE(server.waitForConnection(50));
    EXPECT_FALSE(server.waitForReceived("x", 50));
    EXPECT_FALSE(server.waitForScriptDone(50));
    EXPECT_FALSE(server.waitForDisconnect(50));
}

TEST(ScriptedRoomServerTest, EachConnectionGetsTheWholeScriptAndItsOwnRecord) {
    ScriptedRoomServer server;
    server.send("hello\n");
    server.expect("x");

    Client first(server.port());
    ASSERT_TRUE(first.waitFor("hello\n"));
    first.write("from the first");
    ASSERT_TRUE(server.waitForReceived("from the first", kWaitMs));

    Client second(server.port());
    ASSERT_TRUE(second.waitFor("hello\n"));
    // The second client has its greeting, so the server must already have taken the connection and
    // the count needs no wait.
    ASSERT_EQ(server.connectionCount(), 2);
    // received() now speaks of the second connection, which has sent nothing, although the first
    // one's bytes did arrive.
    EXPECT_TRUE(server.received().isEmpty());
    second.write("second");
    ASSERT_TRUE(server.waitForReceived("second", kWaitMs));
    EXPECT_FALSE(server.received().contains("first"));
}

TEST(ScriptedRoomServerTest, PlaysAScriptFile) {
    QTemporaryDir dir;
    QFile file(dir.filePath("room.script"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The doubled backslashes put the escapes into the file as text, such as \x01 and \n, for the
    // loader to decode. Only the single \n ends a line of the script.
    file.write(
        "# greet, wait for the login, close\nsend \\x01<begin>\\n<newroom>\\n<end>\\n\nexpect <end>\\n\n"
        "pause 1\nsend <b>bold</b>\\r\\n\nclose\n");
    // Closing writes out what QFile still buffers; loadScript opens the file by name and would
    // otherwise miss it.
    file.close();

    ScriptedRoomServer server;
    QString error;
    ASSERT_TRUE(server.loadScript(file.fileName(), &error)) << error.toStdString();
    Client client(server.port());
    ASSERT_TRUE(client.waitFor("<end>\n"));
    client.write("\x01<begin>\n<end>\n");
    ASSERT_TRUE(client.waitClosed());
    EXPECT_EQ(client.m_data, "\x01<begin>\n<newroom>\n<end>\n<b>bold</b>\r\n");
}

TEST(ScriptedRoomServerTest, EchoAnswersSayLinesOnceTheScriptHasPlayed) {
    ScriptedRoomServer server;
    server.setEchoSay(true);
    server.expect("<end>\n");
    server.send("ready\r\n");

    Client client(server.port());
    // The say line comes before the "<end>\n" that lets the script finish, so it gets no answer,
    // even though both travel in one write.
    client.write("say too early\r\n<end>\n");
    ASSERT_TRUE(client.waitFor("ready\r\n"));
    // Three cases in one write: a line that is not a say, a whole say line, and the start of one.
    // "say split" has no line end yet, so it is held until " line\n" completes it; a bare \n ends
    // a line as well as \r\n does.
    client.write("emote waves\r\nsay hello there\r\nsay split");
    ASSERT_TRUE(client.waitFor("You say, \"hello there\"\r\n"));
    client.write(" line\n");
    ASSERT_TRUE(client.waitFor("You say, \"split line\"\r\n"));
    EXPECT_EQ(client.m_data, "ready\r\nYou say, \"hello there\"\r\nYou say, \"split line\"\r\n");
}

TEST(ScriptedRoomServerTest, StandingAnswersReplyToWholeLinesWheneverTheyCome) {
    ScriptedRoomServer server;
    server.answer("users", "alice bob\r\n");
    // This expect is never met, so the script stays stuck and the replies cannot depend on its
    // progress. The answer added after it applies from the start all the same.
    server.expect("never sent");
    server.answer("<getbuddylist>", "\x01<begin>\n<buddy> carol\n<end>\n");

    Client client(server.port());
    // while the script still waits, and for a line that comes in two pieces
    client.write("users\nsay users\n\x01<begin>\n<getbuddy");
    ASSERT_TRUE(client.waitFor("alice bob\r\n"));
    client.write("list>\n<end>\nusers\r\n");
    // "alice bob" alone is already in m_data from the first reply and would end the wait at once.
    // With the "<end>\n" before it, only the second reply matches.
    ASSERT_TRUE(client.waitFor("<end>\nalice bob\r\n"));
    // "say users" contains "users" but does not equal it, so it adds nothing here.
    EXPECT_EQ(client.m_data, "alice bob\r\n\x01<begin>\n<buddy> carol\n<end>\nalice bob\r\n");
}

TEST(ScriptedRoomServerTest, TheObserverSeesEveryByte) {
    ScriptedRoomServer server;
    QByteArray seen;
    server.setReceiveObserver([&seen](const QByteArray& bytes) { seen += bytes; });
    Client client(server.port());
    client.write("one ");
    client.write("two");
    // The two writes may arrive as one piece or as two, so the test compares only the joined
    // bytes.
    ASSERT_TRUE(server.waitForReceived("one two", kWaitMs));
    EXPECT_EQ(seen, "one two");
}

}  // namespace
