// Popup menus over QMenu: each item is a QAction carrying its command id; a submenu item is an
// action holding the submenu's QMenu.
#include "platform/wnd/menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "platform/internal/qt_handles.h"
#include "platform/internal/window_record.h"
#include "platform/wnd/wnd.h"

/// A menu handle's object.
struct HMENU__ {
    // The handle owns its QMenu, a submenu's included: QAction::setMenu takes no ownership, so a
    // submenu's QMenu lives until its own handle is deleted.
    std::unique_ptr<QMenu> menu;
    /// The object attached to the handle, if any.
    CMenu* attached = nullptr;
    /// The wrapper FromHandle hands out while no object is attached.
    std::unique_ptr<CMenu> temporary;
    /// The menu this one is a submenu of.
    HMENU parent = nullptr;
};

namespace {

/// Property of an item's action: its command id.
constexpr char kIdProperty[] = "zeltoMenuId";
/// Property of a submenu's QMenu: its handle.
constexpr char kHandleProperty[] = "zeltoMenu";
/// InsertMenu's position that appends.
constexpr UINT kAppend = 0xFFFFFFFFu;
/// GetMenuItemID's answer for a submenu or a missing item.
constexpr UINT kNoId = 0xFFFFFFFFu;

std::set<HMENU>& LiveMenus() {
    static std::set<HMENU> menus;
    return menus;
}

// Looks the pointer up without following it, so a handle whose menu is already destroyed can be
// tested. Callers do this before they dereference a handle.
bool IsMenu(HMENU menu) {
    return menu && LiveMenus().count(menu);
}

TrackPopupMenuHook& Hook() {
    static TrackPopupMenuHook hook;
    return hook;
}

// Goes back from a QMenu to its handle. A null menu gives null, so callers can pass action->menu()
// unchecked.
HMENU HandleOf(const QMenu* menu) {
    if (!menu) return nullptr;
    auto* handle = static_cast<HMENU>(menu->property(kHandleProperty).value<void*>());
    return IsMenu(handle) ? handle : nullptr;
}

UINT IdOf(const QAction* action) {
    return action->property(kIdProperty).toUInt();
}

/// Where an item is: its menu and its action.
struct ItemPlace {
    QMenu* menu = nullptr;
    QAction* action = nullptr;
};

// Depth-first search in item order, where the first match wins. With items 10, a submenu holding
// 20, then another 20, looking for 20 returns the one in the submenu. Separators are skipped
// because their missing id reads as 0 and would match a search for 0.
ItemPlace FindById(QMenu* menu, UINT id) {
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            ItemPlace inner = FindById(action->menu(), id);
            if (inner.action) return inner;
        } else if (!action->isSeparator() && IdOf(action) == id) {
            return {menu, action};
        }
    }
    return {};
}

// Positions count only this menu's own items. A flags word without MF_BYPOSITION means by id, so
// EnableMenuItem and CheckMenuItem can pass their state flags straight through.
ItemPlace FindItem(HMENU handle, UINT item, UINT flags) {
    if (!IsMenu(handle)) return {};
    QMenu* menu = handle->menu.get();
    if (!(flags & MF_BYPOSITION)) return FindById(menu, item);
    const QList<QAction*> actions = menu->actions();
    if (item >= static_cast<UINT>(actions.size())) return {};
    return {menu, actions[static_cast<int>(item)]};
}

// Destroys the submenus first, while the actions leading to them still exist. The item in a parent
// menu is not touched here; callers remove it beforehand.
void DestroyHandle(HMENU handle) {
    if (!IsMenu(handle)) return;
    for (QAction* action : handle->menu->actions()) {
        if (HMENU sub = HandleOf(action->menu())) DestroyHandle(sub);
    }
    // Unregistered before the delete, so that IsMenu already refuses the handle while its members
    // are torn down.
    LiveMenus().erase(handle);
    if (handle->attached) handle->attached->m_hMenu = nullptr;
    if (handle->temporary) handle->temporary->m_hMenu = nullptr;
    delete handle;
}

// Builds the item but leaves placing it to InsertMenu. Null means MF_POPUP came with a handle that
// is not live. A separator ignores the text, id and state flags.
QAction* MakeItem(HMENU handle, UINT flags, UINT_PTR idOrPopup, const char* text) {
    auto* action = new QAction(handle->menu.get());
    if (flags & MF_SEPARATOR) {
        action->setSeparator(true);
        return action;
    }
    action->setText(QStringFromAnsi(text));
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(idOrPopup);
        if (!IsMenu(sub)) {
            delete action;
            return nullptr;
        }
        sub->parent = handle;
        action->setMenu(sub->menu.get());
    } else {
        action->setProperty(kIdProperty, static_cast<UINT>(idOrPopup));
    }
    action->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    // Checkable comes first: a QAction reports no check while it is not checkable.
    action->setCheckable(flags & MF_CHECKED);
    action->setChecked(flags & MF_CHECKED);
    return action;
}

