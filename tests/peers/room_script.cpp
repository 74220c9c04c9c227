/*
 * Turns the text of a room script into a list of steps. Load() reads the file and hands it to
 * Parse(), which splits it into lines and drops the blank and comment ones; ParseLine() reads the
 * keyword, and Unescape() decodes the texts that are sent or matched. An error in a line travels
 * back up the same way, and Parse() puts the name and line number before it.
 */
#include "tests/peers/room_script.h"

#include <QFile>

namespace {

constexpr char kEscape = '\\';
constexpr char kComment = '#';
constexpr char kEsc = 0x1B;
constexpr int kHexDigits = 2;
constexpr int kHexBase = 16;
// The blanks belong to the separator, so "a=>b" holds no arrow.
constexpr char kAnswerArrow[] = " => ";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// The keyword of a line and the text after the one blank that follows it.
void SplitStep(const QByteArray& line, QByteArray* keyword, QByteArray* text) {
    // Only the first blank is dropped: "send  hi" gives the text " hi". A tab does not end the
    // keyword.
    const int blank = line.indexOf(' ');
    if (blank < 0) {
        *keyword = line;
        text->clear();
        return;
    }
    *keyword = line.left(blank);
    *text = line.mid(blank + 1);
}

}  // namespace

// Scans once, with i stepping over the extra characters of each escape. *bytes is set only on
// success, so a failed call leaves it as it was.
bool RoomScript::Unescape(const QByteArray& text, QByteArray* bytes, QString* error) {
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != kEscape) {
            out += text[i];
            continue;
        }
        if (++i >= text.size()) {
            *error = QStringLiteral("a \\ at the end of the text");
            return false;
        }
        switch (text[i]) {
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'e':
                out += kEsc;
                break;
            case kEscape:
                out += kEscape;
                break;
            case 'x': {
                const QByteArray digits = text.mid(i + 1, kHexDigits);
                // mid() returns fewer characters near the end, so a final \x4 fails on the size.
                // The digits are checked one by one because toInt() would also take a sign, as in
                // +1.
                if (digits.size() != kHexDigits || !IsHexDigit(digits[0]) || !IsHexDigit(digits[1])) {
                    *error = QStringLiteral("\\x needs two hexadecimal digits");
                    return false;
                }
                out += static_cast<char>(digits.toInt(nullptr, kHexBase));
                // i stands on the x; this puts it on the last digit, and the loop's own step goes
                // past it.
                i += kHexDigits;
                break;
            }
            default:
                *error = QStringLiteral("unknown escape \\%1").arg(QLatin1Char(text[i]));
                return false;
        }
    }
    *bytes = out;
    return true;
}

bool RoomScript::ParseLine(const QByteArray& line, QList<RoomScriptStep>* steps, QString* error) {
    QByteArray keyword, text;
    SplitStep(line, &keyword, &text);
    RoomScriptStep step;
    if (keyword == "send" || keyword == "expect") {
        step.kind = keyword == "send" ? RoomScriptStep::Kind::kSend : RoomScriptStep::Kind::kExpect;
        if (!Unescape(text, &step.bytes, error)) return false;
        if (step.bytes.isEmpty()) {
            *error = QStringLiteral("%1 needs a text").arg(QString::fromLatin1(keyword));
            return false;
        }
    } else if (keyword == "on") {
        step.kind = RoomScriptStep::Kind::kAnswer;
        const int arrow = text.indexOf(kAnswerArrow);
        // -1 means no arrow and 0 an empty LINE, as in "on  => x"; both are refused.
        if (arrow <= 0) {
            *error = QStringLiteral("on needs a line, \" => \" and a text");
            return false;
        }
        // The split comes before the unescaping, so a LINE can contain the arrow when it is
        // written with an escape: a\x20=> b stands for "a => b".
        if (!Unescape(text.left(arrow), &step.line, error)) return false;
        // sizeof counts the closing NUL, so 5 - 1 skips the 4 characters of the arrow.
        if (!Unescape(text.mid(arrow + int(sizeof kAnswerArrow) - 1), &step.bytes, error)) return false;
        if (step.bytes.isEmpty()) {
            *error = QStringLiteral("on needs a text to send");
            return false;
        }
    } else if (keyword == "close") {
        step.kind = RoomScriptStep::Kind::kClose;
        if (!text.trimmed().isEmpty()) {
            *error = QStringLiteral("close takes nothing after it");
            return false;
        }
    } else if (keyword == "pause") {
        step.kind = RoomScriptStep::Kind::kPause;
        bool ok = false;
        step.milliseconds = text.trimmed().toInt(&ok);
        if (!ok || step.milliseconds < 0) {
            *error = QStringLiteral("pause needs a number of milliseconds");
            return false;
        }
    } else {
        *error = QStringLiteral("unknown step \"%1\"").arg(QString::fromLatin1(keyword));
        return false;
    }
    steps->append(step);
    return true;
}

bool RoomScript::Parse(const QByteArray& text, const QString& name, QList<RoomScriptStep>* steps,
                       QString* error) {
    // Steps gather here first, so that an error on a later line leaves *steps untouched.
    QList<RoomScriptStep> parsed;
    const QList<QByteArray> lines = text.split('\n');
    for (int number = 0; number < lines.size(); ++number) {
        QByteArray line = lines[number];
        if (line.endsWith('\r')) line.chop(1);
        // Blanks are skipped only at the front; those at the end belong to the step's text.
        int first = 0;
        while (first < line.size() && IsBlank(line[first])) ++first;
        if (first == line.size() || line[first] == kComment) continue;
        QString reason;
        if (!ParseLine(line.mid(first), &parsed, &reason)) {
            *error = QStringLiteral("%1:%2: %3").arg(name).arg(number + 1).arg(reason);
            return false;
        }
    }
    steps->append(parsed);
    return true;
}

bool RoomScript::Load(const QString& path, QList<RoomScriptStep>* steps, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return Parse(file.readAll(), path, steps, error);
}
