#pragma once
// Icons: the module's icon resources by number.

#include "platform/wnd/win_types.h"

/// The icon resource of the module with the number (the instance is not looked at). The same
/// number always gives the same handle, which lives as long as the program; NULL when there is
/// no such icon.
HICON LoadIcon(HINSTANCE instance, UINT id);
/// The resource number of an icon from LoadIcon; 0 for NULL.
UINT IconResourceId(HICON icon);
