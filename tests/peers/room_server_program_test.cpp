// The zelto-room-server program: it says its port, plays its script and records what it gets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "tests/support/event_wait.h"

namespace {

using testsupport::kWaitMs;
constexpr char kListening[] = "listening on ";

class RoomServerProgramTest : public ::testing::Test {
protected:
    // A test may leave the program running; it is stopped here, before m_dir removes the files it
    // was given.
    void TearDown() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(kWaitMs);
        }
    }
    QString WriteScript(const QByteArray& text) {
        QFile file(m_dir.filePath("room.script"));
        if (file.open(QIODevice::WriteOnly)) file.write(text);
        return file.fileName();
    }
    void Start(const QStringList& arguments) {
        m_process.start(QStringLiteral(ROOM_SERVER_PROGRAM), arguments);
    }
    /// Waits for the program to say where it listens; 0 when it does not.
    quint16 WaitForPort() {
        // Gathers the pieces, since the line may come in more than one; the program's exit ends
        // the wait early.
        QByteArray output;
        testsupport::WaitUntil([&] {
            output += m_process.readAllStandardOutput();
            return output.contains('\n') || m_process.state() == QProcess::NotRunning;
        });
        if (!output.startsWith(kListening)) return 0;
        // sizeof counts the NUL, so 13 characters are skipped: "listening on 45123\n" gives 45123.
        return static_cast<quint16>(output.mid(sizeof(kListening) - 1).trimmed().toUInt());
    }

    QTemporaryDir m_dir;
    QProcess m_process;
};

TEST_F(RoomServerProgramTest, PlaysItsScriptAndRecordsWhatTheClientSends) {
    const QString record = m_dir.filePath("received.bin");
    // With port 0 the number is not known beforehand, so the test has to read it from the output.
    Start({"--port", "0", "--script", WriteScript("send hi \\e[1;32mthere\\r\\n\nexpect quit\nsend bye\\n\n"),
           "--record", record});
    const quint16 port = WaitForPort();
    ASSERT_NE(port, 0) << m_process.readAllStandardError().toStdString();

    QTcpSocket client;
    QByteArray data;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { data += client.readAll(); });
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(kWaitMs));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return data.contains("\r\n"); }));
    EXPECT_EQ(data, "hi \x1b[1;32mthere\r\n");
    // The expect step finds "quit" inside "/quit". The two line ends differ, so the comparison
    // with the record shows that the bytes are kept as sent.
    const QByteArray sent = "say one\r\n/quit\n";
    client.write(sent);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return data.contains("bye\n"); }));

    QFile file(record);
    // The record may reach the disk after the reply reaches the client; size() on the unopened
    // file asks the file system each time.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return file.size() == sent.size(); })) << file.size();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), sent);
}

TEST_F(RoomServerProgramTest, ABadScriptOrPortStopsItWithAReason) {
    struct Case {
        QStringList arguments;
        const char* reason;
    };
    const QString bad = WriteScript("send ok\nshout\n");
    // In the second case the port, above the limit of 65535, must be reported although the script
    // is bad too.
    const Case cases[] = {
        {{"--script", bad}, "room.script:2: unknown step"},
        {{"--port", "70000", "--script", bad}, "--port"},
        {{"--port", "0"}, "--script"},
        {{"--script", m_dir.filePath("missing.script")}, "missing.script"},
    };
    for (const Case& c : cases) {
        Start(c.arguments);
        // One m_process serves all the cases, so a run has to end before the next start.
        ASSERT_TRUE(m_process.waitForFinished(kWaitMs));
        EXPECT_EQ(m_process.exitCode(), 2) << c.reason;
        EXPECT_TRUE(m_process.readAllStandardError().contains(c.reason)) << c.reason;
    }
}

}  // namespace
