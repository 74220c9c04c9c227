/*
 * Keeps arrays of string pointers whose length is known only from the closing NULL, so an append
 * counts the entries first and then resizes the array by one slot. ptrAppendCopy builds on
 * ptrAppend, which grows the array through ptrMore.
 */
#include "protocol/string_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kAllocFailed[] = "    ptrAlloc: No more heap space\n";
const char kMoreFailed[] = "    ptrMore: No more heap space\n";

bool IsValidSize(int n) {
    return n >= 0 && n <= kMaxStringListEntries;
}

// the n entries and the NULL after them
std::size_t EntryCount(int n) {
    return static_cast<std::size_t>(n) + 1;
}

}  // namespace

char** ptrAlloc(int n) {
    char** list = IsValidSize(n) ? static_cast<char**>(std::calloc(EntryCount(n), sizeof(char*))) : nullptr;
    if (list == nullptr) {
        std::fputs(kAllocFailed, stderr);
        return nullptr;
    }
    return list;
}

char** ptrMore(char** list, int n) {
    // The result gets its own variable because a failed realloc leaves the old block allocated,
    // and the caller still holds it.
    char** resized =
        IsValidSize(n) ? static_cast<char**>(std::realloc(list, EntryCount(n) * sizeof(char*))) : nullptr;
    if (resized == nullptr) {
        std::fputs(kMoreFailed, stderr);
        return nullptr;
    }
    resized[n] = nullptr;
    return resized;
}

int ptrCount(char** list) {
    int count = 0;
    while (list[count] != nullptr) ++count;
    return count;
}

char** ptrAppend(char** list, char* string) {
    const int count = ptrCount(list);
    char** grown = ptrMore(list, count + 1);
    if (grown == nullptr) return nullptr;
    // This slot held the old NULL; ptrMore has already put the new one behind it. With two entries
    // the string goes to index 2 and the NULL to index 3.
    grown[count] = string;
    return grown;
}

char** ptrAppendCopy(char** list, const char* string) {
    // copy first: a failed copy must leave the array where it was
    const std::size_t size = std::strlen(string) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, string, size);
    char** grown = ptrAppend(list, copy);
    if (grown == nullptr) std::free(copy);
    return grown;
}

char** ptrRemove(char** list, const char* string) {
    int kept = 0;
    for (int i = 0; list[i] != nullptr; ++i) {
        // kept never passes i, so no unread entry is overwritten.
        if (list[i] != string) list[kept++] = list[i];
    }
    list[kept] = nullptr;
    return list;
}
