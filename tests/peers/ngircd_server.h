#pragma once
// The real IRC server of the tests and the demo: Debian's ngircd, started on 127.0.0.1 at a free
// port with a configuration written into a directory of the caller's (no system service, no file
// elsewhere), and stopped when the object goes.

#include <QProcess>
#include <QString>
#include <memory>

namespace peers {

struct NgircdOptions {
    /// Seconds of silence after which the server sends a PING (ngircd takes 5 at least); 0 keeps
    /// ngircd's own.
    int pingTimeout = 0;
    /// Asks the connecting client's ident responder who the user is (needs the name lookup too,
    /// which makes 127.0.0.1 "localhost").
    bool ident = false;
    QString name = QStringLiteral("irc.zelto.test");
};

class NgircdServer {
public:
    /// Writes the configuration into directory (which must exist) and starts the server; Start()
    /// tells whether it listens.
    NgircdServer(const QString& directory, const NgircdOptions& options = {});
    ~NgircdServer();
    NgircdServer(const NgircdServer&) = delete;
    NgircdServer& operator=(const NgircdServer&) = delete;

    /// Starts and waits (bounded) until the server says it is ready; false with the reason in
    /// *why when the program is missing or does not come up.
    bool Start(QString* why = nullptr);
    quint16 Port() const { return m_port; }
    /// What the server has written so far (its log).
    QString Log() const { return QString::fromLocal8Bit(m_log); }

    /// The ngircd program, or "" when it is not installed.
    static QString Program();

private:
    bool WriteConfiguration(QString* why);

    QString m_directory;
    NgircdOptions m_options;
    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_log;
};

}  // namespace peers
