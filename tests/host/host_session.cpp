/*
 * Runs the host as a child process inside a temporary directory and reads back the log that the
 * module writes there. The constructor lays out the directories, the write methods fill in
 * documents and scripts, and Run points the child's environment at all of them and waits for its
 * end. The log queries read the file anew on every call, so they show its state at that moment.
 * Nothing here deletes the log between runs, so a caller that runs twice in one session has to
 * allow for older entries.
 */
#include "tests/host/host_session.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcessEnvironment>
#include <QTimer>

namespace {

// Run hands this name to the child and Log reads it back. The script tests also remove the file by
// this name, so a change must be made there too.
constexpr char kLogName[] = "record.log";
constexpr int kTimeoutMs = 60000;

}  // namespace

HostSession::HostSession() {
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
    // The XDG rules want the runtime directory to be accessible to its owner alone.
    QFile::setPermissions(Path(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString HostSession::Path(const QString& name) const {
    return QDir(m_dir.path()).filePath(name);
}

QString HostSession::WriteFile(const QString& name, const QByteArray& content) const {
    QFile file(Path(name));
    // Truncate lets a second call with the same name replace the content. The file is closed when
    // the function returns, so a child started afterwards sees all of it.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
    return file.fileName();
}

QString HostSession::WriteScript(const QStringList& lines) const {
    return WriteFile(QStringLiteral("steps.script"),
                     (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

HostResult HostSession::Run(const QStringList& arguments, const QMap<QString, QString>& extra,
                            const QString& program) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZELTO_RECORD_LOG"), Path(kLogName));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("TMPDIR"), TempDir());
    // Settings inherited from the developer's shell would change which module is loaded or how
    // connections are made. The extra values go in after this, so a test can still set
    // ZELTO_MODULE on purpose.
    for (const char* name :
         {"ZELTO_MODULE", "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        environment.remove(QLatin1String(name));
    for (auto it = extra.begin(); it != extra.end(); ++it) environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.path());

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // QProcess emits no finished signal when the program cannot be started, so this error has to
    // end the wait itself. A crash is followed by finished and needs nothing here.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(kTimeoutMs);
    process.start(program.isEmpty() ? QStringLiteral(ZELTO_BIN_DIR "/zelto-host") : program, arguments);
    loop.exec();

    HostResult result;
    // A single-shot timer is inactive once it has fired, so finished is true only if the process
    // is no longer running and the minute was not used up.
    result.finished = process.state() == QProcess::NotRunning && deadline.isActive();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // Waiting after the kill lets the exit status and the remaining output be read from a
        // process that has really ended.
        process.waitForFinished();
    }
    result.exitStatus = process.exitStatus();
    result.exitCode = process.exitCode();
    result.errorOutput = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QList<QStringList> HostSession::Log() const {
    QList<QStringList> entries;
    QFile file(Path(kLogName));
    if (!file.open(QIODevice::ReadOnly)) return entries;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The newline at the end of the log leaves an empty last piece, which is dropped. Each
        // entry therefore has at least one field, and Calls and Entries can use first() without a
        // check.
        if (!line.isEmpty()) entries.append(QString::fromUtf8(line).split(QLatin1Char('\t')));
    }
    return entries;
}

QStringList HostSession::Calls() const {
    QStringList calls;
    for (const QStringList& entry : Log()) calls.append(entry.first());
    return calls;
}

QList<QStringList> HostSession::Entries(const QString& call) const {
    QList<QStringList> found;
    for (const QStringList& entry : Log()) {
        if (entry.first() == call) found.append(entry);
    }
    return found;
}

bool HostSession::LogExists() const {
    return QFile::exists(Path(kLogName));
}
