#include "views/wave_player.h"

#include "platform/app/sound.h"
#include "platform/app/win_app.h"

namespace {
// Asynchronous, no default sound, the argument is a WAVE image in memory.
constexpr UINT kPlayFromMemory = SND_ASYNC | SND_NODEFAULT | SND_MEMORY;
constexpr char kWaveType[] = "WAVE";
}  // namespace

BOOL CWavePlayer::PlayResource(const char* name, BOOL beep) {
    HINSTANCE module = AfxGetInstanceHandle();
    HRSRC found = FindResource(module, name, kWaveType);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    BOOL result = FALSE;
    // The resource's bytes live as long as the module, so nothing is freed after the start.
    if (const void* image = loaded ? LockResource(loaded) : nullptr)
        result = sndPlaySound(static_cast<const char*>(image), kPlayFromMemory);
    if (!result && beep) MessageBeep(0);
    return result;
}
