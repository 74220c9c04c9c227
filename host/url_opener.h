#pragma once

#include <QByteArray>
#include <QString>

/// Shows a link the module asks for in a named (or unnamed) browser window: here the desktop's
/// handler for the link, or, with a URL log, a line "<target>\t<url>" appended to the log.
class CUrlOpener {
public:
    explicit CUrlOpener(QString logPath);

    /// Opens or logs the link; false when the link was refused or the log could not be written.
    bool Open(const QByteArray& target, const QByteArray& url);

private:
    bool AppendToLog(const QByteArray& target, const QByteArray& url);
    static bool OpenOnDesktop(const QByteArray& url);

    QString m_logPath;
};
