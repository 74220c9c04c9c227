// String lists: NULL-terminated arrays of string pointers that grow one entry at a time, and the
// out-of-heap answers that leave the caller's list intact.
#include "protocol/string_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A list and the strings it owns, freed the way the owners free them.
class StringListTest : public ::testing::Test {
protected:
    // Frees the strings and then the array. A pointer held twice would be freed twice, so a test
    // that appends duplicates must take them out before it ends.
    void TearDown() override {
        if (m_list == nullptr) return;
        for (int i = 0; m_list[i] != nullptr; ++i) std::free(m_list[i]);
        std::free(m_list);
    }

    // Copies the entries up to the first null pointer, so the list must be terminated when this is
    // called.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (int i = 0; m_list[i] != nullptr; ++i) texts.emplace_back(m_list[i]);
        return texts;
    }

    void Append(const char* text) {
        char** grown = ptrAppendCopy(m_list, text);
        // The result is checked before it replaces m_list. A failed append returns null and leaves
        // the old list valid, and overwriting m_list with that null would lose it.
        ASSERT_NE(grown, nullptr);
        m_list = grown;
    }

    // Size 0 still gives a real array holding the ending null, so an empty list is not a null
    // pointer.
    char** m_list = ptrAlloc(0);
};

TEST_F(StringListTest, AllocGivesEmptyListsOfNullEntries) {
    ASSERT_NE(m_list, nullptr);
    EXPECT_EQ(ptrCount(m_list), 0);

    char** sized = ptrAlloc(5);
    ASSERT_NE(sized, nullptr);
    // Up to and including 5: a list of size n has n entries and one more for the ending null.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(sized[i], nullptr) << i;
    EXPECT_EQ(ptrCount(sized), 0);
    std::free(sized);
}

TEST_F(StringListTest, AppendsKeepTheirOrderAndEndWithNull) {
    Append("alice");
    Append("bob");
    Append("carol");
    EXPECT_EQ(ptrCount(m_list), 3);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"alice", "bob", "carol"}));
    EXPECT_EQ(m_list[3], nullptr);
}

TEST_F(StringListTest, AppendStoresThePointerAndAppendCopyItsOwnCopy) {
    // From malloc because the list takes over this very pointer and TearDown() releases it with
    // free. Four bytes hold "dan" and its 0.
    char* name = static_cast<char*>(std::malloc(4));
    std::memcpy(name, "dan", 4);
    m_list = ptrAppend(m_list, name);
    ASSERT_NE(m_list, nullptr);
    EXPECT_EQ(m_list[0], name);

    char text[] = "eve";
    Append(text);
    EXPECT_NE(m_list[1], text);
    // Changing the source afterwards must not show in the list, which proves that the entry has
    // memory of its own.
    text[0] = 'X';
    EXPECT_STREQ(m_list[1], "eve");
}

TEST_F(StringListTest, MoreKeepsEntriesAndEndsTheArrayAtN) {
    Append("a");
    Append("b");
    char** grown = ptrMore(m_list, 4);
    ASSERT_NE(grown, nullptr);
    // The array may have moved while growing, so from here on just the returned pointer may be
    // used.
    m_list = grown;
    EXPECT_STREQ(m_list[0], "a");
    EXPECT_STREQ(m_list[1], "b");
    EXPECT_EQ(m_list[4], nullptr);
    m_list[2] = nullptr;  // the new entries are the caller's to fill
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StringListTest, RemoveTakesOutEveryEntryOfThatPointerOnly) {
    Append("x");
    Append("y");
    // Removed entries are no longer reachable through the list, so these pointers are kept to free
    // the strings at the end.
    char* x = m_list[0];
    char* y = m_list[1];
    char* twin = static_cast<char*>(std::malloc(2));
    std::memcpy(twin, "y", 2);

    // the same pointer twice, then a different pointer with equal text, then one not in the list
    m_list = ptrAppend(m_list, x);
    ASSERT_NE(m_list, nullptr);
    m_list = ptrAppend(m_list, y);
    ASSERT_NE(m_list, nullptr);
    char** before = m_list;

    // The list is x, y, x, y at this point. Both x entries go in one call, the two y entries move
    // to the front, and the array stays where it is.
    EXPECT_EQ(ptrRemove(m_list, x), before);
    EXPECT_EQ(ptrCount(m_list), 2);
    EXPECT_EQ(m_list[0], y);
    EXPECT_EQ(m_list[1], y);

    // Entries are compared by address, so neither the twin nor the literal "y" removes anything,
    // although their text is equal.
    ptrRemove(m_list, twin);
    EXPECT_EQ(ptrCount(m_list), 2);
    ptrRemove(m_list, "y");
    EXPECT_EQ(ptrCount(m_list), 2);

    // This must come before the frees below. With y still in the list, TearDown() would free it
    // again, and twice.
    ptrRemove(m_list, y);
    EXPECT_EQ(ptrCount(m_list), 0);
    std::free(x);
    std::free(y);
    std::free(twin);
}

