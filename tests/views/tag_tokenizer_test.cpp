// The ticker's tag tokenizer: tag types by prefix, attribute splitting, prefix lookups, the scan's
// failures and the record's limits.
#include "views/tag_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

Items ItemsOf(const CTagTokenizer& tokenizer) {
    Items items;
    // Items come out in the order they were stored and are copied into strings, so the result does
    // not depend on the tokenizer afterwards.
    for (int i = 0; i < tokenizer.GetCount(); ++i)
        items.emplace_back(tokenizer.GetItemName(i), tokenizer.GetItemValue(i));
    return items;
}

// " a1z=1 a2z=2 ..." with count attributes, no name beginning another
std::string NumberedAttributes(int first, int count) {
    // The trailing z matters because a lookup accepts a stored name that begins the wanted one:
    // "a5" would answer for "a50", but "a5z" does not begin "a50z".
    std::string text;
    for (int i = first; i < first + count; ++i) text += " a" + std::to_string(i) + "z=" + std::to_string(i);
    return text;
}

TEST(TagTokenizer, StartsEmptyAndOk) {
    CTagTokenizer tokenizer;
    EXPECT_EQ(tokenizer.IsOk(), 1);
    // No tag is reported as a null pointer, not as an empty string.
    EXPECT_EQ(tokenizer.GetTagText(), nullptr);
    EXPECT_EQ(tokenizer.GetLength(), 0);
    EXPECT_EQ(tokenizer.GetType(), TAG_NONE);
    EXPECT_EQ(tokenizer.GetCount(), 0);
    EXPECT_EQ(tokenizer.GetAttribute("HREF"), nullptr);
}

TEST(TagTokenizer, ClassifiesByTheFirstMatchingPrefix) {
    struct Row {
        const char* tag;
        int type;
    };
    // A prefix includes whatever must follow the name: "<P>" needs its ">", so "<PRE>" is no
    // match, and "<IMG" needs a blank. HR is accepted with either ending, while the SND prefix
    // stops after its letters and so also takes "<SNDX>". Case is ignored throughout.
    const Row rows[] = {
        {"<A HREF=x>", TAG_A},
        {"<a >", TAG_A},
        {"<A>", TAG_NONE},  // the prefix needs its blank
        {"</A>", TAG_A_END},
        {"</a >", TAG_NONE},
        {"<CENTER>", TAG_CENTER},
        {"</center>", TAG_CENTER_END},
        {"<FONT color=red>", TAG_FONT},
        {"</FONT>", TAG_FONT_END},
        {"<P>", TAG_P},
        {"</P>", TAG_P_END},
        {"<PRE>", TAG_NONE},
        {"<i>", TAG_I},
        {"</I>", TAG_I_END},
        {"<B>", TAG_B},
        {"</b>", TAG_B_END},
        {"<B >", TAG_NONE},
        {"<U>", TAG_U},
        {"</U>", TAG_U_END},
        {"<EFFECT pause=3>", TAG_EFFECT},
        {"<EFFECT>", TAG_NONE},
        {"<img src=x>", TAG_IMG},
        {"<IMG>", TAG_NONE},
        {"<SND>", TAG_SND},
        {"<snd boing>", TAG_SND},
        {"<SNDX>", TAG_SND},  // no blank in this prefix
        {"<USER name=x>", TAG_USER},
        {"<HR>", TAG_HR},
        {"<hr size=2>", TAG_HR},
        {"<HRX>", TAG_NONE},
        {"<BR>", TAG_BR},
        {"<BR >", TAG_NONE},
        {"<BRX>", TAG_NONE},
        {"<TABLE>", TAG_NONE},
        {"A >", TAG_NONE},
    };
    for (const Row& row : rows) {
        // A new tokenizer for each row, because items add up over several Parse calls and a
        // failure is never taken back.
        CTagTokenizer tokenizer;
        tokenizer.Parse(row.tag);
        // An unknown tag is not an error: the scan succeeds, the text is stored and only the type
        // stays TAG_NONE.
        EXPECT_EQ(tokenizer.IsOk(), 1) << row.tag;
        EXPECT_EQ(tokenizer.GetType(), row.type) << row.tag;
        EXPECT_STREQ(tokenizer.GetTagText(), row.tag);
        EXPECT_EQ(tokenizer.GetLength(), static_cast<int>(std::string(row.tag).size()));
    }
}

