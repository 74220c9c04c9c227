// Bitmaps: creation, bits, compatible bitmaps, device-independent sections with colour tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/internal/gdi_handle.h"
#include "tests/platform/gdi_fixture.h"

namespace {

// An 8-bit section of the given size with a colour table, as a GIF decoder makes one.
struct IndexedSection {
    // Reserves room for 256 entries however many are used; biClrUsed tells how many count. The
    // planes and header size are left to BITMAPINFOHEADER(). The positive height makes the section
    // bottom-up. Nothing here deletes the handle, so each test has to do it.
    explicit IndexedSection(int width, int height, int colours = 256) {
        storage.resize(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
        info->bmiHeader = BITMAPINFOHEADER();
        info->bmiHeader.biWidth = width;
        info->bmiHeader.biHeight = height;
        info->bmiHeader.biBitCount = 8;
        info->bmiHeader.biClrUsed = static_cast<DWORD>(colours);
        RGBQUAD* table = info->bmiColors;
        // RGBQUAD stores blue, green, red. Entry 7 is blue 248, green 7, red 21. Red wraps above
        // entry 85: 3 * 86 is 258 and is stored as 2.
        for (int i = 0; i < colours; ++i) table[i] = RGBQUAD{BYTE(255 - i), BYTE(i), BYTE(3 * i), 0};
        handle = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // Rows are padded to a multiple of four bytes: width 5 gives 8, width 4 stays 4.
        stride = (width + 3) / 4 * 4;
    }
    // Points into storage, so a test can alter the header after construction and use it for
    // another call.
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(storage.data()); }
    std::vector<unsigned char> storage;
    HBITMAP handle = nullptr;
    void* bits = nullptr;
    int stride = 0;
};

// The colour of table entry i of IndexedSection.
COLORREF EntryColor(int i) {
    // Must follow the constructor's formula. The arguments run the other way round because RGB
    // takes red first and RGBQUAD starts with blue.
    return RGB(3 * i, i, 255 - i);
}

}  // namespace

TEST(GdiBitmap, MonochromeBitsRoundTrip) {
    // Two bytes a row: 0xA5 0x80 is 1010 0101 1 for nine pixels.
    const unsigned char rows[] = {0xA5, 0x80, 0x00, 0x00};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(9, 2, 1, 1, rows));
    // Filled with ones so that the all-zero second row proves it was really copied.
    unsigned char back[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(bitmap.GetBitmapBits(sizeof(back), back), 4u);
    EXPECT_EQ(std::memcmp(rows, back, sizeof(rows)), 0);

    // Declared after the bitmap, so the device context is destroyed first and no longer holds the
    // bitmap when that is deleted.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    const COLORREF expected[] = {WHITE, BLACK, WHITE, BLACK, BLACK, WHITE, BLACK, WHITE, WHITE};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(dc.GetPixel(x, 0), expected[x]) << x;
    EXPECT_EQ(dc.GetPixel(0, 1), BLACK);
    // Colours drawn into a monochrome bitmap become black or white.
    dc.SetPixel(0, 1, RGB(250, 240, 230));
    // There is no room for a shade in one bit: the light colour above ends as white, this dark one
    // as black.
    dc.SetPixel(1, 1, RGB(40, 0, 90));
    EXPECT_EQ(dc.GetPixel(0, 1), WHITE);
    EXPECT_EQ(dc.GetPixel(1, 1), BLACK);
}

TEST(GdiBitmap, ColourBitsRoundTrip) {
    const DWORD pixels[] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(2, 2, 1, 32, pixels));
    BITMAP info;
    bitmap.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // Two pixels of four bytes each, with no padding needed.
    EXPECT_EQ(info.bmWidthBytes, 8);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    // 0x00RRGGBB words read as COLORREF 0x00BBGGRR.
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0xAA, 0xBB, 0xCC));
    DWORD back[4] = {};
    EXPECT_EQ(bitmap.GetBitmapBits(sizeof(back), back), sizeof(back));
    // The top byte carries no colour, so it is masked out and may come back with any value.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i] & 0xFFFFFF, pixels[i]);
    // Only whole rows are copied.
    EXPECT_EQ(bitmap.GetBitmapBits(12, back), 8u);
}

TEST(GdiBitmap, RefusedShapes) {
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.CreateBitmap(0, 4, 1, 1, nullptr));
    // A negative height means top-down in a section header, but for CreateBitmap it is simply not
    // a valid size.
    EXPECT_FALSE(bitmap.CreateBitmap(4, -1, 1, 32, nullptr));
    EXPECT_FALSE(bitmap.CreateBitmap(4, 4, 2, 1, nullptr));
    EXPECT_FALSE(bitmap.CreateBitmap(4, 4, 1, 7, nullptr));
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
}

