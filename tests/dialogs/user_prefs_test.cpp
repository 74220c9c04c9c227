// The preferences record: what the server's tags make of it, and the exact lines and blocks it
// sends for the settings the user touched.
#include "dialogs/user_prefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/chat_protocol.h"
#include "protocol/string_list.h"
#include "shell/chat_state.h"
#include "tests/support/recording_protocol.h"

namespace {

using testsupport::RecordingProtocol;

// Feeds tag and value pairs to ReadPreferenceTag, checks the UserPrefs record they fill, and
// compares the text that SendChanges passes to a recording protocol. The fixture joins one
// ChatState to one recorder; a userprefs tag has to create the record before setting tags have
// anywhere to go. Tests of sending assign m_changed directly, since its bits select what goes out.
// The description and address lists are null-ended arrays of C strings, copied into vectors for
// comparison.
std::vector<std::string> Lines(char** list) {
    std::vector<std::string> lines;
    // A null list and a list that starts with its null end both give an empty vector. An empty
    // string is an entry like any other and is kept.
    for (char** line = list; line && *line; ++line) lines.emplace_back(*line);
    return lines;
}

// Gives each test its own record, created through the tag reader and not with new, so the tests
// begin from the state that a userprefs tag leaves behind.
class UserPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.m_protocol = &protocol;
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks the pointer for null.
        ASSERT_EQ(ReadPreferenceTag(&state, "userprefs", ""), PREF_TAG_USERPREFS);
        ASSERT_NE(state.m_userPrefs, nullptr);
    }
    void TearDown() override {
        if (state.m_userPrefs) {
            // The lists are released while the record still exists. A test may already have called
            // FreeLists itself, so a second call has to be harmless; the first one leaves both
            // pointers null.
            state.m_userPrefs->FreeLists();
            delete state.m_userPrefs;
        }
    }
    UserPrefs& Prefs() { return *state.m_userPrefs; }
    void Tag(const char* tag, const char* value) { ReadPreferenceTag(&state, tag, value); }

    ChatState state;
    RecordingProtocol protocol;
};

TEST_F(UserPrefsTest, ConstructionGivesTheDefaultStylesAndSendsNothingUntouched) {
    // Indexed by element index, so the order of the entries matters. Each value is one colour code
    // combined with effect bits. If ELEMENT_COUNT outgrew the list, the remaining entries would be
    // 0 and would be compared as such.
    const DWORD expected[ELEMENT_COUNT] = {
        COLORCODE_RED | STYLE_BOLD,
        COLORCODE_MAGENTA,
        COLORCODE_BLUE,
        COLORCODE_MAGENTA,
        COLORCODE_BLUE,
        COLORCODE_BLACK,
        COLORCODE_BLACK,
        COLORCODE_BLACK,
        COLORCODE_BLACK | STYLE_BOLD,
        COLORCODE_BLACK | STYLE_BOLD,
        COLORCODE_BLACK | STYLE_BOLD,
        COLORCODE_BLACK | STYLE_BOLD,
    };
    for (int i = 0; i < ELEMENT_COUNT; ++i)
        EXPECT_EQ(Prefs().m_elementStyle[i], expected[i]) << ElementWord(i);
    EXPECT_EQ(Prefs().m_allowFollow, 0);
    EXPECT_EQ(Prefs().m_allowGoto, 0);
    EXPECT_EQ(Prefs().m_briefMode, 0);
    EXPECT_EQ(Prefs().m_echoSayAndTell, 0);
    EXPECT_EQ(Prefs().m_gender, 0);
    EXPECT_EQ(Prefs().m_changed, 0u);
    EXPECT_STREQ(Prefs().m_email, "");
    EXPECT_TRUE(Lines(Prefs().m_descriptionLines).empty());
    // With m_changed at 0 nothing goes out, whatever the fields hold.
    Prefs().SendChanges();
    EXPECT_TRUE(protocol.raws.empty());
}

