/*
 * Decodes a GIF stream into 8-bit pixels and builds a bitmap and a logical palette from them. Both
 * constructors end in Decode, which runs ReadGif and then BuildPicture. ReadGif walks the blocks;
 * for an image, ReadImage allocates the pixel buffer and DecodeGifLzw fills it, taking codes from
 * a CodeReader and passing bytes through a RowWriter to StoreGifRow. GifImage carries size and
 * colours between these steps, GifDecodeState the pixel buffer and the LZW tables. Failures come
 * back as GIFERR codes, which the reader turns into a text in m_errorText.
 */
#include "views/gif_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/app/bounded_copy.h"
#include "platform/gdi/client_dc.h"
#include "platform/gdi/dc.h"
#include "platform/wnd/message_box.h"

namespace {

constexpr int SIGNATURE_BYTES = 6;
constexpr int SCREEN_DESCRIPTOR_BYTES = 7;
constexpr int IMAGE_DESCRIPTOR_BYTES = 9;
// Zero bytes between blocks are skipped; the terminator left behind by an image's data is one of
// them.
constexpr int BLOCK_PADDING = 0x00;
constexpr int EXTENSION_INTRODUCER = 0x21;
constexpr int IMAGE_SEPARATOR = 0x2C;
/// Packed bytes of the screen and image descriptors.
constexpr BYTE HAS_COLOR_TABLE = 0x80;
constexpr BYTE INTERLACED = 0x40;
constexpr BYTE COLOR_BITS_MASK = 0x07;

constexpr int MIN_CODE_SIZE = 2;
constexpr int MAX_CODE_SIZE = 8;
constexpr int MAX_CODE_WIDTH = 12;
constexpr int MAX_SUB_BLOCK = 255;
/// No previous code (after a clear code and at the start).
constexpr int NO_CODE = -1;

/// Interlaced rows arrive in four passes: each pass's first row and its step.
constexpr int INTERLACE_PASSES = 4;
// A picture 10 rows high gets its rows in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
constexpr int PASS_START[INTERLACE_PASSES] = {0, 4, 2, 1};
constexpr int PASS_STEP[INTERLACE_PASSES] = {8, 8, 4, 2};

constexpr int DIB_BITS_PER_PIXEL = 8;
constexpr int DISPLAY_MIN_BITS = 8;
constexpr WORD PALETTE_VERSION = 0x300;
constexpr char BMP_MAGIC[] = "BM";
constexpr DWORD BMP_FILE_HEADER_BYTES = 14;

/// The bitmap info of a decoded picture: the header, all 256 colours and one unused zero entry (1068
/// bytes, so BMP files carry their pixels at offset 1082).
struct GifBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[GIF_COLORS];
    RGBQUAD unused;
};
// The info is written to BMP files as it lies in memory: little-endian, without padding.
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(GifBitmapInfo) == 1068);
static_assert(std::endian::native == std::endian::little);
constexpr DWORD BMP_PIXEL_OFFSET = BMP_FILE_HEADER_BYTES + sizeof(GifBitmapInfo);

// Rounds a row up to a multiple of four bytes, as DIB rows require: width 5 gives 8, width 8 stays
// 8.
int Stride(int width) {
    return (width + 3) / 4 * 4;
}

// GIF words are little-endian: the bytes 0x40, 0x01 read as 320.
WORD ReadWord(const BYTE* bytes) {
    return static_cast<WORD>(bytes[0] | (bytes[1] << 8));
}

bool ReadExactly(FILE* file, void* buffer, std::size_t count) {
    return std::fread(buffer, 1, count, file) == count;
}

/// Skips an extension's label and its data sub-blocks up to and including the terminator; the end of
/// the file ends it too.
void SkipExtension(FILE* file) {
    if (std::getc(file) == EOF) return;
    BYTE block[MAX_SUB_BLOCK];
    for (;;) {
        const int size = std::getc(file);
        if (size == EOF || size == 0) return;
        // The size comes from a single byte, so it is at most 255 and fits the block.
        if (!ReadExactly(file, block, static_cast<std::size_t>(size))) return;
    }
}

