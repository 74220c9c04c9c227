// The ident responder over loopback: the queries it answers and those it does not, queries in pieces,
// the bound on a query that never ends, one query connection at a time, and the listener on the
// ident port itself. The query tests listen on a port of their own; only the last one needs 113.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <memory>

#include "platform/app/win_app.h"
#include "protocol/ident_listener.h"
#include "protocol/ident_socket.h"
#include "tests/peers/net_namespace.h"
#include "tests/support/event_wait.h"

namespace {

class IdentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(listener.Create(0, SOCK_STREAM, CAsyncSocket::kAllEvents, "127.0.0.1"));
        ASSERT_TRUE(listener.Listen(1));
        char address[32];
        UINT port = 0;
        ASSERT_TRUE(listener.GetSockName(address, sizeof address, port));
        listenerPort = static_cast<quint16>(port);
    }

    /// A client connected to the responder, once the responder has taken this very connection.
    std::unique_ptr<QTcpSocket> Query() {
        auto client = std::make_unique<QTcpSocket>();
        client->connectToHost(QHostAddress::LocalHost, listenerPort);
        EXPECT_TRUE(testsupport::WaitUntil([&] {
            if (client->state() != QAbstractSocket::ConnectedState || listener.m_connection == nullptr)
                return false;
            char address[32];
            UINT peerPort = 0;
            return listener.m_connection->GetPeerName(address, sizeof address, peerPort) &&
                   peerPort == client->localPort();
        }));
        return client;
    }

    /// Waits for a line end in what the client has received; returns all of it.
    static QByteArray ReplyOf(QTcpSocket& client, QByteArray& received) {
        EXPECT_TRUE(testsupport::WaitUntil([&] {
            received += client.readAll();
            return received.contains("\r\n");
        })) << received.toStdString();
        return received;
    }

    static bool WaitForClose(QTcpSocket& client, QByteArray& received) {
        return testsupport::WaitUntil([&] {
            received += client.readAll();
            return client.state() == QAbstractSocket::UnconnectedState;
        });
    }

    CWinApp app{"zelto Netscape Plugin"};
    CIdentSocket listener;
    quint16 listenerPort = 0;
};

struct QueryCase {
    const char* query;
    const char* reply;
};

TEST_F(IdentTest, AnswersTwoNumbersWithTheFixedUserId) {
    const QueryCase cases[] = {
        {"6191, 23\r\n", "6191, 23 : USERID : UNIX :zelto\r\n"},
        {"6191,23\r\n", "6191, 23 : USERID : UNIX :zelto\r\n"},
        {"  113 ,\t 6667 \r\n", "113, 6667 : USERID : UNIX :zelto\r\n"},
        {"1,2 and more\r\n", "1, 2 : USERID : UNIX :zelto\r\n"},
        {"99999999999999999999,7\r\n", "9223372036854775807, 7 : USERID : UNIX :zelto\r\n"},
    };
    for (const QueryCase& c : cases) {
        std::unique_ptr<QTcpSocket> client = Query();
        client->write(c.query);
        QByteArray received;
        EXPECT_EQ(ReplyOf(*client, received).toStdString(), c.reply) << c.query;
    }
}

TEST_F(IdentTest, AQueryInTwoPiecesIsAnsweredOnceItsLineEndHasCome) {
    std::unique_ptr<QTcpSocket> client = Query();
    client->write("40000, 6");
    client->flush();
    // the first piece has arrived at the responder before the second is sent
    ASSERT_TRUE(testsupport::WaitUntil([&] { return listener.m_connection->m_requestLength == 8; }));
    client->write("667\r");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return listener.m_connection->m_requestLength == 12; }));
    EXPECT_EQ(client->bytesAvailable(), 0);
    client->write("\n");
    QByteArray received;
    EXPECT_EQ(ReplyOf(*client, received).toStdString(), "40000, 6667 : USERID : UNIX :zelto\r\n");
}

TEST_F(IdentTest, TextThatIsNotTwoNumbersGetsNoReplyButTheNextQueryDoes) {
    std::unique_ptr<QTcpSocket> client = Query();
    client->write("hello there\r\n,5\r\n7,\r\n8, 9\r\n");
    QByteArray received;
    // replies come in order: the first one is that of the only good query
    EXPECT_EQ(ReplyOf(*client, received).toStdString(), "8, 9 : USERID : UNIX :zelto\r\n");
    // queries that come one after another are answered one after another
    received.clear();
    client->write("x\r\n");
    client->write("10,11\r\n");
    EXPECT_EQ(ReplyOf(*client, received).toStdString(), "10, 11 : USERID : UNIX :zelto\r\n");
}

TEST_F(IdentTest, ACrNotFollowedByLfIsNeverAnswered) {
    std::unique_ptr<QTcpSocket> first = Query();
    first->write("1, 2\rx\r\n3, 4\r\n");
    first->flush();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return listener.m_connection->m_requestLength == 14; }));
    // a second query ends the first connection: what the first got by then is all it gets
    std::unique_ptr<QTcpSocket> second = Query();
    QByteArray firstReceived;
    ASSERT_TRUE(WaitForClose(*first, firstReceived));
    EXPECT_EQ(firstReceived.toStdString(), "");
    second->write("5,6\r\n");
    QByteArray received;
    EXPECT_EQ(ReplyOf(*second, received).toStdString(), "5, 6 : USERID : UNIX :zelto\r\n");
}

TEST_F(IdentTest, AQueryThatOutgrowsTheBoundWithoutItsLineEndIsClosed) {
    std::unique_ptr<QTcpSocket> client = Query();
    client->write(QByteArray(IDENT_MAX_QUERY, '1'));
    client->flush();
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return listener.m_connection->m_requestLength == IDENT_MAX_QUERY; }));
    EXPECT_EQ(client->state(), QAbstractSocket::ConnectedState);
    client->write("1");
    QByteArray received;
    EXPECT_TRUE(WaitForClose(*client, received));
    EXPECT_EQ(received.toStdString(), "");
    // the next connection is served as usual
    std::unique_ptr<QTcpSocket> next = Query();
    next->write("1,1\r\n");
    QByteArray reply;
    EXPECT_EQ(ReplyOf(*next, reply).toStdString(), "1, 1 : USERID : UNIX :zelto\r\n");
}

TEST(IdentListener, ListensOnTheIdentPortOnceAndStops) {
    // in a network of its own the port is free of every other program, other tests' chat windows too
    const bool privateNetwork = peers::IsolateNetwork();
    CWinApp app{"zelto Netscape Plugin"};
    ASSERT_EQ(IdentListenerOfProcess(), nullptr);
    CIdentListener identListener;
    if (!identListener.Start())
        GTEST_SKIP() << "port 113 cannot be bound here (error " << identListener.m_lastError << "): "
                     << (privateNetwork ? "the system refuses it" : "not root, or another program holds it");
    CIdentSocket* listening = identListener.m_listener;
    ASSERT_NE(listening, nullptr);
    EXPECT_EQ(identListener.Start(), 1);
    EXPECT_EQ(identListener.m_listener, listening);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, IDENT_PORT);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return listening->m_connection != nullptr; }));
    client.write("113, 40000\r\n");
    QByteArray received;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        received += client.readAll();
        return received.contains("\r\n");
    }));
    EXPECT_EQ(received.toStdString(), "113, 40000 : USERID : UNIX :zelto\r\n");
    EXPECT_EQ(identListener.Stop(), 1);
    EXPECT_EQ(identListener.m_listener, nullptr);
}

}  // namespace
