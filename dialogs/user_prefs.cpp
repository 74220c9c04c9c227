/*
 * Turns the server's preference tags into a settings record and the touched settings back into
 * protocol text. ReadPreferenceTag creates the record on "userprefs" and passes later tags to a
 * UserPrefs reader or a style word. Editing code changes fields and sets bits in m_changed, which
 * SendChanges translates into lines and blocks for the chat protocol. The tables tie words,
 * indexes and bits together, so a new element or colour has to be entered in each table that
 * covers it. Both line lists are heap arrays closed by a null entry, which FreeLists has to
 * release before the record is deleted.
 */
#include "dialogs/user_prefs.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/app/bounded_copy.h"
#include "protocol/chat_protocol.h"
#include "protocol/string_list.h"
#include "shell/chat_state.h"

namespace {

/// A block's first byte, before "<begin>".
constexpr char kBlockStart = '\x01';
/// What joins the lines of a description or address block.
constexpr char kLineJoin[] = "%0d";
constexpr char kBlockEnd[] = "\n<end>\n";

// Indexed by the ELEMENT_INDEX values: the order here has to follow that enum, because the same
// index picks the word and the entry of m_elementStyle.
const char* const kElementWords[ELEMENT_COUNT] = {
    "username",         "tell-message", "say-message",   "emote-message", "shout-message", "usage",
    "room-description", "room-exits",   "enter-message", "leave-message", "info-message",  "attention",
};

struct EditableElement {
    DWORD id;
    int index;
};

// Pairs the bit an element has in m_changed with its place in m_elementStyle. Elements missing
// here, such as "usage", have no bit and are not sent.
const EditableElement kEditableElements[] = {
    {ELEMENT_USERNAME, ELEMENT_INDEX_USERNAME}, {ELEMENT_TELL, ELEMENT_INDEX_TELL},
    {ELEMENT_SAY, ELEMENT_INDEX_SAY},           {ELEMENT_EMOTE, ELEMENT_INDEX_EMOTE},
    {ELEMENT_SHOUT, ELEMENT_INDEX_SHOUT},       {ELEMENT_ENTER, ELEMENT_INDEX_ENTER},
    {ELEMENT_LEAVE, ELEMENT_INDEX_LEAVE},
};

/// The DISPLAY lines go out in this order.
const DWORD kDisplayOrder[] = {ELEMENT_ENTER, ELEMENT_USERNAME, ELEMENT_TELL, ELEMENT_SAY,
                               ELEMENT_EMOTE, ELEMENT_SHOUT,    ELEMENT_LEAVE};

/// The colour words by code; index 0 is no colour.
const char* const kColorWords[] = {"", "white", "black", "red", "green", "yellow", "blue", "magenta", "cyan"};
// Has to grow with kColorWords: codes from this number on are treated as unknown.
constexpr int kColorWordCount = 9;

/// The words of the follow and go-to settings by value: ask, yes, no.
const char* const kAllowWords[] = {"ask", "yes", "no"};
constexpr int kAllowWordCount = 3;
enum : int { ALLOW_ASK = 0, ALLOW_YES = 1, ALLOW_NO = 2 };

/// The element styles a record starts with, until the server's block says otherwise.
struct InitialStyle {
    int index;
    const char* colour;
    bool bold;
};
const InitialStyle kInitialStyles[] = {
    {ELEMENT_INDEX_USERNAME, "red", true},
    {ELEMENT_INDEX_TELL, "magenta", false},
    {ELEMENT_INDEX_SAY, "blue", false},
    {ELEMENT_INDEX_EMOTE, "magenta", false},
    {ELEMENT_INDEX_SHOUT, "blue", false},
    {ELEMENT_INDEX_USAGE, "notset", false},
    {ELEMENT_INDEX_ROOM_DESCRIPTION, "notset", false},
    {ELEMENT_INDEX_ROOM_EXITS, "notset", false},
    {ELEMENT_INDEX_ENTER, "notset", true},
    {ELEMENT_INDEX_LEAVE, "notset", true},
    {ELEMENT_INDEX_INFO, "notset", true},
    {ELEMENT_INDEX_ATTENTION, "notset", true},
};

bool Same(const char* a, const char* b) {
    return strcasecmp(a ? a : "", b) == 0;
}

// A text other than yes or no, an empty or null one included, reads as ask.
int AllowValue(const char* text) {
    if (Same(text, "yes")) return ALLOW_YES;
    if (Same(text, "no")) return ALLOW_NO;
    return ALLOW_ASK;
}

const char* AllowWord(int value) {
    return value >= 0 && value < kAllowWordCount ? kAllowWords[value] : "";
}

/// Appends a heap copy of the text to a list, keeping the list when it cannot grow.
void AppendLine(char*** list, const char* text) {
    if (*list == nullptr) *list = ptrAlloc(0);
    if (*list == nullptr) return;
    if (char** grown = ptrAppendCopy(*list, text ? text : "")) *list = grown;
}

// Frees the strings but keeps the array, with the null entry moved to the front, so that lines can
// be added again.
void EmptyLines(char** lines) {
    if (lines == nullptr) return;
    for (char** line = lines; *line; ++line) free(*line);
    lines[0] = nullptr;
}

/// A setting tag: the reader it goes to and whether the tag's beginning is enough.
struct SettingTag {
    const char* tag;
    bool prefix;
    void (UserPrefs::*read)(const char*);
};
// Searched from the top, and the first match wins. With prefix set, a tag such as "emailaddress"
// goes to SetEmail too; "briefmode" has to match whole.
const SettingTag kSettingTags[] = {
    {"allowfollow", true, &UserPrefs::SetAllowFollow},
    {"allowgoto", true, &UserPrefs::SetAllowGoto},
    {"briefmode", false, &UserPrefs::SetBriefMode},
    {"echosayandtell", true, &UserPrefs::SetEchoSayAndTell},
    {"email", true, &UserPrefs::SetEmail},
    {"homepage", true, &UserPrefs::SetHomePage},
    {"description", true, &UserPrefs::AddDescriptionLine},
    {"address", true, &UserPrefs::AddAddressLine},
    {"gender", true, &UserPrefs::SetGender},
};

bool TagMatches(const char* tag, const char* name, bool prefix) {
    return prefix ? strncasecmp(tag, name, std::strlen(name)) == 0 : strcasecmp(tag, name) == 0;
}

/// The element's colour or effect tag: the element word, one blank, then "color" or "effect".
bool IsElementTag(const char* tag, const char* element, const char* kind) {
    // Equality over length characters proves that tag is at least that long, so tag[length] can be
    // read; the blank found there in turn makes tag + length + 1 valid. "tell-message color" has
    // its blank at index 12.
    const std::size_t length = std::strlen(element);
    return strncasecmp(tag, element, length) == 0 && tag[length] == ' ' &&
           strcasecmp(tag + length + 1, kind) == 0;
}

}  // namespace

