#pragma once
// CComboBox: a drop-down list, with or without an edit field.

#include <string>

#include "platform/wnd/wnd.h"

// Combo box styles.
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;

// Combo box messages.
enum : UINT {
    CB_GETEDITSEL = 0x0140,
    CB_LIMITTEXT = 0x0141,
    CB_SETEDITSEL = 0x0142,
    CB_ADDSTRING = 0x0143,
    CB_DELETESTRING = 0x0144,
    CB_GETCOUNT = 0x0146,
    CB_GETCURSEL = 0x0147,
    CB_GETLBTEXT = 0x0148,
    CB_GETLBTEXTLEN = 0x0149,
    CB_INSERTSTRING = 0x014A,
    CB_RESETCONTENT = 0x014B,
    CB_FINDSTRING = 0x014C,
    CB_SELECTSTRING = 0x014D,
    CB_SETCURSEL = 0x014E,
    CB_SHOWDROPDOWN = 0x014F,
    CB_GETITEMDATA = 0x0150,
    CB_SETITEMDATA = 0x0151,
    CB_GETDROPPEDSTATE = 0x0157,
    CB_FINDSTRINGEXACT = 0x0158,
};

// Combo box notifications (WM_COMMAND's high word).
enum : UINT {
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    CBN_EDITUPDATE = 6,
    CBN_DROPDOWN = 7,
    CBN_CLOSEUP = 8,
};

// Combo box results.
enum : int { CB_OKAY = 0, CB_ERR = -1, CB_ERRSPACE = -2 };

/// A combo box ("COMBOBOX"): CBS_DROPDOWNLIST chooses from the list only, CBS_DROPDOWN also
/// has an edit field whose text is the window text. Sorted boxes (CBS_SORT) order by text
/// ignoring case; FindString and FindStringExact search as the list box does. The parent gets
/// CBN_SELCHANGE when the user picks an entry and CBN_EDITCHANGE when the user edits the text.
/// The window is as high as the field: the template's larger height is the open list's.
class CComboBox : public CWnd {
public:
    CComboBox() = default;
    ~CComboBox() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const;
    /// The selected entry, or CB_ERR.
    int GetCurSel() const;
    /// Selects an entry (-1: none, which empties the field).
    int SetCurSel(int index);
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);
    void ResetContent();
    /// Copies an entry's text (at most size - 1 characters and a NUL); returns the length
    /// copied or CB_ERR.
    int GetLBText(int index, char* buffer, int size) const;
    void GetLBText(int index, std::string& text) const;
    int GetLBTextLen(int index) const;
    int FindString(int startAfter, const char* text) const;
    int FindStringExact(int startAfter, const char* text) const;
    int SelectString(int startAfter, const char* text);
    UINT_PTR GetItemData(int index) const;
    int SetItemData(int index, UINT_PTR data);
    /// Limits the text the user can type into the edit field (0: no limit).
    BOOL LimitText(int maxChars);

private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
};
