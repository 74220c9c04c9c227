/*
 * Keeps the records behind GDI handles and decides when they are freed. A handle is the record's
 * address and is accepted only while the record is in the live set. Create registers it; Delete
 * frees it at once or, while it is selected somewhere, leaves that to the last RemoveSelection.
 * Stock objects are made on first use and never freed. Bitmaps hold their pixels either in an
 * image or in the live memory of a section, which Pixels converts on demand.
 */
#include "platform/internal/gdi_handle.h"

#include <array>
#include <cstring>
#include <unordered_set>

#include "platform/app/bounded_copy.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/pen.h"

namespace {

// Never destroyed: drawing objects held by static objects may be deleted at exit.
std::unordered_set<GdiHandle*>& LiveHandles() {
    // Built on the first call, so handles can be created during static initialisation.
    static auto* live = new std::unordered_set<GdiHandle*>;
    return *live;
}

void FreeHandle(GdiHandle* handle) {
    // Done while the record still exists, since its handle is needed to find the temporary object.
    ForgetTemporaryGdiObject(handle->Handle());
    LiveHandles().erase(handle);
    delete handle;
}

// The stock flag makes Delete return before it can free the record or mark it for deletion, so
// shared pointers to it stay valid.
GdiHandle* MakeStock(GdiHandle::Kind kind) {
    GdiHandle* handle = GdiHandle::Create(kind);
    handle->stock = true;
    return handle;
}

GdiHandle* StockBrush(int style, COLORREF color) {
    GdiHandle* handle = MakeStock(GdiHandle::Kind::Brush);
    handle->style = style;
    handle->color = color;
    return handle;
}

GdiHandle* StockPen(int style, COLORREF color) {
    GdiHandle* handle = MakeStock(GdiHandle::Kind::Pen);
    handle->style = style;
    handle->color = color;
    return handle;
}

GdiHandle* StockFont(const char* face, LONG height, LONG weight, BYTE pitch) {
    GdiHandle* handle = MakeStock(GdiHandle::Kind::Font);
    handle->logFont.lfHeight = height;
    handle->logFont.lfWeight = weight;
    handle->logFont.lfPitchAndFamily = pitch;
    CopyBounded(handle->logFont.lfFaceName, LF_FACESIZE, face);
    // Built last, because it reads the size, weight, pitch and face set above.
    handle->font = QFontFromLogFont(handle->logFont);
    return handle;
}

// The twenty static colours of the classic system palette.
GdiHandle* StockPalette() {
    static const BYTE colours[][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    GdiHandle* handle = MakeStock(GdiHandle::Kind::Palette);
    for (const auto& c : colours) handle->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    return handle;
}

// Positive font heights are cell heights and the negative one is a character height. Indexes
// without an object give null.
GdiHandle* MakeStockObject(int index) {
    switch (index) {
        case WHITE_BRUSH:
            return StockBrush(BS_SOLID, RGB(255, 255, 255));
        case LTGRAY_BRUSH:
            return StockBrush(BS_SOLID, RGB(192, 192, 192));
        case GRAY_BRUSH:
            return StockBrush(BS_SOLID, RGB(128, 128, 128));
        case DKGRAY_BRUSH:
            return StockBrush(BS_SOLID, RGB(64, 64, 64));
        case BLACK_BRUSH:
            return StockBrush(BS_SOLID, RGB(0, 0, 0));
        case NULL_BRUSH:
            return StockBrush(BS_NULL, 0);
        case WHITE_PEN:
            return StockPen(PS_SOLID, RGB(255, 255, 255));
        case BLACK_PEN:
            return StockPen(PS_SOLID, RGB(0, 0, 0));
        case NULL_PEN:
            return StockPen(PS_NULL, 0);
        case OEM_FIXED_FONT:
            return StockFont("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        case ANSI_FIXED_FONT:
            return StockFont("Courier New", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        case ANSI_VAR_FONT:
            return StockFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        case SYSTEM_FONT:
        // Shares the recipe with SYSTEM_FONT but gets its own handle, as Stock keeps one per
        // index.
        case DEVICE_DEFAULT_FONT:
            return StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        case DEFAULT_PALETTE:
            return StockPalette();
        case SYSTEM_FIXED_FONT:
            return StockFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        case DEFAULT_GUI_FONT:
            return StockFont("MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        default:
            return nullptr;
    }
}

// Sizes the table in Stock; an object with an index above DEFAULT_GUI_FONT would need a larger
// count.
constexpr int STOCK_OBJECT_COUNT = DEFAULT_GUI_FONT + 1;

// A section's memory as an image: 1, 4 and 8 bits become Indexed8 with a 256-entry table.
QImage ImageFromSection(const GdiHandle& h) {
    const int width = h.image.width();
    const int height = h.image.height();
    const bool indexed = h.dibBitsPerPixel <= 8;
    QImage image(width, height, indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (indexed) image.setColorTable(h.dibColors);
    for (int row = 0; row < height; ++row) {
        // Rows are dibStride bytes apart, padding included. The cast comes before the product so
        // that large sections do not overflow an int.
        const uchar* src = h.dibBits.data() + static_cast<size_t>(row) * h.dibStride;
        const int y = h.dibBottomUp ? height - 1 - row : row;
        uchar* dst = image.scanLine(y);
        switch (h.dibBitsPerPixel) {
            case 1:
                // The highest bit is the leftmost pixel: x = 10 is in byte 1, shifted right by 7 -
                // 2 = 5.
                for (int x = 0; x < width; ++x) dst[x] = (src[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                // Two pixels share a byte, the left one in the high half.
                for (int x = 0; x < width; ++x)
                    dst[x] = (x % 2 == 0) ? (src[x / 2] >> 4) : (src[x / 2] & 0x0F);
                break;
            case 8:
                std::memcpy(dst, src, static_cast<size_t>(width));
                break;
            case 24: {
                auto* out = reinterpret_cast<QRgb*>(dst);
                // Section memory holds blue, green, red in that order, so the offsets run
                // backwards.
                for (int x = 0; x < width; ++x) out[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            }
            default: {
                auto* out = reinterpret_cast<QRgb*>(dst);
                // The fourth byte of each pixel is skipped, and qRgb makes the pixel opaque.
                for (int x = 0; x < width; ++x) out[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
                break;
            }
        }
    }
    return image;
}

}  // namespace

GdiHandle* GdiHandle::From(HGDIOBJ handle) {
    if (!handle) return nullptr;
    auto* h = static_cast<GdiHandle*>(handle);
    // The address is looked up before anything is read through it, so a deleted handle gives null.
    return LiveHandles().count(h) ? h : nullptr;
}

GdiHandle* GdiHandle::From(HGDIOBJ handle, Kind kind) {
    GdiHandle* h = From(handle);
    return h && h->kind == kind ? h : nullptr;
}

GdiHandle* GdiHandle::Create(Kind kind) {
    auto* handle = new GdiHandle;
    handle->kind = kind;
    LiveHandles().insert(handle);
    return handle;
}

GdiHandle* GdiHandle::Stock(int index) {
    static std::array<GdiHandle*, STOCK_OBJECT_COUNT> stock{};
    if (index < 0 || index >= STOCK_OBJECT_COUNT) return nullptr;
    // Built on first request and then reused, so repeated calls return the same handle.
    if (!stock[index]) stock[index] = MakeStockObject(index);
    return stock[index];
}

GdiHandle* GdiHandle::DefaultBitmap() {
    static GdiHandle* bitmap = nullptr;
    if (!bitmap) {
        bitmap = MakeStock(Kind::Bitmap);
        bitmap->image = QImage(1, 1, QImage::Format_RGB32);
        bitmap->image.fill(qRgb(0, 0, 0));
        bitmap->monochrome = true;
    }
    return bitmap;
}

// Succeeds in three ways: stock objects are left alone, selected ones are only marked, and the
// rest are freed. Only null fails. Marking keeps a context's current pen or bitmap usable until it
// is deselected.
BOOL GdiHandle::Delete(GdiHandle* handle) {
    if (!handle) return FALSE;
    if (handle->stock) return TRUE;
    if (handle->selections > 0) {
        handle->deletePending = true;
        return TRUE;
    }
    FreeHandle(handle);
    return TRUE;
}

void GdiHandle::AddSelection(GdiHandle* handle) {
    if (handle) ++handle->selections;
}

void GdiHandle::RemoveSelection(GdiHandle* handle) {
    if (!handle) return;
    // May free the record, so the caller must not use the pointer afterwards unless it holds
    // another selection.
    if (--handle->selections <= 0 && handle->deletePending) FreeHandle(handle);
}

// While a section is live its memory can be written directly, so the image is rebuilt on each
// call. The reference is to the member and shows later changes.
const QImage& GdiHandle::Pixels() {
    if (dibLive) image = ImageFromSection(*this);
    return image;
}

QImage* GdiHandle::PixelsForDrawing() {
    // The memory has to be read before dibLive is cleared; in the other order its contents would
    // be missing from the image. From here on the image holds the bitmap's pixels.
    Pixels();
    dibLive = false;
    // Drawing code casts rows to 32-bit pixels, so indexed images are converted here.
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    return &image;
}

int GdiHandle::BitsPerPixel() const {
    if (dibLive) return dibBitsPerPixel;
    // Reports the logical depth, although the pixels are stored with 32 bits.
    if (monochrome) return 1;
    return image.format() == QImage::Format_Indexed8 ? 8 : 32;
}

BITMAP GdiHandle::Describe() {
    BITMAP bitmap;
    bitmap.bmWidth = image.width();
    bitmap.bmHeight = image.height();
    bitmap.bmBitsPixel = static_cast<WORD>(BitsPerPixel());
    if (dibLive) {
        bitmap.bmWidthBytes = dibStride;
        bitmap.bmBits = dibBits.data();
    } else {
        // Rows are rounded up to 16 bits: 10 pixels at 1 bit give 25 / 16 * 2 = 2 bytes, and 17
        // pixels give 32 / 16 * 2 = 4.
        bitmap.bmWidthBytes = (bitmap.bmWidth * bitmap.bmBitsPixel + 15) / 16 * 2;
    }
    return bitmap;
}

QFont QFontFromHfont(HGDIOBJ font) {
    GdiHandle* h = GdiHandle::From(font, GdiHandle::Kind::Font);
    // A null, deleted or non-font handle falls back to the default GUI font, so the caller gets a
    // usable font.
    if (!h) h = GdiHandle::Stock(DEFAULT_GUI_FONT);
    return h->font;
}

QImage QImageFromHbitmap(HGDIOBJ bitmap) {
    GdiHandle* h = GdiHandle::From(bitmap, GdiHandle::Kind::Bitmap);
    // A deep copy, so later drawing on the bitmap does not change the result; an invalid handle
    // gives a null image.
    return h ? h->Pixels().copy() : QImage();
}
