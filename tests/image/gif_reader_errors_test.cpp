// The GIF reader on damaged, truncated, oversized and missing files: the decoder's result, the error
// text and no bitmap.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "tests/image/gif_fixture.h"
#include "views/gif_reader.h"

namespace {

int ReadGifResult(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return -1;
    GifImage image;
    auto state = std::make_unique<GifDecodeState>();
    const int result = ReadGif(file, &image, state.get());
    std::fclose(file);
    return result;
}

std::string Text(const char* format, const std::string& path) {
    char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof(text), format, path.c_str());
#pragma GCC diagnostic pop
    return text;
}

const char* const READ_ERROR = "Error reading image file '%s'";
const char* const NO_BITMAP = "Could not create Windows bitmap image for viewing";

struct DamagedCase {
    const char* name;
    int result;
    const char* text;
};

const DamagedCase DAMAGED[] = {
    {"bad_empty.gif", GIFERR_DATA_ENDED, READ_ERROR},
    {"bad_cut_signature.gif", GIFERR_DATA_ENDED, READ_ERROR},
    {"bad_cut_screen_descriptor.gif", GIFERR_DATA_ENDED, READ_ERROR},
    {"bad_not_a_gif.gif", GIFERR_DATA_ENDED, READ_ERROR},
    {"bad_extensions_only.gif", GIFERR_DATA_ENDED, READ_ERROR},
    {"bad_cut_color_table.gif", GIFERR_COLOR_TABLE, READ_ERROR},
    {"bad_cut_local_table.gif", GIFERR_COLOR_TABLE, READ_ERROR},
    {"bad_cut_image_descriptor.gif", GIFERR_NO_CODE_SIZE, READ_ERROR},
    {"bad_cut_before_code_size.gif", GIFERR_NO_CODE_SIZE, READ_ERROR},
    {"bad_cut_in_lzw_data.gif", GIFERR_DATA_ENDED, READ_ERROR},
    {"bad_cut_at_sub_block.gif", GIFERR_DATA_ENDED, READ_ERROR},
    {"bad_no_end_code.gif", GIFERR_DATA_ENDED, READ_ERROR},
    {"bad_second_image_cut.gif", GIFERR_DATA_ENDED, READ_ERROR},
    {"bad_code_past_next_free.gif", GIFERR_BAD_CODE, READ_ERROR},
    {"bad_code_past_next_free_at_start.gif", GIFERR_BAD_CODE, READ_ERROR},
    {"bad_first_code_is_next_free.gif", GIFERR_BAD_FIRST_CODE, READ_ERROR},
    {"bad_code_size_0.gif", GIFERR_CODE_SIZE, READ_ERROR},
    {"bad_code_size_1.gif", GIFERR_CODE_SIZE, READ_ERROR},
    {"bad_code_size_9.gif", GIFERR_CODE_SIZE, READ_ERROR},
    {"bad_code_size_255.gif", GIFERR_CODE_SIZE, READ_ERROR},
    {"bad_absurd_size.gif", GIFERR_NO_MEMORY, READ_ERROR},
    {"bad_bound_over.gif", GIFERR_NO_MEMORY, READ_ERROR},
    {"bad_bound_over_odd_width.gif", GIFERR_NO_MEMORY, READ_ERROR},
    // An empty picture decodes but no bitmap can be made of it.
    {"bad_zero_width.gif", GIFERR_NONE, NO_BITMAP},
    {"bad_zero_height.gif", GIFERR_NONE, NO_BITMAP},
};

void ExpectNoPicture(CGifReader& reader, const std::string& text) {
    EXPECT_FALSE(reader.m_ok);
    EXPECT_EQ(reader.GetBitmap(), nullptr);
    EXPECT_EQ(std::string(reader.m_errorText), text);
}

}  // namespace

