/*
 * Runs an ngircd process for a test and stops it with the object. Start() finds the program,
 * writes a configuration with a port picked just before, launches the process and reads its output
 * into m_log until the ready text shows or the time is up. The port is chosen while the
 * configuration is written, so Port() gives 0 before Start().
 */
#include "tests/peers/ngircd_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTextStream>

namespace peers {

namespace {

constexpr int kStartWaitMs = 10000;
constexpr int kStopWaitMs = 5000;
constexpr char kReadyText[] = "ready.";

/// A loopback port that is free now: one the system hands out and takes back.
quint16 FreePort() {
    // Port 0 lets the system choose; the probe's destructor closes the port on return, so that the
    // server can bind the same number. A result of 0 stands for failure.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

}  // namespace

NgircdServer::NgircdServer(const QString& directory, const NgircdOptions& options)
    : m_directory(directory), m_options(options) {}

NgircdServer::~NgircdServer() {
    // Null when Start() was not called or failed before it made the process.
    if (!m_process) return;
    m_process->terminate();
    if (!m_process->waitForFinished(kStopWaitMs)) {
        m_process->kill();
        m_process->waitForFinished(kStopWaitMs);
    }
}

QString NgircdServer::Program() {
    QString program = QStandardPaths::findExecutable(QStringLiteral("ngircd"));
    // The sbin directories are often absent from an ordinary user's PATH.
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("ngircd"), {"/usr/sbin", "/usr/local/sbin"});
    return program;
}

bool NgircdServer::WriteConfiguration(QString* why) {
    m_port = FreePort();
    QFile file(QDir(m_directory).filePath(QStringLiteral("ngircd.conf")));
    if (m_port == 0 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (why) *why = QStringLiteral("cannot write %1").arg(file.fileName());
        return false;
    }
    // Declared after file, so it is destroyed and flushed first, and the text is written out
    // before Start() launches the server.
    QTextStream out(&file);
    out << "[Global]\n"
        << "Name = " << m_options.name << "\n"
        << "Info = zelto test server\n"
        << "AdminInfo1 = zelto tests\nAdminInfo2 = this machine\nAdminEMail = nobody@localhost\n"
        << "Listen = 127.0.0.1\n"
        << "Ports = " << m_port << "\n"
        << "MotdPhrase = \"Welcome to the zelto test server\"\n"
        << "[Limits]\n"
        << "MaxNickLength = 19\n";
    if (m_options.pingTimeout > 0)
        out << "PingTimeout = " << m_options.pingTimeout << "\nPongTimeout = " << m_options.pingTimeout
            << "\n";
    out << "[Options]\n"
        << "PAM = no\n"
        << "DNS = " << (m_options.ident ? "yes" : "no") << "\n"
        << "Ident = " << (m_options.ident ? "yes" : "no") << "\n";
    return true;
}

bool NgircdServer::Start(QString* why) {
    const QString program = Program();
    if (program.isEmpty()) {
        if (why) *why = QStringLiteral("ngircd is not installed (scripts/setup installs it)");
        return false;
    }
    if (!WriteConfiguration(why)) return false;
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setWorkingDirectory(m_directory);
    // in the foreground, so that it ends with us; the full path, as it asks
    m_process->start(program, {"--nodaemon", "--config", QDir(m_directory).filePath("ngircd.conf")});
    // One deadline bounds the whole wait, however many pieces the output comes in.
    const QDeadlineTimer deadline(kStartWaitMs);
    // Searched in the gathered log, since the text may be split between two reads, as in "rea" and
    // "dy.".
    while (!m_log.contains(kReadyText)) {
        if (deadline.hasExpired() ||
            !m_process->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // A last read, in case the text came in just as the wait ended.
            m_log += m_process->readAll();
            if (m_log.contains(kReadyText)) break;
            if (why) *why = QStringLiteral("ngircd did not come up: ") + Log();
            return false;
        }
        m_log += m_process->readAll();
    }
    return true;
}

}  // namespace peers
