#include "views/sound_name.h"

#include <cstdio>
#include <cstring>

#include "platform/app/bounded_copy.h"

bool IsPlainSoundName(const char* name) {
    if (name == nullptr) return false;
    return std::strpbrk(name, "/\\") == nullptr && std::strstr(name, "..") == nullptr;
}

bool BuildSoundPath(char* path, std::size_t size, const char* installPath, const char* name,
                    const char* extension) {
    // Without room for the NUL, path stays untouched.
    if (size == 0) return false;
    path[0] = '\0';
    if (!IsPlainSoundName(name)) return false;
    FormatBounded(path, size, "%s/sounds/%s%s", installPath, name, extension);
    return true;
}
