/*
 * Listens on the loopback address and gives each client a RoomConnection that plays the script.
 * The script is built up in m_steps by the step methods or loadScript(), and a connection copies
 * it when it is made, so steps added later reach only later clients. The state and wait methods
 * look at the latest client alone.
 */
#include "tests/peers/scripted_room_server.h"

#include <QHostAddress>
#include <QTimer>

#include "tests/support/event_wait.h"

namespace {

constexpr char kSayPrefix[] = "say ";

}  // namespace

ScriptedRoomServer::ScriptedRoomServer(QObject* parent, quint16 port) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] { onNewConnection(); });
    m_server.listen(QHostAddress::LocalHost, port);
}

quint16 ScriptedRoomServer::port() const {
    return m_server.serverPort();
}

void ScriptedRoomServer::send(const QByteArray& bytes) {
    m_steps.append({RoomScriptStep::Kind::kSend, bytes, 0, {}});
}

void ScriptedRoomServer::expect(const QByteArray& bytes) {
    m_steps.append({RoomScriptStep::Kind::kExpect, bytes, 0, {}});
}

void ScriptedRoomServer::closeConnection() {
    m_steps.append({RoomScriptStep::Kind::kClose, {}, 0, {}});
}

void ScriptedRoomServer::answer(const QByteArray& line, const QByteArray& reply) {
    m_steps.append({RoomScriptStep::Kind::kAnswer, reply, 0, line});
}

void ScriptedRoomServer::pause(int milliseconds) {
    m_steps.append({RoomScriptStep::Kind::kPause, {}, milliseconds, {}});
}

bool ScriptedRoomServer::loadScript(const QString& path, QString* error) {
    // Appends to the steps already there; a script that fails to parse adds none.
    return RoomScript::Load(path, &m_steps, error);
}

void ScriptedRoomServer::onNewConnection() {
    // Several clients may be pending when this runs, hence the loop.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        RoomConnection::LineHandler handler;
        // Without m_echoSay the handler stays empty, and the connection then skips its line
        // answering.
        if (m_echoSay) handler = [this](const QByteArray& line) { return answerLine(line); };
        m_connections.append(new RoomConnection(socket, m_steps, handler, m_receiveObserver, this));
    }
}

QByteArray ScriptedRoomServer::answerLine(const QByteArray& line) const {
    if (!line.startsWith(kSayPrefix)) return {};
    // "say hello" becomes You say, "hello" and CR LF; sizeof less the NUL skips the 4 characters
    // of the prefix.
    return "You say, \"" + line.mid(sizeof(kSayPrefix) - 1) + "\"\r\n";
}

const RoomConnection* ScriptedRoomServer::latest() const {
    return m_connections.isEmpty() ? nullptr : m_connections.last();
}

QByteArray ScriptedRoomServer::received() const {
    return latest() ? latest()->received() : QByteArray();
}

QString ScriptedRoomServer::describeState() const {
    if (!latest()) return QStringLiteral("no client has connected");
    return latest()->describeWait() +
           (latest()->disconnected() ? QStringLiteral("; disconnected") : QString());
}

bool ScriptedRoomServer::waitForConnection(int timeoutMs) {
    return testsupport::WaitUntil([this] { return latest() != nullptr; }, timeoutMs);
}

bool ScriptedRoomServer::waitForReceived(const QByteArray& needle, int timeoutMs) {
    // Searches everything since the client connected, so a needle that came earlier succeeds at
    // once.
    return testsupport::WaitUntil([this, &needle] { return received().contains(needle); }, timeoutMs);
}

bool ScriptedRoomServer::waitForScriptDone(int timeoutMs) {
    // Done means that the steps have run; the bytes of a last send may still be on their way to
    // the client.
    return testsupport::WaitUntil([this] { return latest() && latest()->scriptDone(); }, timeoutMs);
}

bool ScriptedRoomServer::waitForDisconnect(int timeoutMs) {
    return testsupport::WaitUntil([this] { return latest() && latest()->disconnected(); }, timeoutMs);
}