TEST(GifReaderErrors, DamagedFilesGiveTheirResultAndNoBitmap) {
    std::set<std::string> covered;
    for (const DamagedCase& c : DAMAGED) {
        SCOPED_TRACE(c.name);
        covered.insert(c.name);
        const std::string path = FixturePath(c.name);
        EXPECT_EQ(ReadGifResult(path), c.result);
        CGifReader reader(path.c_str(), nullptr);
        ExpectNoPicture(reader, Text(c.text, path));

        const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
        CGifReader fromMemory(bytes.data(), bytes.size(), nullptr);
        ExpectNoPicture(fromMemory, Text(c.text, ""));
    }
    // Every damaged fixture has its row here.
    for (const std::string& name : FixtureNames("bad_")) EXPECT_TRUE(covered.count(name)) << name;
}

TEST(GifReaderErrors, EveryPrefixOfAGoodFileFailsCleanly) {
    // Cut anywhere before its last image's end code, a picture yields nothing; the only cut that
    // still decodes is the one that drops just the trailer.
    const std::vector<std::uint8_t> bytes = ReadFileBytes(FixturePath("good_12x7_extensions.gif"));
    int decoded = 0;
    for (size_t length = 0; length < bytes.size(); ++length) {
        CGifReader reader(bytes.data(), length, nullptr);
        if (reader.m_ok) {
            ++decoded;
            DeleteObject(reader.GetBitmap());
            continue;
        }
        EXPECT_EQ(reader.GetBitmap(), nullptr) << length;
        EXPECT_STREQ(reader.m_errorText, "Error reading image file ''") << length;
    }
    // The image ends before a trailing comment and plain-text extension: cuts inside those still
    // leave the decoded image.
    EXPECT_GT(decoded, 0);
    EXPECT_LT(decoded, static_cast<int>(bytes.size()) / 2);
}

TEST(GifReaderErrors, FilesThatCannotBeRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string missing = dir.path().toStdString() + "/missing.gif";
    CGifReader absent(missing.c_str(), nullptr);
    ExpectNoPicture(absent, Text("Could not locate file '%s'", missing));
    EXPECT_STREQ(absent.m_fileName, missing.c_str());

    // A socket exists, so its status can be read, but it cannot be opened as a file.
    const std::string socketPath = dir.path().toStdString() + "/s.gif";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    CGifReader unopenable(socketPath.c_str(), nullptr);
    ExpectNoPicture(unopenable, Text("Could not open file '%s'", socketPath));
    ::close(listener);

    // Neither a directory nor a pipe is read as a picture (a pipe without a writer would block).
    const std::string fifo = dir.path().toStdString() + "/pipe.gif";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir.path().toStdString(), fifo}) {
        CGifReader notAFile(path.c_str(), nullptr);
        ExpectNoPicture(notAFile, Text("Could not open file '%s'", path));
    }

    CGifReader noPath(static_cast<const char*>(nullptr), nullptr);
    ExpectNoPicture(noPath, "Could not locate file ''");
}

TEST(GifReaderErrors, ReaderBeforeAnyDecode) {
    CImageReader root("picture.gif");
    EXPECT_EQ(root.m_width, 300);
    EXPECT_EQ(root.m_height, 200);
    EXPECT_FALSE(root.m_ok);
    EXPECT_STREQ(root.m_errorText, "Unknown or unsupported image format.");
    EXPECT_STREQ(root.m_fileName, "picture.gif");
    EXPECT_EQ(root.GetBitmap(), nullptr);

    // Texts and names longer than their fields are cut, never overrun.
    const std::string longPath = "/nowhere/" + std::string(400, 'x') + ".gif";
    CGifReader reader(longPath.c_str(), nullptr);
    EXPECT_EQ(std::strlen(reader.m_fileName), IMAGE_TEXT_CHARS);
    EXPECT_EQ(std::strlen(reader.m_errorText), IMAGE_TEXT_CHARS);
    EXPECT_EQ(std::string(reader.m_errorText).rfind("Could not locate file '/nowhere/xxx", 0), 0u);
}
