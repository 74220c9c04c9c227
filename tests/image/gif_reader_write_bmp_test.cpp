// Saving a decoded picture as a BMP file: the file's layout read back byte by byte and by Qt's own BMP
// reader, and the failures to write that must not count as success.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <filesystem>

#include "tests/image/gif_fixture.h"
#include "views/gif_reader.h"

namespace {

// Little-endian, lowest byte first: 3A 04 00 00 gives 58 + 4 * 256 = 1082. The top byte is made
// unsigned before its shift, since a value from 0x80 up would reach the sign bit of an int. The
// indexing is unchecked, so the caller must know that at + 3 lies inside the vector.
std::uint32_t Dword(const std::vector<std::uint8_t>& bytes, size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                      (static_cast<std::uint32_t>(bytes[at + 3]) << 24));
}

std::uint16_t Word(const std::vector<std::uint8_t>& bytes, size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The 14-byte file header plus the 1068 bytes of bitmap info. The 256 colours end at 54 + 1024 =
// 1078, so four more bytes lie between the last colour and the first pixel.
constexpr size_t PIXEL_OFFSET = 1082;

}  // namespace

TEST(GifReaderWriteBmp, FileHoldsHeaderInfoAndBottomUpPixels) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const char* const names[] = {"good_17x9_4bit_small_blocks.gif", "good_5x3_stride.gif", "good_1x1_87a.gif",
                                 "good_100x60_interlaced.gif"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string bmp = dir.path().toStdString() + "/" + name + ".bmp";
        // The save runs inside the constructor when it gets a second path, so the file can be read
        // back at once.
        CGifReader reader(FixturePath(name).c_str(), bmp.c_str());
        ASSERT_TRUE(reader.m_ok);
        const SectionPixels section = ReadSection(reader.GetBitmap());
        const size_t imageBytes = static_cast<size_t>(section.stride) * section.height;
        const std::vector<std::uint8_t> bytes = ReadFileBytes(bmp);
        // Must stop the test on a mismatch, because the reads below index without a check. For 5
        // by 3 pixels the stride is 8, so the file has 1082 + 24 = 1106 bytes.
        ASSERT_EQ(bytes.size(), PIXEL_OFFSET + imageBytes);

        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(Dword(bytes, 2), bytes.size());
        EXPECT_EQ(Dword(bytes, 6), 0u);
        EXPECT_EQ(Dword(bytes, 10), PIXEL_OFFSET);
        // The info header.
        EXPECT_EQ(Dword(bytes, 14), 40u);
        // Offsets count from the start of the file, so each is 14 more than the field's place in
        // the info header: the bit count, at 14 there, is read at 28.
        EXPECT_EQ(static_cast<int>(Dword(bytes, 18)), section.width);
        // A positive height marks the rows as bottom-up; a negative one would tell readers that
        // the top row comes first.
        EXPECT_EQ(static_cast<int>(Dword(bytes, 22)), section.height);
        EXPECT_EQ(Word(bytes, 26), 1);
        EXPECT_EQ(Word(bytes, 28), 8);
        // Zero means uncompressed, which is why the image size that follows is plainly stride
        // times height.
        EXPECT_EQ(Dword(bytes, 30), 0u);
        EXPECT_EQ(Dword(bytes, 34), imageBytes);
        EXPECT_EQ(Dword(bytes, 46), 256u);
        EXPECT_EQ(Dword(bytes, 50), 0u);
        // 256 colours blue, green, red, 0 as in the palette; then the pixels as the section holds them.
        const LOGPALETTE* palette = reader.GetPalette();
        for (int i = 0; i < 256; ++i) {
            // The table follows the two headers, 14 + 40 = 54. Entry 255 starts at 1074.
            const size_t at = 54 + 4 * static_cast<size_t>(i);
            const PALETTEENTRY& e = palette->palPalEntry[i];
            EXPECT_EQ((std::array<std::uint8_t, 4>{bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]}),
                      (std::array<std::uint8_t, 4>{e.peBlue, e.peGreen, e.peRed, 0}))
                << "colour " << i;
        }
        // The section and the file share the row order and the padding, so one comparison covers
        // whole rows, padding bytes included.
        EXPECT_EQ(std::memcmp(bytes.data() + PIXEL_OFFSET, section.memory, imageBytes), 0);

        // Another reader of BMP files sees the same picture.
        const QImage shown(QString::fromStdString(bmp));
        ASSERT_FALSE(shown.isNull());
        ASSERT_EQ(shown.size(), QSize(section.width, section.height));
        for (int y = 0; y < section.height; ++y) {
            for (int x = 0; x < section.width; ++x) {
                const PALETTEENTRY& e = palette->palPalEntry[section.At(x, y)];
                // Both sides count y from the top: At() turns the row round for the section, and
                // Qt does so for the file.
                ASSERT_EQ(shown.pixel(x, y), qRgb(e.peRed, e.peGreen, e.peBlue)) << x << "," << y;
            }
        }
        // The section's memory belongs to this bitmap, so it goes only after the last read through
        // section.
        DeleteObject(reader.GetBitmap());
    }
}