TEST_F(UserPrefsTest, ASecondUserprefsTagKeepsTheRecord) {
    UserPrefs* first = state.m_userPrefs;
    Tag("description", "one");
    // The tag name is matched without regard to case. The pointer must stay the same: a fresh
    // record would lose the line "one", and the lines after this tag are appended to the old ones.
    EXPECT_EQ(ReadPreferenceTag(&state, "USERPREFS", ""), PREF_TAG_USERPREFS);
    EXPECT_EQ(state.m_userPrefs, first);
    Tag("description", "two");
    Tag("allowfollow", "no");
    EXPECT_EQ(Lines(Prefs().m_descriptionLines), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Prefs().m_allowFollow, 2);
}

// Uses a bare ChatState, as the fixture would already have made a record. The return value tells
// the kind of tag and not whether a value was stored: a dropped setting still gives
// PREF_TAG_SETTING.
TEST(UserPrefsNoRecord, SettingTagsWithoutARecordAreIgnored) {
    ChatState state;
    EXPECT_EQ(ReadPreferenceTag(&state, "allowfollow", "yes"), PREF_TAG_SETTING);
    EXPECT_EQ(ReadPreferenceTag(&state, "username color", "blue"), PREF_TAG_SETTING);
    EXPECT_EQ(ReadPreferenceTag(&state, "users", ""), PREF_TAG_OTHER);
    EXPECT_EQ(state.m_userPrefs, nullptr);
}

// The pointer to member lets one loop drive tags that write to different int fields.
struct IntTagCase {
    const char* tag;
    const char* value;
    int UserPrefs::*field;
    int expected;
};

// The fallbacks differ by tag. Follow and goto give 1 for yes, 2 for no and 0 for the other words
// tried; briefmode is 0 just for off, and echosayandtell just for a whole "no", so "nope" gives 1.
// The tag "allowfollowers" is accepted as allowfollow, so the end of that name is not compared.
TEST_F(UserPrefsTest, ValueReadersAndTheirFallBacks) {
    const IntTagCase cases[] = {
        {"allowfollow", "YES", &UserPrefs::m_allowFollow, 1},
        {"allowfollow", "no", &UserPrefs::m_allowFollow, 2},
        {"allowfollow", "ask", &UserPrefs::m_allowFollow, 0},
        {"allowfollow", "maybe", &UserPrefs::m_allowFollow, 0},
        {"allowfollowers", "yes", &UserPrefs::m_allowFollow, 1},
        {"AllowGoto", "No", &UserPrefs::m_allowGoto, 2},
        {"allowgoto", "", &UserPrefs::m_allowGoto, 0},
        {"briefmode", "off", &UserPrefs::m_briefMode, 0},
        {"briefmode", "on", &UserPrefs::m_briefMode, 1},
        {"briefmode", "OFF", &UserPrefs::m_briefMode, 0},
        {"briefmode", "whatever", &UserPrefs::m_briefMode, 1},
        {"echosayandtell", "no", &UserPrefs::m_echoSayAndTell, 0},
        {"echosayandtell", "yes", &UserPrefs::m_echoSayAndTell, 1},
        {"echosayandtell", "nope", &UserPrefs::m_echoSayAndTell, 1},
        {"gender", "male", &UserPrefs::m_gender, 0},
        {"gender", "MALE", &UserPrefs::m_gender, 0},
        {"gender", "female", &UserPrefs::m_gender, 1},
    };
    for (const IntTagCase& c : cases) {
        // No row expects -7, so a tag that wrote nothing is caught even where the expected value
        // equals the default of 0.
        Prefs().*c.field = -7;
        Tag(c.tag, c.value);
        EXPECT_EQ(Prefs().*c.field, c.expected) << c.tag << " " << c.value;
    }
}

TEST_F(UserPrefsTest, TagsThatMustMatchWhole) {
    // The 5 is a marker that briefmode itself would not store, so it shows that the longer tag
    // left the field alone.
    Prefs().m_briefMode = 5;
    EXPECT_EQ(ReadPreferenceTag(&state, "briefmodes", "off"), PREF_TAG_OTHER);
    EXPECT_EQ(Prefs().m_briefMode, 5);
    EXPECT_EQ(ReadPreferenceTag(&state, "username colour", "blue"), PREF_TAG_OTHER);
    EXPECT_EQ(ReadPreferenceTag(&state, "username  color", "blue"), PREF_TAG_OTHER);
    EXPECT_EQ(Prefs().m_elementStyle[ELEMENT_INDEX_USERNAME], COLORCODE_RED | STYLE_BOLD);
    // The contrast to the tags above: email accepts extra letters after its name, while briefmode
    // and the colour tags do not.
    EXPECT_EQ(ReadPreferenceTag(&state, "emailaddress", "a@b"), PREF_TAG_SETTING);
    EXPECT_STREQ(Prefs().m_email, "a@b");
}

