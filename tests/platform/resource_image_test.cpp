// Resource pictures and data: the file loader keeps 8-bit pictures indexed with their colour
// table (BMP, PNG, GIF); missing resources give null results.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <vector>

#include "platform/app/sound.h"
#include "platform/app/win_app.h"
#include "platform/internal/resource_data.h"
#include "tests/support/temp_home.h"

namespace {

// MissingWaveResourceHandles spells the same number as the text "#65000", so the two have to
// change together.
constexpr UINT kMissingId = 65000;

// GifOf writes a table size and a code size that fit exactly four entries, so a fifth colour here
// means changing both there. The colours all differ, so a reordered table shows up in the
// comparison.
const QList<QRgb> kPalette = {qRgb(0, 0, 128), qRgb(255, 255, 255), qRgb(200, 10, 20), qRgb(0, 160, 0)};

/// A 4 by 3 picture using every palette entry.
QImage IndexedPicture() {
    QImage image(4, 3, QImage::Format_Indexed8);
    // The table has to be set before the pixels: QImage::setPixel refuses an index that lies
    // outside the current colour table.
    image.setColorTable(kPalette);
    // The rows come out as 0 1 2 3, then 1 2 3 0, then 2 3 0 1. Neighbouring rows differ, so a
    // picture loaded upside down fails the pixel comparison.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, static_cast<uint>((x + y) % kPalette.size()));
    }
    return image;
}

/// Appends the bits of a code, lowest bit first, as GIF's LZW stream wants them.
class BitWriter {
public:
    // Codes are packed without gaps and may cross a byte boundary. For example put(4, 3) followed
    // by put(1, 3) lays down the bits 0 0 1 1 0 0, which makes the first byte 0x0C.
    void put(unsigned code, int width) {
        for (int i = 0; i < width; ++i) {
            // A byte is opened only when a bit needs it, so back() below has something to refer
            // to, no empty byte trails the stream, and unused high bits of the last byte stay
            // zero.
            if (m_bit == 0) m_bytes.push_back(0);
            if (code & (1u << i)) m_bytes.back() |= static_cast<char>(1 << m_bit);
            m_bit = (m_bit + 1) % 8;
        }
    }
    const std::vector<char>& bytes() const { return m_bytes; }

private:
    std::vector<char> m_bytes;
    // Position, 0 to 7, of the next bit within the last byte; 0 means that a new byte has to be
    // opened first.
    int m_bit = 0;
};

/// The picture as a GIF with a global colour table, each pixel sent as a literal code with a clear
/// code before it so the code width never grows.
QByteArray GifOf(const QImage& image) {
    const int minimumCodeSize = 2;  // four colours
    // Codes 0 to 3 are the colours themselves, so clear is 4 and end is 5, and three bits are
    // enough for every code written here.
    const unsigned clear = 1u << minimumCodeSize;
    const unsigned end = clear + 1;
    const int width = minimumCodeSize + 1;
    BitWriter bits;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A decoder adds no dictionary entry for the first code after a clear, so its
            // dictionary stays empty and it keeps reading three bits at a time.
            bits.put(clear, width);
            bits.put(static_cast<unsigned>(image.pixelIndex(x, y)), width);
        }
    }
    bits.put(end, width);

    QByteArray gif("GIF89a");
    // GIF stores its 16-bit numbers low byte first, so a width of 4 is written as 04 00.
    auto put16 = [&gif](int v) {
        gif.append(static_cast<char>(v & 0xFF));
        gif.append(static_cast<char>(v >> 8));
    };
    put16(image.width());
    put16(image.height());
    // The top bit announces the global table and the low three bits hold the exponent less one: 1
    // stands for 2 to the power 2, so the byte is 0x81.
    gif.append(static_cast<char>(0x80 | (minimumCodeSize - 1)));  // global table of 4 entries
    // These two bytes are the background colour index and the pixel aspect ratio, where zero means
    // that no ratio is given.
    gif.append('\0');
    gif.append('\0');
    for (QRgb c : kPalette) {
        gif.append(static_cast<char>(qRed(c)));
        gif.append(static_cast<char>(qGreen(c)));
        gif.append(static_cast<char>(qBlue(c)));
    }
    // The comma opens the image descriptor: position 0,0 and then the full picture size.
    gif.append(',');
    put16(0);
    put16(0);
    put16(image.width());
    put16(image.height());
    // A flags byte of zero means no local colour table and no interlacing, so the pixels refer to
    // the global table.
    gif.append('\0');
    gif.append(static_cast<char>(minimumCodeSize));
    const std::vector<char>& data = bits.bytes();
    // The LZW data goes out in blocks with a one-byte length in front, hence at most 255 bytes
    // each. The 4 by 3 picture gives 25 codes of 3 bits, 75 bits in all, so one block of 10 bytes.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        std::size_t size = std::min<std::size_t>(255, data.size() - at);
        gif.append(static_cast<char>(size));
        gif.append(data.data() + at, static_cast<qsizetype>(size));
    }
    // A block of length zero ends the picture data, and the semicolon ends the file.
    gif.append('\0');
    gif.append(';');
    return gif;
}

