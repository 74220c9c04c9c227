#pragma once
// CRichEditCtrl: a text box with character formats (face, size, effects, colour), as the chat's
// input line uses it: one line of plain text with a default character format.

#include <string>

#include "platform/gdi/font.h"
#include "platform/wnd/wnd.h"

/// A character format: the fields named by dwMask are meant.
struct CHARFORMAT {
    UINT cbSize = sizeof(CHARFORMAT);
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    /// Character height in twips (twentieths of a point).
    LONG yHeight = 0;
    LONG yOffset = 0;
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    char szFaceName[LF_FACESIZE] = {};
};

/// A paragraph format: indents in twips.
struct PARAFORMAT {
    UINT cbSize = sizeof(PARAFORMAT);
    DWORD dwMask = 0;
    WORD wNumbering = 0;
    WORD wReserved = 0;
    LONG dxStartIndent = 0;
    LONG dxRightIndent = 0;
    LONG dxOffset = 0;
    WORD wAlignment = 0;
};

/// A range of character positions; cpMax -1 is the end of the text.
struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
};

/// A search (EM_FINDTEXTEX): the range to search (cpMax -1: to the end), the text, and the
/// range found.
struct FINDTEXTEX {
    CHARRANGE chrg;
    const char* lpstrText = nullptr;
    CHARRANGE chrgText;
};
// Search options.
enum : DWORD { FR_DOWN = 0x00000001, FR_WHOLEWORD = 0x00000002, FR_MATCHCASE = 0x00000004 };

// Character format masks and effects.
enum : DWORD {
    CFM_BOLD = 0x00000001,
    CFM_ITALIC = 0x00000002,
    CFM_UNDERLINE = 0x00000004,
    CFM_STRIKEOUT = 0x00000008,
    CFM_PROTECTED = 0x00000010,
    CFM_CHARSET = 0x08000000,
    CFM_OFFSET = 0x10000000,
    CFM_FACE = 0x20000000,
    CFM_COLOR = 0x40000000,
    CFM_SIZE = 0x80000000,
};
enum : DWORD {
    CFE_BOLD = 0x00000001,
    CFE_ITALIC = 0x00000002,
    CFE_UNDERLINE = 0x00000004,
    CFE_STRIKEOUT = 0x00000008,
    CFE_PROTECTED = 0x00000010,
    CFE_AUTOCOLOR = 0x40000000,
};
// Which text EM_SETCHARFORMAT formats.
enum : UINT { SCF_DEFAULT = 0x0000, SCF_SELECTION = 0x0001, SCF_ALL = 0x0004 };
// Paragraph format masks and alignments.
enum : DWORD {
    PFM_STARTINDENT = 0x00000001,
    PFM_RIGHTINDENT = 0x00000002,
    PFM_OFFSET = 0x00000004,
    PFM_ALIGNMENT = 0x00000008
};
enum : WORD { PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3 };
// Event mask bits: which notifications the parent gets.
enum : DWORD { ENM_NONE = 0, ENM_CHANGE = 0x00000001, ENM_UPDATE = 0x00000002 };
/// The clipboard format of plain text.
enum : UINT { CF_TEXT = 1 };

// Rich edit messages.
enum : UINT {
    EM_CANPASTE = WM_USER + 50,
    EM_EXGETSEL = WM_USER + 52,
    EM_EXLIMITTEXT = WM_USER + 53,
    EM_EXSETSEL = WM_USER + 55,
    EM_GETCHARFORMAT = WM_USER + 58,
    EM_GETEVENTMASK = WM_USER + 59,
    EM_GETPARAFORMAT = WM_USER + 61,
    EM_GETSELTEXT = WM_USER + 62,
    EM_HIDESELECTION = WM_USER + 63,
    EM_SETBKGNDCOLOR = WM_USER + 67,
    EM_SETCHARFORMAT = WM_USER + 68,
    EM_SETEVENTMASK = WM_USER + 69,
    EM_SETPARAFORMAT = WM_USER + 71,
    EM_FINDTEXTEX = WM_USER + 79,
};

/// The text limit of a rich edit that nobody limited.
inline constexpr int kDefaultRichEditLimit = 32767;

/// A rich edit control ("RichEdit"). Without ES_MULTILINE it holds one line: Enter is left to
/// the window's owner, pasted text stops at its first line break. The limit (LimitText) bounds
/// what is typed or pasted. The default character format is what new text gets: setting it
/// leaves the text already there as it is, and an emptied box (SetWindowText("")) starts over
/// with it. EN_CHANGE reaches the parent only with ENM_CHANGE in the event mask.
class CRichEditCtrl : public CWnd {
public:
    CRichEditCtrl() = default;
    ~CRichEditCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void LimitText(long maxChars = 0);
    void GetSel(long& start, long& end) const;
    void GetSel(CHARRANGE& range) const;
    /// Selects from start to end (0, -1: everything; -1: no selection).
    void SetSel(long start, long end);
    void SetSel(CHARRANGE& range);
    void ReplaceSel(const char* text, BOOL canUndo = FALSE);
    /// Copies the selected text into buffer (at most size - 1 characters and a NUL); returns the
    /// length copied.
    long GetSelText(char* buffer, int size) const;
    std::string GetSelText() const;
    long GetTextLength() const;

    void Cut();
    void Copy();
    void Paste();
    void Clear();
    /// Whether the clipboard holds text that could be pasted (format 0: any text).
    BOOL CanPaste(UINT format = 0) const;
    BOOL CanUndo() const;
    BOOL Undo();
    BOOL SetReadOnly(BOOL readOnly = TRUE);

    DWORD GetDefaultCharFormat(CHARFORMAT& format) const;
    BOOL SetDefaultCharFormat(CHARFORMAT& format);
    DWORD GetSelectionCharFormat(CHARFORMAT& format) const;
    BOOL SetSelectionCharFormat(CHARFORMAT& format);
    DWORD GetParaFormat(PARAFORMAT& format) const;
    BOOL SetParaFormat(PARAFORMAT& format);
    /// Finds the text inside find->chrg (forwards; letter case ignored without FR_MATCHCASE,
    /// whole words only with FR_WHOLEWORD): the position of the match, also set in
    /// find->chrgText, or -1.
    long FindText(DWORD flags, FINDTEXTEX* find) const;
    DWORD GetEventMask() const;
    DWORD SetEventMask(DWORD mask);

private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
};
