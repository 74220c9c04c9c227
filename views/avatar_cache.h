#pragma once
// The avatar cache: turns a picture's URL text into a decoded bitmap with its palette. Decoded
// pictures are kept in a short list in memory; with the disk cache on, downloaded files are also
// copied into the cache directory and recorded in its index, and a later session reads them
// back from disk instead of downloading them once more.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/palette.h"
#include "res/resource_ids.h"

class CGifReader;

struct ChatState;

/// Image types by the end of a file's name.
enum : int { IMAGE_UNKNOWN = 0, IMAGE_GIF = 1, IMAGE_JPEG = 2, IMAGE_BMP = 3 };

/// The key of the default picture, and the file field of an index record whose download has not
/// been stored yet.
inline constexpr char AVATAR_DEFAULT_KEY[] = "$$@#DFLT.IMG";
/// The index file in the cache directory.
inline constexpr char AVATAR_INDEX_NAME[] = "VESK.IDX";
/// The default picture: bitmap resource 192, 32 by 32.
inline constexpr unsigned AVATAR_DEFAULT_BITMAP_ID = IDB_DEFAULT_AVATAR;

/// One record of the index file: 172 bytes, no header, no trailer.
inline constexpr std::size_t INDEX_KEY_SIZE = 150;
inline constexpr std::size_t INDEX_FILE_SIZE = 18;
inline constexpr std::size_t INDEX_TIME_OFFSET = INDEX_KEY_SIZE + INDEX_FILE_SIZE;
inline constexpr std::size_t INDEX_RECORD_SIZE = INDEX_TIME_OFFSET + 4;
/// The longest name a stored copy gets, without its directory.
inline constexpr std::size_t CACHE_FILE_NAME_CHARS = 12;

/// The memory entries' key field: at most 151 characters of the URL text.
inline constexpr std::size_t AVATAR_MEMORY_KEY_SIZE = 152;
/// The cache directory and the last download name: at most 499 characters.
inline constexpr std::size_t AVATAR_PATH_SIZE = 500;
/// The bounds of the "Max Cache" setting, and its default.
inline constexpr int MAX_CACHE_LOWEST = 1;
inline constexpr int MAX_CACHE_HIGHEST = 100;
inline constexpr int MAX_CACHE_DEFAULT = 15;

/// One index record as read from or written to the file.
struct AvatarIndexRecord {
    char key[INDEX_KEY_SIZE] = {};
    char file[INDEX_FILE_SIZE] = {};
    std::int32_t time = 0;

    /// The 172 bytes of the record: each text NUL-terminated and padded with zero bytes, the time
    /// little-endian.
    void Encode(unsigned char* bytes) const;
    /// Reads 172 bytes; a text without its NUL is cut to leave room for one.
    static AvatarIndexRecord Decode(const unsigned char* bytes);
};

class CAvatarCache {
public:
    /// A picture kept in memory.
    struct Entry {
        char key[AVATAR_MEMORY_KEY_SIZE] = {};
        /// The decoded picture (NULL when the file did not decode); owned by the entry.
        HBITMAP bitmap = nullptr;
        /// The picture's logical palette, taken with std::malloc; owned by the entry.
        LOGPALETTE* palette = nullptr;
        /// Seconds since 1970 when the entry was added or last found.
        std::int64_t lastUse = 0;
    };

    explicit CAvatarCache(ChatState* state);
    ~CAvatarCache();
    CAvatarCache(const CAvatarCache&) = delete;
    CAvatarCache& operator=(const CAvatarCache&) = delete;