struct ColourCase {
    const char* word;
    DWORD code;
};

// The codes are written as numbers, so a renumbering of the constants would show up here. Words
// that are not a colour fall back to 2, the code for black.
TEST_F(UserPrefsTest, ColourWordsReplaceTheWholeStyle) {
    const ColourCase cases[] = {
        {"white", 1},   {"BLACK", 2}, {"red", 3},    {"Green", 4},  {"yellow", 5}, {"blue", 6},
        {"magenta", 7}, {"cyan", 8},  {"notset", 2}, {"purple", 2}, {"", 2},
    };
    for (const ColourCase& c : cases) {
        // Starts each turn with both effects and code 5, so old bits that survive are noticed. The
        // word "red" has to leave exactly 3, and even "yellow", which is 5 already, has to drop
        // the effects.
        DWORD style = STYLE_BOLD | STYLE_UNDERLINE | 5;
        UserPrefs::ParseColorWord(&style, c.word);
        EXPECT_EQ(style, c.code) << c.word;
    }
}

TEST_F(UserPrefsTest, EffectAndColourTagsInEitherOrder) {
    Tag("username effect", "bold");
    // A colour tag overwrites the whole style, so the bold set just before is lost. The
    // say-message tags below come in the other order and keep both effects, which add up.
    Tag("username color", "blue");
    EXPECT_EQ(Prefs().m_elementStyle[ELEMENT_INDEX_USERNAME], static_cast<DWORD>(COLORCODE_BLUE));
    Tag("Say-Message COLOR", "blue");
    Tag("say-message effect", "bold");
    Tag("say-message effect", "underline");
    EXPECT_EQ(Prefs().m_elementStyle[ELEMENT_INDEX_SAY], COLORCODE_BLUE | STYLE_BOLD | STYLE_UNDERLINE);
    // one tag carries one effect
    Tag("attention color", "green");
    Tag("attention effect", "bold underline");
    // Neither "bold underline" nor "blink" is taken as an effect word, so the style stays plain
    // green.
    Tag("attention effect", "blink");
    EXPECT_EQ(Prefs().m_elementStyle[ELEMENT_INDEX_ATTENTION], static_cast<DWORD>(COLORCODE_GREEN));
    // every element word has its tags
    for (int i = 0; i < ELEMENT_COUNT; ++i) {
        const std::string word = ElementWord(i);
        // The colour goes first because it clears whatever the earlier tags left in the style; the
        // effect is then added to a known value.
        Tag((word + " color").c_str(), "cyan");
        Tag((word + " effect").c_str(), "underline");
        EXPECT_EQ(Prefs().m_elementStyle[i], COLORCODE_CYAN | STYLE_UNDERLINE) << word;
    }
}

TEST_F(UserPrefsTest, LongTextsAreCutTo255) {
    const std::string longText(300, 'e');
    Tag("email", longText.c_str());
    Tag("homepage", longText.c_str());
    EXPECT_EQ(std::string(Prefs().m_email), longText.substr(0, 255));
    EXPECT_EQ(std::string(Prefs().m_homePage), longText.substr(0, 255));
    // A shorter value replaces the long one completely, with no tail of the old text left behind.
    Tag("email", "short");
    EXPECT_STREQ(Prefs().m_email, "short");
}

TEST_F(UserPrefsTest, DescriptionLinesIncludingAnEmptyOneFormOneBlock) {
    Tag("description", "a");
    Tag("description", "");
    Tag("description", "c");
    EXPECT_EQ(Lines(Prefs().m_descriptionLines), (std::vector<std::string>{"a", "", "c"}));
    Prefs().m_changed = PREF_CHANGED_DESCRIPTION;
    Prefs().SendChanges();
    ASSERT_EQ(protocol.raws.size(), 1u);
    // The separator is the four characters %0d... written out as text, and the empty middle line
    // shows as two of them in a row. The \x01 escape ends before the < because that is not a hex
    // digit.
    EXPECT_EQ(protocol.raws[0], "\x01<begin>\n<description> a%0d%0dc\n<end>\n");
}

