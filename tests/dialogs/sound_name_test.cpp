// Sound names are plain file names: a name that could lead out of the sounds directory builds no
// path.
#include "views/sound_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two dots in a row are refused even without a separator, so "a..b" fails while "a.b" passes.
// Backslashes and a drive prefix are refused as well as slashes. An empty name is plain, a null
// one is not.
TEST(SoundName, OnlyPlainFileNamesArePlain) {
    struct Row {
        const char* name;
        bool plain;
    };
    const Row rows[] = {
        {"Cheer", true},        {"boo", true},
        {"a.b", true},          {"", true},
        {"Wow!", true},         {"../secret", false},
        {"..", false},          {"a..b", false},
        {"/etc/passwd", false}, {"sub/name", false},
        {"name/", false},       {"..\\win", false},
        {"a\\b", false},        {"\\\\server\\x", false},
        {"c:\\x", false},
    };
    for (const Row& row : rows) EXPECT_EQ(IsPlainSoundName(row.name), row.plain) << row.name;
    EXPECT_FALSE(IsPlainSoundName(nullptr));
}

TEST(SoundName, PathsAreBuiltInsideTheSoundsDirectory) {
    struct Row {
        const char* name;
        const char* extension;
        const char* want;  // NULL: refused
    };
    const Row rows[] = {
        {"Cheer", ".wav", "/opt/zelto/sounds/Cheer.wav"},
        {"Cheer", "", "/opt/zelto/sounds/Cheer"},
        {"", ".wav", "/opt/zelto/sounds/.wav"},
        {"../../etc/x", ".wav", nullptr},
        {"/etc/x", "", nullptr},
        {"x\\..\\y", "", nullptr},
    };
    for (const Row& row : rows) {
        // The buffer starts with text so that a refusal that leaves it untouched is noticed: a
        // refused name must give false and an empty string.
        char path[128] = "unchanged";
        const bool built = BuildSoundPath(path, sizeof path, "/opt/zelto", row.name, row.extension);
        EXPECT_EQ(built, row.want != nullptr) << row.name;
        EXPECT_STREQ(path, row.want ? row.want : "") << row.name;
    }
}

TEST(SoundName, LongPathsAreCutToTheBuffer) {
    char path[16];
    // Sixteen bytes hold 15 characters and the terminator, and "/a/sounds/avery" is exactly 15
    // long. The rest of the name and the extension are lost, yet the call still returns true.
    EXPECT_TRUE(BuildSoundPath(path, sizeof path, "/a", "averyveryverylongname", ".wav"));
    EXPECT_EQ(std::string(path), std::string("/a/sounds/avery").substr(0, sizeof path - 1));
}

}  // namespace
