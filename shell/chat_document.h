#pragma once
// The chat document the browser delivers ("application/x-chat"): 8-bit text lines, each a keyword
// and a value. Reading it only gathers the values; the chat window decides what they do.

#include "platform/wnd/win_types.h"
#include "shell/chat_state.h"

/// A document line holds at most 255 characters; the rest of a longer line is cut.
inline constexpr int CHAT_DOC_LINE_SIZE = 256;
/// The type word holds at most 63 characters.
inline constexpr int CHAT_DOC_TYPE_SIZE = 64;

struct ChatDocument {
    /// The keywords, in the order they are tested.
    enum Keyword : int {
        KEY_TYPE,
        KEY_SERVER,
        KEY_PORT,
        KEY_CHANNEL,
        KEY_ROOM,
        KEY_USERNAME,
        KEY_PASSWORD,
        KEY_COOKIE,
        KEY_TITLE,
        KEY_COUNT,
    };

    /// Reads the document at path. FALSE (and nothing read) when path is NULL or the file cannot
    /// be opened or read. A last line without a line end is not read.
    BOOL Read(const char* path);
    /// Takes one line without its line end: the first keyword that starts it (after leading blanks,
    /// letter case ignored) gets the value after it; other lines are ignored.
    void TakeLine(const char* line);

    /// The value of the keyword's latest line ("" when none), cut to its field's size.
    const char* Value(Keyword keyword) const { return m_values[keyword]; }
    /// 1 when the document has a line of the keyword, even one with an empty value.
    int Has(Keyword keyword) const { return m_present[keyword]; }
    /// PROTOCOL_ROOM when the type word is "zelto" exactly, else PROTOCOL_IRC.
    int ProtocolType() const;

    char m_values[KEY_COUNT][CHAT_FIELD_SIZE] = {};
    int m_present[KEY_COUNT] = {};
};
