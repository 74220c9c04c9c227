#pragma once

#ifndef ZELTO_PLATFORM_INTERNAL
#error "platform/internal/ is for the platform's own sources"
#endif
// Inside the platform only: what a drawing-object handle stands for. A handle is the address of a
// GdiHandle; device contexts hold the handles selected into them, so a handle deleted while
// selected lives on until the last device context lets it go.

#include <QFont>
#include <QImage>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/palette.h"

struct GdiHandle {
    enum class Kind { Pen, Brush, Font, Bitmap, Palette };

    Kind kind = Kind::Pen;
    /// Stock objects are never freed.
    bool stock = false;
    /// Deleted while selected: freed when the last selection ends.
    bool deletePending = false;
    /// Device contexts (current and saved states) holding the handle.
    int selections = 0;

    // Pens and brushes.
    int style = 0;
    int width = 1;
    COLORREF color = 0;
    /// A pattern brush's picture (colour) and whether it came from a monochrome bitmap.
    QImage pattern;
    bool patternMono = false;

    // Fonts.
    LOGFONT logFont;
    QFont font;

    // Bitmaps: RGB32 pixels (black and white only when monochrome) or Indexed8 with a table.
    QImage image;
    bool monochrome = false;
    SIZE dimension;
    /// A device-independent section's own pixel memory, read into image while dibLive.
    std::vector<uchar> dibBits;
    bool dibLive = false;
    int dibBitsPerPixel = 0;
    int dibStride = 0;
    bool dibBottomUp = false;
    QList<QRgb> dibColors;

    // Palettes.
    std::vector<PALETTEENTRY> entries;

    HGDIOBJ Handle() { return this; }
    /// The live handle behind a handle value, of any kind or of the given one; NULL otherwise.
    static GdiHandle* From(HGDIOBJ handle);
    static GdiHandle* From(HGDIOBJ handle, Kind kind);
    /// A new live handle of a kind.
    static GdiHandle* Create(Kind kind);
    /// The handle of a stock object (made on first use); NULL for an unknown index.
    static GdiHandle* Stock(int index);
    /// The shared 1 x 1 monochrome bitmap of a fresh memory device context.
    static GdiHandle* DefaultBitmap();
    /// DeleteObject: frees now, or once no device context holds the handle.
    static BOOL Delete(GdiHandle* handle);
    /// A device context starts or stops holding the handle.
    static void AddSelection(GdiHandle* handle);
    static void RemoveSelection(GdiHandle* handle);

    /// A bitmap's pixels as they are now (a section's memory read in).
    const QImage& Pixels();
    /// A bitmap's pixels to draw into: an indexed picture becomes RGB32 and a section's memory stops
    /// being read.
    QImage* PixelsForDrawing();
    /// A bitmap's description (GetObject).
    BITMAP Describe();
    /// Bits a pixel of a bitmap as GetBitmap reports them: 1, 8 or 32 (a live section: its own).
    int BitsPerPixel() const;
};

/// The QFont of a logical font (platform/font.cpp).
QFont QFontFromLogFont(const LOGFONT& logFont);
/// Lets go of the temporary object made for a handle that is being freed (platform/gdi_object.cpp).
void ForgetTemporaryGdiObject(HGDIOBJ handle);

/// A QFont for a font handle; the default GUI font for NULL or a handle that is not a font.
QFont QFontFromHfont(HGDIOBJ font);
/// A copy of a bitmap's picture (indexed pictures keep their table); a null image for NULL or a
/// handle that is not a bitmap.
QImage QImageFromHbitmap(HGDIOBJ bitmap);

inline QRgb QRgbFromColorref(COLORREF c) {
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}
inline COLORREF ColorrefFromQRgb(QRgb c) {
    return static_cast<COLORREF>(qRed(c)) | (static_cast<COLORREF>(qGreen(c)) << 8) |
           (static_cast<COLORREF>(qBlue(c)) << 16);
}
