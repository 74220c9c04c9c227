#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

/// What the command line asks of the host: the chat document, the module, the test script and the
/// URL log, and the window size.
class CHostOptions {
public:
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 400;

    QString m_documentPath;  ///< the chat document; may be empty with a script
    QString m_modulePath;    ///< --module or ZELTO_MODULE; empty: the module beside the host
    QString m_scriptPath;    ///< --script: run the test driver
    QString m_urlLogPath;    ///< --url-log: log links instead of opening them
    QSize m_size{kDefaultWidth, kDefaultHeight};
    bool m_showHelp = false;
    bool m_showVersion = false;
    QString m_helpText;

    /// Parses the program's arguments (the first one is the program). On a usage error returns
    /// nothing and sets the error text.
    static std::optional<CHostOptions> Parse(const QStringList& arguments, QString* error);

    /// The module to load: the explicit path, else ZELTO_MODULE, else npzelto.so in the host's own
    /// (symlink-resolved) directory. Always an absolute path, so dlopen never searches.
    QString ResolveModulePath() const;
};
