#pragma once
// A second IRC user for the tests and the demo: a small client of our own over a socket on the
// thread's event loop. It registers, answers PING, joins and talks, and keeps every line the server
// sends it so that a test can wait (bounded) for the one it expects.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <functional>

namespace peers {

class IrcBot : public QObject {
public:
    explicit IrcBot(const QString& nick, QObject* parent = nullptr);

    /// Connects to 127.0.0.1 at the port and registers; waits until the server has welcomed it.
    bool Connect(quint16 port, int timeoutMs);
    /// Sends one line; the line end is added.
    void Send(const QByteArray& line);
    void Join(const QByteArray& channel) { Send("JOIN " + channel); }
    void Say(const QByteArray& target, const QByteArray& text) { Send("PRIVMSG " + target + " :" + text); }

    /// Waits until a line that contains the text arrives after the last line a wait matched
    /// (or, for the first wait, after the welcome); that line, or an empty one when the time is up.
    QByteArray WaitForLine(const QByteArray& text, int timeoutMs);
    /// Sends the line, then waits for a reply line that contains the text.
    QByteArray Ask(const QByteArray& line, const QByteArray& reply, int timeoutMs);
    /// Sees every line as it arrives (after the bot has answered a PING itself).
    void SetLineObserver(std::function<void(const QByteArray&)> observer) {
        m_observer = std::move(observer);
    }

    const QList<QByteArray>& Lines() const { return m_lines; }
    QString Nick() const { return m_nick; }
    bool IsConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void Quit(const QByteArray& message);

private:
    void OnReadyRead();

    QString m_nick;
    QTcpSocket m_socket;
    QByteArray m_pending;
    QList<QByteArray> m_lines;
    qsizetype m_nextToMatch = 0;
    std::function<void(const QByteArray&)> m_observer;
};

}  // namespace peers
