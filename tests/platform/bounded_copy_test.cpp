// The bounded copies into fixed fields: whatever the source, the field ends with a NUL inside its
// size, and the text is cut, never run past.
#include "platform/app/bounded_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

constexpr std::size_t kField = 6;  // five characters and the NUL
constexpr char kGuard = '#';

/// A field of kField bytes with guard bytes around it, so that a write outside shows.
struct Field {
    char bytes[kField + 2];
    Field() { std::memset(bytes, kGuard, sizeof bytes); }
    char* data() { return bytes + 1; }
    bool GuardsIntact() const { return bytes[0] == kGuard && bytes[kField + 1] == kGuard; }
};

struct CopyCase {
    const char* name;
    const char* source;
    long length;  // -1: the whole string; otherwise a counted run of that many characters
    const char* expected;
};

void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class BoundedCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(BoundedCopy, FitsEndsWithANulAndKeepsTheStart) {
    const CopyCase& c = GetParam();
    Field field;
    if (c.length < 0) {
        CopyBounded(field.data(), kField, c.source);
    } else {
        CopyBounded(field.data(), kField, c.source, static_cast<std::size_t>(c.length));
    }
    EXPECT_STREQ(field.data(), c.expected);
    EXPECT_TRUE(field.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BoundedCopy,
    ::testing::Values(CopyCase{"NullIsEmpty", nullptr, -1, ""}, CopyCase{"EmptyString", "", -1, ""},
                      CopyCase{"ShortString", "abc", -1, "abc"}, CopyCase{"ExactFit", "abcde", -1, "abcde"},
                      CopyCase{"LongStringIsCut", "abcdefgh", -1, "abcde"},
                      CopyCase{"RunWithoutNulOfItsOwn", "abcdefgh", 3, "abc"},
                      CopyCase{"LongRunIsCut", "abcdefgh", 8, "abcde"}, CopyCase{"EmptyRun", "abc", 0, ""},
                      CopyCase{"NullRunIsEmpty", nullptr, 4, ""}),
    [](const ::testing::TestParamInfo<CopyCase>& row) { return std::string(row.param.name); });

TEST(BoundedCopyRange, CopiesBetweenTwoPointersAndCuts) {
    const char text[] = "key=value;";
    Field field;
    CopyBounded(field.data(), kField, text + 4, text + 9);
    EXPECT_STREQ(field.data(), "value");
    CopyBounded(field.data(), kField, text, text + 10);
    EXPECT_STREQ(field.data(), "key=v");
    CopyBounded(field.data(), kField, text + 4, text + 4);
    EXPECT_STREQ(field.data(), "");
    CopyBounded(field.data(), kField, text + 9, text + 4);  // an end before the start is empty
    EXPECT_STREQ(field.data(), "");
    EXPECT_TRUE(field.GuardsIntact());
}

TEST(BoundedCopyRange, ATinyFieldTakesOnlyTheNulAndAnEmptyOneNothing) {
    char one[1] = {'x'};
    CopyBounded(one, sizeof one, "abc");
    EXPECT_EQ(one[0], '\0');
    char none[1] = {'x'};
    CopyBounded(none, 0, "abc");
    CopyBounded(none, 0, "abc", 3);
    FormatBounded(none, 0, "%d", 12345);
    EXPECT_EQ(none[0], 'x');
}

TEST(BoundedFormat, FormatsAndCutsToTheField) {
    Field field;
    FormatBounded(field.data(), kField, "%d-%s", 42, "xyz");
    EXPECT_STREQ(field.data(), "42-xy");
    FormatBounded(field.data(), kField, "%s", "ok");
    EXPECT_STREQ(field.data(), "ok");
    EXPECT_TRUE(field.GuardsIntact());
}

}  // namespace
