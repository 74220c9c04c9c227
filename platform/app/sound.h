#pragma once
// Sound: the standard beep and WAVE playback from a file, from memory or from the module's WAVE
// resources. One sound plays at a time: starting a sound stops the one the module started before.
// Without an audio output device nothing plays and the calls answer FALSE at once.

#include "platform/wnd/win_types.h"

/// Play and wait until the sound has ended (other messages keep being handled meanwhile).
inline constexpr UINT SND_SYNC = 0x0000;
/// Start the sound and return at once.
inline constexpr UINT SND_ASYNC = 0x0001;
/// When the sound cannot be had, stay silent instead of giving the standard beep.
inline constexpr UINT SND_NODEFAULT = 0x0002;
/// The sound argument points at a whole WAVE file image in memory.
inline constexpr UINT SND_MEMORY = 0x0004;
/// The sound argument is a file path.
inline constexpr DWORD SND_FILENAME = 0x00020000;
/// The sound argument names a WAVE resource of the module ("NAME" or "#number").
inline constexpr DWORD SND_RESOURCE = 0x00040004;

/// Gives the standard beep; every type sounds the same. Always TRUE.
BOOL MessageBeep(UINT type);
/// How many standard beeps were given since the module was loaded, so tests can tell a beep.
DWORD GetMessageBeepCount();

/// Plays a WAVE sound. sound is a file path (SND_FILENAME, or no source flag), a pointer to a WAVE
/// image (SND_MEMORY) or a resource name (SND_RESOURCE); NULL stops the sound that plays. A file
/// path without an extension that names no file is tried with ".wav" added. TRUE when the sound
/// started (SND_SYNC: when it played); FALSE when it is missing, unreadable, not a PCM WAVE or
/// there is no audio output (then, without SND_NODEFAULT, the standard beep stands in for it when
/// the sound itself was the fault).
BOOL PlaySound(const char* sound, HINSTANCE module, DWORD flags);
/// PlaySound for a file path or (SND_MEMORY) a WAVE image in memory.
BOOL sndPlaySound(const char* sound, UINT flags);

/// A found resource (FindResource).
struct HRSRC__;
using HRSRC = HRSRC__*;
/// A loaded resource (LoadResource); the same value as the found resource.
using HGLOBAL = void*;

/// Finds a resource of the module: type "WAVE" (or any resource kind, letter case ignored), name a
/// resource name or "#" and its number. NULL when there is none.
HRSRC FindResource(HINSTANCE module, const char* name, const char* type);
/// Loads a found resource; its bytes stay valid while the module is loaded.
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
/// The bytes of a loaded resource; NULL for NULL.
const void* LockResource(HGLOBAL loaded);
/// The size in bytes of a found resource; 0 for NULL.
DWORD SizeofResource(HINSTANCE module, HRSRC resource);
