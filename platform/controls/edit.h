#pragma once
// CEdit: one-line and multi-line text boxes.

#include <string>

#include "platform/wnd/wnd.h"

// Edit styles.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;

// Edit messages (also understood by the rich edit control).
enum : UINT {
    EM_GETSEL = 0x00B0,
    EM_SETSEL = 0x00B1,
    EM_SCROLLCARET = 0x00B7,
    EM_GETMODIFY = 0x00B8,
    EM_SETMODIFY = 0x00B9,
    EM_GETLINECOUNT = 0x00BA,
    EM_LINEINDEX = 0x00BB,
    EM_LINELENGTH = 0x00C1,
    EM_REPLACESEL = 0x00C2,
    EM_GETLINE = 0x00C4,
    EM_LIMITTEXT = 0x00C5,
    EM_SETLIMITTEXT = EM_LIMITTEXT,
    EM_CANUNDO = 0x00C6,
    EM_UNDO = 0x00C7,
    EM_LINEFROMCHAR = 0x00C9,
    EM_SETPASSWORDCHAR = 0x00CC,
    EM_EMPTYUNDOBUFFER = 0x00CD,
    EM_SETREADONLY = 0x00CF,
    EM_GETLIMITTEXT = 0x00D5,
};

/// The text limit of an edit that nobody limited, and what LimitText(0) sets.
inline constexpr int kDefaultEditLimit = 30000;
inline constexpr int kMaxEditLimit = 0x7FFFFFFE;

/// An edit control ("EDIT"). Multi-line edits (ES_MULTILINE) keep lines ended by "\r\n" in the
/// texts and positions they give and take; without ES_WANTRETURN, Enter in them presses the
/// dialog's default button. The limit (LimitText) bounds what the user types or pastes; longer
/// input is refused or cut and the parent gets EN_MAXTEXT. Every change of the text sends the
/// parent EN_CHANGE.
class CEdit : public CWnd {
public:
    CEdit() = default;
    ~CEdit() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void GetSel(int& start, int& end) const;
    /// The selection as MAKELONG(start, end).
    DWORD GetSel() const;
    /// Selects from start to end (end -1: to the end of the text; start -1: no selection).
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    /// Replaces the selection (or inserts at the caret).
    void ReplaceSel(const char* text, BOOL canUndo = FALSE);
    /// Limits what the user can type; 0 lifts the limit.
    void LimitText(int maxChars = 0);
    UINT GetLimitText() const;

    void Cut();
    void Copy();
    void Paste();
    /// Deletes the selection.
    void Clear();
    BOOL CanUndo() const;
    BOOL Undo();

    int GetLineCount() const;
    /// Copies line `line` (without its line end) into buffer: at most maxLength characters,
    /// followed by a NUL when there is room; returns the number of characters copied.
    int GetLine(int line, char* buffer, int maxLength) const;
    /// The position of a line's first character (-1: the caret's line).
    int LineIndex(int line = -1) const;
    /// The length of the line holding a position (-1: the caret's line).
    int LineLength(int charIndex = -1) const;
    int LineFromChar(int charIndex = -1) const;

    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);
};
