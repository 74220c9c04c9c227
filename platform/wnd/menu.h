#pragma once
// CMenu: popup menus built in code, tracked at a point and answered with command ids.

#include <functional>
#include <string>

#include "platform/wnd/win_types.h"

class CWnd;

/// A popup menu. Items are found by command id (MF_BYCOMMAND, searching the submenus too) or
/// by position (MF_BYPOSITION).
class CMenu {
public:
    CMenu();
    /// Destroys the menu it holds (and its submenus).
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    /// The object for a menu handle: the one attached to it, or a wrapper owned by the menu.
    static CMenu* FromHandle(HMENU menu);

    BOOL CreatePopupMenu();
    /// Destroys the menu and its submenus; their handles become invalid.
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();

    /// Adds an item at the end. flags: MF_STRING, MF_SEPARATOR, MF_POPUP (idOrPopup is then the
    /// submenu's HMENU, which the menu takes over), MF_GRAYED, MF_DISABLED, MF_CHECKED.
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
    /// Inserts an item before the item at position (MF_BYPOSITION; -1 appends) or before the
    /// item with that command id.
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
    /// Removes an item and destroys its submenu.
    BOOL DeleteMenu(UINT position, UINT flags);
    /// Removes an item and keeps its submenu.
    BOOL RemoveMenu(UINT position, UINT flags);
    /// MF_ENABLED, MF_GRAYED or MF_DISABLED; returns the previous state, MENU_ITEM_NOT_FOUND when
    /// there is no such item.
    UINT EnableMenuItem(UINT item, UINT enable);
    /// MF_CHECKED or MF_UNCHECKED; returns the previous state or MENU_ITEM_NOT_FOUND.
    UINT CheckMenuItem(UINT item, UINT check);
    /// MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP of an item; MENU_ITEM_NOT_FOUND when missing.
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuItemCount() const;
    /// The command id of the item at a position; 0 for a separator, -1 for a submenu or none.
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    /// Copies an item's text (at most maxCount - 1 characters and a NUL); returns its length.
    int GetMenuString(UINT item, char* buffer, int maxCount, UINT flags) const;
    std::string GetMenuString(UINT item, UINT flags) const;

    /// Shows the menu with its top-left corner (TPM_LEFTALIGN; or top-right, top-centre) at the
    /// screen point and waits until an item is chosen or the menu is closed. The owner first gets
    /// WM_INITMENUPOPUP; the chosen command is then posted to it as WM_COMMAND, or with
    /// TPM_RETURNCMD returned instead (0 when nothing was chosen).
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
};

/// For tests: while set, TrackPopupMenu does not show the menu but asks the hook, which sees
/// the menu as the owner prepared it and answers with a command id (0 closes the menu).
using TrackPopupMenuHook = std::function<UINT(CMenu& menu, int x, int y)>;
void SetTrackPopupMenuHook(TrackPopupMenuHook hook);
