#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: resource data found by kind and number. The module's pictures,
// cursors and sounds are compiled in with the Qt resource system under ":/res/<kind>/<number>.<ext>"
// (kinds "bitmap", "cursor", "wave"); the first file of that number with any extension is used.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/wnd/win_types.h"

/// The picture of a bitmap, icon or cursor resource: the first file of that number that reads as
/// a picture (BMP, PNG, GIF); a null image when there is none. 8-bit and 4-bit pictures come back
/// indexed with their colour table (GIF: when opaque and drawn in its global colour table).
QImage LoadResourceImage(const char* kind, UINT id);
/// The raw bytes of a resource (a WAVE sound); empty when there is none.
QByteArray LoadResourceData(const char* kind, UINT id);
/// The resource files of a kind whose name before the extension is name (letter case ignored; a
/// number is its decimal text), in name order.
QStringList FindResourceFiles(const char* kind, const QString& name);
/// The first of FindResourceFiles; empty when there is none.
QString FindResourceFile(const char* kind, const QString& name);
/// A picture file read the way LoadResourceImage reads resources; a null image when it cannot be read.
QImage LoadImageFile(const QString& path);
