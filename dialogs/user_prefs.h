#pragma once
// UserPrefs: the preferences the chat server keeps for the user, read from the server's
// preferences block, edited by the preferences sheet and sent back as the lines and blocks of the
// settings the user touched.

#include "platform/wnd/win_types.h"

struct ChatState;

/// Capacity of the e-mail and home page fields (255 characters and the NUL).
inline constexpr int PREF_TEXT_SIZE = 256;

// A style word: the colour code in the low 16 bits, bold and underline above.
inline constexpr DWORD STYLE_COLOR_MASK = 0xFFFF;
inline constexpr DWORD STYLE_BOLD = 0x10000;
inline constexpr DWORD STYLE_UNDERLINE = 0x20000;

// Colour codes.
enum : int {
    COLORCODE_WHITE = 1,
    COLORCODE_BLACK = 2,
    COLORCODE_RED = 3,
    COLORCODE_GREEN = 4,
    COLORCODE_YELLOW = 5,
    COLORCODE_BLUE = 6,
    COLORCODE_MAGENTA = 7,
    COLORCODE_CYAN = 8,
};

// Bits of m_changed: the settings the user touched.
inline constexpr DWORD PREF_CHANGED_ALLOWFOLLOW = 0x1;
inline constexpr DWORD PREF_CHANGED_ALLOWGOTO = 0x2;
inline constexpr DWORD PREF_CHANGED_BRIEFMODE = 0x4;
inline constexpr DWORD PREF_CHANGED_ECHO = 0x8;
inline constexpr DWORD PREF_CHANGED_EMAIL = 0x10;
inline constexpr DWORD PREF_CHANGED_HOMEPAGE = 0x20;
inline constexpr DWORD PREF_CHANGED_ADDRESS = 0x40;
inline constexpr DWORD PREF_CHANGED_DESCRIPTION = 0x100;

// The editable display elements: each id is also the element's bit in m_changed.
inline constexpr DWORD ELEMENT_USERNAME = 0x200;
inline constexpr DWORD ELEMENT_TELL = 0x400;
inline constexpr DWORD ELEMENT_SAY = 0x800;
inline constexpr DWORD ELEMENT_EMOTE = 0x1000;
inline constexpr DWORD ELEMENT_SHOUT = 0x2000;
inline constexpr DWORD ELEMENT_ENTER = 0x20000;
inline constexpr DWORD ELEMENT_LEAVE = 0x40000;

/// Indexes of m_elementStyle, in the order of the display elements.
enum : int {
    ELEMENT_INDEX_USERNAME,
    ELEMENT_INDEX_TELL,
    ELEMENT_INDEX_SAY,
    ELEMENT_INDEX_EMOTE,
    ELEMENT_INDEX_SHOUT,
    ELEMENT_INDEX_USAGE,
    ELEMENT_INDEX_ROOM_DESCRIPTION,
    ELEMENT_INDEX_ROOM_EXITS,
    ELEMENT_INDEX_ENTER,
    ELEMENT_INDEX_LEAVE,
    ELEMENT_INDEX_INFO,
    ELEMENT_INDEX_ATTENTION,
    ELEMENT_COUNT
};

/// The element word of a display element index (as in "username color" and the DISPLAY lines);
/// NULL outside 0 to ELEMENT_COUNT - 1.
const char* ElementWord(int index);
/// The index of an editable element's id, or -1.
int ElementIndexOfId(DWORD elementId);

/// What ReadPreferenceTag made of a block's tag.
enum : int {
    PREF_TAG_OTHER = 0,      ///< not a preference tag
    PREF_TAG_USERPREFS = 1,  ///< "userprefs": the record exists now; the block's end shows the sheet
    PREF_TAG_SETTING = 2,    ///< a setting, given to the record (ignored while there is none)
};

/// One tag of a server block with its value, tested against the preference tags in their fixed
/// order (letter case ignored; some match the tag's beginning, some the whole tag). "userprefs"
/// creates the record in state->m_userPrefs unless one exists; a setting goes to that record.
int ReadPreferenceTag(ChatState* state, const char* tag, const char* value);

class UserPrefs {
public:
    explicit UserPrefs(ChatState* chatState);
    UserPrefs(const UserPrefs&) = delete;
    UserPrefs& operator=(const UserPrefs&) = delete;

    /// Frees every line of both lists and both arrays (the record is deleted next).
    void FreeLists();

    // ---- reading the server's values ----

    /// Sets the whole style word from a colour word; bold and underline are cleared.
    static void ParseColorWord(DWORD* style, const char* text);
    /// "bold" or "underline" adds that effect; any other word changes nothing.
    static void AddEffectWord(DWORD* style, const char* text);
    void SetAllowFollow(const char* text);
    void SetAllowGoto(const char* text);
    void SetBriefMode(const char* text);
    void SetEchoSayAndTell(const char* text);
    void SetEmail(const char* text);
    void SetHomePage(const char* text);
    void AddDescriptionLine(const char* text);
    void AddAddressLine(const char* text);
    void SetGender(const char* text);

    // ---- editing ----

    /// Replaces the colour code and keeps bold and underline.
    static void SetColorCode(DWORD* style, int code);
    /// Clears bit n << 16: 1 bold, 2 underline.
    static void ClearEffect(DWORD* style, int n);
    void ClearAddressLines();
    void ClearDescriptionLines();
    /// The colour of an editable element's code; another id leaves *colour untouched.
    void GetElementColor(DWORD elementId, COLORREF* colour) const;

    // ---- sending ----

    /// Sends one line or block per touched setting, in the server's order; nothing when no bit is set.
    void SendChanges();
    static int IsBold(const DWORD* style);
    /// 2 when underlined, else 0.
    static int IsUnderline(const DWORD* style);
    /// The colour word of the code, "" for a code outside 1 to 8.
    static const char* ColorWord(const DWORD* style);
    void SendDisplayLine(const DWORD* style, const char* elementWord);

    ChatState* m_pChatState;
    int m_allowFollow = 0;
    int m_allowGoto = 0;
    DWORD m_changed = 0;
    int m_briefMode = 0;
    int m_echoSayAndTell = 0;
    DWORD m_elementStyle[ELEMENT_COUNT] = {};
    char m_email[PREF_TEXT_SIZE] = {};
    char m_homePage[PREF_TEXT_SIZE] = {};
    int m_gender = 0;
    char** m_addressLines = nullptr;
    char** m_descriptionLines = nullptr;

private:
    void Send(const char* text);
    void SendLinesBlock(const char* tag, char** lines);
    static void FreeLines(char** lines);
};