TEST_F(UserPrefsTest, EmptyListAndOneEmptyLineGiveTheSameBlock) {
    Prefs().m_changed = PREF_CHANGED_ADDRESS;
    Prefs().SendChanges();
    Tag("address", "");
    // Sends the address again without setting the bit anew, since a send does not clear m_changed.
    // An empty list and a single empty line cannot be told apart in the result.
    Prefs().SendChanges();
    ASSERT_EQ(protocol.raws.size(), 2u);
    EXPECT_EQ(protocol.raws[0], "\x01<begin>\n<address> \n<end>\n");
    EXPECT_EQ(protocol.raws[1], protocol.raws[0]);
}

// The joined text is 40 times 255 characters plus 39 separators of 3, or 10317 in all. It has to
// arrive whole, in a single send.
TEST_F(UserPrefsTest, FortyLongDescriptionLinesGoInOneBlock) {
    const std::string line(255, 'x');
    std::string expected = "\x01<begin>\n<description> ";
    for (int i = 0; i < 40; ++i) {
        Tag("description", line.c_str());
        // The separator stands between lines, so the first one gets none.
        if (i) expected += "%0d";
        expected += line;
    }
    expected += "\n<end>\n";
    Prefs().m_changed = PREF_CHANGED_DESCRIPTION;
    Prefs().SendChanges();
    ASSERT_EQ(protocol.raws.size(), 1u);
    EXPECT_EQ(protocol.raws[0], expected);
}

TEST_F(UserPrefsTest, EveryBitInTheServersOrder) {
    Tag("allowfollow", "yes");
    Tag("allowgoto", "no");
    Tag("briefmode", "on");
    Tag("echosayandtell", "no");
    Tag("email", "me@example.org");
    Tag("homepage", "http://example.org/");
    Tag("description", "d1");
    Tag("description", "d2");
    Tag("address", "a1");
    Tag("say-message effect", "bold");
    Tag("say-message effect", "underline");
    // Eight setting bits and seven element bits, hence the fifteen sends expected below. The bit
    // 0x80 is left out and is tried in the next test.
    Prefs().m_changed = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100 | ELEMENT_USERNAME | ELEMENT_TELL |
                        ELEMENT_SAY | ELEMENT_EMOTE | ELEMENT_SHOUT | ELEMENT_ENTER | ELEMENT_LEAVE;
    Prefs().SendChanges();
    // The order is part of the check, with enter-message ahead of username. Spaces count too: bold
    // brings its own trailing space and underline does not, so "bold " ends in a space and "bold
    // underline" does not.
    const std::vector<std::string> expected = {
        "AUTOFOLLOW yes\n",
        "AUTOGOTO no\n",
        "BRIEF ON\n",
        "ECHO OFF\n",
        "EMAIL me@example.org\n",
        "URL http://example.org/\n",
        "\x01<begin>\n<description> d1%0dd2\n<end>\n",
        "\x01<begin>\n<address> a1\n<end>\n",
        "DISPLAY enter-message black bold \n",
        "DISPLAY username red bold \n",
        "DISPLAY tell-message magenta \n",
        "DISPLAY say-message blue bold underline\n",
        "DISPLAY emote-message magenta \n",
        "DISPLAY shout-message blue \n",
        "DISPLAY leave-message black bold \n",
    };
    EXPECT_EQ(protocol.raws, expected);
    // The bits outlast the send, so a caller that does not want the same lines sent again has to
    // reset m_changed itself.
    EXPECT_NE(Prefs().m_changed, 0u);
}