/// Reads a colour table of 2^bits entries over the start of the image's table.
bool ReadColorTable(FILE* file, int bits, GifImage* image) {
    // Three bytes per colour: 8 bits read 768 bytes, 2 bits only 12. Entries past the end of a
    // short table keep what they held before.
    return ReadExactly(file, image->colorTable, static_cast<std::size_t>(3) << bits);
}

/// An image descriptor and what follows it up to the end of the image's data.
int ReadImage(FILE* file, GifImage* image, GifDecodeState* state) {
    BYTE descriptor[IMAGE_DESCRIPTOR_BYTES] = {};
    ReadExactly(file, descriptor, sizeof(descriptor));
    // Bytes 0 to 3, the image's position on the screen, are not used. The image's own size
    // replaces the screen size that ReadGif stored, so the picture is as large as the image.
    image->width = ReadWord(descriptor + 4);
    image->height = ReadWord(descriptor + 6);
    const BYTE packed = descriptor[8];
    if (packed & HAS_COLOR_TABLE) {
        const int bits = (packed & COLOR_BITS_MASK) + 1;
        if (!ReadColorTable(file, bits, image)) return GIFERR_COLOR_TABLE;
        image->colorBits = bits;
    }
    const int minCodeSize = std::getc(file);
    if (minCodeSize == EOF) return GIFERR_NO_CODE_SIZE;
    image->flags = packed;
    // The size must be set before this call. The buffer of an earlier image is dropped here, so of
    // several images the last one remains.
    const int allocated = AllocGifPixels(image, state);
    if (allocated != GIFERR_NONE) return allocated;
    return DecodeGifLzw(file, minCodeSize, image, state);
}

/// The codes of one image's data sub-blocks, least significant bit first.
class CodeReader {
public:
    explicit CodeReader(FILE* file) : m_file(file) {}

    /// The next code of width bits; false when the data ended first.
    bool Next(int width, int* code) {
        // Bytes are added above the bits still waiting, and codes leave from the bottom. With
        // width 3 the byte 0x8C yields 4, then 1, and leaves two bits with the value 2 for the
        // code that continues in the next byte. At most 11 waiting bits plus 8 new ones are held,
        // so m_bits cannot overflow.
        while (m_bitCount < width) {
            if (m_position == m_length && !NextBlock()) return false;
            m_bits |= static_cast<unsigned>(m_block[m_position++]) << m_bitCount;
            m_bitCount += 8;
        }
        *code = static_cast<int>(m_bits & ((1u << width) - 1));
        m_bits >>= width;
        m_bitCount -= width;
        return true;
    }

private:
    // A zero size is the terminator of the image's data and counts as its end, just like the end
    // of the file or a block cut short.
    bool NextBlock() {
        const int size = std::getc(m_file);
        if (size == EOF || size == 0) return false;
        if (!ReadExactly(m_file, m_block, static_cast<std::size_t>(size))) return false;
        m_length = size;
        m_position = 0;
        return true;
    }

    FILE* m_file;
    BYTE m_block[MAX_SUB_BLOCK] = {};
    int m_length = 0;
    int m_position = 0;
    // Bits read but not yet handed out, the next one lowest; m_bitCount says how many are valid.
    unsigned m_bits = 0;
    int m_bitCount = 0;
};

/// Where decoded pixels go: one line buffer, stored row by row in the interlace order when asked.
class RowWriter {
public:
    RowWriter(BYTE* line, const GifImage& image, GifDecodeState* state)
        : m_line(line), m_image(image), m_state(state), m_interlaced((image.flags & INTERLACED) != 0) {}