// Turns the alignment flags into the menu's top-left corner. With a width of 200 and x = 500,
// right alignment gives 300 and centre 400; right wins if both flags are set.
QPoint PopupOrigin(QMenu* menu, UINT flags, int x, int y) {
    const int width = menu->sizeHint().width();
    if (flags & TPM_RIGHTALIGN) return QPoint(x - width, y);
    if (flags & TPM_CENTERALIGN) return QPoint(x - width / 2, y);
    return QPoint(x, y);
}

/// The position of a submenu in its parent menu (WM_INITMENUPOPUP's index).
UINT PositionInParent(HMENU sub) {
    if (!sub->parent || !IsMenu(sub->parent)) return 0;
    const QList<QAction*> actions = sub->parent->menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (actions[i]->menu() == sub->menu.get()) return static_cast<UINT>(i);
    }
    return 0;
}

/// Shows the menu modally; submenus tell the owner when they open. Returns the chosen id or 0.
/// An item triggered in any way (a click, the keyboard, a driver calling QAction::trigger)
/// counts as the choice and closes the menu.
UINT RunMenu(HMENU handle, QPoint origin, HWND owner) {
    // Handlers run while the menu is open and may destroy it; the QPointer then turns null instead
    // of dangling.
    QPointer<QMenu> top = handle->menu.get();
    QPointer<QAction> chosen;
    QList<QMetaObject::Connection> connections;
    // A std::function, so that the lambda can call itself for submenus. The tree is walked once,
    // after the owner's WM_INITMENUPOPUP handler had its chance to change the items.
    std::function<void(HMENU)> watch = [&](HMENU menu) {
        connections << QObject::connect(menu->menu.get(), &QMenu::triggered, [&](QAction* action) {
            if (!chosen) chosen = action;
            if (top) top->hide();
        });
        for (QAction* action : menu->menu->actions()) {
            HMENU sub = HandleOf(action->menu());
            if (!sub) continue;
            // The handle is tested again when the signal comes, since the submenu may be gone by
            // then. The top menu needs no such connection because TrackPopupMenu has already told
            // the owner.
            connections << QObject::connect(sub->menu.get(), &QMenu::aboutToShow, [sub, owner] {
                if (owner && IsMenu(sub))
                    ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(CMenu::FromHandle(sub)),
                                  MAKELPARAM(PositionInParent(sub), FALSE));
            });
            watch(sub);
        }
    };
    watch(handle);
    QAction* returned = top->exec(origin);
    // The lambdas refer to locals of this function, and the menu can live on to be shown again, so
    // no connection may remain.
    for (const auto& connection : connections) QObject::disconnect(connection);
    QAction* action = chosen ? chosen.data() : returned;
    if (!action || !top) return 0;
    return IdOf(action);
}

}  // namespace

CMenu::CMenu() = default;

// An object that created or attached the menu destroys it. The wrapper made by FromHandle belongs
// to the handle and must leave the menu alone.
CMenu::~CMenu() {
    if (IsMenu(m_hMenu) && m_hMenu->temporary.get() != this) DestroyMenu();
}

// The wrapper is made on first use and kept, so repeated calls return the same object. It dies
// with the menu; callers must not delete it.
CMenu* CMenu::FromHandle(HMENU menu) {
    if (!IsMenu(menu)) return nullptr;
    if (menu->attached) return menu->attached;
    if (!menu->temporary) {
        menu->temporary = std::make_unique<CMenu>();
        menu->temporary->m_hMenu = menu;
    }
    return menu->temporary.get();
}

BOOL CMenu::CreatePopupMenu() {
    if (IsMenu(m_hMenu)) return FALSE;
    auto* handle = new HMENU__;
    handle->menu = std::make_unique<QMenu>();
    handle->menu->setProperty(kHandleProperty, QVariant::fromValue<void*>(handle));
    handle->attached = this;
    LiveMenus().insert(handle);
    m_hMenu = handle;
    return TRUE;
}

// Called on a FromHandle wrapper, this deletes the wrapper along with the handle, so no member may
// be touched after DestroyHandle.
BOOL CMenu::DestroyMenu() {
    HMENU handle = m_hMenu;
    m_hMenu = nullptr;
    if (!IsMenu(handle)) return FALSE;
    // A submenu destroyed on its own leaves its parent's item.
    if (handle->parent && IsMenu(handle->parent)) {
        // actions() returns a copy, so deleting an action, which takes it out of the menu, does
        // not disturb the loop.
        for (QAction* action : handle->parent->menu->actions()) {
            if (action->menu() == handle->menu.get()) delete action;
        }
    }
    DestroyHandle(handle);
    return TRUE;
}

BOOL CMenu::Attach(HMENU menu) {
    if (IsMenu(m_hMenu) || !IsMenu(menu) || menu->attached) return FALSE;
    menu->attached = this;
    m_hMenu = menu;
    return TRUE;
}

// The menu stays alive and this object's destructor no longer reaches it, so a menu without a
// parent is now the caller's to destroy.
HMENU CMenu::Detach() {
    HMENU handle = m_hMenu;
    m_hMenu = nullptr;
    if (IsMenu(handle) && handle->attached == this) handle->attached = nullptr;
    return handle;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const char* text) {
    return InsertMenu(kAppend, flags | MF_BYPOSITION, idOrPopup, text);
}

