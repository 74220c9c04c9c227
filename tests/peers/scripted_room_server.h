#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include "tests/peers/room_connection.h"
#include "tests/peers/room_script.h"
#include "tests/support/event_wait.h"

/// A room server for tests on 127.0.0.1: listens on an ephemeral port, plays its script to each
/// client that connects, and records every byte the client sends. It runs on the thread's Qt event
/// loop (no threads), so it keeps working while the client blocks in a socket call that pumps
/// messages, and in-process tests need nothing else.
class ScriptedRoomServer : public QObject {
public:
    /// Starts listening on 127.0.0.1 at the port (0: one the system picks).
    explicit ScriptedRoomServer(QObject* parent = nullptr, quint16 port = 0);
    quint16 port() const;
    bool isListening() const { return m_server.isListening(); }
    QString errorString() const { return m_server.errorString(); }

    // The script, played in order for each connection that comes after these calls:
    void send(const QByteArray& bytes);    ///< send these bytes
    void expect(const QByteArray& bytes);  ///< wait until what the client sent since the last
                                           ///< matched expect contains these bytes
    void closeConnection();                ///< close the client's connection
    /// From the start, answer every line the client sends that equals `line` with `reply`.
    void answer(const QByteArray& line, const QByteArray& reply);
    void pause(int milliseconds);  ///< let time pass (for demonstrations, not for tests)
    /// Adds the steps of a script file in the text form (see room_script.h); on a bad line adds
    /// nothing and says why in *error.
    bool loadScript(const QString& path, QString* error);

    /// Once a connection's script has played, answers each "say TEXT" line the client sends with
    /// You say, "TEXT" and a line end.
    void setEchoSay(bool on) { m_echoSay = on; }
    /// Sees every piece of bytes any client sends, as it arrives.
    void setReceiveObserver(RoomConnection::ReceiveObserver observer) {
        m_receiveObserver = std::move(observer);
    }

    QByteArray received() const;  ///< every byte received on the latest connection
    int connectionCount() const { return static_cast<int>(m_connections.size()); }
    /// Where the latest connection's script stands, for failure messages.
    QString describeState() const;

    // Bounded waits that run the event loop (false when the time is up):
    bool waitForConnection(int timeoutMs);
    bool waitForReceived(const QByteArray& needle, int timeoutMs);
    bool waitForScriptDone(int timeoutMs);
    bool waitForDisconnect(int timeoutMs);

private:
    void onNewConnection();
    QByteArray answerLine(const QByteArray& line) const;
    const RoomConnection* latest() const;

    QTcpServer m_server;
    QList<RoomScriptStep> m_steps;
    QList<RoomConnection*> m_connections;
    RoomConnection::ReceiveObserver m_receiveObserver;
    bool m_echoSay = false;
};
