#pragma once
// Message loops inside the one Qt event loop: pumping pending messages in blocking waits, and
// nested loops for modal dialogs, menus and downloads.

#include <functional>

#include "platform/wnd/win_types.h"

/// Processes the pending events (input, timers, sockets, posted messages), then looks at the
/// queue of posted messages: with one for hWnd (NULL: any window) in [first, last] (0, 0: any)
/// it fills msg and returns TRUE, removing it with PM_REMOVE. FALSE when none is left.
BOOL PeekMessage(MSG* msg, HWND hWnd, UINT first, UINT last, UINT remove);
/// Delivers a message taken with PeekMessage to its window (dropped when the window is gone).
LRESULT DispatchMessage(const MSG* msg);
/// Nothing to translate: keys already arrive with their characters.
BOOL TranslateMessage(const MSG* msg);
/// Waits for at least one event (at most waitMs) and processes what is pending. FALSE once the
/// application is shutting down.
BOOL PumpMessage(int waitMs = 100);
/// Processes everything pending now, without waiting.
void PumpPendingMessages();
/// Runs a nested event loop until done() is true or timeoutMs have passed (negative: no limit).
/// Returns done()'s last answer.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
/// A modal loop: runs until ended() is true. Returns the nesting depth it ran at (1 = outermost).
int RunModalLoop(const std::function<bool()>& ended);
/// How many modal loops are running now.
int ModalLoopDepth();
