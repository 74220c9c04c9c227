#pragma once
// Copies and formats into fixed-size character fields: the result always fits and ends with a NUL,
// and a longer text is cut.

#include <cstddef>

/// Copies at most size - 1 characters of source (NULL reads as "") and a NUL.
void CopyBounded(char* target, std::size_t size, const char* source);
/// Formats like printf into at most size - 1 characters and a NUL.
void FormatBounded(char* target, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
