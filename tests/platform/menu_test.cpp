// Popup menus: building, item states by id and by position, submenus, and tracking with the
// owner's WM_INITMENUPOPUP before and its WM_COMMAND after.
#include "platform/wnd/menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "tests/support/wnd_recorder.h"

namespace {

constexpr UINT kOpen = 1047;
constexpr UINT kToggle = 1042;
constexpr UINT kHelp = 57670;
constexpr UINT kExit = 32782;

/// A main menu like the chat window's: two items, a submenu, a separator, one more item.
void Build(CMenu& menu, CMenu& options) {
    // The tests rely on the positions built here: 0 opens a URL, 1 is the grayed item, 2 the
    // submenu, 3 the separator and 4 the help item.
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(options.CreatePopupMenu());
    options.AppendMenu(MF_STRING | MF_CHECKED, kToggle, "Show emotions list");
    menu.AppendMenu(MF_STRING, kOpen, "Open URL...");
    menu.AppendMenu(MF_STRING | MF_GRAYED, kExit, "Lobby");
    // For a popup item the id argument carries the submenu's handle instead of a command, so
    // options must have been created before this call.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(options.GetSafeHmenu()), "Options");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kHelp, "Help");
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        Build(menu, options);
        // The owner has to be a real window, as tracking sends it WM_INITMENUPOPUP and posts
        // WM_COMMAND to it.
        ASSERT_TRUE(
            owner.Create(nullptr, "", WS_OVERLAPPED | WS_VISIBLE, TestRect(0, 0, 100, 100), nullptr, 0));
    }
    // The hook is shared by all menus. Left in place it would answer the next test's menu, and its
    // lambda may refer to locals of a test that has ended.
    void TearDown() override { SetTrackPopupMenuHook(nullptr); }
    CMenu menu, options;
    RecorderWnd owner;
};

TEST_F(MenuTest, ItemsByPositionAndById) {
    EXPECT_EQ(menu.GetMenuItemCount(), 5);
    EXPECT_EQ(menu.GetMenuItemID(0), kOpen);
    // A submenu has no command id and answers -1, just as a position past the end does; a
    // separator answers 0.
    EXPECT_EQ(menu.GetMenuItemID(2), UINT(-1));
    EXPECT_EQ(menu.GetMenuItemID(3), 0u);
    EXPECT_EQ(menu.GetMenuItemID(9), UINT(-1));
    EXPECT_EQ(menu.GetSubMenu(2), &options);
    EXPECT_EQ(menu.GetSubMenu(0), nullptr);
    EXPECT_EQ(menu.GetMenuString(2, MF_BYPOSITION), "Options");
    char small[5];
    // Five bytes hold four characters and the terminating zero, so the text is cut to "Open" and
    // the count returned leaves out the zero.
    EXPECT_EQ(menu.GetMenuString(kOpen, small, sizeof small, MF_BYCOMMAND), 4);
    EXPECT_STREQ(small, "Open");
    EXPECT_EQ(menu.GetMenuState(kExit, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(menu.GetMenuState(3, MF_BYPOSITION), UINT(MF_SEPARATOR));
    EXPECT_EQ(menu.GetMenuState(2, MF_BYPOSITION), UINT(MF_POPUP));
    // By command the submenus are searched too.
    EXPECT_EQ(menu.GetMenuState(kToggle, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(menu.GetMenuState(4242, MF_BYCOMMAND), MENU_ITEM_NOT_FOUND);
}

TEST_F(MenuTest, EnableAndCheckReturnThePreviousState) {
    // Each call returns the state from before it, so the second call both checks what the first
    // one did and puts the item back to gray.
    EXPECT_EQ(menu.EnableMenuItem(kExit, MF_BYCOMMAND | MF_ENABLED), UINT(MF_GRAYED));
    EXPECT_EQ(menu.EnableMenuItem(kExit, MF_BYCOMMAND | MF_GRAYED), UINT(MF_ENABLED));
    EXPECT_EQ(menu.EnableMenuItem(0, MF_BYPOSITION | MF_GRAYED), UINT(MF_ENABLED));
    EXPECT_EQ(menu.GetMenuState(kOpen, MF_BYCOMMAND), UINT(MF_GRAYED));
    // kToggle sits in the submenu, so changing it through the main menu shows that lookups by
    // command go down into submenus. Without MF_BYPOSITION the number is taken as a command.
    EXPECT_EQ(menu.CheckMenuItem(kToggle, MF_UNCHECKED), UINT(MF_CHECKED));
    EXPECT_EQ(menu.CheckMenuItem(kToggle, MF_CHECKED), UINT(MF_UNCHECKED));
    EXPECT_EQ(menu.CheckMenuItem(kHelp, MF_CHECKED), UINT(MF_UNCHECKED));
    EXPECT_EQ(menu.GetMenuState(kHelp, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(menu.EnableMenuItem(4242, MF_GRAYED), MENU_ITEM_NOT_FOUND);
    EXPECT_EQ(menu.CheckMenuItem(4242, MF_CHECKED), MENU_ITEM_NOT_FOUND);
}

TEST_F(MenuTest, InsertDeleteAndRemove) {
    EXPECT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 7, "First"));
    // By command, the new item goes in front of the one named; by position, -1 appends at the end.
    EXPECT_TRUE(menu.InsertMenu(kHelp, MF_BYCOMMAND | MF_STRING, 8, "Before help"));
    EXPECT_TRUE(menu.InsertMenu(UINT(-1), MF_BYPOSITION | MF_STRING, 9, "Last"));
    std::vector<UINT> ids;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) ids.push_back(menu.GetMenuItemID(i));
    EXPECT_EQ(ids, (std::vector<UINT>{7, kOpen, kExit, UINT(-1), 0, 8, kHelp, 9}));
    EXPECT_TRUE(menu.DeleteMenu(kExit, MF_BYCOMMAND));
    EXPECT_FALSE(menu.DeleteMenu(kExit, MF_BYCOMMAND));
    // Removing keeps the submenu alive; deleting would destroy it.
    EXPECT_TRUE(menu.RemoveMenu(2, MF_BYPOSITION));
    EXPECT_NE(options.GetSafeHmenu(), nullptr);
    EXPECT_EQ(options.GetMenuItemCount(), 1);
    EXPECT_EQ(menu.GetMenuItemCount(), 6);
}

// Destroying the parent also clears the handle held by options, although that is a separate
// object. From then on its count is -1, and destroying it again fails.
TEST_F(MenuTest, DestroyTakesTheSubmenusAlong) {
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(menu.GetSafeHmenu(), nullptr);
    EXPECT_EQ(options.GetSafeHmenu(), nullptr);
    EXPECT_EQ(options.GetMenuItemCount(), -1);
    EXPECT_FALSE(options.DestroyMenu());
    EXPECT_FALSE(menu.TrackPopupMenu(0, 0, 0, &owner));
}

// The owner prepares the menu when it opens; the choice comes back as a posted command.
TEST_F(MenuTest, TrackingSendsInitThenPostsTheChosenCommand) {
    owner.onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_INITMENUPOPUP) reinterpret_cast<CMenu*>(wParam)->EnableMenuItem(kExit, MF_ENABLED);
    };
    UINT stateSeen = 0;
    QPoint pointSeen;
    SetTrackPopupMenuHook([&](CMenu& shown, int x, int y) {
        stateSeen = shown.GetMenuState(kExit, MF_BYCOMMAND);
        pointSeen = QPoint(x, y);
        return kExit;
    });
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 30, 40, &owner));
    EXPECT_EQ(stateSeen, UINT(MF_ENABLED));
    EXPECT_EQ(pointSeen, QPoint(30, 40));
    ASSERT_NE(owner.Last(WM_INITMENUPOPUP), nullptr);
    EXPECT_EQ(owner.Last(WM_INITMENUPOPUP)->wParam, reinterpret_cast<WPARAM>(&menu));
    EXPECT_EQ(owner.Count(WM_COMMAND), 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return owner.Count(WM_COMMAND) == 1; }));
    EXPECT_EQ(owner.Last(WM_COMMAND)->wParam, WPARAM(kExit));
    EXPECT_EQ(owner.Last(WM_COMMAND)->lParam, 0);
}

