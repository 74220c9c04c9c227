#pragma once
// CGifReader: reads a GIF picture (GIF87a or GIF89a, the last image of the file) into an 8-bit
// bottom-up DIB section with a palette of 256 entries. Any input is safe: a damaged,
// truncated or oversized file leaves the reader without a bitmap and with an error text.

#include <cstddef>
#include <cstdio>
#include <memory>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/palette.h"
#include "views/image_reader.h"

/// Decoder results of ReadGif and DecodeGifLzw.
enum : int {
    GIFERR_NONE = 0,
    /// The file ended before the LZW minimum code size.
    GIFERR_NO_CODE_SIZE = 1,
    /// A colour table shorter than announced.
    GIFERR_COLOR_TABLE = 2,
    /// The image data ended before the end code; also a stream that holds no image at all.
    GIFERR_DATA_ENDED = 3,
    /// A code greater than the next free code.
    GIFERR_BAD_CODE = 4,
    /// A code that needs a previous code came first.
    GIFERR_BAD_FIRST_CODE = 5,
    /// The pixel buffer or the line buffer could not be had, or the picture is larger than
    /// GIF_MAX_PIXEL_BYTES.
    GIFERR_NO_MEMORY = 6,
    /// LZW minimum code size outside 2 to 8.
    GIFERR_CODE_SIZE = 7,
};

/// Entries of the colour table and of the bitmap's palette.
inline constexpr int GIF_COLORS = 256;
/// The LZW tables' size: codes are at most 12 bits wide.
inline constexpr int GIF_LZW_CODES = 4096;
/// The largest pixel buffer (stride times height, one byte a pixel) a picture may need: 64 MiB.
inline constexpr long long GIF_MAX_PIXEL_BYTES = 64LL * 1024 * 1024;

/// One decode's picture description: the size of the image being read, its colour depth, the
/// descriptor's flags and the colour table (zero where the file's tables do not reach).
struct GifImage {
    int width = 0;
    int height = 0;
    /// Bits per colour index: the table has 1 << colorBits entries.
    int colorBits = 0;
    /// The image descriptor's packed byte (GIF_INTERLACED).
    BYTE flags = 0;
    BYTE background = 0;
    BYTE colorTable[GIF_COLORS * 3] = {};
};

/// Frees memory taken with std::malloc or std::calloc.
struct GifFreeDeleter {
    void operator()(void* memory) const;
};

/// The working state of one decode, so that decodes never share anything.
struct GifDecodeState {
    /// stride times height bytes, bottom row first, zero-filled before decoding.
    std::unique_ptr<BYTE, GifFreeDeleter> pixels;
    int stride = 0;
    WORD prefix[GIF_LZW_CODES] = {};
    BYTE suffix[GIF_LZW_CODES] = {};
    BYTE stack[GIF_LZW_CODES] = {};
};

/// Reads the stream from its start and decodes its images in turn into state's pixel buffer; the
/// last image decoded is the picture. Returns a decoder result.
int ReadGif(FILE* file, GifImage* image, GifDecodeState* state);
/// Decompresses the data sub-blocks of one image into the pixel buffer; returns a decoder result.
int DecodeGifLzw(FILE* file, int minCodeSize, GifImage* image, GifDecodeState* state);
/// Replaces the pixel buffer by a zero-filled one of stride times height bytes, stride being the
/// width rounded up to a multiple of 4; GIFERR_NO_MEMORY when it cannot be had or is too large.
int AllocGifPixels(GifImage* image, GifDecodeState* state);
/// Copies one decoded row (width bytes) into the pixel buffer; rows at or past the height are dropped.
void StoreGifRow(const BYTE* row, int rowNumber, const GifImage& image, GifDecodeState* state);

class CGifReader : public CImageReader {
public:
    /// Decodes the file at path; with bmpPath the picture is also saved there as a BMP file. m_ok tells
    /// whether a bitmap exists.
    CGifReader(const char* path, const char* bmpPath);
    /// Decodes a GIF held in memory in the same way; the file name is empty.
    CGifReader(const BYTE* data, std::size_t size, const char* bmpPath);
    /// Frees the palette data while the reader owns it; never the bitmap.
    ~CGifReader() override;

    /// Writes a 14-byte file header, the 1068-byte bitmap info and info's biSizeImage bytes of pixels.
    /// 0 when the file cannot be created or written in full.
    BOOL WriteBmp(const char* path, const BITMAPINFO* info, const BYTE* pixels) override;
    /// The bitmap, or NULL; whoever takes it owns it.
    HBITMAP GetBitmap() override;
    /// The palette data (version 0x300, 256 entries with PC_NOCOLLAPSE), or NULL. It was taken with
    /// std::malloc: whoever takes it over (m_ownsPalette = 0) frees it with std::free.
    LOGPALETTE* GetPalette();

    /// 1 while the destructor is to free the palette data.
    BOOL m_ownsPalette = TRUE;
    HBITMAP m_bitmap = nullptr;
    /// 1 when palette data was built.
    BOOL m_palettized = FALSE;
    int m_gifWidth = 0;
    int m_gifHeight = 0;
    LOGPALETTE* m_paletteData = nullptr;

private:
    void Decode(FILE* file, const char* path, const char* bmpPath);
    void BuildPicture(const GifImage& image, GifDecodeState* state, const char* bmpPath);
    void WarnOnShallowDisplay();
    void BuildPalette(const BITMAPINFO* info);
};
