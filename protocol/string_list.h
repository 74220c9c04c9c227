#pragma once
// String lists: heap arrays of pointers to NUL-terminated strings, ended by a NULL entry. The
// protocols and the preferences record keep their small lists of names and lines this way. A list
// is never a null pointer itself: an empty list is an array whose first entry is NULL.
//
// The strings belong to the list's owner: these functions never free a string. The owner frees
// every string and then the array (with free), or empties a list in place by freeing its strings
// and setting the first entry to NULL.
//
// Out of heap is written to the standard error stream by ptrAlloc and ptrMore and answered with
// NULL; the list passed in is then still valid and unchanged. So a caller that grows a list keeps
// the result only when it is not NULL:
//
//     if (char** grown = ptrAppendCopy(list, name)) list = grown;

/// The most entries a list may be asked to hold. Far beyond any list of names (every change walks
/// and resizes the whole array); a larger or negative size is refused like an exhausted heap,
/// which also keeps the array's size in bytes from overflowing.
inline constexpr int kMaxStringListEntries = 1 << 20;

/// A new list of n + 1 NULL entries (an empty list). On failure writes
/// "    ptrAlloc: No more heap space\n" to the standard error stream and returns NULL.
char** ptrAlloc(int n);

/// Resizes list to n + 1 entries: entries 0 to n - 1 are kept as they were (those past the old end
/// are unset until the caller fills them) and entry n is set to NULL. Returns the resized array,
/// which may have moved. On failure writes "    ptrMore: No more heap space\n" to the standard error
/// stream and returns NULL; list is then unchanged and still valid.
char** ptrMore(char** list, int n);

/// The number of entries before the NULL.
int ptrCount(char** list);

/// Appends the pointer as the last entry. Returns the array, which may have moved, to be stored
/// back; NULL when it could not grow (the message has been written, list is unchanged and the
/// string was not taken).
char** ptrAppend(char** list, char* string);

/// Appends a heap copy of string (malloc'd, length + 1 bytes), returned like ptrAppend. NULL when
/// the copy cannot be made or the array cannot grow: then nothing is appended, no copy is left
/// behind and list is unchanged.
char** ptrAppendCopy(char** list, const char* string);

/// Removes every entry equal to the pointer (the same pointer, not the same text), moving the later
/// entries down in order. Returns the same array, not resized; the caller frees the removed string.
char** ptrRemove(char** list, const char* string);