TEST(TagTokenizer, ShorterTextsDoNotMatchAPrefix) {
    EXPECT_FALSE(CTagTokenizer::StartsWithNoCase("<H", "<HR>"));
    EXPECT_FALSE(CTagTokenizer::StartsWithNoCase("", "<A "));
    EXPECT_TRUE(CTagTokenizer::StartsWithNoCase("<hr>", "<HR>"));
    // Classify needs no closing ">": "<snd" already holds the full prefix, while "<SN" is one
    // character short.
    EXPECT_EQ(CTagTokenizer::Classify("<SN"), TAG_NONE);
    EXPECT_EQ(CTagTokenizer::Classify("<snd"), TAG_SND);
}

TEST(TagTokenizer, SplitsAttributes) {
    struct Row {
        const char* tag;
        int ok;
        Items items;
    };
    const Row rows[] = {
        {"<IMG SRC=\"my pic.gif\" ALT=\"a b\">", 1, {{"SRC", "my pic.gif"}, {"ALT", "a b"}}},
        {"<effect pause=3>", 1, {{"pause", "3"}}},
        {"<A HREF=\"x\" TARGET=_blank>", 1, {{"HREF", "x"}, {"TARGET", "_blank"}}},
        {"<A HREF = \"x\" >", 1, {{"HREF", "x"}}},
        {"<A HREF=a b c>", 1, {{"HREF", "a b c"}}},
        {"<A target>", 1, {}},
        // an "=" inside a value splits it: the text before it ends with the next name
        {"<A HREF=http://x/?a=b>", 1, {{"HREF", "h"}, {"ttp://x/?a", "b"}}},
        // a value keeps at least one character
        {"<A HREF=>", 1, {{"HREF", ">"}}},
        // "<", one letter and a blank: the letter is the name
        {"<A =1>", 1, {{"A", "1"}}},
        // a left part of nothing but separators has no name: the items before it stay
        {"<A x=1 =2>", 0, {{"x", "1"}}},
        {"<A x=1 \" =2>", 0, {{"x", "1"}}},
        // a one-character left part has no name either
        {"<A x=y=2>", 0, {{"x", "y"}}},
        {"<A x==1>", 0, {}},
        // attributes are only split for tags of a known type
        {"<Q x=1>", 1, {}},
    };
    for (const Row& row : rows) {
        CTagTokenizer tokenizer;
        tokenizer.Parse(row.tag);
        EXPECT_EQ(tokenizer.IsOk(), row.ok) << row.tag;
        // Compared for failing rows too: a missing name ends the split with an error but keeps the
        // items already stored.
        EXPECT_EQ(ItemsOf(tokenizer), row.items) << row.tag;
    }
}

TEST(TagTokenizer, LooksUpByNamePrefixIgnoringCase) {
    CTagTokenizer tokenizer;
    tokenizer.Parse("<effect pause=3>");
    // The stored name must be a prefix of the wanted one, not the reverse. "pause" matches
    // "PAUSE", but has five letters and cannot begin the four of "PAUS".
    EXPECT_STREQ(tokenizer.GetAttribute("PAUSE"), "3");
    EXPECT_EQ(tokenizer.GetAttributeLength("PAUSE"), 1);
    EXPECT_EQ(tokenizer.GetAttribute("PAUS"), nullptr);  // the item's name must begin the wanted one
    // A missing attribute has length 0 and a null value, and asking for a null name also gives
    // null.
    EXPECT_EQ(tokenizer.GetAttributeLength("HREF"), 0);
    EXPECT_EQ(tokenizer.GetAttribute(nullptr), nullptr);

    CTagTokenizer image;
    image.Parse("<IMG S=short SRC=\"long one\">");
    EXPECT_STREQ(image.GetAttribute("SRC"), "short");  // "S" begins "SRC" and comes first
    EXPECT_STREQ(image.GetAttribute("src"), "short");
    EXPECT_EQ(image.GetAttributeLength("SRC"), 5);
    // The second item is stored intact, but the shorter name before it hides it from lookups, so
    // only its index reaches it.
    EXPECT_STREQ(image.GetItemValue(1), "long one");
}

