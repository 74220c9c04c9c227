#pragma once
// Sound names: the names of WAVE files in the installation's sounds directory, as the sound tag and
// the Insert Sound dialog carry them (without ".wav").

#include <cstddef>

/// Whether a sound name may be used to build a path inside the sounds directory: it holds no path
/// separator ("/" or "\") and no "..", so it cannot name a file elsewhere. An empty name is plain
/// (it names no file, so looking it up fails like any missing sound). NULL is not plain.
bool IsPlainSoundName(const char* name);

/// Writes "<installPath>/sounds/<name><extension>" into path (at most size - 1 characters; a
/// longer path is cut). Returns false, and writes an empty text, when the name is not plain.
bool BuildSoundPath(char* path, std::size_t size, const char* installPath, const char* name,
                    const char* extension);
