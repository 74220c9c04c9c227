#pragma once
// CBitmap: a picture that device contexts draw into and copy from. Bitmaps are colour (32 bits a
// pixel), monochrome (1 bit: black and white) or 8-bit indexed with their colour table (resource
// pictures and 8-bit device-independent sections such as decoded GIF pictures); an indexed bitmap
// keeps its table until something is drawn into it, then it becomes a colour bitmap.

#include "platform/gdi/gdi_object.h"

class CDC;

/// A bitmap's description (CBitmap::GetBitmap). Rows are bmWidthBytes apart (a multiple of 2; of 4
/// for a device-independent section), top row first except in a bottom-up section.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    /// The pixels of a device-independent section; NULL for other bitmaps.
    void* bmBits = nullptr;
};

/// Compression of a device-independent bitmap: only uncompressed pixels.
enum : DWORD { BI_RGB = 0 };
/// How a device-independent bitmap's colour table is given: colours (palette indexes are not
/// supported).
enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };

/// The header of a device-independent bitmap (40 bytes). biHeight > 0: rows stored bottom-up;
/// < 0: top-down.
struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

/// The header and the colour table of a device-independent bitmap (allocate room for all the
/// table's entries after the header).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

class CBitmap : public CGdiObject {
public:
    CBitmap() = default;

    static CBitmap* FromHandle(HBITMAP bitmap);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }

    /// Loads bitmap resource id; an 8-bit picture stays indexed with its colour table.
    BOOL LoadBitmap(UINT id);
    /// A bitmap of 1 bit a pixel (monochrome) or 32 bits a pixel (colour, 0x00RRGGBB words); planes
    /// must be 1. bits: rows top-down, each a multiple of 2 bytes (monochrome: most significant bit
    /// first, 1 white); NULL leaves the bitmap black.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    /// A black bitmap in the format of the device context: monochrome for a memory device context
    /// holding a monochrome bitmap (its initial one included), colour otherwise.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);

    int GetBitmap(BITMAP* bitmap) const;
    /// The size set by SetBitmapDimension (in 0.1 mm; not the pixel size), (0, 0) until set.
    CSize GetBitmapDimension() const;
    /// Sets the dimension and returns the previous one.
    CSize SetBitmapDimension(int width, int height);
    DWORD GetBitmapBits(DWORD count, void* bits) const;
};

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
/// A device-independent section of 1, 4, 8, 24 or 32 bits a pixel, uncompressed, colours given by
/// value (DIB_RGB_COLORS). *bits receives the section's pixel memory (rows a multiple of 4 bytes, in
/// the header's row order), zero-filled, where the caller writes the picture. The pixels are read
/// again whenever the bitmap is used, until something is drawn into it through a device context.
/// NULL for a header it cannot take.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section = nullptr,
                         DWORD offset = 0);