TEST(TagTokenizer, AttributesOfSeveralTagsAccumulateUntilCleared) {
    CTagTokenizer tokenizer;
    tokenizer.Parse("<A HREF=first>");
    // The second Parse replaces the tag text but adds its items behind the old ones, and a lookup
    // takes the first match. Without Clear() the HREF of an earlier tag therefore wins over the
    // current one.
    tokenizer.Parse("<A HREF=second TARGET=w>");
    EXPECT_EQ(ItemsOf(tokenizer), (Items{{"HREF", "first"}, {"HREF", "second"}, {"TARGET", "w"}}));
    EXPECT_STREQ(tokenizer.GetAttribute("HREF"), "first");
    EXPECT_STREQ(tokenizer.GetTagText(), "<A HREF=second TARGET=w>");

    tokenizer.Clear();
    EXPECT_EQ(tokenizer.GetCount(), 0);
    EXPECT_EQ(tokenizer.GetType(), TAG_NONE);
    EXPECT_EQ(tokenizer.GetLength(), 0);
    EXPECT_EQ(tokenizer.GetTagText(), nullptr);
    EXPECT_EQ(tokenizer.GetAttribute("HREF"), nullptr);
}

TEST(TagTokenizer, ReadsOneTagOfAMessage) {
    CTagTokenizer tokenizer;
    // The scan ends at the first ">", so the effect tag and its pause value are not read. The tag
    // it does read has no "=", which leaves the count at 0.
    tokenizer.Parse("<a > <effect pause=3> Welcome </a>");
    EXPECT_STREQ(tokenizer.GetTagText(), "<a >");
    EXPECT_EQ(tokenizer.GetType(), TAG_A);
    EXPECT_EQ(tokenizer.GetCount(), 0);
}

TEST(TagTokenizer, FailedScanKeepsThePreviousTag) {
    // The scan fails on a line break before the ">", on a text that ends without one, on a second
    // "<" even inside quotes, and on empty text.
    const char* failing[] = {
        "<A HREF=y\r>", "<A HREF=y\n>", "<A HREF=y", "<A <B>", "<A HREF=\"a<b\">", "",
    };
    for (const char* text : failing) {
        CTagTokenizer tokenizer;
        // A good tag is read first, so that the checks below can tell a kept tag from one that was
        // cleared or half overwritten.
        tokenizer.Parse("<A HREF=x>");
        tokenizer.Parse(text);
        EXPECT_EQ(tokenizer.IsOk(), 0) << text;
        EXPECT_STREQ(tokenizer.GetTagText(), "<A HREF=x>") << text;
        EXPECT_EQ(tokenizer.GetType(), TAG_A) << text;
        EXPECT_EQ(ItemsOf(tokenizer), (Items{{"HREF", "x"}})) << text;
    }
}

TEST(TagTokenizer, FailureSticksUntilAndAfterClear) {
    CTagTokenizer tokenizer;
    tokenizer.Parse("<A\r>");
    // This tag is read in full and its attribute can be looked up, yet IsOk() stays 0 from the
    // earlier failure. Clear() does not reset it either, so after a failure the flag says nothing
    // about later tags.
    tokenizer.Parse("<A HREF=x>");
    EXPECT_EQ(tokenizer.IsOk(), 0);
    EXPECT_STREQ(tokenizer.GetAttribute("HREF"), "x");
    tokenizer.Clear();
    EXPECT_EQ(tokenizer.IsOk(), 0);
}