TEST(GdiBitmap, CompatibleBitmapsTakeTheFormatOfTheDeviceContext) {
    CDC fresh;
    // A new memory device context has a monochrome bitmap selected, so a bitmap compatible with it
    // has one bit a pixel. For colour, pass a context that already draws in colour, as the canvas
    // below does.
    fresh.CreateCompatibleDC(nullptr);
    CBitmap mono;
    ASSERT_TRUE(mono.CreateCompatibleBitmap(&fresh, 8, 8));
    BITMAP info;
    mono.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 1);

    GdiCanvas canvas(4, 4);
    CBitmap colour;
    ASSERT_TRUE(colour.CreateCompatibleBitmap(&canvas.dc, 20, 10));
    colour.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmWidth, 20);
    EXPECT_EQ(info.bmHeight, 10);
    CDC dc;
    dc.CreateCompatibleDC(&canvas.dc);
    dc.SelectObject(&colour);
    // The last pixel of the 20 x 10 area: readable, and black before anything is drawn.
    EXPECT_EQ(dc.GetPixel(19, 9), BLACK);
}

TEST(GdiBitmap, DimensionIsWhatWasSet) {
    CBitmap bitmap;
    bitmap.CreateBitmap(30, 20, 1, 32, nullptr);
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(0, 0));
    // The setter returns the previous dimension, still zero here. The value is only stored for the
    // caller and has no link to the 30 x 20 pixels.
    EXPECT_EQ(bitmap.SetBitmapDimension(100, 50), CSize(0, 0));
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(100, 50));
}

TEST(GdiBitmap, IndexedSectionKeepsItsTableAndRowOrder) {
    IndexedSection section(5, 3);
    ASSERT_NE(section.handle, nullptr);
    ASSERT_NE(section.bits, nullptr);
    EXPECT_EQ(section.stride, 8);
    // Bottom-up: memory row 0 is the picture's last row.
    auto* bytes = static_cast<unsigned char*>(section.bits);
    // Every pixel gets its own value, 10 * row + x, so a swapped row or a wrong stride shows up in
    // the checks below.
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 5; ++x)
            bytes[row * section.stride + x] = static_cast<unsigned char>(10 * row + x);
    }
    // FromHandle wraps the handle without taking ownership, so the test deletes the section itself
    // at the end.
    CBitmap* bitmap = CBitmap::FromHandle(section.handle);
    BITMAP info;
    bitmap->GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 8);
    EXPECT_EQ(info.bmWidthBytes, 8);
    EXPECT_EQ(info.bmBits, section.bits);

    const QImage picture = QImageFromHbitmap(section.handle);
    ASSERT_EQ(picture.format(), QImage::Format_Indexed8);
    EXPECT_EQ(picture.colorCount(), 256);
    EXPECT_EQ(picture.color(7), QRgbFromColorref(EntryColor(7)));
    // Memory row 2 starts with 20 and is the top row of the picture; memory row 0 ends with 4 and
    // is the bottom one.
    EXPECT_EQ(picture.pixelIndex(0, 0), 20);
    EXPECT_EQ(picture.pixelIndex(4, 2), 4);

    // Blitted from, it stays indexed and its colours arrive.
    GdiCanvas canvas(5, 3);
    CDC source;
    source.CreateCompatibleDC(&canvas.dc);
    CBitmap* old = source.SelectObject(bitmap);
    ASSERT_TRUE(canvas.dc.BitBlt(0, 0, 5, 3, &source, 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.At(0, 0), EntryColor(20));
    // Row 1 is the middle row in either direction, so x 3 gives 10 + 3.
    EXPECT_EQ(canvas.At(3, 1), EntryColor(13));
    EXPECT_EQ(canvas.At(4, 2), EntryColor(4));
    EXPECT_EQ(QImageFromHbitmap(section.handle).format(), QImage::Format_Indexed8);

    // Drawn into, it becomes a colour bitmap with the same picture.
    source.SetPixel(0, 0, RGB(1, 2, 3));
    const QImage drawn = QImageFromHbitmap(section.handle);
    // The drawn colour is in no table entry, so an indexed picture could not hold it. The pixels
    // not drawn on keep their colours, as the last check shows.
    EXPECT_EQ(drawn.format(), QImage::Format_RGB32);
    EXPECT_EQ(source.GetPixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(source.GetPixel(4, 2), EntryColor(4));
    // The section is selected out before it is deleted, because a bitmap must not be deleted while
    // a device context holds it.
    source.SelectObject(old);
    DeleteObject(section.handle);
}

TEST(GdiBitmap, ShortColourTablesAreBlackBeyondTheirEnd) {
    IndexedSection section(2, 1, 4);
    ASSERT_NE(section.handle, nullptr);
    // Index 3 is the last of the four entries and keeps its colour; 200 lies past the end and must
    // read as black, not fail.
    static_cast<unsigned char*>(section.bits)[0] = 3;
    static_cast<unsigned char*>(section.bits)[1] = 200;
    const QImage picture = QImageFromHbitmap(section.handle);
    EXPECT_EQ(picture.pixel(0, 0), QRgbFromColorref(EntryColor(3)));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(0, 0, 0));
    DeleteObject(section.handle);
}

