#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

/// Shows a link the module asks for in a named (or unnamed) browser window: here the desktop's
/// handler for the link, or, with a URL log, a line "<target>\t<url>" appended to the log. Besides
/// web and mail links, the desktop is given the local pages that ship with the module (files in
/// its own directory, such as its help page), and no other local file.
class CUrlOpener {
public:
    explicit CUrlOpener(QString logPath, QString moduleDirectory = QString());

    /// Opens or logs the link; false when the link was refused or the log could not be written.
    bool Open(const QByteArray& target, const QByteArray& url);

private:
    bool AppendToLog(const QByteArray& target, const QByteArray& url);
    bool OpenOnDesktop(const QByteArray& url) const;
    /// A file URL of an existing file that lies in the module's directory itself.
    bool IsModulePage(const QUrl& link) const;

    QString m_logPath;
    QString m_moduleDirectory;
};
