// The GIF reader on good pictures: every pixel and colour against giflib, the bottom-up layout with
// its row padding, the palette, and the cases of the format that have a rule of their own.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/gdi/dc.h"
#include "platform/gdi/palette.h"
#include "platform/internal/gdi_handle.h"
#include "tests/image/gif_fixture.h"
#include "views/gif_reader.h"

namespace {

// Frees the reader's bitmap, which the reader never does.
struct DecodedGif {
    explicit DecodedGif(const std::string& name) : reader(FixturePath(name).c_str(), nullptr) {}
    ~DecodedGif() { DeleteObject(reader.GetBitmap()); }
    CGifReader reader;
};

int StrideOf(int width) {
    return (width + 3) / 4 * 4;
}

// Compares the picture with giflib's, pixel by pixel: the section's index and the colour of that
// index in the palette data and in the platform's indexed image.
void ExpectSameAsGiflib(const std::string& name) {
    SCOPED_TRACE(name);
    const GiflibPicture expected = DecodeWithGiflib(FixturePath(name));
    // Without a trailer giflib reports the end of the file, after it has read the image.
    const bool noTrailer = name.find("no_trailer") != std::string::npos;
    ASSERT_TRUE(expected.slurped || (noTrailer && expected.imageCount > 0));
    ASSERT_EQ(expected.indexes.size(), static_cast<size_t>(expected.width) * expected.height);

    DecodedGif gif(name);
    CGifReader& reader = gif.reader;
    ASSERT_TRUE(reader.m_ok) << reader.m_errorText;
    EXPECT_EQ(reader.m_width, expected.width);
    EXPECT_EQ(reader.m_height, expected.height);
    EXPECT_EQ(reader.m_gifWidth, expected.width);
    EXPECT_EQ(reader.m_gifHeight, expected.height);
    EXPECT_EQ(reader.m_bitsPerPixel, 8);
    EXPECT_EQ(reader.m_fileSize, static_cast<long long>(ReadFileBytes(FixturePath(name)).size()));

    const SectionPixels section = ReadSection(reader.GetBitmap());
    ASSERT_TRUE(section.valid);
    ASSERT_EQ(section.width, expected.width);
    ASSERT_EQ(section.height, expected.height);
    EXPECT_EQ(section.stride, StrideOf(expected.width));
    EXPECT_EQ(section.bitsPerPixel, 8);

    const LOGPALETTE* palette = reader.GetPalette();
    ASSERT_NE(palette, nullptr);
    const QImage image = QImageFromHbitmap(reader.GetBitmap());
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.colorCount(), 256);

    int wrong = 0;
    for (int y = 0; y < expected.height && wrong < 10; ++y) {
        for (int x = 0; x < expected.width && wrong < 10; ++x) {
            const std::uint8_t index = expected.indexes[static_cast<size_t>(y) * expected.width + x];
            ASSERT_LT(index, expected.colors.size());
            const Rgb& rgb = expected.colors[index];
            const PALETTEENTRY& entry = palette->palPalEntry[section.At(x, y)];
            const QRgb shown = image.color(image.pixelIndex(x, y));
            const bool same = section.At(x, y) == index && image.pixelIndex(x, y) == index &&
                              entry.peRed == rgb[0] && entry.peGreen == rgb[1] && entry.peBlue == rgb[2] &&
                              qRed(shown) == rgb[0] && qGreen(shown) == rgb[1] && qBlue(shown) == rgb[2];
            if (!same) {
                ++wrong;
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): index " << int(section.At(x, y))
                              << ", giflib " << int(index);
            }
        }
    }
    // Row padding never holds picture data.
    for (int row = 0; row < section.height; ++row) {
        for (int x = section.width; x < section.stride; ++x) {
            ASSERT_EQ(section.memory[row * section.stride + x], 0) << "row " << row << " byte " << x;
        }
    }
}

}  // namespace

TEST(GifReaderDecode, EveryGoodFixtureMatchesGiflib) {
    const std::vector<std::string> names = FixtureNames("good_");
    ASSERT_GE(names.size(), 15u);
    for (const std::string& name : names) ExpectSameAsGiflib(name);
}