TEST(GifReaderWriteBmp, WriteBmpReportsFailures) {
    CGifReader reader(FixturePath("good_3x5_2bit.gif").c_str(), nullptr);
    ASSERT_TRUE(reader.m_ok);
    const SectionPixels section = ReadSection(reader.GetBitmap());
    // The bitmap info as the reader builds it: the header and 256 colours, 1068 bytes.
    std::vector<std::uint8_t> info(1068, 0);
    // Only the header is filled in. The colours stay zero, which is enough here because the saved
    // file is checked for its size alone.
    BITMAPINFOHEADER header;
    header.biWidth = section.width;
    header.biHeight = section.height;
    header.biBitCount = 8;
    header.biSizeImage = static_cast<DWORD>(section.stride * section.height);
    header.biClrUsed = 256;
    std::memcpy(info.data(), &header, sizeof(header));
    const auto* bitmapInfo = reinterpret_cast<const BITMAPINFO*>(info.data());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string good = dir.path().toStdString() + "/out.bmp";
    EXPECT_TRUE(reader.WriteBmp(good.c_str(), bitmapInfo, section.memory));
    EXPECT_EQ(ReadFileBytes(good).size(), PIXEL_OFFSET + header.biSizeImage);

    const std::string noDirectory = dir.path().toStdString() + "/missing/out.bmp";
    EXPECT_FALSE(reader.WriteBmp(noDirectory.c_str(), bitmapInfo, section.memory));
    // Here the path itself is a directory, which cannot be opened for writing; in the case before,
    // the parent directory is missing.
    EXPECT_FALSE(reader.WriteBmp(dir.path().toStdString().c_str(), bitmapInfo, section.memory));
    if (std::filesystem::exists("/dev/full")) {
        // The device takes the open but no byte: the failure shows when the buffered bytes go out.
        EXPECT_FALSE(reader.WriteBmp("/dev/full", bitmapInfo, section.memory));
    }

    // The root reader saves nothing and says yes.
    CImageReader root("x.gif");
    const std::string rootOut = dir.path().toStdString() + "/root.bmp";
    // A true result from the root class is therefore no proof that a file exists.
    EXPECT_TRUE(root.WriteBmp(rootOut.c_str(), bitmapInfo, section.memory));
    EXPECT_FALSE(std::filesystem::exists(rootOut));
    DeleteObject(reader.GetBitmap());
}

TEST(GifReaderWriteBmp, AFailedSaveStillLeavesThePicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string noDirectory = dir.path().toStdString() + "/missing/out.bmp";
    CGifReader reader(FixturePath("good_3x5_2bit.gif").c_str(), noDirectory.c_str());
    // m_ok speaks for the decoding alone. Code that passes a save path to the constructor cannot
    // learn from m_ok whether the file was written.
    EXPECT_TRUE(reader.m_ok);
    EXPECT_NE(reader.GetBitmap(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(noDirectory));
    DeleteObject(reader.GetBitmap());
}