// A failed ASSERT leaves only this helper, not the calling test, so the loop over BMP and PNG
// still goes on to the next format.
void ExpectSameIndexedPicture(const QImage& loaded, const QImage& original) {
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.format(), QImage::Format_Indexed8);
    EXPECT_EQ(loaded.size(), original.size());
    // A loaded table may be longer than the one saved, so only the entries the picture uses are
    // compared.
    ASSERT_GE(loaded.colorCount(), static_cast<int>(kPalette.size()));
    for (int i = 0; i < kPalette.size(); ++i) EXPECT_EQ(loaded.color(i), kPalette[i]) << "colour " << i;
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            EXPECT_EQ(loaded.pixelIndex(x, y), original.pixelIndex(x, y)) << x << "," << y;
        }
    }
}

class ResourceImageTest : public TempHomeTest {};

TEST_F(ResourceImageTest, IndexedBmpAndPngKeepTheirColourTable) {
    const QImage original = IndexedPicture();
    for (const char* format : {"BMP", "PNG"}) {
        const QString path = home.root() + "/picture." + QString(format).toLower();
        ASSERT_TRUE(original.save(path, format)) << format;
        // Names the format in failures reported from inside the helper, until this turn of the
        // loop ends.
        SCOPED_TRACE(format);
        ExpectSameIndexedPicture(LoadImageFile(path), original);
    }
}

TEST_F(ResourceImageTest, GifComesBackOnItsGlobalColourTable) {
    const QImage original = IndexedPicture();
    const QString path = home.root() + "/picture.gif";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GifOf(original));
    // Closing flushes the buffered bytes to disk; the loader opens the file by its path and would
    // otherwise find it incomplete.
    file.close();
    ExpectSameIndexedPicture(LoadImageFile(path), original);
}

TEST_F(ResourceImageTest, UnreadableFilesGiveNullPictures) {
    EXPECT_TRUE(LoadImageFile(home.root() + "/missing.bmp").isNull());
    EXPECT_TRUE(LoadImageFile(QString()).isNull());
    // This file exists and can be opened, but its content is no picture; the .bmp ending alone
    // must not produce one.
    const QString junk = home.root() + "/junk.bmp";
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_TRUE(LoadImageFile(junk).isNull());
}

// The module's own resources are compiled into the chat library these tests link.
TEST(ResourceLookup, ModulePicturesByNumber) {
    const QImage avatar = LoadResourceImage("bitmap", 192);  // the default avatar: 32 by 32, 256 colours
    ASSERT_FALSE(avatar.isNull());
    EXPECT_EQ(avatar.size(), QSize(32, 32));
    EXPECT_EQ(avatar.format(), QImage::Format_Indexed8);
    EXPECT_EQ(avatar.colorCount(), 256);
    for (UINT strip : {219u, 182u, 180u, 181u})
        EXPECT_FALSE(LoadResourceImage("bitmap", strip).isNull()) << strip;
    // a cursor picture beside its hot-spot file of the same number
    EXPECT_FALSE(LoadResourceImage("cursor", 148).isNull());
}

TEST(ResourceLookup, ModuleWaveByName) {
    HINSTANCE module = AfxGetInstanceHandle();
    HRSRC found = FindResource(module, "MONITORSOUND", "WAVE");
    ASSERT_NE(found, nullptr);
    // Asks for the very same handle, not merely for one that is not null.
    EXPECT_EQ(FindResource(module, "monitorsound", "wave"), found) << "names and types ignore case";
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    ASSERT_NE(bytes, nullptr);
    // The exact size belongs to the sound that is compiled in, so replacing that sound means
    // changing this number.
    EXPECT_EQ(SizeofResource(module, found), 11436u);
    // A wave file starts with "RIFF" and a four-byte length, which puts "WAVE" at offset 8.
    EXPECT_EQ(QByteArray(bytes, 4), "RIFF");
    EXPECT_EQ(QByteArray(bytes + 8, 4), "WAVE");
}

TEST(ResourceLookup, MissingResourcesGiveNothing) {
    EXPECT_TRUE(LoadResourceImage("bitmap", kMissingId).isNull());
    EXPECT_TRUE(LoadResourceImage("cursor", kMissingId).isNull());
    EXPECT_TRUE(LoadResourceImage(nullptr, kMissingId).isNull());
    EXPECT_TRUE(LoadResourceData("wave", kMissingId).isEmpty());
    EXPECT_TRUE(FindResourceFile("nosuchkind", "1").isEmpty());
}

TEST(ResourceLookup, MissingWaveResourceHandles) {
    HINSTANCE module = AfxGetInstanceHandle();
    EXPECT_EQ(FindResource(module, "NOSUCHSOUND", "WAVE"), nullptr);
    // In the Win32 resource functions a name made of # and digits means a numeric identifier, so
    // this looks up number 65000.
    EXPECT_EQ(FindResource(module, "#65000", "WAVE"), nullptr);
    EXPECT_EQ(FindResource(module, nullptr, "WAVE"), nullptr);
    // A null handle passes through the rest of the chain as null or zero, so a caller may check
    // only the last result.
    EXPECT_EQ(LoadResource(module, nullptr), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(module, nullptr), 0u);
}

}  // namespace
