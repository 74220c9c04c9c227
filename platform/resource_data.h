#pragma once
// Inside the platform only: resource data found by kind and number. The module's pictures,
// cursors and sounds are compiled in with the Qt resource system under ":/res/<kind>/<number>.<ext>"
// (kinds "bitmap", "cursor", "wave"); the first file of that number with any extension is used.

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/win_types.h"

/// The picture of a bitmap or cursor resource; a null image when there is none. 8-bit indexed
/// pictures keep their colour table.
QImage LoadResourceImage(const char* kind, UINT id);
/// The raw bytes of a resource (a WAVE sound); empty when there is none.
QByteArray LoadResourceData(const char* kind, UINT id);
/// The resource file of a kind whose name before its extension is name (letter case ignored; a
/// number is its decimal text); the first in name order; empty when there is none.
QString FindResourceFile(const char* kind, const QString& name);
/// A picture file read the way LoadResourceImage reads resources; a null image when it cannot be read.
QImage LoadImageFile(const QString& path);
