/*
 * Turns a URL text into a local file and reports the outcome by signal. Fetch sorts the address by
 * scheme and a target file is created; a network reply then fills it piece by piece, while a local
 * file is copied in one go on a later pass of the event loop. Each download waits in one of two
 * maps until its finishing method takes it out. That happens before the result is signalled, so a
 * receiver that asks for the pending count no longer finds it there.
 */
#include "host/url_fetcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

namespace {

constexpr char kDirectoryTemplate[] = "zelto-host-XXXXXX";
constexpr char kFileTemplate[] = "download-XXXXXX";
constexpr int kMaxSuffixLength = 10;
constexpr qint64 kCopyChunk = 64 * 1024;
constexpr int kHttpSuccessFirst = 200;
constexpr int kHttpSuccessLast = 299;
constexpr char kFallbackMime[] = "application/octet-stream";

enum class Scheme { Network, File, Unsupported };

Scheme SchemeOf(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return Scheme::Network;
    if (scheme == QLatin1String("file")) return Scheme::File;
    return Scheme::Unsupported;
}

// The last path segment's extension, letters and digits only: the module types a delivered file
// by its name, as it would a browser's cache file.
QString SafeSuffix(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    // "photo.JPG" gives ".JPG" and "a.tar.gz" gives ".gz"; a name without a suffix, or with one
    // longer than ten characters, gives an empty string and the file gets no extension.
    if (suffix.isEmpty() || suffix.size() > kMaxSuffixLength) return QString();
    for (const QChar c : suffix) {
        // isLetterOrNumber also accepts letters outside ASCII, hence the separate bound.
        if (c.unicode() > 0x7f || !c.isLetterOrNumber()) return QString();
    }
    return QLatin1Char('.') + suffix;
}

QByteArray GuessMime(const QString& fileName) {
    // MatchExtension goes by the name alone, so the file's content is not read.
    return QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toLatin1();
}

}  // namespace

CUrlFetcher::CUrlFetcher(QObject* parent) : QObject(parent) {}

CUrlFetcher::~CUrlFetcher() {
    AbortAll();
}

bool CUrlFetcher::Fetch(const QByteArray& url) {
    const QUrl address(QString::fromUtf8(url));
    const Scheme scheme = address.isValid() ? SchemeOf(address) : Scheme::Unsupported;
    if (scheme == Scheme::Unsupported) {
        // The signal goes out before Fetch returns, so a directly connected receiver runs inside
        // this call.
        emit failed(url, QStringLiteral("only http, https and file URLs are fetched"));
        return false;
    }
    if (!PrepareDirectory()) {
        emit failed(url, QStringLiteral("no temporary directory for downloads"));
        return false;
    }
    if (scheme == Scheme::Network)
        StartNetwork(url, address);
    else
        StartCopy(url, address.toLocalFile());
    // True means the URL was accepted, not that a file will come: CreateTarget may already have
    // emitted failed.
    return true;
}

int CUrlFetcher::PendingCount() const {
    return static_cast<int>(m_replies.size() + m_copies.size());
}

void CUrlFetcher::MarkDelivered(const QString& path) {
    // Marking the same path twice must not delete the file that is to be kept.
    if (!m_keptFile.isEmpty() && m_keptFile != path) QFile::remove(m_keptFile);
    m_keptFile = path;
}

void CUrlFetcher::AbortAll() {
    auto replies = std::move(m_replies);
    m_replies.clear();
    for (auto& [reply, download] : replies) {
        // abort() emits finished, so the connections go first; otherwise OnFinished would run
        // inside this loop.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        download.file->remove();
    }
    auto copies = std::move(m_copies);
    m_copies.clear();
    // Timers already set for these copies may still fire; FinishCopy then finds no entry and
    // returns.
    for (auto& [id, download] : copies) download.file->remove();
}

bool CUrlFetcher::PrepareDirectory() {
    // The directory is made on the first fetch and only once: a failed attempt leaves an invalid
    // object here, so later calls answer false without trying again.
    if (m_directory) return m_directory->isValid();
    m_directory = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(kDirectoryTemplate));
    return m_directory->isValid();
}

