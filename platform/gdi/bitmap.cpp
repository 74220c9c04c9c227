#include "platform/gdi/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/internal/dc_impl.h"
#include "platform/internal/gdi_handle.h"
#include "platform/internal/resource_data.h"

namespace {

constexpr UINT MONO_BITS = 1;
constexpr UINT COLOR_BITS_PER_PIXEL = 32;
constexpr int INDEXED_BITS = 8;
constexpr int INDEXED_COLORS = 256;
// Largest section accepted, in bytes of pixel memory.
constexpr long long MAX_SECTION_BYTES = 256LL * 1024 * 1024;
constexpr QRgb WHITE_PIXEL = 0xFFFFFFFFu;
constexpr QRgb BLACK_PIXEL = 0xFF000000u;

GdiHandle* BitmapHandle(HGDIOBJ handle) {
    return GdiHandle::From(handle, GdiHandle::Kind::Bitmap);
}

GdiHandle* NewBitmap(int width, int height, bool monochrome) {
    GdiHandle* handle = GdiHandle::Create(GdiHandle::Kind::Bitmap);
    handle->image = QImage(width, height, QImage::Format_RGB32);
    handle->image.fill(BLACK_PIXEL);
    handle->monochrome = monochrome;
    return handle;
}

// Rows in the device-dependent layout are GetBitmap's bmWidthBytes apart; only whole rows are copied.
int RowsThatFit(GdiHandle* h, DWORD count, int stride) {
    return static_cast<int>(std::min<long long>(h->image.height(), static_cast<long long>(count) / stride));
}

DWORD ReadBits(GdiHandle* h, DWORD count, uchar* out) {
    const QImage& image = h->image;
    const BITMAP info = h->Describe();
    const int stride = info.bmWidthBytes;
    const int rows = RowsThatFit(h, count, stride);
    for (int y = 0; y < rows; ++y) {
        uchar* row = out + static_cast<size_t>(y) * static_cast<size_t>(stride);
        if (info.bmBitsPixel == MONO_BITS) {
            std::memset(row, 0, static_cast<size_t>(stride));
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (line[x] & 0xFFFFFF) row[x / 8] |= static_cast<uchar>(0x80 >> (x % 8));
            }
        } else {
            const size_t bytes =
                static_cast<size_t>(image.width()) * (info.bmBitsPixel == INDEXED_BITS ? 1 : 4);
            std::memcpy(row, image.constScanLine(y), bytes);
        }
    }
    return static_cast<DWORD>(rows * stride);
}

DWORD WriteBits(GdiHandle* h, DWORD count, const uchar* in) {
    QImage& image = h->image;
    const BITMAP info = h->Describe();
    const int stride = info.bmWidthBytes;
    const int rows = RowsThatFit(h, count, stride);
    for (int y = 0; y < rows; ++y) {
        const uchar* row = in + static_cast<size_t>(y) * static_cast<size_t>(stride);
        if (info.bmBitsPixel == INDEXED_BITS) {
            std::memcpy(image.scanLine(y), row, static_cast<size_t>(image.width()));
            continue;
        }
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (info.bmBitsPixel == MONO_BITS) {
                line[x] = (row[x / 8] & (0x80 >> (x % 8))) ? WHITE_PIXEL : BLACK_PIXEL;
            } else {
                line[x] = BLACK_PIXEL | qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
            }
        }
    }
    return static_cast<DWORD>(rows * stride);
}

bool ValidSectionDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

}  // namespace

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
    return BitmapHandle(bitmap) ? static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)) : nullptr;
}

BOOL CBitmap::LoadBitmap(UINT id) {
    QImage picture = LoadResourceImage("bitmap", id);
    if (picture.isNull()) return FALSE;
    if (picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB) {
        picture = picture.convertToFormat(QImage::Format_Indexed8);
    } else if (picture.format() != QImage::Format_Indexed8) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
    }
    // Every index a pixel can hold has a colour (black past the end of a short table).
    if (picture.format() == QImage::Format_Indexed8 && picture.colorCount() < INDEXED_COLORS) {
        QList<QRgb> table = picture.colorTable();
        table.resize(INDEXED_COLORS, qRgb(0, 0, 0));
        picture.setColorTable(table);
    }
    GdiHandle* handle = GdiHandle::Create(GdiHandle::Kind::Bitmap);
    handle->image = picture;
    return AttachNew(handle->Handle());
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return AttachNew(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return AttachNew(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}

int CBitmap::GetBitmap(BITMAP* bitmap) const {
    return GetObject(sizeof(BITMAP), bitmap);
}

CSize CBitmap::GetBitmapDimension() const {
    GdiHandle* h = BitmapHandle(m_hObject);
    return h ? CSize(h->dimension) : CSize();
}

CSize CBitmap::SetBitmapDimension(int width, int height) {
    GdiHandle* h = BitmapHandle(m_hObject);
    if (!h) return CSize();
    const CSize previous(h->dimension);
    h->dimension = SIZE{width, height};
    return previous;
}

DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const {
    GdiHandle* h = BitmapHandle(m_hObject);
    if (!h || !bits) return 0;
    h->Pixels();
    if (h->dibLive) {
        const DWORD n = std::min<DWORD>(count, static_cast<DWORD>(h->dibBits.size()));
        std::memcpy(bits, h->dibBits.data(), n);
        return n;
    }
    return ReadBits(h, count, static_cast<uchar*>(bits));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width <= 0 || height <= 0 || planes != 1) return nullptr;
    if (bitsPerPixel != MONO_BITS && bitsPerPixel != COLOR_BITS_PER_PIXEL) return nullptr;
    GdiHandle* handle = NewBitmap(width, height, bitsPerPixel == MONO_BITS);
    if (bits) WriteBits(handle, 0xFFFFFFFFu, static_cast<const uchar*>(bits));
    return static_cast<HBITMAP>(handle->Handle());
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    DcImpl* impl = DcImpl::From(dc);
    return static_cast<HBITMAP>(NewBitmap(width, height, impl && impl->IsMonochrome())->Handle());
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD) {
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int depth = header.biBitCount;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biPlanes != 1 || header.biCompression != BI_RGB || !ValidSectionDepth(depth)) {
        return nullptr;
    }
    const long long width = header.biWidth;
    const long long height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    const long long stride = (width * depth + 31) / 32 * 4;
    if (stride * height > MAX_SECTION_BYTES) return nullptr;

    GdiHandle* handle = GdiHandle::Create(GdiHandle::Kind::Bitmap);
    handle->image = QImage(static_cast<int>(width), static_cast<int>(height),
                           depth <= INDEXED_BITS ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    handle->dibBits.assign(static_cast<size_t>(stride * height), 0);
    handle->dibBitsPerPixel = depth;
    handle->dibStride = static_cast<int>(stride);
    handle->dibBottomUp = header.biHeight > 0;
    handle->dibLive = true;
    if (depth <= INDEXED_BITS) {
        const int tableSize = 1 << depth;
        const int given =
            header.biClrUsed ? std::min<int>(static_cast<int>(header.biClrUsed), tableSize) : tableSize;
        const RGBQUAD* table = info->bmiColors;
        handle->dibColors.fill(qRgb(0, 0, 0), INDEXED_COLORS);
        for (int i = 0; i < given; ++i)
            handle->dibColors[i] = qRgb(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    }
    if (bits) *bits = handle->dibBits.data();
    return static_cast<HBITMAP>(handle->Handle());
}
