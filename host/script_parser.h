#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "host/script_step.h"

/// Reads a test-driver script: one step per line, blank lines and lines starting with '#' ignored.
/// The language is described in docs/host-script.md.
class CScriptParser {
public:
    static constexpr double kDefaultWaitSeconds = 10;

    /// Reads the script file; on a bad line or an unreadable file returns nothing and sets the
    /// error ("script.txt:3: ...").
    static std::optional<std::vector<CScriptStep>> ParseFile(const QString& path, QString* error);

    /// Parses the script text; error messages name lines of the given source name.
    static std::optional<std::vector<CScriptStep>> ParseText(const QString& text, const QString& sourceName,
                                                             QString* error);

private:
    static std::optional<CScriptStep> ParseLine(const QString& keyword, const QString& rest, QString* error);
    static std::optional<QStringList> SplitWords(const QString& text, QString* error);
    static std::optional<QString> SingleArgument(const QString& rest, QString* error);
    static bool ParseWaitText(const QString& keyword, const QString& rest, CScriptStep* step, QString* error);
    static bool ParseIndexedText(const QString& keyword, const QString& rest, CScriptStep* step,
                                 QString* error);
    static bool ParseKeys(const QString& rest, CScriptStep* step, QString* error);
};
