#pragma once
// CWavePlayer: plays a WAVE sound kept among the module's resources, such as the monitor chime.

#include "platform/wnd/win_types.h"

class CWavePlayer {
public:
    CWavePlayer() = default;
    virtual ~CWavePlayer() = default;

    /// Starts the WAVE resource `name` and returns at once; a sound started before stops. Nonzero
    /// when it started. When it cannot be found, loaded or played, gives the standard beep if
    /// `beep` asks for it, and answers 0.
    virtual BOOL PlayResource(const char* name, BOOL beep);
};
