#pragma once

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

/// What a run of zelto-host left behind.
struct HostResult {
    bool finished = false;  // ended within the bound, on its own
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString errorOutput;
};

/// A temporary home for runs of the real zelto-host: files, the recording module's log, and the
/// environment of the child (offscreen, private XDG and temporary directories, no proxies).
class HostSession {
public:
    HostSession();

    QString Path(const QString& name) const;
    QString WriteFile(const QString& name, const QByteArray& content) const;
    /// Writes a script of the given lines and returns its path.
    QString WriteScript(const QStringList& lines) const;

    /// Runs the host (or the program given, e.g. a link to it) with the arguments and extra
    /// environment, with the event loop running meanwhile (a test's servers keep serving), for at
    /// most a minute.
    HostResult Run(const QStringList& arguments, const QMap<QString, QString>& environment = {},
                   const QString& program = QString()) const;

    /// The recording module's log: one list of tab-separated fields per call.
    QList<QStringList> Log() const;
    /// The first field of each log line.
    QStringList Calls() const;
    /// The log lines whose first field is the call.
    QList<QStringList> Entries(const QString& call) const;
    bool LogExists() const;

    /// The directory the child uses for its temporary files.
    QString TempDir() const { return Path(QStringLiteral("tmp")); }

private:
    QTemporaryDir m_dir;
};

// Readable failure messages for the log's fields.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
