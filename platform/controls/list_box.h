#pragma once
// CListBox: a list of rows, each a text and a number (item data), with single, multiple or
// extended selection, optionally sorted and optionally drawn by its owner.

#include <string>

#include "platform/controls/compare_item.h"
#include "platform/wnd/wnd.h"

// List box styles.
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
inline constexpr DWORD LBS_NOSEL = 0x4000;
inline constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

// List box messages.
enum : UINT {
    LB_ADDSTRING = 0x0180,
    LB_INSERTSTRING = 0x0181,
    LB_DELETESTRING = 0x0182,
    LB_RESETCONTENT = 0x0184,
    LB_SETSEL = 0x0185,
    LB_SETCURSEL = 0x0186,
    LB_GETSEL = 0x0187,
    LB_GETCURSEL = 0x0188,
    LB_GETTEXT = 0x0189,
    LB_GETTEXTLEN = 0x018A,
    LB_GETCOUNT = 0x018B,
    LB_SELECTSTRING = 0x018C,
    LB_GETTOPINDEX = 0x018E,
    LB_FINDSTRING = 0x018F,
    LB_GETSELCOUNT = 0x0190,
    LB_GETSELITEMS = 0x0191,
    LB_GETHORIZONTALEXTENT = 0x0193,
    LB_SETHORIZONTALEXTENT = 0x0194,
    LB_SETTOPINDEX = 0x0197,
    LB_GETITEMRECT = 0x0198,
    LB_GETITEMDATA = 0x0199,
    LB_SETITEMDATA = 0x019A,
    LB_SELITEMRANGE = 0x019B,
    LB_SETANCHORINDEX = 0x019C,
    LB_GETANCHORINDEX = 0x019D,
    LB_SETCARETINDEX = 0x019E,
    LB_GETCARETINDEX = 0x019F,
    LB_SETITEMHEIGHT = 0x01A0,
    LB_GETITEMHEIGHT = 0x01A1,
    LB_FINDSTRINGEXACT = 0x01A2,
    LB_ITEMFROMPOINT = 0x01A9,
};

// List box results.
enum : int { LB_OKAY = 0, LB_ERR = -1, LB_ERRSPACE = -2 };

/// A list box ("LISTBOX"). Sorted lists (LBS_SORT) order their rows by text ignoring case;
/// FindString looks for a row beginning with a text, FindStringExact for a whole text, both
/// ignoring case, starting after a row and wrapping around. With LBS_NOTIFY the parent gets
/// LBN_SELCHANGE when the user changes the selection and LBN_DBLCLK on a double click. An
/// owner-drawn list (LBS_OWNERDRAWFIXED) asks its parent once for the row height (WM_MEASUREITEM,
/// before it first needs it) and has each visible row drawn by WM_DRAWITEM (ODA_DRAWENTIRE when
/// painted, ODA_SELECT when its selection changes, ODA_FOCUS when the focus row changes); both
/// are reflected to MeasureItem and DrawItem. Without LBS_HASSTRINGS an owner-drawn list keeps
/// the value given to AddString as the row's item data.
class CListBox : public CWnd {
public:
    CListBox() = default;
    ~CListBox() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const;
    /// The selected row of a single-selection list, or LB_ERR. In a multiple-selection list the
    /// row with the focus rectangle.
    int GetCurSel() const;
    /// Selects a row of a single-selection list (-1: none) and scrolls it into view.
    int SetCurSel(int index);
    /// Whether a row is selected (positive), 0, or LB_ERR.
    int GetSel(int index) const;
    /// Selects or deselects a row of a multiple-selection list; index -1 is every row.
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    /// Copies the indexes of the selected rows (at most maxItems); returns how many.
    int GetSelItems(int maxItems, int* items) const;
    int SelItemRange(BOOL select, int first, int last);
    int GetCaretIndex() const;
    int SetCaretIndex(int index, BOOL scroll = TRUE);

    /// Adds a row (in sorted order with LBS_SORT, else at the end); returns its index.
    int AddString(const char* text);
    /// Inserts a row before index (-1: at the end), never sorting; returns its index or LB_ERR.
    int InsertString(int index, const char* text);
    /// Deletes a row; returns the number of rows left or LB_ERR.
    int DeleteString(UINT index);
    void ResetContent();

    /// Copies a row's text into buffer (at most size - 1 characters and a NUL); returns the
    /// length copied or LB_ERR.
    int GetText(int index, char* buffer, int size) const;
    void GetText(int index, std::string& text) const;
    int GetTextLen(int index) const;
    int FindString(int startAfter, const char* text) const;
    int FindStringExact(int startAfter, const char* text) const;
    /// Finds a row as FindString and selects it; returns its index or LB_ERR.
    int SelectString(int startAfter, const char* text);

    UINT_PTR GetItemData(int index) const;
    int SetItemData(int index, UINT_PTR data);
    void* GetItemDataPtr(int index) const;
    int SetItemDataPtr(int index, void* data);

    int GetTopIndex() const;
    int SetTopIndex(int index);
    /// A row's rectangle in client coordinates (also for rows scrolled out of view).
    int GetItemRect(int index, RECT* rect) const;
    /// The row nearest to a client point; outside is TRUE when the point is not on a row.
    UINT ItemFromPoint(CPoint point, BOOL& outside) const;
    int GetHorizontalExtent() const;
    /// The width the rows can be scrolled over with WS_HSCROLL.
    void SetHorizontalExtent(int extent);
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, UINT height);

    /// Draws a row of an owner-drawn list; the default draws nothing.
    virtual void DrawItem(DRAWITEMSTRUCT* drawItem);
    /// Sets the row height of an owner-drawn list; the default keeps the font's height.
    virtual void MeasureItem(MEASUREITEMSTRUCT* measureItem);
    /// Orders two rows of a sorted owner-drawn list without strings; the default says equal.
    virtual int CompareItem(COMPAREITEMSTRUCT* compareItem);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
};
