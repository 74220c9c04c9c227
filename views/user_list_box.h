#pragma once
// The list of the people in the room. Each row is a user name with a set of flags that the
// protocols keep (follows me, I follow, ignored, my own name), drawn as a small icon, a red
// struck-through name or the own-name mark. A right press opens a menu built for the selection,
// whose commands become protocol requests; user commands from the chat window and the display end
// up in the same handlers.

#include <string>

#include "platform/controls/list_box.h"
#include "platform/gdi/bitmap.h"

class CDC;
class CMenu;

// Row flags (the row's item data).
inline constexpr UINT_PTR USERFLAG_FOLLOWS_ME = 0x01;
inline constexpr UINT_PTR USERFLAG_FOLLOWED = 0x02;
inline constexpr UINT_PTR USERFLAG_IGNORED = 0x08;
inline constexpr UINT_PTR USERFLAG_SELF = 0x10;

/// The user commands, shared by the list's menu, the chat window's menu and the display's user
/// menu, and handled by the list.
enum : UINT {
    ID_USER_WHOIS = 32774,
    ID_USER_PRIVATE_MESSAGE = 32775,
    ID_USER_IGNORE = 32776,
    ID_USER_ALLOW = 32777,
    ID_USER_FOLLOW = 32803,
    ID_USER_STOP_FOLLOWING = 32812,
    ID_USER_EMOTION = 32814,
    ID_USER_SEND_FILE = 32829,
    ID_USER_CANCEL_TRANSFER = 32832,
};

/// A user name holds at most 49 characters in the menu's texts.
inline constexpr int USER_NAME_SIZE = 50;
/// Menu texts and command lines hold at most 255 characters.
inline constexpr int USER_LINE_SIZE = 256;

class CUserListBox : public CListBox {
public:
    /// Loads the three icons.
    CUserListBox();
    ~CUserListBox() override;

    /// Inserts the name in order among rows 1 and on (row 0 is the own name), or finds a row that
    /// already holds it ignoring case; returns the row.
    int AddName(const char* name);
    void MarkFollowing(const char* name);
    void UnmarkFollowing(const char* name);
    void MarkFollowsMe(const char* name);
    void UnmarkFollowsMe(const char* name);
    void MarkIgnored(const char* name);
    void UnmarkIgnored(const char* name);

    void DrawItem(DRAWITEMSTRUCT* drawItem) override;
    void MeasureItem(MEASUREITEMSTRUCT* measureItem) override;
    /// The own row first, then the names ignoring case.
    int CompareItem(COMPAREITEMSTRUCT* compareItem) override;

    /// Draws the bitmap at (x, y), leaving the pixels of the transparent colour as they were.
    static void DrawTransparentBitmap(CDC* dc, CBitmap* bitmap, int x, int y, COLORREF transparent);
    /// The ASCII case fold of both texts, then byte values: -1, 0 or 1.
    static int CompareNames(const char* a, const char* b);

    // ---- messages ----

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    /// The double-click notification, reflected back to the list.
    void OnDblClk();
    LRESULT OnCompareItem(COMPAREITEMSTRUCT* compareItem);

    // ---- commands ----

    void OnSendPrivateMessage();
    void OnWhoIs();
    void OnFollow();
    void OnStopFollowing();
    void OnIgnoreMessages();
    void OnAllowMessages();
    void OnEmotionAtUser();
    void OnSendFile();
    void OnCancelTransfer();

    /// Builds the popup menu for the current selection (what a right press shows).
    void BuildMenu(CMenu* menu) const;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    /// Finds the row of the name (whole text ignoring case), changes its flags, and repaints.
    void ChangeFlags(const char* name, UINT_PTR set, UINT_PTR clear);
    /// The text of a row cut to a user name's size; "" for no row.
    std::string RowName(int row) const;
    /// The first selected row (lowest index), or -1.
    int FirstSelected() const;
    /// The current emotion of the emotion list, or "" when it has no current row.
    static std::string CurrentEmotion();
    /// The row nearest to a client point, or -1 for an empty list.
    int RowAt(CPoint point) const;

    CBitmap m_followingIcon;
    CBitmap m_followsMeIcon;
    CBitmap m_selfIcon;
    /// The row under the last left press or double click.
    int m_pressedRow = -1;
};
