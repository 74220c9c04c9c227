#pragma once
// Cursors: the standard shapes and the module's cursor resources.

#include "platform/wnd/win_types.h"

/// A standard cursor (instance NULL, id IDC_ARROW, IDC_SIZENS, IDC_HAND, ...) or a cursor
/// resource of the module by number. NULL when there is no such cursor. The cursor lives as
/// long as the program.
HCURSOR LoadCursor(HINSTANCE instance, UINT id);
/// A standard cursor by id (IDC_...).
HCURSOR LoadStandardCursor(UINT id);
