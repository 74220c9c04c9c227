#pragma once
// The avatar cache. For now it only keeps its directory and disk limit; the pictures, the index
// file and the downloads come with the full cache.

#include <string>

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

    const std::string& CacheDir() const { return m_cacheDir; }
    int DiskLimit() const { return m_diskLimit; }

private:
    std::string m_cacheDir;
    int m_diskLimit = 0;
};
