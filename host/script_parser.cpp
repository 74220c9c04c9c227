#include "host/script_parser.h"

#include <QFile>
#include <QRegularExpression>

#include "host/key_input.h"

namespace {

using Kind = CScriptStep::Kind;

struct Keyword {
    const char* name;
    Kind kind;
};

const Keyword kKeywords[] = {
    {"type", Kind::Type},
    {"key", Kind::Key},
    {"command", Kind::Command},
    {"answer", Kind::Answer},
    {"answer-file", Kind::AnswerFile},
    {"answer-fields", Kind::AnswerFields},
    {"wait-text", Kind::WaitText},
    {"wait-idle", Kind::WaitIdle},
    {"wait-dialog", Kind::WaitDialog},
    {"wait-no-dialog", Kind::WaitNoDialog},
    {"wait-answered", Kind::WaitAnswered},
    {"wait-lines", Kind::WaitLines},
    {"tick-log", Kind::TickLog},
    {"log-time", Kind::LogTime},
    {"save-geometry", Kind::SaveGeometry},
    {"save-text", Kind::SaveText},
    {"screenshot", Kind::Screenshot},
    {"resize", Kind::Resize},
    {"click", Kind::Click},
    {"rclick", Kind::RightClick},
    {"choose-menu", Kind::ChooseMenu},
    {"tab", Kind::Tab},
    {"choose", Kind::Choose},
    {"set-field", Kind::SetField},
    {"press", Kind::Press},
    {"pause", Kind::Pause},
    {"quit", Kind::Quit},
};

constexpr int kMaxWindowSide = 10000;
constexpr qulonglong kMaxPauseMs = 600000;
constexpr double kMaxWaitSeconds = 3600;
constexpr qulonglong kDefaultTickMs = 10;
constexpr qulonglong kMaxTickMs = 60000;
constexpr qulonglong kMaxLines = 2147483647;
constexpr QChar kQuote = u'"';
constexpr QChar kEscape = u'\\';
constexpr QChar kFieldSeparator = u'|';

std::optional<Kind> KindOf(const QString& keyword) {
    for (const Keyword& entry : kKeywords) {
        if (keyword == QLatin1String(entry.name)) return entry.kind;
    }
    return std::nullopt;
}

QChar Unescape(QChar c) {
    if (c == u'n') return u'\n';
    if (c == u't') return u'\t';
    if (c == u'r') return u'\r';
    return c;
}

// Returns nothing for a word that is no number or is out of range: "0.5" and "3600" pass, "0" and
// "3601" do not. ParseWaitText relies on this to tell a time bound from text.
std::optional<double> ParseSeconds(const QString& word) {
    bool ok = false;
    const double seconds = word.toDouble(&ok);
    if (!ok || seconds <= 0 || seconds > kMaxWaitSeconds) return std::nullopt;
    return seconds;
}

// Stores x in m_width and y in m_height, where the runner's click reads them. A wrong word count
// leaves both flags false, so one test covers count, syntax and range.
bool ParsePoint(const QStringList& words, CScriptStep* step, QString* error) {
    bool okX = false;
    bool okY = false;
    if (words.size() == 2) {
        step->m_width = words[0].toInt(&okX);
        step->m_height = words[1].toInt(&okY);
    }
    // Coordinates count from 0, so 0 is allowed and 10000 is not: in the widest window the last
    // pixel is 9999. Whether the point lies in the actual window is tested when the click runs.
    if (!okX || !okY || step->m_width < 0 || step->m_height < 0 || step->m_width >= kMaxWindowSide ||
        step->m_height >= kMaxWindowSide) {
        *error = QStringLiteral("click wants x and y in the host window's pixels");
        return false;
    }
    return true;
}

bool ParseSize(const QStringList& words, CScriptStep* step, QString* error) {
    bool okWidth = false;
    bool okHeight = false;
    if (words.size() == 2) {
        step->m_width = words[0].toInt(&okWidth);
        step->m_height = words[1].toInt(&okHeight);
    }
    // Unlike a point, a size must be above 0 and may be exactly 10000.
    if (!okWidth || !okHeight || step->m_width <= 0 || step->m_height <= 0 ||
        step->m_width > kMaxWindowSide || step->m_height > kMaxWindowSide) {
        *error = QStringLiteral("resize wants a width and a height in pixels");
        return false;
    }
    return true;
}

std::optional<qulonglong> ParseNumber(const QString& word) {
    bool ok = false;
    // The prefix is cut off before the conversion, so "0x10" gives 16 and "10" gives 10. A bare
    // "0x" leaves an empty string, which fails.
    const bool hex = word.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive);
    const qulonglong value = hex ? word.mid(2).toULongLong(&ok, 16) : word.toULongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

/// "NUMBER [SECONDS]" into the step's number and seconds (the default wait without them); false
/// when a word is missing, extra or no number, or the number is above most (0: no bound).
bool ParseNumberAndSeconds(const QStringList& words, qulonglong most, CScriptStep* step) {
    const std::optional<qulonglong> number =
        !words.isEmpty() && words.size() <= 2 ? ParseNumber(words.first()) : std::nullopt;
    const std::optional<double> seconds = words.size() == 2
                                              ? ParseSeconds(words.at(1))
                                              : std::optional<double>(CScriptParser::kDefaultWaitSeconds);
    if (!number || !seconds || (most != 0 && *number > most)) return false;
    step->m_number = *number;
    step->m_seconds = *seconds;
    return true;
}

}  // namespace