int ReadPreferenceTag(ChatState* state, const char* tag, const char* value) {
    if (tag == nullptr) return PREF_TAG_OTHER;
    if (value == nullptr) value = "";
    if (strcasecmp(tag, "userprefs") == 0) {
        if (state->m_userPrefs == nullptr) state->m_userPrefs = new UserPrefs(state);
        return PREF_TAG_USERPREFS;
    }
    UserPrefs* prefs = state->m_userPrefs;
    for (const SettingTag& setting : kSettingTags) {
        if (!TagMatches(tag, setting.tag, setting.prefix)) continue;
        if (prefs) (prefs->*setting.read)(value);
        return PREF_TAG_SETTING;
    }
    for (int index = 0; index < ELEMENT_COUNT; ++index) {
        if (IsElementTag(tag, kElementWords[index], "color")) {
            // The colour replaces the whole style word, so an effect survives only when its tag
            // comes after the colour tag of the same element.
            if (prefs) UserPrefs::ParseColorWord(&prefs->m_elementStyle[index], value);
            return PREF_TAG_SETTING;
        }
        if (IsElementTag(tag, kElementWords[index], "effect")) {
            if (prefs) UserPrefs::AddEffectWord(&prefs->m_elementStyle[index], value);
            return PREF_TAG_SETTING;
        }
    }
    return PREF_TAG_OTHER;
}

