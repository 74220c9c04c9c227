#include "host/url_opener.h"

#include <QDesktopServices>
#include <QFile>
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

CUrlOpener::CUrlOpener(QString logPath) : m_logPath(std::move(logPath)) {}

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

bool CUrlOpener::OpenOnDesktop(const QByteArray& url) {
    const QUrl link(QString::fromUtf8(url));
    for (const char* scheme : kOpenableSchemes) {
        if (link.isValid() && link.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0)
            return QDesktopServices::openUrl(link);
    }
    std::fprintf(stderr, "zelto-host: not opening %s: only http, https and mailto links are opened\n",
                 url.constData());
    return false;
}
