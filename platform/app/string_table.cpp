#include "platform/app/string_table.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

/// The registered texts by number. A function-local table, because modules register their strings
/// from static initialisers whose order is not known.
std::map<UINT, std::string>& StringTable() {
    static std::map<UINT, std::string> table;
    return table;
}

}  // namespace

void RegisterStringTable(const StringEntry* entries, std::size_t count) {
    if (!entries) return;
    for (std::size_t i = 0; i < count; ++i)
        StringTable()[entries[i].id] = entries[i].text ? entries[i].text : "";
}

int LoadString(HINSTANCE /*instance*/, UINT id, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    buffer[0] = '\0';
    auto found = StringTable().find(id);
    if (found == StringTable().end()) return 0;
    std::size_t length = std::min(found->second.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(buffer, found->second.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

std::string LoadStringText(UINT id) {
    auto found = StringTable().find(id);
    return found == StringTable().end() ? std::string() : found->second;
}