std::unique_ptr<QFile> CUrlFetcher::CreateTarget(const QByteArray& url, const QString& fileName) {
    QTemporaryFile temporary(m_directory->filePath(kFileTemplate + SafeSuffix(fileName)));
    // The temporary file only picks a free name; with automatic removal on, its destructor would
    // delete the file at the end of this method.
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        emit failed(url, QStringLiteral("cannot create a file for the download"));
        return nullptr;
    }
    auto file = std::make_unique<QFile>(temporary.fileName());
    temporary.close();
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file->remove();
        emit failed(url, QStringLiteral("cannot write the download file"));
        return nullptr;
    }
    return file;
}

void CUrlFetcher::StartNetwork(const QByteArray& url, const QUrl& address) {
    std::unique_ptr<QFile> file = CreateTarget(url, address.fileName());
    if (!file) return;
    QNetworkReply* reply = m_network.get(QNetworkRequest(address));
    // Both handlers look the download up by its reply, so the entry must be in the map before they
    // run.
    m_replies[reply] = Download{url, QString(), std::move(file)};
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { OnReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
}

// Copying runs from the event loop, as a network download would: the module's wait sees it arrive.
void CUrlFetcher::StartCopy(const QByteArray& url, const QString& source) {
    std::unique_ptr<QFile> file = CreateTarget(url, QFileInfo(source).fileName());
    if (!file) return;
    // Ids count up and are not reused, so a timer left over from an aborted copy cannot pick up a
    // newer one.
    const int id = m_nextCopyId++;
    m_copies[id] = Download{url, source, std::move(file)};
    QTimer::singleShot(0, this, [this, id] { FinishCopy(id); });
}

void CUrlFetcher::FinishCopy(int id) {
    auto found = m_copies.find(id);
    if (found == m_copies.end()) return;  // aborted meanwhile
    Download download = std::move(found->second);
    m_copies.erase(found);

    QFile source(download.source);
    // isFile rules out directories; missing, unreadable and non-regular sources all end in the
    // same message.
    const bool readable = QFileInfo(download.source).isFile() && source.open(QIODevice::ReadOnly);
    bool written = readable;
    while (written && !source.atEnd()) written = download.file->write(source.read(kCopyChunk)) >= 0;
    // Closing flushes QFile's buffer, so it has to come before the receiver is given the path.
    download.file->close();
    if (!written) {
        download.file->remove();
        emit failed(download.url, readable ? QStringLiteral("cannot copy the file")
                                           : QStringLiteral("no such file: %1").arg(download.source));
        return;
    }
    emit downloaded(download.url, GuessMime(download.source), download.file->fileName());
}

void CUrlFetcher::OnReadyRead(QNetworkReply* reply) {
    auto found = m_replies.find(reply);
    if (found != m_replies.end()) found->second.file->write(reply->readAll());
}

void CUrlFetcher::OnFinished(QNetworkReply* reply) {
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    auto found = m_replies.find(reply);
    if (found == m_replies.end()) return;
    Download download = std::move(found->second);
    m_replies.erase(found);

    const QString error = ReplyError(reply);
    // Bytes that arrived since the last readyRead are still in the reply.
    if (error.isEmpty()) download.file->write(reply->readAll());
    download.file->close();
    if (!error.isEmpty()) {
        // Part of a body may already have been written by OnReadyRead, so a failed download has a
        // file to remove.
        download.file->remove();
        emit failed(download.url, error);
        return;
    }
    QByteArray mime = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // "Text/HTML; charset=utf-8" becomes "text/html".
    const qsizetype parameters = mime.indexOf(';');
    if (parameters >= 0) mime.truncate(parameters);
    mime = mime.trimmed().toLower();
    if (mime.isEmpty()) mime = GuessMime(reply->url().fileName());
    if (mime.isEmpty()) mime = kFallbackMime;
    emit downloaded(download.url, mime, download.file->fileName());
}

QString CUrlFetcher::ReplyError(QNetworkReply* reply) {
    if (reply->error() != QNetworkReply::NoError) return reply->errorString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    // A reply without a status attribute passes, and so does 204; a 304 that Qt does not count as
    // an error gives "HTTP status 304".
    if (status.isValid() && (code < kHttpSuccessFirst || code > kHttpSuccessLast))
        return QStringLiteral("HTTP status %1").arg(code);
    return QString();
}
