#pragma once
// CImageReader: the root of the picture readers. It holds the file name, the picture's size, whether
// a bitmap exists and the text of the last failure; the readers override saving and the bitmap.

#include <cstddef>

#include "platform/gdi/bitmap.h"

/// The longest error text and file name kept, without the NUL.
inline constexpr std::size_t IMAGE_TEXT_CHARS = 255;

class CImageReader {
public:
    /// A reader that has read nothing yet: 300 by 200 pixels, no bitmap, the unknown-format text.
    explicit CImageReader(const char* path);
    virtual ~CImageReader() = default;
    CImageReader(const CImageReader&) = delete;
    CImageReader& operator=(const CImageReader&) = delete;

    /// Saves the picture as a BMP file; this root writes nothing and returns 1.
    virtual BOOL WriteBmp(const char* path, const BITMAPINFO* info, const BYTE* pixels);
    /// The picture's bitmap; this root has none.
    virtual HBITMAP GetBitmap();

    int m_width;
    int m_height;
    int m_bitsPerPixel = 0;
    /// Size in bytes of the file read.
    long long m_fileSize = 0;
    /// 1 once a bitmap exists.
    BOOL m_ok = FALSE;
    char m_errorText[IMAGE_TEXT_CHARS + 1];
    char m_fileName[IMAGE_TEXT_CHARS + 1];
};
