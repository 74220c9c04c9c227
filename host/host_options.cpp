/*
 * Turns the command line into a CHostOptions and works out which module file to load. Parse
 * neither prints nor exits: it hands the error or the help text back to the caller, which needs a
 * QCoreApplication in place before calling. ResolveModulePath is a separate step that does not
 * check whether the file exists.
 */
#include "host/host_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr char kModuleFileName[] = "npzelto.so";
constexpr char kModuleEnvironment[] = "ZELTO_MODULE";

// At most five digits a side keep toInt from overflowing. "800X600" gives 800 by 600; "0x400"
// matches the pattern but fails the check for zero.
std::optional<QSize> ParseSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
    return size;
}

}  // namespace

std::optional<CHostOptions> CHostOptions::Parse(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Opens a chat document in the zelto module, as a browser would."));
    const QCommandLineOption help(QStringList{"h", "help"}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption module(QStringLiteral("module"),
                                    QStringLiteral("Load the module from PATH instead of beside the host."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size (default 640x400)."),
                                  QStringLiteral("WxH"));
    const QCommandLineOption script(QStringLiteral("script"),
                                    QStringLiteral("Run the steps of FILE (see docs/host-script.md)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption urlLog(QStringLiteral("url-log"),
                                    QStringLiteral("Append links to FILE instead of opening them."),
                                    QStringLiteral("FILE"));
    parser.addOptions({help, version, module, size, script, urlLog});
    parser.addPositionalArgument(QStringLiteral("FILE.chat"), QStringLiteral("The chat document."));

    CHostOptions options;
    // Taken after the options were added, since the text lists them.
    options.m_helpText = parser.helpText();
    // parse() reports a bad option through its result, where process() would print the error and
    // end the program.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    options.m_showHelp = parser.isSet(help);
    options.m_showVersion = parser.isSet(version);
    // Help and version win over the checks below: "--help --size bad" still shows the help. An
    // unknown option has already failed above.
    if (options.m_showHelp || options.m_showVersion) return options;

    options.m_modulePath = parser.value(module);
    options.m_scriptPath = parser.value(script);
    options.m_urlLogPath = parser.value(urlLog);
    if (parser.isSet(size)) {
        // Of a repeated option value() returns the last: "--size 1x1 --size 800x600" gives 800 by
        // 600.
        const std::optional<QSize> parsed = ParseSize(parser.value(size));
        if (!parsed) {
            *error = QStringLiteral("bad window size '%1' (want WxH, e.g. 640x400)").arg(parser.value(size));
            return std::nullopt;
        }
        options.m_size = *parsed;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        *error = QStringLiteral("one chat document at a time");
        return std::nullopt;
    }
    if (!positional.isEmpty()) options.m_documentPath = positional.first();
    // A script can stand in for the document. An empty argument counts as no document.
    if (options.m_documentPath.isEmpty() && options.m_scriptPath.isEmpty()) {
        *error = QStringLiteral("no chat document given");
        return std::nullopt;
    }
    return options;
}

// A relative path is taken from the current directory: "--module npzelto.so" run in /tmp gives
// /tmp/npzelto.so. An environment variable set to nothing counts as unset.
QString CHostOptions::ResolveModulePath() const {
    QString path = m_modulePath;
    if (path.isEmpty()) path = qEnvironmentVariable(kModuleEnvironment);
    if (path.isEmpty()) path = QDir(QCoreApplication::applicationDirPath()).filePath(kModuleFileName);
    return QFileInfo(path).absoluteFilePath();
}