std::optional<std::vector<CScriptStep>> CScriptParser::ParseFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the script %1").arg(path);
        return std::nullopt;
    }
    return ParseText(QString::fromUtf8(file.readAll()), path, error);
}

std::optional<std::vector<CScriptStep>> CScriptParser::ParseText(const QString& text,
                                                                 const QString& sourceName, QString* error) {
    std::vector<CScriptStep> steps;
    // Empty lines stay in the list, so i + 1 is the true line number. Trimming each line also
    // removes the carriage return of a file with Windows line ends.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // Any white space ends the keyword, a tab as well as a space. Without one the whole line
        // is the keyword and the rest is empty.
        const qsizetype blank = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString keyword = blank < 0 ? line : line.left(blank);
        const QString rest = blank < 0 ? QString() : line.mid(blank).trimmed();
        QString reason;
        std::optional<CScriptStep> step = ParseLine(keyword, rest, &reason);
        if (!step) {
            *error = QStringLiteral("%1:%2: %3: %4").arg(sourceName).arg(i + 1).arg(line, reason);
            return std::nullopt;
        }
        // ParseLine does not know where its text came from, so the position is added here. The
        // runner prints both fields when the step fails.
        step->m_line = i + 1;
        step->m_source = line;
        steps.push_back(*step);
    }
    return steps;
}

