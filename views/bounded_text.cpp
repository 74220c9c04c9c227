/*
 * Fills fixed-size text fields without overrunning them; with a size of 0 nothing is written, not
 * even the NUL.
 */
#include "views/bounded_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void CopyBounded(char* target, std::size_t size, const char* source) {
    if (size == 0) return;
    // One byte stays reserved for the NUL: size 4 and "hello" give "hel".
    const std::size_t length = source ? strnlen(source, size - 1) : 0;
    if (length) std::memcpy(target, source, length);
    target[length] = '\0';
}

void FormatBounded(char* target, std::size_t size, const char* format, ...) {
    if (size == 0) return;
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(target, size, format, arguments);
    va_end(arguments);
}