    /// Appends count bytes given last byte first.
    void Put(const BYTE* reversed, int count) {
        // There is no line buffer when the width is 0. Returning here also keeps the loop below
        // from spinning, since no byte could ever be taken off count.
        if (!m_line) return;
        const int width = m_image.width;
        while (count > 0) {
            // One string may cross several rows: with width 4, three bytes waiting and six
            // arriving, the loop takes 1, then 4, then 1, and stores two rows.
            const int n = std::min(count, width - m_filled);
            BYTE* out = m_line + m_filled;
            // The bytes not yet written sit at the front of the reversed string, so its end is
            // read first: C, B, A comes out as A, B, C.
            for (int i = 0; i < n; ++i) out[i] = reversed[count - 1 - i];
            m_filled += n;
            count -= n;
            if (m_filled == width) {
                StoreGifRow(m_line, m_row, m_image, m_state);
                m_filled = 0;
                NextRow();
            }
        }
    }

private:
    // Once every row has had its turn the row number stays past the height, so later rows are dropped.
    void NextRow() {
        const int height = m_image.height;
        if (!m_interlaced) {
            if (m_row < height) ++m_row;
            return;
        }
        if (m_pass == INTERLACE_PASSES) return;
        // Low pictures have passes without a single row, which the loop skips. At height 3, row 0
        // is followed by 8, which is too far; pass 1 would start at 4, also too far, so pass 2
        // gives row 2. After it comes row 1 of the last pass, and then the image is finished.
        m_row += PASS_STEP[m_pass];
        while (m_row >= height && m_pass < INTERLACE_PASSES - 1) m_row = PASS_START[++m_pass];
        if (m_row >= height) {
            m_pass = INTERLACE_PASSES;
            m_row = height;
        }
    }

    BYTE* m_line;
    const GifImage& m_image;
    GifDecodeState* m_state;
    bool m_interlaced;
    // Bytes waiting in the line buffer; below the width between calls, because a full row is
    // stored at once.
    int m_filled = 0;
    int m_row = 0;
    int m_pass = 0;
};

}  // namespace

void GifFreeDeleter::operator()(void* memory) const {
    std::free(memory);
}

int ReadGif(FILE* file, GifImage* image, GifDecodeState* state) {
    BYTE signature[SIGNATURE_BYTES];
    ReadExactly(file, signature, sizeof(signature));
    BYTE screen[SCREEN_DESCRIPTOR_BYTES] = {};
    ReadExactly(file, screen, sizeof(screen));
    // Size and colour table of the whole screen serve as defaults; ReadImage overwrites the size,
    // and the colours if the image brings its own table.
    image->width = ReadWord(screen);
    image->height = ReadWord(screen + 2);
    image->colorBits = (screen[4] & COLOR_BITS_MASK) + 1;
    image->background = screen[5];
    if ((screen[4] & HAS_COLOR_TABLE) && !ReadColorTable(file, image->colorBits, image)) {
        return GIFERR_COLOR_TABLE;
    }
    bool decoded = false;
    for (;;) {
        const int introducer = std::getc(file);
        if (introducer == BLOCK_PADDING) continue;
        if (introducer == EXTENSION_INTRODUCER) {
            SkipExtension(file);
            continue;
        }
        // Any other byte ends the stream, and so does the end of the file, so a missing trailer
        // does no harm once an image has been decoded.
        if (introducer != IMAGE_SEPARATOR) break;
        const int result = ReadImage(file, image, state);
        // An error in a later image fails the whole read, even if an earlier one was complete.
        if (result != GIFERR_NONE) return result;
        decoded = true;
    }
    // A stream without any image has no pixels to show.
    return decoded ? GIFERR_NONE : GIFERR_DATA_ENDED;
}