TEST(GifReaderDecode, FromMemoryAsFromTheFile) {
    for (const std::string& name : FixtureNames("good_")) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = ReadFileBytes(FixturePath(name));
        CGifReader fromMemory(bytes.data(), bytes.size(), nullptr);
        DecodedGif fromFile(name);
        ASSERT_TRUE(fromMemory.m_ok) << fromMemory.m_errorText;
        const SectionPixels a = ReadSection(fromMemory.GetBitmap());
        const SectionPixels b = ReadSection(fromFile.reader.GetBitmap());
        ASSERT_EQ(a.stride * a.height, b.stride * b.height);
        EXPECT_EQ(std::memcmp(a.memory, b.memory, static_cast<size_t>(a.stride) * a.height), 0);
        EXPECT_EQ(std::memcmp(fromMemory.GetPalette(), fromFile.reader.GetPalette(),
                              sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)),
                  0);
        DeleteObject(fromMemory.GetBitmap());
    }
}

TEST(GifReaderDecode, PaletteRecordAndShortTables) {
    struct Case {
        const char* name;
        // Entries from here on hold the global table's colours (or black past it).
        int ownColors;
    };
    const Case cases[] = {
        {"good_3x5_2bit.gif", 4},
        {"good_1x1_87a.gif", 2},
        {"good_24x16_local_table.gif", 16},
        {"good_two_images.gif", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedGif gif(c.name);
        ASSERT_TRUE(gif.reader.m_ok);
        EXPECT_TRUE(gif.reader.m_palettized);
        const LOGPALETTE* palette = gif.reader.GetPalette();
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->palVersion, 0x300);
        EXPECT_EQ(palette->palNumEntries, 256);
        const GiflibPicture expected = DecodeWithGiflib(FixturePath(c.name));
        for (int i = 0; i < 256; ++i) {
            const PALETTEENTRY& entry = palette->palPalEntry[i];
            EXPECT_EQ(entry.peFlags, PC_NOCOLLAPSE) << i;
            // A local table overwrites the global one from its start; the rest stays.
            const std::vector<Rgb>& source = i < c.ownColors ? expected.colors : expected.globalColors;
            const Rgb rgb = i < static_cast<int>(source.size()) ? source[i] : Rgb{0, 0, 0};
            EXPECT_EQ((Rgb{entry.peRed, entry.peGreen, entry.peBlue}), rgb) << "entry " << i;
        }
    }
}

TEST(GifReaderDecode, InterlacedRowsGoWhereTheirPassPutsThem) {
    // The file's r-th stored row is all r; the four passes store rows 0 and 8, then 4, then 2 and 6,
    // then the odd rows.
    DecodedGif gif("good_7x10_interlaced.gif");
    ASSERT_TRUE(gif.reader.m_ok);
    const SectionPixels section = ReadSection(gif.reader.GetBitmap());
    const int order[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    for (int arrival = 0; arrival < 10; ++arrival) {
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(section.At(x, order[arrival]), arrival) << "row " << order[arrival];
    }
}

TEST(GifReaderDecode, BottomUpRowsWithPadding) {
    // 5 pixels wide: a stride of 8, three padding bytes a row, the top row last in memory.
    DecodedGif gif("good_5x3_stride.gif");
    ASSERT_TRUE(gif.reader.m_ok);
    const SectionPixels section = ReadSection(gif.reader.GetBitmap());
    ASSERT_EQ(section.stride, 8);
    const GiflibPicture expected = DecodeWithGiflib(FixturePath("good_5x3_stride.gif"));
    for (int y = 0; y < 3; ++y) {
        const std::uint8_t* stored = section.memory + (2 - y) * 8;
        for (int x = 0; x < 5; ++x) EXPECT_EQ(stored[x], expected.indexes[y * 5 + x]) << x << "," << y;
        for (int x = 5; x < 8; ++x) EXPECT_EQ(stored[x], 0);
    }
}

TEST(GifReaderDecode, PictureSizeIsTheLastImagesSize) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"good_two_images.gif", 7, 3},
        {"good_12x8_in_40x30_screen.gif", 12, 8},
        {"good_1x1_87a.gif", 1, 1},
    };
    for (const Case& c : cases) {
        DecodedGif gif(c.name);
        ASSERT_TRUE(gif.reader.m_ok) << c.name;
        EXPECT_EQ(gif.reader.m_width, c.width) << c.name;
        EXPECT_EQ(gif.reader.m_height, c.height) << c.name;
    }
}

