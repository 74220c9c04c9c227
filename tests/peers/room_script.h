#pragma once
// The steps a scripted room server plays to each client, and their text form: one step per line,
// "send TEXT", "expect TEXT", "close", "pause MS", and "on LINE => TEXT", a standing answer: from
// the start of the connection, whenever the client sends a line equal to LINE (its line end left
// off), the server sends TEXT. Blank lines and lines whose first non-blank character is "#" are
// skipped. TEXT is everything after the one blank that follows the keyword, with the escapes \r \n
// \t \e (ESC) \\ and \xHH.

#include <QByteArray>
#include <QList>
#include <QString>

struct RoomScriptStep {
    enum class Kind { kSend, kExpect, kClose, kPause, kAnswer };
    Kind kind = Kind::kSend;
    QByteArray bytes;      // send, expect; the answer's text
    int milliseconds = 0;  // pause
    QByteArray line;       // the line an answer answers
};

class RoomScript {
public:
    /// Parses a whole script; on failure nothing is added and *error names "NAME:LINE: reason".
    static bool Parse(const QByteArray& text, const QString& name, QList<RoomScriptStep>* steps,
                      QString* error);
    /// Reads and parses a script file.
    static bool Load(const QString& path, QList<RoomScriptStep>* steps, QString* error);
    /// Turns the escapes of a step's text into bytes; false (with *error) on a bad escape.
    static bool Unescape(const QByteArray& text, QByteArray* bytes, QString* error);

private:
    static bool ParseLine(const QByteArray& line, QList<RoomScriptStep>* steps, QString* error);
};