TEST_F(MenuTest, ReturnCommandAndCancel) {
    SetTrackPopupMenuHook([](CMenu&, int, int) { return kHelp; });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), BOOL(kHelp));
    SetTrackPopupMenuHook([](CMenu&, int, int) { return 0u; });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
    EXPECT_TRUE(menu.TrackPopupMenu(0, 0, 0, &owner));
    ASSERT_TRUE(testsupport::RunPendingEvents());
    EXPECT_EQ(owner.Count(WM_COMMAND), 0);
}

// Without the hook the real popup runs; a driver can find it as the active popup.
TEST_F(MenuTest, RealPopupCanBeAnsweredThroughTheActivePopup) {
    // TrackPopupMenu does not return until the popup closes, so the answer is scheduled beforehand
    // and runs from the popup's own event loop.
    QTimer::singleShot(0, [] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        for (QAction* action : popup->actions()) {
            if (action->text() == QStringLiteral("Help")) action->trigger();
        }
        // The popup is closed after the trigger to end the tracking, and the choice made must
        // survive that. Closing without a trigger, as below, gives 0.
        popup->close();
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), BOOL(kHelp));

    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
}

TEST_F(MenuTest, FromHandleAndDetach) {
    EXPECT_EQ(CMenu::FromHandle(menu.GetSafeHmenu()), &menu);
    // Detaching parts the handle from menu but keeps the menu alive, so FromHandle has to supply
    // another wrapper that still sees the five items. Once again is attached, it becomes the
    // object found for the handle.
    HMENU handle = menu.Detach();
    CMenu* wrapper = CMenu::FromHandle(handle);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(wrapper, &menu);
    EXPECT_EQ(wrapper->GetMenuItemCount(), 5);
    CMenu again;
    EXPECT_TRUE(again.Attach(handle));
    EXPECT_EQ(CMenu::FromHandle(handle), &again);
    EXPECT_EQ(CMenu::FromHandle(nullptr), nullptr);
}

}  // namespace
