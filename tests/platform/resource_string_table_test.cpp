// The string table: bounded copies, missing strings, whole texts.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/app/string_table.h"

namespace {

// The tests use this number and the two after it, 64001 to 64003; kMissingString must stay outside
// that range.
constexpr UINT kTestString = 64001;
constexpr UINT kMissingString = 64099;
const StringEntry kStrings[] = {{kTestString, "abcdefgh"}, {kTestString + 1, ""}};

class StringTableTest : public ::testing::Test {
protected:
    // The 2 is the number of entries in kStrings and has to follow it when an entry is added.
    void SetUp() override { RegisterStringTable(kStrings, 2); }
};

TEST_F(StringTableTest, CopiesAreBoundedByTheBuffer) {
    struct Case {
        int bufferSize;
        const char* expected;
    };
    // The size includes the terminator: 5 gives "abcd" and a result of 4, and 9 is the first size
    // that holds all eight letters.
    const Case cases[] = {{1, ""}, {2, "a"}, {5, "abcd"}, {8, "abcdefg"}, {9, "abcdefgh"}, {100, "abcdefgh"}};
    for (const Case& c : cases) {
        char buffer[128];
        // The filler does not occur in the text, so a terminator or letter written one place too
        // far is noticed below.
        std::memset(buffer, '#', sizeof buffer);
        int length = LoadString(nullptr, kTestString, buffer, c.bufferSize);
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected))) << "buffer " << c.bufferSize;
        EXPECT_STREQ(buffer, c.expected) << "buffer " << c.bufferSize;
        EXPECT_EQ(buffer[c.bufferSize], '#') << "nothing written past buffer " << c.bufferSize;
    }
}

TEST_F(StringTableTest, MissingStringGivesZeroAndEmptyBuffer) {
    char buffer[16] = "old";
    EXPECT_EQ(LoadString(nullptr, kMissingString, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // With no buffer, or no room even for a terminator, the result is zero as well.
    EXPECT_EQ(LoadString(nullptr, kTestString, nullptr, 10), 0);
    EXPECT_EQ(LoadString(nullptr, kTestString, buffer, 0), 0);
    EXPECT_EQ(LoadStringText(kMissingString), "");
}

TEST_F(StringTableTest, WholeTextAndEmptyEntry) {
    EXPECT_EQ(LoadStringText(kTestString), "abcdefgh");
    char buffer[4] = "x";
    // An entry that exists but is empty also returns 0, so the result alone does not tell it from
    // a missing one.
    EXPECT_EQ(LoadString(nullptr, kTestString + 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(StringTableTest, LaterRegistrationReplacesText) {
    const StringEntry replacement[] = {{kTestString + 2, "first"}};
    RegisterStringTable(replacement, 1);
    const StringEntry again[] = {{kTestString + 2, "second"}};
    RegisterStringTable(again, 1);
    EXPECT_EQ(LoadStringText(kTestString + 2), "second");
}

}  // namespace
