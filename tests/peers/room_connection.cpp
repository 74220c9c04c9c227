/*
 * Plays one client's script over a socket while keeping what the client sends in m_received. Three
 * positions move through that buffer independently: m_matchFrom for expect steps, m_rulesFrom for
 * standing answers and m_linesFrom for the line handler, which starts only when the script is
 * done. Arriving bytes, the pause timer and a first turn of the event loop drive playSteps(),
 * which goes on from m_next until a step has to wait.
 */
#include "tests/peers/room_connection.h"

#include <QTimer>

RoomConnection::RoomConnection(QTcpSocket* socket, const QList<RoomScriptStep>& steps,
                               LineHandler lineHandler, ReceiveObserver observer, QObject* parent)
    : QObject(parent),
      m_socket(socket),
      m_steps(steps),
      m_lineHandler(std::move(lineHandler)),
      m_observer(std::move(observer)) {
    // Standing answers hold for the whole connection; the rest of the script plays in order.
    for (qsizetype i = m_steps.size() - 1; i >= 0; --i) {
        // Walking backwards keeps the remaining indices valid through removeAt(), and prepend()
        // restores the script's order: send, on A, expect, on B leaves send, expect and the
        // answers A, B.
        if (m_steps[i].kind != RoomScriptStep::Kind::kAnswer) continue;
        m_answers.prepend(m_steps[i]);
        m_steps.removeAt(i);
    }
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { onDisconnected(); });
    // Bytes may have come with the connection itself.
    QTimer::singleShot(0, this, [this] {
        playSteps();
        if (m_socket->bytesAvailable() > 0) onReadyRead();
    });
}

QString RoomConnection::describeWait() const {
    if (scriptDone()) return QStringLiteral("the script has played");
    const RoomScriptStep& step = m_steps[m_next];
    switch (step.kind) {
        case RoomScriptStep::Kind::kExpect:
            // Both texts go into one arg() call because the encoding brings its own percent signs:
            // ESC becomes %1B, which a further arg() would take for a place marker.
            return QStringLiteral("step %1 expects \"%2\"; received \"%3\"")
                .arg(m_next + 1)
                .arg(QString::fromLatin1(step.bytes.toPercentEncoding(" <>/=\"")),
                     QString::fromLatin1(m_received.toPercentEncoding(" <>/=\"")));
        case RoomScriptStep::Kind::kPause:
            return QStringLiteral("step %1 pauses").arg(m_next + 1);
        default:
            return QStringLiteral("step %1").arg(m_next + 1);
    }
}

void RoomConnection::take(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    m_received += bytes;
    if (m_observer) m_observer(bytes);
}

void RoomConnection::onReadyRead() {
    take(m_socket->readAll());
    answerRules();
    playSteps();
    answerLines();
}

// Bytes that came with the close are still recorded, but no step or answer follows them.
void RoomConnection::onDisconnected() {
    take(m_socket->readAll());
    m_disconnected = true;
}

void RoomConnection::playSteps() {
    // A step's write may dispatch events; one loop at a time plays the script.
    if (m_playing || m_pausing) return;
    m_playing = true;
    while (!scriptDone() && !m_disconnected && playStep(m_steps[m_next])) ++m_next;
    m_playing = false;
    if (scriptDone() && m_linesFrom < 0) {
        // The handler takes over right after the last match: when an expect step matched "login\n"
        // in "login\nsay hi\n", m_matchFrom is 6 and the first line handled is "say hi".
        m_linesFrom = m_matchFrom;
        answerLines();
    }
}

bool RoomConnection::playStep(const RoomScriptStep& step) {
    switch (step.kind) {
        case RoomScriptStep::Kind::kSend:
            m_socket->write(step.bytes);
            return true;
        case RoomScriptStep::Kind::kExpect: {
            const qsizetype found = m_received.indexOf(step.bytes, m_matchFrom);
            if (found < 0) return false;
            // Moving past the match makes two equal expect steps need two occurrences.
            m_matchFrom = found + step.bytes.size();
            return true;
        }
        case RoomScriptStep::Kind::kClose:
            m_socket->disconnectFromHost();
            return true;
        case RoomScriptStep::Kind::kAnswer:
            return true;
        case RoomScriptStep::Kind::kPause:
            // The pause is the step itself: when the timer fires, the script goes on after it.
            m_pausing = true;
            QTimer::singleShot(step.milliseconds, this, [this] {
                m_pausing = false;
                ++m_next;
                playSteps();
            });
            // False ends the loop in playSteps() without advancing m_next; the timer does that.
            return false;
    }
    return false;
}

void RoomConnection::answerLines() {
    if (!m_lineHandler || m_linesFrom < 0 || m_disconnected) return;
    for (;;) {
        const qsizetype end = m_received.indexOf('\n', m_linesFrom);
        if (end < 0) return;
        QByteArray line = m_received.mid(m_linesFrom, end - m_linesFrom);
        m_linesFrom = end + 1;
        if (line.endsWith('\r')) line.chop(1);
        const QByteArray answer = m_lineHandler(line);
        if (!answer.isEmpty()) m_socket->write(answer);
    }
}

// Independent of the script's position: a line is answered during a pause and also when an expect
// step matches it. Several answers to the same line go out in script order.
void RoomConnection::answerRules() {
    if (m_answers.isEmpty() || m_disconnected) return;
    for (;;) {
        const qsizetype end = m_received.indexOf('\n', m_rulesFrom);
        if (end < 0) return;
        QByteArray line = m_received.mid(m_rulesFrom, end - m_rulesFrom);
        m_rulesFrom = end + 1;
        if (line.endsWith('\r')) line.chop(1);
        for (const RoomScriptStep& answer : m_answers)
            if (answer.line == line) m_socket->write(answer.bytes);
    }
}
