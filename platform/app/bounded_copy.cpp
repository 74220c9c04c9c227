/*
 * Cuts text to fit a fixed-size buffer: the string and pointer-range copies work out a length and
 * leave the cutting to the counted one.
 */
#include "platform/app/bounded_copy.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void CopyBounded(char* target, std::size_t size, const char* source) {
    if (size == 0) return;
    CopyBounded(target, size, source, source ? strnlen(source, size - 1) : 0);
}

void CopyBounded(char* target, std::size_t size, const char* source, std::size_t length) {
    if (size == 0) return;
    // With size 5 and length 9, four characters are kept; a null source keeps none.
    const std::size_t kept = source && length < size - 1 ? length : (source ? size - 1 : 0);
    if (kept) std::memcpy(target, source, kept);
    target[kept] = '\0';
}

void CopyBounded(char* target, std::size_t size, const char* begin, const char* end) {
    // An end before begin counts as empty.
    CopyBounded(target, size, begin, begin && end > begin ? static_cast<std::size_t>(end - begin) : 0);
}

void FormatBounded(char* target, std::size_t size, const char* format, ...) {
    if (size == 0) return;
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(target, size, format, arguments);
    va_end(arguments);
}