const char* ElementWord(int index) {
    return index >= 0 && index < ELEMENT_COUNT ? kElementWords[index] : nullptr;
}

int ElementIndexOfId(DWORD elementId) {
    for (const EditableElement& element : kEditableElements)
        if (element.id == elementId) return element.index;
    return -1;
}

UserPrefs::UserPrefs(ChatState* chatState) : m_pChatState(chatState) {
    m_addressLines = ptrAlloc(0);
    m_descriptionLines = ptrAlloc(0);
    for (const InitialStyle& initial : kInitialStyles) {
        // Colour first: ParseColorWord overwrites the whole word, and a bold bit set before it
        // would be lost. The user name ends up as 0x10003, red with bold.
        ParseColorWord(&m_elementStyle[initial.index], initial.colour);
        if (initial.bold) AddEffectWord(&m_elementStyle[initial.index], "bold");
    }
}

void UserPrefs::FreeLines(char** lines) {
    EmptyLines(lines);
    free(lines);
}

void UserPrefs::FreeLists() {
    FreeLines(m_addressLines);
    FreeLines(m_descriptionLines);
    m_addressLines = nullptr;
    m_descriptionLines = nullptr;
}

// ---- reading ----

void UserPrefs::ParseColorWord(DWORD* style, const char* text) {
    // Starts at code 1, so that an empty text does not match the empty word at index 0 and falls
    // through to black.
    for (int code = COLORCODE_WHITE; code < kColorWordCount; ++code) {
        if (Same(text, kColorWords[code])) {
            *style = static_cast<DWORD>(code);
            return;
        }
    }
    // "notset" and every unknown word
    *style = COLORCODE_BLACK;
}

void UserPrefs::AddEffectWord(DWORD* style, const char* text) {
    if (Same(text, "bold"))
        *style |= STYLE_BOLD;
    else if (Same(text, "underline"))
        *style |= STYLE_UNDERLINE;
}

void UserPrefs::SetAllowFollow(const char* text) {
    m_allowFollow = AllowValue(text);
}

void UserPrefs::SetAllowGoto(const char* text) {
    m_allowGoto = AllowValue(text);
}

void UserPrefs::SetBriefMode(const char* text) {
    // Only "off" gives 0; an empty or unknown word turns brief mode on, although a new record
    // starts with it off.
    m_briefMode = Same(text, "off") ? 0 : 1;
}

void UserPrefs::SetEchoSayAndTell(const char* text) {
    m_echoSayAndTell = Same(text, "no") ? 0 : 1;
}

void UserPrefs::SetGender(const char* text) {
    m_gender = Same(text, "male") ? 0 : 1;
}

void UserPrefs::SetEmail(const char* text) {
    CopyBounded(m_email, sizeof m_email, text);
}

void UserPrefs::SetHomePage(const char* text) {
    CopyBounded(m_homePage, sizeof m_homePage, text);
}

void UserPrefs::AddDescriptionLine(const char* text) {
    AppendLine(&m_descriptionLines, text);
}

void UserPrefs::AddAddressLine(const char* text) {
    AppendLine(&m_addressLines, text);
}

// ---- editing ----

void UserPrefs::SetColorCode(DWORD* style, int code) {
    *style = (*style & ~STYLE_COLOR_MASK) | (static_cast<DWORD>(code) & STYLE_COLOR_MASK);
}

void UserPrefs::ClearEffect(DWORD* style, int n) {
    *style &= ~(static_cast<DWORD>(n) << 16);
}

void UserPrefs::ClearAddressLines() {
    EmptyLines(m_addressLines);
}

void UserPrefs::ClearDescriptionLines() {
    EmptyLines(m_descriptionLines);
}

void UserPrefs::GetElementColor(DWORD elementId, COLORREF* colour) const {
    const int index = ElementIndexOfId(elementId);
    if (index < 0) return;
    ColorFromIndex(m_elementStyle[index] & STYLE_COLOR_MASK, colour);
}

// ---- sending ----

