#pragma once
// One client of the scripted room server: plays the script's steps in order on the client's socket
// and keeps every byte the client sends. Runs on the event loop: an expect step waits for the
// client's bytes, a pause step for a timer.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpSocket>
#include <functional>

#include "tests/peers/room_script.h"

class RoomConnection : public QObject {
public:
    /// Answers one complete line (without its line end) the client sent after the script played;
    /// an empty answer sends nothing.
    using LineHandler = std::function<QByteArray(const QByteArray& line)>;
    /// Sees each piece of bytes as it arrives.
    using ReceiveObserver = std::function<void(const QByteArray& bytes)>;

    /// Takes over the socket and starts playing the steps.
    RoomConnection(QTcpSocket* socket, const QList<RoomScriptStep>& steps, LineHandler lineHandler,
                   ReceiveObserver observer, QObject* parent);

    QByteArray received() const { return m_received; }
    bool scriptDone() const { return m_next >= m_steps.size(); }
    bool disconnected() const { return m_disconnected; }
    /// Where the script stands, for failure messages: the step it waits on.
    QString describeWait() const;

private:
    void onReadyRead();
    void take(const QByteArray& bytes);
    void onDisconnected();
    void playSteps();
    bool playStep(const RoomScriptStep& step);
    void answerLines();
    /// The script's standing answers to the lines that arrived since the last call.
    void answerRules();

    QTcpSocket* m_socket;
    QList<RoomScriptStep> m_steps;
    LineHandler m_lineHandler;
    ReceiveObserver m_observer;
    qsizetype m_next = 0;
    QByteArray m_received;
    qsizetype m_matchFrom = 0;   // an expect searches from here: what came after the last match
    qsizetype m_linesFrom = -1;  // the line handler's position, once the script has played
    qsizetype m_rulesFrom = 0;   // the standing answers' position
    QList<RoomScriptStep> m_answers;
    bool m_pausing = false;
    bool m_playing = false;
    bool m_disconnected = false;
};