// Expands variable-width LZW codes into colour indexes. Each table entry is a string stored as the
// code of its beginning (prefix) plus one last byte (suffix); codes below clear stand for
// themselves. The table is built along with the output: every code after the first adds the
// previous string extended by the first byte of the current one.
int DecodeGifLzw(FILE* file, int minCodeSize, GifImage* image, GifDecodeState* state) {
    if (minCodeSize < MIN_CODE_SIZE || minCodeSize > MAX_CODE_SIZE) return GIFERR_CODE_SIZE;
    // For a minimum code size of 2, clear is 4, end is 5, the first free entry is 6, and codes
    // start 3 bits wide with a limit of 8.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    int nextFree = clear + 2;
    int width = minCodeSize + 1;
    int limit = 1 << width;
    int previous = NO_CODE;
    BYTE previousFirst = 0;

    std::unique_ptr<BYTE[]> line;
    if (image->width > 0) {
        line.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(image->width)]);
        if (!line) return GIFERR_NO_MEMORY;
    }
    RowWriter rows(line.get(), *image, state);
    CodeReader codes(file);
    WORD* prefix = state->prefix;
    BYTE* suffix = state->suffix;
    BYTE* stack = state->stack;

    for (;;) {
        int code = 0;
        if (!codes.Next(width, &code)) return GIFERR_DATA_ENDED;
        // The current sub-block has been read in full by now, so normally only the zero terminator
        // follows, which ReadGif skips as padding.
        if (code == end) return GIFERR_NONE;
        // Only entries below nextFree exist; nextFree itself is the one further code allowed,
        // handled below.
        if (code > nextFree) return GIFERR_BAD_CODE;
        if (code == clear) {
            nextFree = clear + 2;
            width = minCodeSize + 1;
            limit = 1 << width;
            previous = NO_CODE;
            continue;
        }
        // The string goes onto the stack last byte first.
        int depth = 0;
        int walk = code;
        // The code may name the entry that is only about to be added. Its string must then be the
        // previous one plus that string's own first byte: after a previous string 1, code 6 in a
        // fresh table of code size 2 expands to 1, 1. The extra byte is the last of the string, so
        // it is pushed first.
        if (code == nextFree) {
            if (previous == NO_CODE) return GIFERR_BAD_FIRST_CODE;
            stack[depth++] = previousFirst;
            walk = previous;
        }
        // A prefix is always a lower code than its entry, so the walk comes down to a plain colour
        // index. The depth bound leaves room for that final byte, which keeps a string within
        // GIF_LZW_CODES bytes.
        while (walk >= clear && depth < GIF_LZW_CODES - 1) {
            stack[depth++] = suffix[walk];
            walk = prefix[walk];
        }
        const BYTE first = static_cast<BYTE>(walk);
        stack[depth++] = first;
        rows.Put(stack, depth);

        // The first code after a clear has no predecessor and adds nothing. A full table stays as
        // it is, with 12-bit codes, until a clear code arrives.
        if (previous != NO_CODE && nextFree < GIF_LZW_CODES) {
            prefix[nextFree] = static_cast<WORD>(previous);
            suffix[nextFree] = first;
            ++nextFree;
            // The width grows as soon as the next free code no longer fits: when nextFree reaches
            // 8, codes become 4 bits wide and the limit 16.
            if (nextFree == limit && width < MAX_CODE_WIDTH) {
                ++width;
                limit <<= 1;
            }
        }
        previous = code;
        previousFirst = first;
    }
}

int AllocGifPixels(GifImage* image, GifDecodeState* state) {
    state->pixels.reset();
    state->stride = Stride(image->width);
    // Computed in 64 bits: 65535 by 65535 pixels need 65536 * 65535 bytes, more than an int can
    // hold.
    const long long bytes = static_cast<long long>(state->stride) * image->height;
    if (bytes > GIF_MAX_PIXEL_BYTES) return GIFERR_NO_MEMORY;
    // An empty picture still gets a buffer, so that a buffer always exists after success.
    state->pixels.reset(static_cast<BYTE*>(std::calloc(bytes > 0 ? static_cast<std::size_t>(bytes) : 1, 1)));
    // calloc zeroes the buffer, so row padding and pixels the data never reached show colour 0.
    return state->pixels ? GIFERR_NONE : GIFERR_NO_MEMORY;
}

void StoreGifRow(const BYTE* row, int rowNumber, const GifImage& image, GifDecodeState* state) {
    // Surplus rows are dropped here, because RowWriter goes on delivering after the last one.
    if (rowNumber < 0 || rowNumber >= image.height) return;
    // Bitmap rows lie bottom-up: at height 10, row 0 goes to place 9 and row 9 to place 0.
    const std::size_t target = static_cast<std::size_t>(image.height - 1 - rowNumber);
    std::memcpy(state->pixels.get() + target * static_cast<std::size_t>(state->stride), row,
                static_cast<std::size_t>(image.width));
}

