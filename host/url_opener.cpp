#include "host/url_opener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

namespace {

// Links come from the chat server; only these are handed to the desktop, so that a server cannot
// make the desktop open local files or launch handlers of other schemes.
const char* const kOpenableSchemes[] = {"http", "https", "mailto"};

constexpr char kFirstPrintable = 0x20;

// A log line holds exactly one link: control characters are written as \xHH.
QByteArray EscapeForLog(const QByteArray& text) {
    QByteArray escaped;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < kFirstPrintable)
            escaped += "\\x" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

CUrlOpener::CUrlOpener(QString logPath, QString moduleDirectory)
    : m_logPath(std::move(logPath)), m_moduleDirectory(std::move(moduleDirectory)) {}

bool CUrlOpener::Open(const QByteArray& target, const QByteArray& url) {
    if (!m_logPath.isEmpty()) return AppendToLog(target, url);
    return OpenOnDesktop(url);
}

bool CUrlOpener::AppendToLog(const QByteArray& target, const QByteArray& url) {
    QFile log(m_logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "zelto-host: cannot write the URL log %s\n", qPrintable(m_logPath));
        return false;
    }
    return log.write(EscapeForLog(target) + '\t' + EscapeForLog(url) + '\n') > 0;
}

bool CUrlOpener::IsModulePage(const QUrl& link) const {
    if (m_moduleDirectory.isEmpty() || !link.isValid() || !link.isLocalFile()) return false;
    // links and ".." resolved: the file itself must be in the directory, not below or beside it
    const QFileInfo file(link.toLocalFile());
    const QString directory = QFileInfo(m_moduleDirectory).canonicalFilePath();
    return file.isFile() && !directory.isEmpty() && file.canonicalPath() == directory;
}

bool CUrlOpener::OpenOnDesktop(const QByteArray& url) const {
    const QUrl link(QString::fromUtf8(url));
    if (IsModulePage(link)) return QDesktopServices::openUrl(link);
    for (const char* scheme : kOpenableSchemes) {
        if (link.isValid() && link.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0)
            return QDesktopServices::openUrl(link);
    }
    std::fprintf(stderr,
                 "zelto-host: not opening %s: only http, https and mailto links and the module's own pages "
                 "are opened\n",
                 url.constData());
    return false;
}