TEST_F(StringListTest, RemoveMovesLaterEntriesDownInOrder) {
    for (const char* text : {"1", "2", "3", "4"}) Append(text);
    char* second = m_list[1];
    ptrRemove(m_list, second);
    // ptrRemove() takes out the pointer but doesn't free the string, so that is left to the
    // caller.
    std::free(second);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "3", "4"}));
}

TEST(StringListFailure, AllocOfAnImpossibleSizeWritesItsMessage) {
    // The limit itself is allowed and one more is refused. At INT_MAX, adding the entry for the
    // ending null would no longer fit an int.
    for (const int n : {-1, INT_MIN, kMaxStringListEntries + 1, INT_MAX}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ptrAlloc(n), nullptr) << n;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "    ptrAlloc: No more heap space\n") << n;
    }
}

TEST_F(StringListTest, MoreThatCannotGrowWritesItsMessageAndKeepsTheList) {
    Append("kept");
    for (const int n : {-1, kMaxStringListEntries + 1, INT_MAX}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ptrMore(m_list, n), nullptr) << n;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "    ptrMore: No more heap space\n") << n;
        // Checked after every refused size: null from ptrMore() means that the old array is still
        // valid and still the caller's.
        EXPECT_EQ(Texts(), (std::vector<std::string>{"kept"}));
    }
}

// A list at its largest: one more entry cannot be had.
class FullStringListTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_full = ptrAlloc(kMaxStringListEntries);
        ASSERT_NE(m_full, nullptr);
        // Every entry points to the same member array. That fills the list without a string for
        // each entry, and the null after the last one remains from ptrAlloc().
        for (int i = 0; i < kMaxStringListEntries; ++i) m_full[i] = m_entry;
    }
    // Just the array is freed, since its entries point into this object and not to the heap.
    void TearDown() override { std::free(m_full); }

    char m_entry[6] = "entry";
    char** m_full = nullptr;
};

TEST_F(FullStringListTest, AppendThatCannotGrowKeepsTheListAndTakesNothing) {
    char extra[] = "extra";
    testing::internal::CaptureStderr();
    EXPECT_EQ(ptrAppend(m_full, extra), nullptr);
    // The message names ptrMore because appending grows the list through it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "    ptrMore: No more heap space\n");
    EXPECT_EQ(ptrCount(m_full), kMaxStringListEntries);
    EXPECT_EQ(m_full[kMaxStringListEntries - 1], m_entry);
}

TEST_F(FullStringListTest, AppendCopyThatCannotGrowLeavesNoCopyBehind) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ptrAppendCopy(m_full, "extra"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "    ptrMore: No more heap space\n");
    EXPECT_EQ(ptrCount(m_full), kMaxStringListEntries);
    // The ending null is still in its place after the failed append, so the list can be walked as
    // before.
    EXPECT_EQ(m_full[kMaxStringListEntries], nullptr);
}

}  // namespace
