#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <memory>

class QFile;
class QNetworkReply;

/// Fetches URLs the module asks for without a target (http and https over the network, file:// by
/// copying) into files of a private temporary directory, without blocking the event loop, and
/// reports each finished download. Every delivered file stays until the next delivery or the end
/// of the fetcher, because the module may read it after its download wait has ended.
class CUrlFetcher : public QObject {
    Q_OBJECT

public:
    explicit CUrlFetcher(QObject* parent = nullptr);
    ~CUrlFetcher() override;

    /// Starts a download of the URL text; false when the URL cannot be fetched at all (bad
    /// scheme, no directory for the files).
    bool Fetch(const QByteArray& url);

    /// Number of downloads not finished yet.
    int PendingCount() const;

    /// The module has had the file: it is kept and the one delivered before it is removed.
    void MarkDelivered(const QString& path);

    /// Drops every download in progress; nothing more is reported.
    void AbortAll();

signals:
    /// A download finished: url is the requested text unchanged, mime the reply's type.
    void downloaded(const QByteArray& url, const QByteArray& mime, const QString& path);
    /// A download failed and delivers nothing.
    void failed(const QByteArray& url, const QString& reason);

private:
    struct Download {
        QByteArray url;
        QString source;  // file:// only: the local file to copy
        std::unique_ptr<QFile> file;
    };

    bool PrepareDirectory();
    std::unique_ptr<QFile> CreateTarget(const QByteArray& url, const QString& fileName);
    void StartNetwork(const QByteArray& url, const QUrl& address);
    void StartCopy(const QByteArray& url, const QString& source);
    void FinishCopy(int id);
    void OnReadyRead(QNetworkReply* reply);
    void OnFinished(QNetworkReply* reply);
    static QString ReplyError(QNetworkReply* reply);

    QNetworkAccessManager m_network;
    std::unique_ptr<QTemporaryDir> m_directory;
    std::map<QNetworkReply*, Download> m_replies;
    std::map<int, Download> m_copies;  // file:// downloads waiting for their turn in the event loop
    int m_nextCopyId = 0;
    QString m_keptFile;
};