TEST_F(UserPrefsTest, OnlyTheTouchedBitsAreSent) {
    // The follow value is still its default of 0, which is sent as "ask". The bit alone decides
    // whether a line goes out, not whether the value differs from the default.
    Prefs().m_changed = PREF_CHANGED_ALLOWFOLLOW | ELEMENT_ENTER | ELEMENT_USERNAME;
    Prefs().SendChanges();
    EXPECT_EQ(protocol.raws,
              (std::vector<std::string>{"AUTOFOLLOW ask\n", "DISPLAY enter-message black bold \n",
                                        "DISPLAY username red bold \n"}));
    // Empties the recorder so that the second comparison sees just the lines of the second send.
    protocol.raws.clear();
    // the unused bits send nothing; an unknown follow value gives an empty word
    Prefs().m_allowFollow = 9;
    Prefs().m_briefMode = 0;
    Prefs().m_changed = 0x80 | 0x4000 | 0x8000 | 0x10000 | PREF_CHANGED_ALLOWFOLLOW | PREF_CHANGED_BRIEFMODE;
    Prefs().SendChanges();
    EXPECT_EQ(protocol.raws, (std::vector<std::string>{"AUTOFOLLOW \n", "BRIEF OFF\n"}));
}

TEST_F(UserPrefsTest, EditingHelpersKeepOrClearTheEffects) {
    DWORD style = COLORCODE_BLACK | STYLE_BOLD | STYLE_UNDERLINE;
    // Unlike ParseColorWord, this swaps the colour code alone and keeps the effect bits.
    UserPrefs::SetColorCode(&style, COLORCODE_BLUE);
    EXPECT_EQ(style, COLORCODE_BLUE | STYLE_BOLD | STYLE_UNDERLINE);
    EXPECT_EQ(UserPrefs::IsBold(&style), 1);
    // The two queries return 1 and 2, not plain true, and the same numbers name the effect in
    // ClearEffect.
    EXPECT_EQ(UserPrefs::IsUnderline(&style), 2);
    UserPrefs::ClearEffect(&style, 1);
    EXPECT_EQ(style, COLORCODE_BLUE | STYLE_UNDERLINE);
    UserPrefs::ClearEffect(&style, 2);
    EXPECT_EQ(style, static_cast<DWORD>(COLORCODE_BLUE));
    EXPECT_EQ(UserPrefs::IsUnderline(&style), 0);
    // Code 12 lies outside the colours 1 to 8 and has no word. It also tests the replacement: 12
    // combined with cyan's 8 by a bitwise or would still be 12, so the old code has to be cleared
    // first.
    DWORD odd = 12;
    EXPECT_STREQ(UserPrefs::ColorWord(&odd), "");
    UserPrefs::SetColorCode(&odd, COLORCODE_CYAN);
    EXPECT_STREQ(UserPrefs::ColorWord(&odd), "cyan");
}

TEST_F(UserPrefsTest, ElementColoursOfTheEditableElementsOnly) {
    // A marker colour that shows whether the call wrote anything. The function takes the element's
    // bit, not its index, and a COLORREF keeps red in the low byte, so red is 0x0000FF and blue
    // 0xFF0000.
    COLORREF colour = 0x123456;
    Prefs().GetElementColor(ELEMENT_USERNAME, &colour);
    EXPECT_EQ(colour, 0x0000FFu);
    Prefs().GetElementColor(ELEMENT_SAY, &colour);
    EXPECT_EQ(colour, 0xFF0000u);
    colour = 0x123456;
    // For a bit that is not an editable element the output is left as it was, so callers need to
    // give the variable a value beforehand.
    Prefs().GetElementColor(0x4000, &colour);
    EXPECT_EQ(colour, 0x123456u);
    // A style with no colour code leaves the output alone too; the marker is still in place from
    // the call above.
    Prefs().m_elementStyle[ELEMENT_INDEX_LEAVE] = 0;
    Prefs().GetElementColor(ELEMENT_LEAVE, &colour);
    EXPECT_EQ(colour, 0x123456u);
}

TEST_F(UserPrefsTest, ClearedListsAreEmptyAndGrowAgain) {
    Tag("address", "one");
    Tag("address", "two");
    Prefs().ClearAddressLines();
    EXPECT_TRUE(Lines(Prefs().m_addressLines).empty());
    // Adding after a clear has to start a new list, with neither of the old lines coming back.
    Prefs().AddAddressLine("three");
    EXPECT_EQ(Lines(Prefs().m_addressLines), (std::vector<std::string>{"three"}));
    // FreeLists goes further than clearing and leaves both pointers null, which lets TearDown call
    // it again on the same record.
    Prefs().FreeLists();
    EXPECT_EQ(Prefs().m_addressLines, nullptr);
    EXPECT_EQ(Prefs().m_descriptionLines, nullptr);
}

}  // namespace