TEST(TagTokenizer, ReadsTagsUpToTheLengthLimit) {
    const int limit = CTagTokenizer::kMaxTagLength;
    const std::string head = "<A HREF=";
    // The head has 8 characters and the ">" is one more, so limit - 9 filler characters make the
    // tag exactly limit long. The text below has one filler more, which pushes its ">" just past
    // the limit.
    const std::string atLimit = head + std::string(limit - head.size() - 1, 'x') + ">";
    ASSERT_EQ(static_cast<int>(atLimit.size()), limit);

    CTagTokenizer tokenizer;
    tokenizer.Parse(atLimit.c_str());
    EXPECT_EQ(tokenizer.IsOk(), 1);
    EXPECT_EQ(tokenizer.GetLength(), limit);
    EXPECT_EQ(tokenizer.GetAttributeLength("HREF"), limit - static_cast<int>(head.size()) - 1);

    // the ">" as the character after the limit is not reached
    const std::string overLimit = head + std::string(limit - head.size(), 'x') + ">";
    CTagTokenizer over;
    over.Parse(overLimit.c_str());
    EXPECT_EQ(over.IsOk(), 0);
    // A tag that is too long counts as a failed scan: no shortened text is stored.
    EXPECT_EQ(over.GetTagText(), nullptr);
}

TEST(TagTokenizer, HoldsAtMostFiftyItems) {
    // The names "a50z" and "a51z" below are written for a limit of 50 and must change along with
    // it.
    const int limit = CTagTokenizer::kMaxItems;
    CTagTokenizer full;
    // The generated text starts with a blank, which completes the "<A " prefix; without a known
    // type no attributes would be split.
    full.Parse(("<A" + NumberedAttributes(1, limit) + ">").c_str());
    EXPECT_EQ(full.IsOk(), 1);
    EXPECT_EQ(full.GetCount(), limit);
    EXPECT_STREQ(full.GetAttribute("a50z"), "50");

    // one more in the same tag, or in a later one, is dropped and reported
    CTagTokenizer oneTag;
    oneTag.Parse(("<A" + NumberedAttributes(1, limit + 1) + ">").c_str());
    EXPECT_EQ(oneTag.IsOk(), 0);
    EXPECT_EQ(oneTag.GetCount(), limit);
    EXPECT_STREQ(oneTag.GetAttribute("a50z"), "50");
    EXPECT_EQ(oneTag.GetAttribute("a51z"), nullptr);

    // The list is full, so the new item is lost and IsOk() turns 0, but the tag text is still
    // replaced. That differs from a failed scan, which keeps the previous tag.
    full.Parse("<A HREF=late>");
    EXPECT_EQ(full.IsOk(), 0);
    EXPECT_EQ(full.GetCount(), limit);
    EXPECT_EQ(full.GetAttribute("HREF"), nullptr);
    EXPECT_STREQ(full.GetTagText(), "<A HREF=late>");
}

TEST(TagTokenizer, CutsNamesToFifteenCharacters) {
    CTagTokenizer tokenizer;
    // The second name has 16 letters and loses its last, so both items end up with the same name,
    // and this is not reported as an error. Looking up the 16-letter name finds the first item,
    // whose 15 letters begin it, and returns "15"; the value "16" is reachable only by index.
    tokenizer.Parse("<A ABCDEFGHIJKLMNO=15 ABCDEFGHIJKLMNOP=16>");
    EXPECT_EQ(tokenizer.IsOk(), 1);
    EXPECT_STREQ(tokenizer.GetItemName(0), "ABCDEFGHIJKLMNO");
    EXPECT_STREQ(tokenizer.GetItemName(1), "ABCDEFGHIJKLMNO");
    EXPECT_STREQ(tokenizer.GetItemValue(1), "16");
    EXPECT_STREQ(tokenizer.GetAttribute("ABCDEFGHIJKLMNOP"), "15");
}

}  // namespace
