#pragma once
// A chat window whose browser fetches pictures with the host's own fetcher from a small HTTP server
// on loopback, and hands each finished download to the window as the module's stream function does.

#include <QFile>
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/url_fetcher.h"
#include "shell/chat_state.h"
#include "tests/host/loopback_http_server.h"
#include "tests/shell/chat_connection_fixture.h"
#include "views/avatar_cache.h"

namespace chat_dlg_test {

/// The fixture's browser, reached from the plain function the browser table holds.
inline CUrlFetcher* g_pictureFetcher = nullptr;

inline NPError FetchPicture(NPP, const char* url, const char* target) {
    g_urlRequests.push_back(UrlRequest{url, target != nullptr, target != nullptr ? target : ""});
    if (target != nullptr || g_pictureFetcher == nullptr) return NPERR_NO_ERROR;
    return g_pictureFetcher->Fetch(QByteArray(url)) ? NPERR_NO_ERROR : NPERR_GENERIC_ERROR;
}

/// The bytes of a file, or empty.
inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A GIF fixture of the image tests.
inline QByteArray GifFixture(const char* name) {
    return FileBytes(QStringLiteral(ZELTO_SOURCE_DIR "/tests/image/fixtures/") + QString::fromLatin1(name));
}

/// A bitmap's size, (0, 0) for none.
inline CSize BitmapSize(HBITMAP bitmap) {
    CBitmap* picture = CBitmap::FromHandle(bitmap);
    if (picture == nullptr) return CSize(0, 0);
    BITMAP info;
    picture->GetBitmap(&info);
    return CSize(info.bmWidth, std::abs(static_cast<int>(info.bmHeight)));
}

class PictureWindowTest : public ChatConnectionTest {
protected:
    /// Long enough for any download on loopback; a test never waits for it to pass.
    static constexpr int kDownloadSeconds = 30;

    void SetUp() override {
        ChatConnectionTest::SetUp();
        browser.geturl = FetchPicture;
        g_pictureFetcher = &fetcher;
        QObject::connect(&fetcher, &CUrlFetcher::downloaded,
                         [this](const QByteArray& url, const QByteArray&, const QString& path) {
                             if (dlg() == nullptr) return;
                             const QByteArray local = QFile::encodeName(path);
                             dlg()->StoreDownloadedFile(local.constData(), url.constData());
                             fetcher.MarkDelivered(path);
                         });
    }
    void TearDown() override {
        ChatConnectionTest::TearDown();
        fetcher.AbortAll();
        g_pictureFetcher = nullptr;
    }

    /// Opens the window in the given cache mode.
    void OpenWindowWithCache(bool diskCache) {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
        state = GetChatState();
        state->m_useDiskCache = diskCache ? 1 : 0;
        cache = dlg()->m_avatarCache;
        ASSERT_NE(cache, nullptr);
    }

    /// The URL text of a path on the loopback server.
    std::string Url(const std::string& path) const { return (http.BaseUrl() + path.c_str()).toStdString(); }
    void Serve(const std::string& path, const QByteArray& body) {
        http.Serve(QString::fromStdString(path), "image/gif", body);
    }
    int HttpRequests() const { return static_cast<int>(http.Requests().size()); }

    std::string CacheDir() const { return cache->CacheDir(); }
    std::string IndexPath() const { return CacheDir() + "/" + AVATAR_INDEX_NAME; }
    QByteArray IndexBytes() const { return FileBytes(QString::fromStdString(IndexPath())); }

    /// The index file's records.
    std::vector<AvatarIndexRecord> IndexRecords() const {
        const QByteArray bytes = IndexBytes();
        std::vector<AvatarIndexRecord> records;
        for (qsizetype at = 0; at + static_cast<qsizetype>(INDEX_RECORD_SIZE) <= bytes.size();
             at += INDEX_RECORD_SIZE)
            records.push_back(
                AvatarIndexRecord::Decode(reinterpret_cast<const unsigned char*>(bytes.constData() + at)));
        return records;
    }

    LoopbackHttpServer http;
    CUrlFetcher fetcher;
    ChatState* state = nullptr;
    CAvatarCache* cache = nullptr;
};

}  // namespace chat_dlg_test
