#pragma once
// What the window system knows about the message being handled: when it was made and where the
// mouse pointer was then.

#include "platform/wnd/win_types.h"

/// The time of the current message: the timestamp (milliseconds) of the latest input event the
/// application dispatched; before the first one, the tick count when the application started.
DWORD GetMessageTime();
/// The pointer's screen position at the current message: x in the low 16 bits, y in the high 16
/// bits (each a signed 16-bit value), from the latest mouse event the application dispatched;
/// before the first one, where the pointer is.
DWORD GetMessagePos();