// ---- the reader ----

CGifReader::CGifReader(const char* path, const char* bmpPath) : CImageReader(path) {
    const char* shown = path ? path : "";
    struct stat status {};
    if (!path || ::stat(path, &status) != 0) {
        FormatBounded(m_errorText, sizeof(m_errorText), "Could not locate file '%s'", shown);
        return;
    }
    m_fileSize = status.st_size;
    // Only a plain file is read: a pipe or device could keep the thread waiting for ever.
    FILE* file = S_ISREG(status.st_mode) ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        FormatBounded(m_errorText, sizeof(m_errorText), "Could not open file '%s'", shown);
        return;
    }
    Decode(file, shown, bmpPath);
}

CGifReader::CGifReader(const BYTE* data, std::size_t size, const char* bmpPath) : CImageReader("") {
    m_fileSize = static_cast<long long>(size);
    BYTE none = 0;
    // The cast only satisfies fmemopen's signature; the stream is opened for reading. The caller's
    // data has to last only until the constructor returns, because Decode closes the stream.
    FILE* file = fmemopen(size > 0 && data ? const_cast<BYTE*>(data) : &none, data ? size : 0, "rb");
    if (!file) {
        FormatBounded(m_errorText, sizeof(m_errorText), "Could not open file '%s'", m_fileName);
        return;
    }
    Decode(file, m_fileName, bmpPath);
}

CGifReader::~CGifReader() {
    // Palette data is freed only while the reader still owns it; whoever takes it over must free
    // it with std::free.
    if (m_ownsPalette) std::free(m_paletteData);
}

// Takes over the open file and closes it on success and failure alike.
void CGifReader::Decode(FILE* file, const char* path, const char* bmpPath) {
    GifImage image;
    GifDecodeState state;
    const int result = ReadGif(file, &image, &state);
    std::fclose(file);
    if (result != GIFERR_NONE) {
        FormatBounded(m_errorText, sizeof(m_errorText), "Error reading image file '%s'", path);
        return;
    }
    BuildPicture(image, &state, bmpPath);
}

void CGifReader::BuildPicture(const GifImage& image, GifDecodeState* state, const char* bmpPath) {
    std::unique_ptr<GifBitmapInfo> info(new (std::nothrow) GifBitmapInfo());
    if (!info) {
        CopyBounded(m_errorText, sizeof(m_errorText), "Could not allocate space for image. Out of memory");
        return;
    }
    BITMAPINFOHEADER& header = info->header;
    header.biWidth = image.width;
    // A positive height marks the rows as bottom-up, matching the order in which StoreGifRow laid
    // them down.
    header.biHeight = image.height;
    header.biBitCount = DIB_BITS_PER_PIXEL;
    header.biSizeImage = static_cast<DWORD>(state->stride) * static_cast<DWORD>(image.height);
    header.biClrUsed = GIF_COLORS;
    for (int i = 0; i < GIF_COLORS; ++i) {
        // The GIF table stores red, green, blue, while RGBQUAD begins with blue.
        const BYTE* rgb = image.colorTable + 3 * i;
        info->colors[i] = RGBQUAD{rgb[2], rgb[1], rgb[0], 0};
    }
    m_width = m_gifWidth = header.biWidth;
    m_height = m_gifHeight = header.biHeight;
    m_bitsPerPixel = header.biBitCount;
    auto* bitmapInfo = reinterpret_cast<BITMAPINFO*>(info.get());

    // Written before the bitmap is created, and its result is ignored: a BMP file that cannot be
    // written does not cost the picture.
    if (bmpPath) WriteBmp(bmpPath, bitmapInfo, state->pixels.get());
    // This may leave a warning in m_errorText even though the picture succeeds, so m_ok and not
    // the text tells the outcome.
    WarnOnShallowDisplay();
    BuildPalette(bitmapInfo);

    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (m_bitmap && bits) std::memcpy(bits, state->pixels.get(), header.biSizeImage);
    info.reset();
    state->pixels.reset();
    if (!m_bitmap) {
        CopyBounded(m_errorText, sizeof(m_errorText), "Could not create Windows bitmap image for viewing");
        m_ok = FALSE;
        return;
    }
    m_ok = TRUE;
}

