#include "views/avatar_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/app/bounded_copy.h"
#include "platform/app/clock.h"
#include "platform/app/file_system.h"
#include "platform/app/win_app.h"
#include "platform/wnd/sleep.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"
#include "shell/settings_names.h"
#include "views/gif_reader.h"

namespace {

// The budget never goes below this, and 90 per cent of it is used.
constexpr int kMinimumBudget = 200000;
constexpr int kPercentUsed = 90;
constexpr int kPercent = 100;

constexpr char kMaxCacheEntry[] = "Max Cache";
constexpr char kGifPattern[] = "*.GIF";
constexpr char kTempPrefix[] = "QOV";
constexpr char kTempSuffix[] = ".TMP";
constexpr char kGifSuffix[] = ".GIF";
constexpr std::size_t kMostHexDigits = 4;
constexpr int kIndexFileMode = 0644;
/// Between two tries of a locked index file, in milliseconds; and the most tries, should the clock
/// stand still.
constexpr DWORD kRetryPauseMs = 1;
constexpr int kMostTries = 2000;
constexpr int kBitsPerByte = 8;
/// Temporary names tried before a download is given up as not storable.
constexpr int kMostNameAttempts = 64;

std::int64_t CurrentSeconds() {
    return static_cast<std::int64_t>(GetClockTime());
}

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Compares the first `limit` characters of both texts, ASCII letters folded.
bool SameKey(const char* a, const char* b, std::size_t limit) {
    for (std::size_t i = 0; i < limit; ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

bool EndsWithNoCase(const char* text, const char* suffix) {
    const std::size_t length = std::strlen(text);
    const std::size_t suffixLength = std::strlen(suffix);
    if (suffixLength > length) return false;
    return SameKey(text + length - suffixLength, suffix, suffixLength);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

/// The key as the index holds it: cut to the record's key field.
std::string IndexKey(const char* key) {
    return std::string(key, strnlen(key, INDEX_KEY_SIZE - 1));
}

bool ReadWhole(int fd, unsigned char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteWhole(int fd, const unsigned char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

// ---- index records ----

void AvatarIndexRecord::Encode(unsigned char* bytes) const {
    std::memset(bytes, 0, INDEX_RECORD_SIZE);
    std::memcpy(bytes, key, strnlen(key, INDEX_KEY_SIZE - 1));
    std::memcpy(bytes + INDEX_KEY_SIZE, file, strnlen(file, INDEX_FILE_SIZE - 1));
    const auto value = static_cast<std::uint32_t>(time);
    for (std::size_t i = 0; i < sizeof value; ++i)
        bytes[INDEX_TIME_OFFSET + i] = static_cast<unsigned char>(value >> (kBitsPerByte * i));
}

AvatarIndexRecord AvatarIndexRecord::Decode(const unsigned char* bytes) {
    AvatarIndexRecord record;
    std::memcpy(record.key, bytes, INDEX_KEY_SIZE - 1);
    std::memcpy(record.file, bytes + INDEX_KEY_SIZE, INDEX_FILE_SIZE - 1);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < sizeof value; ++i)
        value |= static_cast<std::uint32_t>(bytes[INDEX_TIME_OFFSET + i]) << (kBitsPerByte * i);
    record.time = static_cast<std::int32_t>(value);
    return record;
}

// ---- the index file ----

class CAvatarCache::IndexFile {
public:
    /// Opens (creating, never truncating) and locks the file; a lock held elsewhere is tried again
    /// until the clock's seconds count moves on.
    explicit IndexFile(const std::string& path) {
        if (path.empty()) return;
        const std::int64_t start = CurrentSeconds();
        for (int tries = 0; tries < kMostTries; ++tries) {
            m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kIndexFileMode);
            // a file that cannot be opened at all (no directory, no right) will not open by waiting
            if (m_fd < 0 && errno != EINTR) return;
            if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
            Close();
            if (CurrentSeconds() != start) return;
            Sleep(kRetryPauseMs);
        }
    }
    ~IndexFile() { Close(); }
    IndexFile(const IndexFile&) = delete;
    IndexFile& operator=(const IndexFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    /// Reads the whole records from the start in turn; a piece shorter than a record at the end is
    /// no record. `visit` gets each record and its offset and returns false to stop.
    template <typename Visit>
    void ForEach(Visit visit) {
        if (::lseek(m_fd, 0, SEEK_SET) != 0) return;
        unsigned char bytes[INDEX_RECORD_SIZE];
        for (off_t offset = 0; ReadWhole(m_fd, bytes, sizeof bytes); offset += INDEX_RECORD_SIZE) {
            if (!visit(AvatarIndexRecord::Decode(bytes), offset)) return;
        }
    }

    /// The first record of the key, letter case ignored.
    bool Find(const char* key, AvatarIndexRecord* found) {
        const std::string wanted = IndexKey(key);
        bool hit = false;
        ForEach([&](const AvatarIndexRecord& record, off_t) {
            hit = SameKey(record.key, wanted.c_str(), INDEX_KEY_SIZE);
            if (hit) *found = record;
            return !hit;
        });
        return hit;
    }

    /// Writes the record over the one at offset.
    bool WriteAt(off_t offset, const AvatarIndexRecord& record) {
        unsigned char bytes[INDEX_RECORD_SIZE];
        record.Encode(bytes);
        return ::lseek(m_fd, offset, SEEK_SET) == offset && WriteWhole(m_fd, bytes, sizeof bytes);
    }

    /// Appends after the last whole record: a damaged piece at the end is written over.
    bool Append(const AvatarIndexRecord& record) {
        const off_t size = ::lseek(m_fd, 0, SEEK_END);
        if (size < 0) return false;
        return WriteAt(size - size % static_cast<off_t>(INDEX_RECORD_SIZE), record);
    }

private:
    void Close() {
        if (m_fd >= 0) ::close(m_fd);  // closing lets the lock go
        m_fd = -1;
    }

    int m_fd = -1;
};

// ---- construction and settings ----

CAvatarCache::CAvatarCache(ChatState* state) : m_state(state) {}

CAvatarCache::~CAvatarCache() {
    ReleaseAll();
}

void CAvatarCache::SetCacheDir(const char* directory, int budget) {
    // a directory cut short would be another directory: one that does not fit is no directory
    const char* text = directory != nullptr ? directory : "";
    CopyBounded(m_cacheDir, sizeof m_cacheDir, std::strlen(text) < sizeof m_cacheDir ? text : "");
    m_diskLimit = static_cast<long long>(std::max(budget, kMinimumBudget) / kPercent) * kPercentUsed;
}

void CAvatarCache::LoadSettings() {
    m_defaultPicture.DeleteObject();
    m_defaultPicture.LoadBitmap(AVATAR_DEFAULT_BITMAP_ID);
    m_diskUse = MeasureDiskUse();
    const int maxCache = AfxGetApp()->GetProfileInt(kMainSection, kMaxCacheEntry, MAX_CACHE_DEFAULT);
    if (m_state != nullptr) m_state->m_maxCache = std::clamp(maxCache, MAX_CACHE_LOWEST, MAX_CACHE_HIGHEST);
}

void CAvatarCache::ReleaseAll() {
    m_defaultPicture.DeleteObject();
    for (std::unique_ptr<Entry>& entry : m_entries) {
        if (entry->bitmap != nullptr) ::DeleteObject(entry->bitmap);
        std::free(entry->palette);
    }
    m_entries.clear();
}

void CAvatarCache::SetLastDownload(const char* path, const char* url) {
    CopyBounded(m_lastDownload, sizeof m_lastDownload, path);
    m_lastDownloadUrl = url != nullptr ? url : "";
}

int CAvatarCache::GetImageType(const char* name) {
    if (name == nullptr) return IMAGE_UNKNOWN;
    if (EndsWithNoCase(name, ".gif")) return IMAGE_GIF;
    if (EndsWithNoCase(name, ".jpeg") || EndsWithNoCase(name, ".jpg")) return IMAGE_JPEG;
    if (EndsWithNoCase(name, ".bmp")) return IMAGE_BMP;
    return IMAGE_UNKNOWN;
}

bool CAvatarCache::IsCacheFileName(const char* name) {
    const std::size_t prefixLength = std::strlen(kTempPrefix);
    if (std::strncmp(name, kTempPrefix, prefixLength) != 0) return false;
    std::size_t digits = 0;
    while (IsHexDigit(name[prefixLength + digits])) ++digits;
    if (digits == 0 || digits > kMostHexDigits) return false;
    const char* rest = name + prefixLength + digits;
    return *rest == '\0' || std::strcmp(rest, kGifSuffix) == 0;
}

std::uint64_t CAvatarCache::MeasureDiskUse() const {
    std::uint64_t total = 0;
    if (m_cacheDir[0] == '\0') return 0;
    for (const FoundFile& file : FindFiles(m_cacheDir, kGifPattern)) {
        if (!file.isDirectory) total += file.size;
    }
    return total;
}

std::string CAvatarCache::IndexPath() const {
    if (m_cacheDir[0] == '\0') return std::string();
    return std::string(m_cacheDir) + "/" + AVATAR_INDEX_NAME;
}

// ---- looking up ----

HBITMAP CAvatarCache::GetImage(const char* key, int noDefault, int mayDownload, int timeoutSeconds,
                               int noKeep, CPalette* palette) {
    if (key == nullptr) return NoPicture(noDefault);
    if (m_state != nullptr && m_state->m_useDiskCache)
        return GetImageFromDisk(key, noDefault, mayDownload, timeoutSeconds, noKeep, palette);
    return GetImageFromMemory(key, noDefault, mayDownload, timeoutSeconds, noKeep, palette);
}

HBITMAP CAvatarCache::NoPicture(int noDefault) {
    return noDefault ? nullptr : DefaultPicture();
}

bool CAvatarCache::FindInMemory(const char* key, CPalette* palette, HBITMAP* bitmap) {
    for (std::unique_ptr<Entry>& entry : m_entries) {
        if (!SameKey(entry->key, key, AVATAR_MEMORY_KEY_SIZE - 1)) continue;
        entry->lastUse = CurrentSeconds();
        if (palette != nullptr && entry->palette != nullptr) palette->CreatePalette(entry->palette);
        *bitmap = entry->bitmap;
        return true;
    }
    return false;
}

bool CAvatarCache::Download(const char* key, int timeoutSeconds, bool* gone) {
    *gone = false;
    CChatDlg* chat = m_state != nullptr ? m_state->m_chatDlg : nullptr;
    if (chat == nullptr) return false;
    const std::weak_ptr<int> alive = m_lifetime;
    const int arrived = chat->FetchUrl(key, 1, timeoutSeconds);
    *gone = alive.expired();
    return arrived != 0 && !*gone;
}

HBITMAP CAvatarCache::GetImageFromMemory(const char* key, int noDefault, int mayDownload, int timeoutSeconds,
                                         int noKeep, CPalette* palette) {
    if (SameKey(key, AVATAR_DEFAULT_KEY, sizeof AVATAR_DEFAULT_KEY)) return DefaultPicture();
    HBITMAP bitmap = nullptr;
    if (FindInMemory(key, palette, &bitmap)) return bitmap;
    if (!mayDownload) return NoPicture(noDefault);
    bool gone = false;
    if (!Download(key, timeoutSeconds, &gone)) return gone ? nullptr : NoPicture(noDefault);
    // another picture's delivery ended the wait: it is not this key's picture, and nothing is kept,
    // so that the next request asks again
    if (!SameKey(m_lastDownloadUrl.c_str(), key, std::string::npos)) return NoPicture(noDefault);

    std::unique_ptr<CGifReader> reader = Decode(m_lastDownload, palette);
    if (noKeep) return reader->GetBitmap();
    return Keep(key, reader.get());
}

HBITMAP CAvatarCache::GetImageFromDisk(const char* key, int noDefault, int mayDownload, int timeoutSeconds,
                                       int noKeep, CPalette* palette) {
    if (SameKey(key, AVATAR_DEFAULT_KEY, sizeof AVATAR_DEFAULT_KEY)) return DefaultPicture();
    HBITMAP bitmap = nullptr;
    if (FindInMemory(key, palette, &bitmap)) return bitmap;
    {
        IndexFile index(IndexPath());
        if (!index.IsOpen()) return nullptr;
        AvatarIndexRecord record;
        if (index.Find(key, &record)) {
            if (SameKey(record.file, AVATAR_DEFAULT_KEY, sizeof AVATAR_DEFAULT_KEY))
                return NoPicture(noDefault);
            // a stored copy is always kept, so that it is decoded from disk only once
            std::unique_ptr<CGifReader> reader = DecodeCacheFile(record.file, palette);
            return Keep(key, reader.get());
        }
        if (m_diskUse >= static_cast<std::uint64_t>(m_diskLimit)) TrimDisk();
        AvatarIndexRecord placeholder;
        CopyBounded(placeholder.key, sizeof placeholder.key, key);
        CopyBounded(placeholder.file, sizeof placeholder.file, AVATAR_DEFAULT_KEY);
        placeholder.time = static_cast<std::int32_t>(CurrentSeconds());
        index.Append(placeholder);
    }  // closed before the wait, so that the delivery can store itself
    if (!mayDownload) return NoPicture(noDefault);
    bool gone = false;
    if (!Download(key, timeoutSeconds, &gone)) return gone ? nullptr : NoPicture(noDefault);

    IndexFile index(IndexPath());
    if (!index.IsOpen()) return nullptr;
    AvatarIndexRecord record;
    std::unique_ptr<CGifReader> reader =
        DecodeCacheFile(index.Find(key, &record) ? record.file : "", palette);
    if (noKeep) return reader->GetBitmap();
    return Keep(key, reader.get());
}

// ---- decoding and keeping ----

std::unique_ptr<CGifReader> CAvatarCache::Decode(const char* path, CPalette* palette) {
    auto reader = std::make_unique<CGifReader>(path, nullptr);
    if (palette != nullptr && reader->GetPalette() != nullptr) palette->CreatePalette(reader->GetPalette());
    return reader;
}

std::unique_ptr<CGifReader> CAvatarCache::DecodeCacheFile(const char* fileField, CPalette* palette) {
    // only copies this cache made are read: a damaged or foreign index names no other file
    if (!IsCacheFileName(fileField)) return Decode("", palette);
    const std::string path = std::string(m_cacheDir) + "/" + fileField;
    return Decode(path.c_str(), palette);
}

HBITMAP CAvatarCache::Keep(const char* key, CGifReader* reader) {
    const int most = m_state != nullptr ? m_state->m_maxCache : MAX_CACHE_LOWEST;
    if (static_cast<int>(m_entries.size()) > most) EvictOne();
    auto entry = std::make_unique<Entry>();
    CopyBounded(entry->key, sizeof entry->key, key);
    entry->bitmap = reader->GetBitmap();
    entry->palette = reader->GetPalette();
    entry->lastUse = CurrentSeconds();
    reader->m_ownsPalette = FALSE;
    HBITMAP bitmap = entry->bitmap;
    m_entries.push_back(std::move(entry));
    return bitmap;
}

// The least recently used entry goes; of equal times the one added first.
void CAvatarCache::EvictOne() {
    if (m_entries.empty()) return;
    auto victim = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->lastUse < (*victim)->lastUse) victim = it;
    }
    if ((*victim)->bitmap != nullptr) ::DeleteObject((*victim)->bitmap);
    std::free((*victim)->palette);
    m_entries.erase(victim);
}

// The disk budget is measured but not enforced: stored copies stay until someone removes them.
void CAvatarCache::TrimDisk() {}

// ---- storing a download ----

bool CAvatarCache::MakeCacheTempName(char* tempName, std::size_t size) const {
    if (m_cacheDir[0] == '\0') return false;
    // A number whose ".TMP" is gone may come back, while its copy stays: a name is taken only when
    // no copy of that number exists, or a new download would replace another key's picture. The
    // names passed over stay reserved until one is found.
    std::vector<std::string> passedOver;
    bool found = false;
    for (int attempt = 0; attempt < kMostNameAttempts && !found; ++attempt) {
        char name[MAX_PATH];
        if (GetTempFileName(m_cacheDir, kTempPrefix, 0, name) == 0) break;
        const std::string bare(name, std::strlen(name) - std::strlen(kTempSuffix));
        const std::string gif = bare + kGifSuffix;
        if (GetFileAttributes(bare.c_str()) != INVALID_FILE_ATTRIBUTES ||
            GetFileAttributes(gif.c_str()) != INVALID_FILE_ATTRIBUTES || std::strlen(name) >= size) {
            passedOver.emplace_back(name);
            continue;
        }
        CopyBounded(tempName, size, name);
        found = true;
    }
    for (const std::string& name : passedOver) DeleteFile(name.c_str());
    return found;
}

bool CAvatarCache::RenameRecords(const char* key, const char* fileField, int* updated) {
    IndexFile index(IndexPath());
    if (!index.IsOpen()) return false;
    const std::string wanted = IndexKey(key);
    std::vector<std::pair<off_t, AvatarIndexRecord>> matches;
    index.ForEach([&](const AvatarIndexRecord& record, off_t offset) {
        if (SameKey(record.key, wanted.c_str(), INDEX_KEY_SIZE)) matches.emplace_back(offset, record);
        return true;
    });
    for (auto& [offset, record] : matches) {
        CopyBounded(record.file, sizeof record.file, fileField);
        if (index.WriteAt(offset, record)) *updated = 1;
    }
    return true;
}

int CAvatarCache::StoreDownload(const char* path, const char* key) {
    if (path == nullptr || key == nullptr) return 0;
    char tempName[AVATAR_PATH_SIZE + CACHE_FILE_NAME_CHARS];
    if (!MakeCacheTempName(tempName, sizeof tempName)) return 0;

    // the copy's name: the temporary one without ".TMP", ".GIF" for a GIF
    std::string copyName(tempName, std::strlen(tempName) - std::strlen(kTempSuffix));
    if (GetImageType(path) == IMAGE_GIF) copyName += kGifSuffix;
    const int copied = CopyFile(path, copyName.c_str(), FALSE);
    const std::size_t slash = copyName.rfind('/');
    const std::string fileField = copyName.substr(slash + 1, CACHE_FILE_NAME_CHARS);

    int updated = 0;
    if (copied) {
        const std::int64_t start = CurrentSeconds();
        for (int tries = 0; tries < kMostTries && !updated; ++tries) {
            RenameRecords(key, fileField.c_str(), &updated);
            if (updated || CurrentSeconds() != start) break;
            Sleep(kRetryPauseMs);
        }
    }
    DeleteFile(tempName);
    return updated;
}
