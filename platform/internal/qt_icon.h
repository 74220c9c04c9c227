#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: the picture behind an icon handle.

#include <QImage>

#include "platform/wnd/win_types.h"

/// The icon's picture; a null image for NULL.
QImage IconImage(HICON icon);
