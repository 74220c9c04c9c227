/*
 * Runs one IRC connection on the calling thread's event loop. OnReadyRead cuts the incoming bytes
 * into lines and appends them to m_lines, while the waits spin the loop and search that list from
 * m_nextToMatch, a cursor that only moves forward. Lines therefore keep arriving, and PINGs keep
 * being answered, during a wait.
 */
#include "tests/peers/irc_bot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTimer>

namespace peers {

namespace {

constexpr int kTickMs = 10;

/// Runs the event loop until the condition holds or the time is up.
bool RunUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.start(kTickMs);
    while (!condition()) {
        // The last round of events may have met the condition, so it is tested once more.
        if (deadline.hasExpired()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace

IrcBot::IrcBot(const QString& nick, QObject* parent) : QObject(parent), m_nick(nick) {
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { OnReadyRead(); });
}

bool IrcBot::Connect(quint16 port, int timeoutMs) {
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    // Each of the two waits gets the full limit: with 5000 the call can take about 10000 ms.
    if (!RunUntil([this] { return IsConnected(); }, timeoutMs)) return false;
    const QByteArray nick = m_nick.toUtf8();
    Send("NICK " + nick);
    Send("USER " + nick + " 0 * :" + nick + " the bot");
    const bool welcomed = !WaitForLine(" 001 ", timeoutMs).isEmpty();
    return welcomed;
}

void IrcBot::Send(const QByteArray& line) {
    m_socket.write(line + "\r\n");
    m_socket.flush();
}

void IrcBot::Quit(const QByteArray& message) {
    Send("QUIT :" + message);
    RunUntil([this] { return !IsConnected(); }, 5000);
}

void IrcBot::OnReadyRead() {
    m_pending += m_socket.readAll();
    // A read may end inside a line: after "PING :a\r\nNOT", "NOT" stays in m_pending for the next
    // read.
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (line.endsWith('\r')) line.chop(1);
        if (line.startsWith("PING ")) Send("PONG " + line.mid(5));
        m_lines.append(line);
        if (m_observer) m_observer(line);
    }
}

QByteArray IrcBot::WaitForLine(const QByteArray& text, int timeoutMs) {
    QByteArray found;
    RunUntil(
        [&] {
            // Lines passed over are not searched again, even after a timeout.
            for (; m_nextToMatch < m_lines.size(); ++m_nextToMatch) {
                if (!m_lines[m_nextToMatch].contains(text)) continue;
                found = m_lines[m_nextToMatch++];
                return true;
            }
            return false;
        },
        timeoutMs);
    return found;
}

QByteArray IrcBot::Ask(const QByteArray& line, const QByteArray& reply, int timeoutMs) {
    // Skips lines already received, so an older match cannot pass for the reply.
    m_nextToMatch = m_lines.size();
    Send(line);
    return WaitForLine(reply, timeoutMs);
}

}  // namespace peers