std::optional<CScriptStep> CScriptParser::ParseLine(const QString& keyword, const QString& rest,
                                                    QString* error) {
    const std::optional<Kind> kind = KindOf(keyword);
    if (!kind) {
        *error = QStringLiteral("unknown step");
        return std::nullopt;
    }
    CScriptStep step;
    step.m_kind = *kind;
    switch (*kind) {
        case Kind::Type:
        case Kind::Answer:
        case Kind::AnswerFile:
        case Kind::AnswerFields:
        case Kind::SaveText:
        case Kind::SaveGeometry:
        case Kind::Screenshot:
        case Kind::Tab:
        case Kind::Press: {
            const std::optional<QString> argument = SingleArgument(rest, error);
            if (!argument) return std::nullopt;
            step.m_text = *argument;
            if (*kind == Kind::AnswerFields) step.m_fields = step.m_text.split(kFieldSeparator);
            if (*kind == Kind::Type) step.m_keys = CKeyInput::FromText(step.m_text);
            return step;
        }
        case Kind::Key:
            if (!ParseKeys(rest, &step, error)) return std::nullopt;
            return step;
        case Kind::Choose:
        case Kind::SetField:
            if (!ParseIndexedText(keyword, rest, &step, error)) return std::nullopt;
            return step;
        case Kind::WaitText:
        case Kind::WaitDialog:
            if (!ParseWaitText(keyword, rest, &step, error)) return std::nullopt;
            return step;
        default:
            break;
    }
    const std::optional<QStringList> words = SplitWords(rest, error);
    if (!words) return std::nullopt;
    switch (*kind) {
        case Kind::Command: {
            const std::optional<qulonglong> id =
                words->size() == 1 ? ParseNumber(words->first()) : std::nullopt;
            if (!id) {
                *error = QStringLiteral("command wants one command id (decimal or 0x hexadecimal)");
                return std::nullopt;
            }
            step.m_number = *id;
            return step;
        }
        case Kind::Pause: {
            const std::optional<qulonglong> ms =
                words->size() == 1 ? ParseNumber(words->first()) : std::nullopt;
            if (!ms || *ms > kMaxPauseMs) {
                *error = QStringLiteral("pause wants milliseconds (at most %1)").arg(kMaxPauseMs);
                return std::nullopt;
            }
            step.m_number = *ms;
            return step;
        }
        case Kind::WaitIdle:
        case Kind::WaitNoDialog:
        case Kind::WaitAnswered: {
            step.m_seconds = kDefaultWaitSeconds;
            if (words->size() > 1 || (words->size() == 1 && !ParseSeconds(words->first()))) {
                *error = QStringLiteral("%1 takes at most a number of seconds").arg(keyword);
                return std::nullopt;
            }
            if (words->size() == 1) step.m_seconds = *ParseSeconds(words->first());
            return step;
        }
        case Kind::Resize:
            if (!ParseSize(*words, &step, error)) return std::nullopt;
            return step;
        case Kind::Click:
        case Kind::RightClick:
            if (!ParsePoint(*words, &step, error)) return std::nullopt;
            return step;
        case Kind::ChooseMenu:
            if (!ParseNumberAndSeconds(*words, 0, &step)) {
                *error = QStringLiteral("choose-menu wants a command id and at most a number of seconds");
                return std::nullopt;
            }
            return step;
        case Kind::WaitLines:
            if (!ParseNumberAndSeconds(*words, kMaxLines, &step) || step.m_number == 0) {
                *error = QStringLiteral("wait-lines wants a number of lines and at most a number of seconds");
                return std::nullopt;
            }
            return step;
        case Kind::TickLog: {
            const std::optional<qulonglong> ms =
                words->size() == 2 ? ParseNumber(words->at(1)) : std::optional<qulonglong>(kDefaultTickMs);
            if (words->isEmpty() || words->size() > 2 || words->first().isEmpty() || !ms || *ms == 0 ||
                *ms > kMaxTickMs) {
                *error = QStringLiteral("tick-log wants a file and at most a tick in milliseconds (1 to %1)")
                             .arg(kMaxTickMs);
                return std::nullopt;
            }
            step.m_text = words->first();
            step.m_number = *ms;
            return step;
        }
        case Kind::LogTime:
            // the label is one word, so that each line of the file reads as two
            if (words->size() != 2 || words->first().isEmpty() || words->at(1).isEmpty() ||
                words->at(1).contains(QRegularExpression(QStringLiteral("\\s")))) {
                *error = QStringLiteral("log-time wants a file and a label without blanks");
                return std::nullopt;
            }
            step.m_text = words->first();
            step.m_label = words->at(1);
            return step;
        case Kind::Quit:
            if (!words->isEmpty()) {
                *error = QStringLiteral("quit takes nothing");
                return std::nullopt;
            }
            return step;
        default:
            break;
    }
    *error = QStringLiteral("unknown step");
    return std::nullopt;
}

// Splits at white space and keeps double-quoted parts whole: "a b" c gives the two words a b and
// c. A quote counts only at the start of a word, so 5"x stays one word. An empty pair of quotes
// gives an empty word, which still counts as one.
std::optional<QStringList> CScriptParser::SplitWords(const QString& text, QString* error) {
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        QString word;
        if (text[i] == kQuote) {
            bool closed = false;
            for (++i; i < text.size(); ++i) {
                // Taking the escaped character here keeps \" from closing the string. A backslash
                // at the very end has nothing to escape and is added as it is; the string then
                // fails as unclosed.
                if (text[i] == kEscape && i + 1 < text.size()) {
                    word += Unescape(text[++i]);
                } else if (text[i] == kQuote) {
                    closed = true;
                    // The break skips the loop's own increment, so the closing quote is stepped
                    // over here. Otherwise the outer loop would take it for the start of another
                    // string.
                    ++i;
                    break;
                } else {
                    word += text[i];
                }
            }
            if (!closed) {
                *error = QStringLiteral("unclosed quote");
                return std::nullopt;
            }
        } else {
            while (i < text.size() && !text[i].isSpace()) word += text[i++];
        }
        words.append(word);
    }
    return words;
}

