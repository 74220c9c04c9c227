#pragma once
// String lists: a malloc'd array of string pointers whose last entry is NULL. The protocols and
// the preferences record hold their short lists of names and lines in them. A list pointer itself
// is never NULL; a list with nothing in it has NULL already in slot 0.
//
// Whoever owns a list owns its strings too, and nothing here frees one. To get rid of a list the
// owner frees each string and the array itself; to empty it in place, it frees the strings and
// puts NULL into slot 0.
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

/// An empty list with room for n entries (n + 1 slots, all NULL). When the heap is exhausted it
/// prints "    ptrAlloc: No more heap space\n" on stderr and gives NULL.
char** ptrAlloc(int n);

/// Gives list n + 1 slots: slots below n keep their pointers (new ones hold garbage until filled)
/// and slot n becomes NULL. The array may move, so use the pointer returned. When the heap is
/// exhausted it prints "    ptrMore: No more heap space\n" on stderr and gives NULL, and the old
/// list stays as it was.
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

/// Takes out each slot that holds this very pointer (compared as a pointer, not as text), closing
/// the gap in order. The array keeps its size and address; freeing the string is the caller's job.
char** ptrRemove(char** list, const char* string);