    /// The cache directory (without a final separator) and the disk budget in bytes.
    void SetCacheDir(const char* directory, int budget);
    /// Loads the default picture, measures the disk use and reads "Max Cache".
    void LoadSettings();
    /// Frees the default picture and every entry.
    void ReleaseAll();
    /// The picture of the key (its URL text), or NULL. A picture the cache keeps, and the default
    /// picture, stay the cache's; with noKeep a picture just downloaded is the caller's. A palette
    /// object given receives a new palette of the picture, which the caller owns.
    HBITMAP GetImage(const char* key, int noDefault, int mayDownload, int timeoutSeconds, int noKeep,
                     CPalette* palette);
    /// A finished download of the key with the disk cache on: copies the file into the cache
    /// directory and names it in the key's records. 1 when a record was updated.
    int StoreDownload(const char* path, const char* key);
    /// The local file of the latest delivery without the disk cache (at most 499 characters), and
    /// the URL it was delivered for.
    void SetLastDownload(const char* path, const char* url = nullptr);
    const char* LastDownload() const { return m_lastDownload; }

    /// The type of a file by the end of its name, letter case ignored.
    static int GetImageType(const char* name);
    /// Sums the sizes of the "*.GIF" files of the cache directory.
    std::uint64_t MeasureDiskUse() const;
    /// Whether a file field names a copy this cache makes: "QOV", one to four hexadecimal digits,
    /// and ".GIF" or nothing.
    static bool IsCacheFileName(const char* name);

    const char* CacheDir() const { return m_cacheDir; }
    long long DiskLimit() const { return m_diskLimit; }
    std::uint64_t DiskUse() const { return m_diskUse; }
    HBITMAP DefaultPicture() const { return static_cast<HBITMAP>(m_defaultPicture.GetSafeHandle()); }
    const std::vector<std::unique_ptr<Entry>>& Entries() const { return m_entries; }

private:
    /// The index file, open and locked for this process alone; closed when it goes.
    class IndexFile;

    HBITMAP GetImageFromMemory(const char* key, int noDefault, int mayDownload, int timeoutSeconds,
                               int noKeep, CPalette* palette);
    HBITMAP GetImageFromDisk(const char* key, int noDefault, int mayDownload, int timeoutSeconds, int noKeep,
                             CPalette* palette);
    /// The picture when nothing can be had: NULL with noDefault, else the default picture.
    HBITMAP NoPicture(int noDefault);
    /// A memory hit: its bitmap (which may be NULL) in *bitmap; false when the key is not kept.
    bool FindInMemory(const char* key, CPalette* palette, HBITMAP* bitmap);
    /// Asks the chat window for the download; false when it did not come or the cache went away
    /// meanwhile (then *gone is set and nothing of the cache may be touched).
    bool Download(const char* key, int timeoutSeconds, bool* gone);
    /// Decodes the file at path into a reader; the palette object receives its palette.
    std::unique_ptr<CGifReader> Decode(const char* path, CPalette* palette);
    /// Decodes the file a record names in the cache directory; no reader for a name the cache does
    /// not make.
    std::unique_ptr<CGifReader> DecodeCacheFile(const char* fileField, CPalette* palette);
    /// Keeps the reader's picture under the key, taking over its bitmap and palette data.
    HBITMAP Keep(const char* key, CGifReader* reader);
    void EvictOne();
    void TrimDisk();
    /// Writes the new file field into every record of the key; false when the index could not be
    /// opened.
    bool RenameRecords(const char* key, const char* fileField, int* updated);
    /// Makes the empty temporary file "QOV...TMP" in the cache directory; false when it fails.
    bool MakeCacheTempName(char* tempName, std::size_t size) const;
    std::string IndexPath() const;

    char m_cacheDir[AVATAR_PATH_SIZE] = {};
    std::vector<std::unique_ptr<Entry>> m_entries;
    CBitmap m_defaultPicture;
    ChatState* m_state = nullptr;
    std::uint64_t m_diskUse = 0;
    long long m_diskLimit = 0;
    char m_lastDownload[AVATAR_PATH_SIZE] = {};
    /// The URL of the latest delivery: any delivery ends a download wait, and only the key's own
    /// file may become its picture.
    std::string m_lastDownloadUrl;
    /// Expires with the cache: a download wait may see the chat window, and the cache with it,
    /// destroyed.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
