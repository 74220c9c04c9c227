#pragma once
// The avatar cache. For now it only keeps its directory and disk limit; the pictures, the index
// file and the downloads come with the full cache.

#include <string>

#include "platform/gdi/gdi_object.h"

class CPalette;

struct ChatState;

class CAvatarCache {
public:
    explicit CAvatarCache(ChatState* state);
    ~CAvatarCache();
    CAvatarCache(const CAvatarCache&) = delete;
    CAvatarCache& operator=(const CAvatarCache&) = delete;

    /// The cache directory and the disk budget in bytes.
    void SetCacheDir(const char* directory, int budget);
    /// Reads the cache's settings and measures the disk use.
    void LoadSettings();
    /// Frees every picture held.
    void ReleaseAll();
    /// The picture of the key (its URL text), or NULL; for now never a picture.
    HBITMAP GetImage(const char* key, int noDefault, int mayDownload, int timeoutSeconds, int noKeep,
                     CPalette* palette);
    /// A finished download of the key with the disk cache on: 1 when a record was updated.
    int StoreDownload(const char* path, const char* key);
    /// The local file of the latest delivery without the disk cache (at most 499 characters).
    void SetLastDownload(const char* path);
    const char* LastDownload() const { return m_lastDownload; }

    const std::string& CacheDir() const { return m_cacheDir; }
    int DiskLimit() const { return m_diskLimit; }

private:
    std::string m_cacheDir;
    int m_diskLimit = 0;
    char m_lastDownload[500] = {};
};