// A position past the end or an unknown id appends to this menu: with 3 items, positions 3 and 7
// both append. A known id may lie in a submenu, and the new item then goes there.
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
    if (!IsMenu(m_hMenu)) return FALSE;
    QMenu* menu = m_hMenu->menu.get();
    QAction* before = nullptr;
    if (flags & MF_BYPOSITION) {
        const QList<QAction*> actions = menu->actions();
        if (position != kAppend && position < static_cast<UINT>(actions.size()))
            before = actions[static_cast<int>(position)];
    } else {
        ItemPlace place = FindById(menu, position);
        if (place.action) {
            menu = place.menu;
            before = place.action;
        }
    }
    // The handle of the menu that really receives the item, so that the action's owner and a new
    // submenu's parent link are right.
    HMENU owner = HandleOf(menu);
    QAction* action = MakeItem(owner ? owner : m_hMenu, flags, idOrPopup, text);
    if (!action) return FALSE;
    menu->insertAction(before, action);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    ItemPlace place = FindItem(m_hMenu, position, flags);
    if (!place.action) return FALSE;
    HMENU sub = HandleOf(place.action->menu());
    delete place.action;
    if (sub) DestroyHandle(sub);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
    ItemPlace place = FindItem(m_hMenu, position, flags);
    if (!place.action) return FALSE;
    // The submenu stays live without a parent, so a later DestroyMenu does not search this menu
    // for its item.
    if (HMENU sub = HandleOf(place.action->menu())) sub->parent = nullptr;
    delete place.action;
    return TRUE;
}

// One word holds both the new state and the way item is looked up. A disabled item is reported as
// MF_GRAYED even when MF_DISABLED was set.
UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
    ItemPlace place = FindItem(m_hMenu, item, enable);
    if (!place.action) return MENU_ITEM_NOT_FOUND;
    const UINT previous = place.action->isEnabled() ? MF_ENABLED : MF_GRAYED;
    place.action->setEnabled(!(enable & (MF_GRAYED | MF_DISABLED)));
    return previous;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
    ItemPlace place = FindItem(m_hMenu, item, check);
    if (!place.action) return MENU_ITEM_NOT_FOUND;
    const UINT previous = place.action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    place.action->setCheckable(true);
    place.action->setChecked(check & MF_CHECKED);
    return previous;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    ItemPlace place = FindItem(m_hMenu, item, flags);
    if (!place.action) return MENU_ITEM_NOT_FOUND;
    UINT state = 0;
    if (!place.action->isEnabled()) state |= MF_GRAYED;
    if (place.action->isChecked()) state |= MF_CHECKED;
    if (place.action->isSeparator()) state |= MF_SEPARATOR;
    if (place.action->menu()) state |= MF_POPUP;
    return state;
}

int CMenu::GetMenuItemCount() const {
    return IsMenu(m_hMenu) ? static_cast<int>(m_hMenu->menu->actions().size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
    if (position < 0) return kNoId;
    ItemPlace place = FindItem(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!place.action || place.action->menu()) return kNoId;
    return place.action->isSeparator() ? 0 : IdOf(place.action);
}

CMenu* CMenu::GetSubMenu(int position) const {
    if (position < 0) return nullptr;
    ItemPlace place = FindItem(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
    return place.action ? FromHandle(HandleOf(place.action->menu())) : nullptr;
}

int CMenu::GetMenuString(UINT item, char* buffer, int maxCount, UINT flags) const {
    if (!buffer || maxCount <= 0) return 0;
    buffer[0] = '\0';
    std::string text = GetMenuString(item, flags);
    // Leaves room for the NUL: with maxCount 5, "Delete" is cut to "Dele" and 4 is returned.
    const std::size_t copied = std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

std::string CMenu::GetMenuString(UINT item, UINT flags) const {
    ItemPlace place = FindItem(m_hMenu, item, flags);
    return place.action ? AnsiFromQString(place.action->text()) : std::string();
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*) {
    // Kept in a local because the owner's WM_INITMENUPOPUP handler may destroy the menu; the
    // handle is tested again after that message.
    HMENU handle = m_hMenu;
    if (!IsMenu(handle)) return FALSE;
    const HWND ownerHandle = owner ? owner->m_hWnd : nullptr;
    if (ownerHandle)
        ::SendMessage(ownerHandle, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(this), MAKELPARAM(0, FALSE));
    if (!IsMenu(handle)) return FALSE;
    UINT chosen = 0;
    if (Hook()) {
        chosen = Hook()(*this, x, y);
    } else {
        DispatchScope scope;
        chosen = RunMenu(handle, PopupOrigin(handle->menu.get(), flags, x, y), ownerHandle);
    }
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // Posted, not sent, so the command handler runs from the event loop and not inside this call.
    // MAKEWPARAM keeps the low 16 bits, so ids have to fit in them.
    if (chosen && ownerHandle && !(flags & TPM_NONOTIFY))
        ::PostMessage(ownerHandle, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

// An empty function removes the hook, as TrackPopupMenu tests it before use.
void SetTrackPopupMenuHook(TrackPopupMenuHook hook) {
    Hook() = std::move(hook);
}
