#pragma once
// The string table: texts found by number.

#include <cstddef>
#include <string>

#include "platform/wnd/win_types.h"

struct StringEntry {
    UINT id = 0;
    const char* text = "";
};

/// Adds entries to the string table (the module registers its resources when it loads).
void RegisterStringTable(const StringEntry* entries, std::size_t count);
/// Copies the string with the id into buffer (at most maxCount - 1 characters and a NUL);
/// returns the length copied, 0 when there is no such string.
int LoadString(HINSTANCE instance, UINT id, char* buffer, int maxCount);
/// The string with the id as a whole text; empty when there is no such string.
std::string LoadStringText(UINT id);