int UserPrefs::IsBold(const DWORD* style) {
    return (*style & STYLE_BOLD) ? 1 : 0;
}

int UserPrefs::IsUnderline(const DWORD* style) {
    // Shifted down 16 bits, 0x20000 gives 2, the same number ClearEffect takes for underline.
    return static_cast<int>((*style & STYLE_UNDERLINE) >> 16);
}

const char* UserPrefs::ColorWord(const DWORD* style) {
    const DWORD code = *style & STYLE_COLOR_MASK;
    return code >= COLORCODE_WHITE && code < kColorWordCount ? kColorWords[code] : "";
}

void UserPrefs::Send(const char* text) {
    // Without a chat state or a protocol the text is dropped silently, and the callers are not
    // told.
    if (m_pChatState && m_pChatState->m_protocol) m_pChatState->m_protocol->SendRaw(text);
}

// Style 0x10003 for "username" gives "DISPLAY username red bold " and a newline; the blanks after
// the colour and after "bold" stay even when nothing follows them.
void UserPrefs::SendDisplayLine(const DWORD* style, const char* elementWord) {
    std::string line = "DISPLAY ";
    line += elementWord;
    line += ' ';
    line += ColorWord(style);
    line += ' ';
    if (IsBold(style)) line += "bold ";
    if (IsUnderline(style)) line += "underline";
    line += '\n';
    Send(line.c_str());
}

// The lines of a list in one block, whatever their number and length.
void UserPrefs::SendLinesBlock(const char* tag, char** lines) {
    // The lines "a" and "b" under "address" become the start byte, "<begin>", a newline,
    // "<address> a%0db" and then the end mark on its own line. A null or empty list still sends a
    // block, with nothing after the tag.
    std::string block(1, kBlockStart);
    block += "<begin>\n<";
    block += tag;
    block += "> ";
    for (char** line = lines; line && *line; ++line) {
        if (line != lines) block += kLineJoin;
        block += *line;
    }
    block += kBlockEnd;
    Send(block.c_str());
}

// The bits are tested in a fixed order, not by value: the description, 0x100, goes out before the
// address, 0x40. m_changed keeps its bits afterwards, so a second call sends the same settings
// again.
void UserPrefs::SendChanges() {
    if (m_changed == 0) return;
    // Room for the longest field and its command: "EMAIL " takes 6 bytes, the text up to 255, the
    // newline and the terminator 2, together 263 of 272.
    char line[PREF_TEXT_SIZE + 16];
    if (m_changed & PREF_CHANGED_ALLOWFOLLOW) {
        FormatBounded(line, sizeof line, "AUTOFOLLOW %s\n", AllowWord(m_allowFollow));
        Send(line);
    }
    if (m_changed & PREF_CHANGED_ALLOWGOTO) {
        FormatBounded(line, sizeof line, "AUTOGOTO %s\n", AllowWord(m_allowGoto));
        Send(line);
    }
    if (m_changed & PREF_CHANGED_BRIEFMODE) Send(m_briefMode ? "BRIEF ON\n" : "BRIEF OFF\n");
    if (m_changed & PREF_CHANGED_ECHO) Send(m_echoSayAndTell ? "ECHO ON\n" : "ECHO OFF\n");
    if (m_changed & PREF_CHANGED_EMAIL) {
        FormatBounded(line, sizeof line, "EMAIL %s\n", m_email);
        Send(line);
    }
    if (m_changed & PREF_CHANGED_HOMEPAGE) {
        FormatBounded(line, sizeof line, "URL %s\n", m_homePage);
        Send(line);
    }
    if (m_changed & PREF_CHANGED_DESCRIPTION) SendLinesBlock("description", m_descriptionLines);
    if (m_changed & PREF_CHANGED_ADDRESS) SendLinesBlock("address", m_addressLines);
    for (DWORD element : kDisplayOrder) {
        if (!(m_changed & element)) continue;
        // Never -1 here, since each id in kDisplayOrder also stands in kEditableElements; an id
        // added to the order alone would index before the start of both arrays.
        const int index = ElementIndexOfId(element);
        SendDisplayLine(&m_elementStyle[index], kElementWords[index]);
    }
}