// A text argument: the rest of the line as written, or one double-quoted string with \" \\ \n \t
// \r escapes (for leading or trailing blanks and special characters).
std::optional<QString> CScriptParser::SingleArgument(const QString& rest, QString* error) {
    if (rest.isEmpty()) {
        *error = QStringLiteral("missing argument");
        return std::nullopt;
    }
    // Without a leading quote nothing is unescaped: \n stays a backslash and an n, and quotes
    // further on are plain characters.
    if (!rest.startsWith(kQuote)) return rest;
    const std::optional<QStringList> words = SplitWords(rest, error);
    if (!words) return std::nullopt;
    // The leading quote guarantees at least one word, so a different count means that more text
    // followed.
    if (words->size() != 1) {
        *error = QStringLiteral("text after the closing quote");
        return std::nullopt;
    }
    return words->first();
}

// wait-text TEXT [SECONDS] (and wait-dialog TITLE [SECONDS]): a last word that is a number is the
// bound; quote the text to wait for text that ends in a number.
bool CScriptParser::ParseWaitText(const QString& keyword, const QString& rest, CScriptStep* step,
                                  QString* error) {
    step->m_seconds = kDefaultWaitSeconds;
    QString text = rest;
    if (rest.startsWith(kQuote)) {
        const std::optional<QStringList> words = SplitWords(rest, error);
        if (!words) return false;
        if (words->size() > 2 || (words->size() == 2 && !ParseSeconds(words->at(1)))) {
            *error = QStringLiteral("%1 wants a text and at most a number of seconds").arg(keyword);
            return false;
        }
        text = words->first();
        if (words->size() == 2) step->m_seconds = *ParseSeconds(words->at(1));
    } else {
        const qsizetype blank = rest.lastIndexOf(QRegularExpression(QStringLiteral("\\s")));
        if (blank > 0) {
            if (const std::optional<double> seconds = ParseSeconds(rest.mid(blank + 1))) {
                step->m_seconds = *seconds;
                text = rest.left(blank).trimmed();
            }
        }
    }
    if (text.isEmpty()) {
        *error = QStringLiteral("%1 wants a text").arg(keyword);
        return false;
    }
    step->m_text = text;
    return true;
}

// choose N TEXT and set-field N TEXT: a number from 1, then a text argument (set-field's may be
// empty when quoted: "").
bool CScriptParser::ParseIndexedText(const QString& keyword, const QString& rest, CScriptStep* step,
                                     QString* error) {
    const qsizetype blank = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString first = blank < 0 ? rest : rest.left(blank);
    const QString text = blank < 0 ? QString() : rest.mid(blank).trimmed();
    bool ok = false;
    const int index = first.toInt(&ok);
    if (!ok || index < 1 || text.isEmpty()) {
        *error = QStringLiteral("%1 wants a number from 1 and a text").arg(keyword);
        return false;
    }
    const std::optional<QString> argument = SingleArgument(text, error);
    if (!argument) return false;
    step->m_number = static_cast<qulonglong>(index);
    step->m_text = *argument;
    return true;
}

// Appends one stroke per word in the order written. One unknown name fails the whole line, and the
// caller then drops the partly filled step.
bool CScriptParser::ParseKeys(const QString& rest, CScriptStep* step, QString* error) {
    const std::optional<QStringList> words = SplitWords(rest, error);
    if (!words) return false;
    if (words->isEmpty()) {
        *error = QStringLiteral("key wants at least one key name");
        return false;
    }
    for (const QString& word : *words) {
        const std::optional<CKeyStroke> stroke = CKeyInput::Parse(word);
        if (!stroke) {
            *error = QStringLiteral("unknown key '%1'").arg(word);
            return false;
        }
        step->m_keys.append(*stroke);
    }
    return true;
}