TEST(GifReaderDecode, LargestPictureTheBoundAllows) {
    // 8192 by 8192 is exactly the 64 MiB of pixels allowed; the data holds only a clear and an end code.
    DecodedGif gif("bound_exact.gif");
    ASSERT_TRUE(gif.reader.m_ok) << gif.reader.m_errorText;
    EXPECT_EQ(static_cast<long long>(gif.reader.m_width) * gif.reader.m_height, GIF_MAX_PIXEL_BYTES);
    const SectionPixels section = ReadSection(gif.reader.GetBitmap());
    ASSERT_TRUE(section.valid);
    EXPECT_EQ(section.At(0, 0), 0);
    EXPECT_EQ(section.At(8191, 8191), 0);
}

TEST(GifReaderDecode, TheCacheCanTakeThePaletteOver) {
    LOGPALETTE* taken = nullptr;
    HBITMAP bitmap = nullptr;
    {
        CGifReader reader(FixturePath("good_3x5_2bit.gif").c_str(), nullptr);
        ASSERT_TRUE(reader.m_ok);
        EXPECT_TRUE(reader.m_ownsPalette);
        taken = reader.GetPalette();
        bitmap = reader.GetBitmap();
        reader.m_ownsPalette = FALSE;
    }
    // Both outlive the reader (under the address sanitizer a freed palette would show here), and the
    // palette data makes a palette object as the cache hands one to its callers.
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(taken));
    ASSERT_EQ(palette.GetEntryCount(), 256);
    PALETTEENTRY entries[256];
    ASSERT_EQ(palette.GetPaletteEntries(0, 256, entries), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(entries[i].peRed, taken->palPalEntry[i].peRed) << i;
        EXPECT_EQ(entries[i].peGreen, taken->palPalEntry[i].peGreen) << i;
        EXPECT_EQ(entries[i].peBlue, taken->palPalEntry[i].peBlue) << i;
    }
    EXPECT_TRUE(ReadSection(bitmap).valid);
    std::free(taken);
    DeleteObject(bitmap);
}

TEST(GifReaderDecode, TheBitmapDrawsWithThePicturesColours) {
    // Selected into a device context and copied into a colour bitmap, as the views draw avatars.
    DecodedGif gif("good_24x16_local_table.gif");
    ASSERT_TRUE(gif.reader.m_ok);
    const SectionPixels section = ReadSection(gif.reader.GetBitmap());
    const LOGPALETTE* palette = gif.reader.GetPalette();
    CDC source;
    ASSERT_TRUE(source.CreateCompatibleDC(nullptr));
    source.SelectObject(CBitmap::FromHandle(gif.reader.GetBitmap()));
    CBitmap canvas;
    ASSERT_TRUE(canvas.CreateBitmap(30, 20, 1, 32, nullptr));
    CDC target;
    ASSERT_TRUE(target.CreateCompatibleDC(nullptr));
    target.SelectObject(&canvas);
    ASSERT_TRUE(target.BitBlt(3, 2, section.width, section.height, &source, 0, 0, SRCCOPY));
    for (int y = 0; y < section.height; ++y) {
        for (int x = 0; x < section.width; ++x) {
            const PALETTEENTRY& e = palette->palPalEntry[section.At(x, y)];
            ASSERT_EQ(source.GetPixel(x, y), RGB(e.peRed, e.peGreen, e.peBlue)) << x << "," << y;
            ASSERT_EQ(target.GetPixel(x + 3, y + 2), RGB(e.peRed, e.peGreen, e.peBlue)) << x << "," << y;
        }
    }
    source.DeleteDC();
    target.DeleteDC();
}
