/*
 * Keeps a cache directory, a disk limit derived from the budget and the last download path; the
 * picture calls are placeholders that do nothing or return empty results.
 */
#include "views/avatar_cache.h"

#include <algorithm>

#include "views/bounded_text.h"

namespace {
// The budget never goes below this, and 90 per cent of it is used.
constexpr int kMinimumBudget = 200000;
constexpr int kPercentUsed = 90;
constexpr int kPercent = 100;
}  // namespace

CAvatarCache::CAvatarCache(ChatState*) {}

CAvatarCache::~CAvatarCache() = default;

void CAvatarCache::SetCacheDir(const char* directory, int budget) {
    m_cacheDir = directory;
    // The division comes first, so a budget is cut to whole hundreds: 250050 gives 2500 * 90 =
    // 225000. Anything below 200000 gives 180000.
    m_diskLimit = std::max(budget, kMinimumBudget) / kPercent * kPercentUsed;
}

void CAvatarCache::LoadSettings() {}

void CAvatarCache::ReleaseAll() {}

HBITMAP CAvatarCache::GetImage(const char*, int, int, int, int, CPalette*) {
    return nullptr;
}

int CAvatarCache::StoreDownload(const char*, const char*) {
    return 0;
}

void CAvatarCache::SetLastDownload(const char* path) {
    CopyBounded(m_lastDownload, sizeof(m_lastDownload), path);
}