void CGifReader::WarnOnShallowDisplay() {
    HDC screen = GetDC(nullptr);
    // Depth is bits per pixel times planes: 4 bits on one plane give 4 and bring up the warning, 8
    // and more pass.
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    if (bits >= DISPLAY_MIN_BITS) return;
    CopyBounded(m_errorText, sizeof(m_errorText), "Image requires a 256 color display to display correctly");
    MessageBox(nullptr, m_errorText, "Image / Display Mismatch", MB_OK | MB_ICONWARNING);
}

void CGifReader::BuildPalette(const BITMAPINFO* info) {
    // Without palette data the picture still shows: its colours are in the bitmap.
    const std::size_t bytes = sizeof(LOGPALETTE) + (GIF_COLORS - 1) * sizeof(PALETTEENTRY);
    // LOGPALETTE already contains one entry, so room for 255 more is added. The block comes from
    // malloc to match the std::free in the destructor.
    void* memory = std::malloc(bytes);
    if (!memory) return;
    auto* palette = new (memory) LOGPALETTE();
    palette->palVersion = PALETTE_VERSION;
    palette->palNumEntries = GIF_COLORS;
    const auto* colors = reinterpret_cast<const GifBitmapInfo*>(info)->colors;
    PALETTEENTRY* entries = palette->palPalEntry;
    for (int i = 0; i < GIF_COLORS; ++i) {
        // PC_NOCOLLAPSE asks for a system palette slot of its own instead of a match with an
        // existing colour, as long as slots are free.
        entries[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, PC_NOCOLLAPSE};
    }
    m_paletteData = palette;
    m_palettized = TRUE;
}

BOOL CGifReader::WriteBmp(const char* path, const BITMAPINFO* info, const BYTE* pixels) {
    if (!path || !info || !pixels) return FALSE;
    // The info must be the header of a GifBitmapInfo, since all 1068 bytes are read through the
    // pointer.
    const auto* full = reinterpret_cast<const GifBitmapInfo*>(info);
    const DWORD imageBytes = full->header.biSizeImage;
    BYTE fileHeader[BMP_FILE_HEADER_BYTES] = {};
    std::memcpy(fileHeader, BMP_MAGIC, 2);
    const DWORD fileSize = imageBytes + BMP_PIXEL_OFFSET;
    // Stores file size and pixel offset low byte first: 1082 becomes 3A 04 00 00. A 32 by 32
    // picture has 1024 + 1082 = 2106 bytes.
    for (int i = 0; i < 4; ++i) {
        fileHeader[2 + i] = static_cast<BYTE>(fileSize >> (8 * i));
        fileHeader[10 + i] = static_cast<BYTE>(BMP_PIXEL_OFFSET >> (8 * i));
    }
    FILE* file = std::fopen(path, "wb");
    if (!file) return FALSE;
    bool written = std::fwrite(fileHeader, 1, sizeof(fileHeader), file) == sizeof(fileHeader) &&
                   std::fwrite(full, 1, sizeof(GifBitmapInfo), file) == sizeof(GifBitmapInfo) &&
                   std::fwrite(pixels, 1, imageBytes, file) == imageBytes;
    // A full disk may only show when the buffered bytes go out.
    if (std::fclose(file) != 0) written = false;
    return written ? TRUE : FALSE;
}

HBITMAP CGifReader::GetBitmap() {
    return m_bitmap;
}

// While m_ownsPalette is set, the returned block lives no longer than the reader.
LOGPALETTE* CGifReader::GetPalette() {
    return m_paletteData;
}
