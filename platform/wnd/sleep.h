#pragma once
// A pause that holds the thread without dispatching messages.

#include "platform/wnd/win_types.h"

/// Blocks the calling thread for at least the given number of milliseconds. No window message,
/// timer or socket notification runs meanwhile.
void Sleep(DWORD milliseconds);