TEST(GdiBitmap, SectionsOfOtherDepths) {
    // The leftmost pixel sits in the highest bits: 0x40 starts with the bits 0 and 1, so black
    // then white, and 0x21 gives entry 2, red, then entry 1, white. At 24 and 32 bits the bytes
    // run blue, green, red. Each row is padded to four bytes, so the six bytes of the 24-bit row
    // become eight.
    struct Case {
        int depth;
        std::vector<unsigned char> row;
        COLORREF first;
        COLORREF second;
    };
    // Top-down single rows of two pixels; the one- and four-bit tables are {black, white, red, ...}.
    const Case cases[] = {
        {1, {0x40, 0, 0, 0}, BLACK, WHITE},
        {4, {0x21, 0, 0, 0}, RGB(255, 0, 0), WHITE},
        {24, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0}, RGB(3, 2, 1), RGB(6, 5, 4)},
        {32, {0x01, 0x02, 0x03, 0, 0x04, 0x05, 0x06, 0}, RGB(3, 2, 1), RGB(6, 5, 4)},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> storage(sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD));
        auto* info = reinterpret_cast<BITMAPINFO*>(storage.data());
        info->bmiHeader = BITMAPINFOHEADER();
        info->bmiHeader.biWidth = 2;
        // The negative height makes the section top-down.
        info->bmiHeader.biHeight = -1;
        info->bmiHeader.biBitCount = static_cast<WORD>(c.depth);
        // Only the depths with a colour table give a count; at 24 and 32 bits the pixels hold the
        // colours themselves.
        info->bmiHeader.biClrUsed = c.depth == 1 ? 2 : (c.depth == 4 ? 3 : 0);
        RGBQUAD* table = info->bmiColors;
        table[0] = RGBQUAD{0, 0, 0, 0};
        table[1] = RGBQUAD{255, 255, 255, 0};
        table[2] = RGBQUAD{0, 0, 255, 0};
        void* bits = nullptr;
        HBITMAP handle = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(handle, nullptr) << c.depth;
        std::memcpy(bits, c.row.data(), c.row.size());
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(CBitmap::FromHandle(handle));
        EXPECT_EQ(dc.GetPixel(0, 0), c.first) << c.depth;
        EXPECT_EQ(dc.GetPixel(1, 0), c.second) << c.depth;
        // Deleted before the bitmap, which is still selected in it.
        dc.DeleteDC();
        DeleteObject(handle);
    }
}

TEST(GdiBitmap, SectionHeadersThatAreRefused) {
    // Shows that the unspoiled header is accepted, so each refusal below comes from the one field
    // its case changes.
    IndexedSection valid(4, 4);
    ASSERT_NE(valid.handle, nullptr);
    DeleteObject(valid.handle);
    struct Case {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER&);
    };
    const Case cases[] = {
        {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }},
        {"compressed", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }},
        {"depth 7", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }},
        {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
        {"huge", [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 1 << 20; }},
    };
    for (const Case& c : cases) {
        IndexedSection section(4, 4);
        // Only the handle goes; the header in storage stays and is spoiled next.
        DeleteObject(section.handle);
        c.spoil(section.Info()->bmiHeader);
        // Any address other than null will do: the check after the call then proves that a refusal
        // resets the pointer.
        void* bits = &section;
        EXPECT_EQ(CreateDIBSection(nullptr, section.Info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
            << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
    }
    IndexedSection palette(4, 4);
    DeleteObject(palette.handle);
    // The header is valid here, so the palette mode alone causes the refusal.
    EXPECT_EQ(CreateDIBSection(nullptr, palette.Info(), DIB_PAL_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(GdiBitmap, ResourceStripStaysIndexedAndBlitsItsColours) {
    // The band strip: 336 x 24, 8 bits a pixel.
    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(219));
    BITMAP info;
    strip.GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 336);
    EXPECT_EQ(info.bmHeight, 24);
    EXPECT_EQ(info.bmBitsPixel, 8);
    const QImage picture = QImageFromHbitmap(strip.GetSafeHandle());

    CDC source;
    source.CreateCompatibleDC(nullptr);
    CBitmap* old = source.SelectObject(&strip);
    GdiCanvas logo(72, 24);
    // The copied part starts at 264 and is 72 wide, so it ends exactly at the strip's right edge,
    // 336.
    ASSERT_TRUE(logo.dc.BitBlt(0, 0, 72, 24, &source, 264, 0, SRCCOPY));
    for (int y = 0; y < 24; y += 5) {
        for (int x = 0; x < 72; x += 7) {
            // A COLORREF has no alpha, while a QRgb made from it is opaque, so the alpha bits are
            // set on the picture's side as well. The steps of 5 and 7 sample 55 points.
            EXPECT_EQ(QRgbFromColorref(logo.At(x, y)), picture.pixel(264 + x, y) | 0xFF000000u)
                << x << "," << y;
        }
    }
    source.SelectObject(old);
    // Being a blit source must not convert the strip; only drawing into an indexed bitmap does
    // that.
    EXPECT_EQ(QImageFromHbitmap(strip.GetSafeHandle()).format(), QImage::Format_Indexed8);

    CBitmap missing;
    // An unknown resource id fails and leaves the object without a handle.
    EXPECT_FALSE(missing.LoadBitmap(65000));
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
}
