#pragma once
// The one family of copies into fixed-size character fields, for every folder: the result always
// fits and ends with a NUL, and a longer text is cut. A whole string, a counted run of characters
// (which need not end with a NUL, such as a piece of a received buffer) or the characters between
// two pointers; and a printf-style format.

#include <cstddef>

/// Copies at most size - 1 characters of source (NULL reads as "") and a NUL.
void CopyBounded(char* target, std::size_t size, const char* source);
/// Copies at most size - 1 of the length characters at source, and a NUL.
void CopyBounded(char* target, std::size_t size, const char* source, std::size_t length);
/// Copies at most size - 1 of the characters from begin up to end, and a NUL.
void CopyBounded(char* target, std::size_t size, const char* begin, const char* end);
/// Formats like printf into at most size - 1 characters and a NUL.
void FormatBounded(char* target, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
