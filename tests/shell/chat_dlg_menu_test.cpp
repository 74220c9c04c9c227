// The main menu of the MENU button, built from the chat's state at each click: its items, ids,
// grayed and checked states for the selection, the protocol, the exits and the server's announcements.
#include <QApplication>
#include <string>
#include <vector>

#include "platform/wnd/menu.h"
#include "protocol/chat_protocol.h"
#include "shell/main_menu.h"
#include "tests/shell/chat_dlg_fixture.h"

namespace chat_dlg_test {
namespace {

/// One item of a menu as the user sees it, with the path of submenus that holds it.
struct MenuItem {
    // Submenu titles joined by '/', empty for an item of the top level.
    std::string path;
    std::string text;
    UINT id = 0;
    bool grayed = false;
    bool checked = false;
};

// Walks the menu depth first and appends its items in display order. A submenu leaves no entry of
// its own, only its items with a longer path, so "Options" appears as a path and never as a text.
// A separator becomes "-" with id 0.
void Flatten(CMenu& menu, const std::string& path, std::vector<MenuItem>* items) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const UINT state = menu.GetMenuState(i, MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            items->push_back({path, "-", 0, false, false});
            continue;
        }
        const std::string text = menu.GetMenuString(i, MF_BYPOSITION);
        if (CMenu* sub = (state & MF_POPUP) ? menu.GetSubMenu(i) : nullptr) {
            Flatten(*sub, path.empty() ? text : path + "/" + text, items);
            continue;
        }
        items->push_back(
            {path, text, menu.GetMenuItemID(i), (state & MF_GRAYED) != 0, (state & MF_CHECKED) != 0});
    }
}

/// A protocol with a list of exits and one ignored name.
class ExitsProtocol : public CChatProtocol {
public:
    // Hands out pointers into the strings of exits, closed by a null pointer, and null for any
    // other list. The caller can write through them, which is how a raised first letter ends up in
    // exits.
    char** GetMenuList(int menuId) override { return menuId == EXIT_MENU_LIST ? pointers.data() : nullptr; }
    // An empty ignored means that nobody is ignored.
    int IsIgnored(const char* name) override { return !ignored.empty() && ignored == name; }
    // The overrides that act on a user or a menu entry log to the one list calls, so a test can
    // compare the order across different kinds of request.
    void SetIgnore(const char* name, int on) override { calls.push_back("ignore " + Name(name, on)); }
    void SetFollow(const char* name, int on) override { calls.push_back("follow " + Name(name, on)); }
    void RequestWhois(const char* name) override { calls.push_back(std::string("whois ") + name); }
    void InvokeMenuItem(int menuId, int entry) override {
        calls.push_back("menu " + std::to_string(menuId) + " " + std::to_string(entry));
    }
    static std::string Name(const char* name, int on) { return std::string(name) + (on ? " on" : " off"); }
    std::vector<std::string> calls;
    // The strings are stored first and the pointers taken afterwards, because replacing exits
    // invalidates the old pointers. Change exits through this method only, or the two lists part.
    void SetExits(const std::vector<std::string>& names) {
        exits = names;
        pointers.clear();
        for (std::string& exit : exits) pointers.push_back(exit.data());
        pointers.push_back(nullptr);
    }
    std::vector<std::string> exits;
    // Starts with just the closing null, so a protocol without SetExits offers an empty list and
    // not a missing one.
    std::vector<char*> pointers{nullptr};
    std::string ignored;
};

class MainMenuTest : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        // The window has to be open before its name list can be filled.
        ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
        state = GetChatState();
        // The state gets a bare pointer to a member of this fixture; TearDown clears it so that it
        // does not outlive the test.
        state->m_protocol = &protocol;
        state->m_protocolType = PROTOCOL_ROOM;
        CopyServerVersion("2.0");
        // The tests select by row and rely on this order: 0 is Ada, 1 Grace, 2 alpha, 3 Linus.
        for (const char* name : {"Ada", "Grace", "alpha", "Linus"}) dlg()->m_nameListBox.AddString(name);
    }
    void TearDown() override {
        // The hook set by Open refers to local variables of a call that has returned, so it goes
        // before the window is torn down.
        SetTrackPopupMenuHook(nullptr);
        state->m_protocol = nullptr;
        ChatWindowTest::TearDown();
    }
    void CopyServerVersion(const char* version) {
        std::snprintf(state->m_serverVersion, sizeof state->m_serverVersion, "%s", version);
    }
    // Clears the whole range first, so the given rows replace an earlier selection instead of
    // adding to it.
    void Select(std::initializer_list<int> rows) {
        dlg()->m_nameListBox.SelItemRange(FALSE, 0, dlg()->m_nameListBox.GetCount() - 1);
        for (int row : rows) dlg()->m_nameListBox.SetSel(row, TRUE);
    }
    /// Clicks MENU and reads the menu it tracks; nothing is chosen.
    std::vector<MenuItem> Open() {
        std::vector<MenuItem> items;
        bool tracked = false;
        // Runs in place of the real popup. Returning 0 means no choice, so no command follows from
        // looking at the menu. The position must be the button's lower right corner.
        SetTrackPopupMenuHook([&](CMenu& menu, int x, int y) {
            tracked = true;
            CRect button;
            dlg()->m_menuButton.GetWindowRect(&button);
            EXPECT_EQ(x, button.right);
            EXPECT_EQ(y, button.bottom);
            Flatten(menu, "", &items);
            return 0u;
        });
        // SendMessage returns after the click is handled, so items is complete and the captured
        // locals are still alive while the hook runs.
        dlg()->SendMessage(WM_COMMAND, CChatDlg::ID_MENU_BUTTON, 0);
        // Without this check a click that opened no menu would look like an empty one.
        EXPECT_TRUE(tracked);
        return items;
    }
    // Matches the path exactly: items of a deeper submenu are left out, and the order is kept.
    static std::vector<MenuItem> In(const std::vector<MenuItem>& items, const std::string& path) {
        std::vector<MenuItem> found;
        for (const MenuItem& item : items)
            if (item.path == path) found.push_back(item);
        return found;
    }
    // The result points into the given vector and lives no longer than it does. It is null when no
    // item has the id.
    static const MenuItem* ById(const std::vector<MenuItem>& items, UINT id) {
        for (const MenuItem& item : items)
            if (item.id == id) return &item;
        return nullptr;
    }

    ChatState* state = nullptr;
    ExitsProtocol protocol;
};

TEST_F(MainMenuTest, TopLevelAndOptionsInOrder) {
    // The flag and the menu item have opposite senses: 0 here makes "Show people entering and
    // leaving" checked.
    state->m_ignoreMovement = 0;
    state->m_smartScroll = 1;
    state->m_monitor = 0;
    const std::vector<MenuItem> items = Open();
    std::vector<std::string> top;
    for (const MenuItem& item : In(items, "")) top.push_back(item.text);
    EXPECT_EQ(top, (std::vector<std::string>{"Emotions...", "Buddies...", "-", "Help", "About zelto"}));
    const std::vector<MenuItem> options = In(items, "Options");
    ASSERT_EQ(options.size(), 8u);
    EXPECT_EQ(options[4].text, "Smart Scroll");
    EXPECT_TRUE(options[4].checked);
    EXPECT_FALSE(options[3].checked);  // "Chat monitor"
    EXPECT_EQ(options[5].text, "Show people entering and leaving");
    EXPECT_TRUE(options[5].checked);
    EXPECT_EQ(options[7].id, 101u);
    EXPECT_EQ(ById(items, 57670)->text, "Help");
    EXPECT_EQ(ById(items, 108)->text, "About zelto");
}

TEST_F(MainMenuTest, AdministratorsGetAFourthCommand) {
    // Taken before the flag is set, as the baseline of three; the administrator's command then
    // comes last, at index 3.
    EXPECT_EQ(In(Open(), "Commands").size(), 3u);
    state->m_isAdmin = 1;
    const std::vector<MenuItem> commands = In(Open(), "Commands");
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[3].text, "Administer Server");
    EXPECT_EQ(commands[3].id, 112u);
}

TEST_F(MainMenuTest, WithoutTheServersVersionItsFeaturesAreGrayed) {
    CopyServerVersion("");
    std::snprintf(state->m_title, sizeof state->m_title, "Harbour");
    // With Grace selected the file item has a name, and its text shows it even while grayed, as
    // the map item shows the title.
    Select({1});
    const std::vector<MenuItem> items = Open();
    EXPECT_TRUE(ById(items, 109)->grayed);
    EXPECT_EQ(ById(items, 1049)->text, "Show map of Harbour");
    EXPECT_TRUE(ById(items, 1049)->grayed);
    EXPECT_TRUE(ById(items, 110)->grayed);
    EXPECT_EQ(ById(items, 32829)->text, "Send file to Grace...");
    EXPECT_TRUE(ById(items, 32829)->grayed);
    EXPECT_TRUE(ById(items, 1048)->grayed);  // not an auditorium
}

TEST_F(MainMenuTest, NoSelectionGraysTheUserItemsButNotTheEmotion) {
    // The emotion item is there only when an emotion is selected. It adds the sixth entry here;
    // OneSelectedNameNamesEveryItem selects none and finds one entry fewer for it.
    dlg()->m_emotionListBox.AddString("wave");
    dlg()->m_emotionListBox.SetCurSel(0);
    const std::vector<MenuItem> users = In(Open(), "Users");
    ASSERT_EQ(users.size(), 6u);
    const std::vector<std::pair<std::string, UINT>> expected = {
        {"Send private message to ...", 1043}, {"Who is ...", 32774}, {"Send file to ...", 32829},
        {"Start following ", 32803},           {"wave at ", 32814},   {"Ignore messages from ", 32776}};
    for (std::size_t i = 0; i < users.size(); ++i) {
        EXPECT_EQ(users[i].text, expected[i].first);
        EXPECT_EQ(users[i].id, expected[i].second);
        // Expects every item grayed except 32814, the emotion.
        EXPECT_EQ(users[i].grayed, users[i].id != 32814) << users[i].text;
    }
}

TEST_F(MainMenuTest, SeveralSelectedNames) {
    dlg()->m_emotionListBox.AddString("wave");
    dlg()->m_emotionListBox.SetCurSel(0);
    Select({0, 1});
    const std::vector<MenuItem> users = In(Open(), "Users");
    // With several names both the ignore and the allow item are offered, which gives seven entries
    // instead of six.
    ASSERT_EQ(users.size(), 7u);
    EXPECT_EQ(users[0].text, "Send private message to selected...");
    EXPECT_FALSE(users[0].grayed);
    EXPECT_EQ(users[1].text, "Who is this person...");
    EXPECT_TRUE(users[1].grayed);
    EXPECT_TRUE(users[2].grayed);  // the file item has no name
    EXPECT_EQ(users[3].text, "Follow this person");
    EXPECT_TRUE(users[3].grayed);
    EXPECT_EQ(users[4].text, "wave at selected persons");
    EXPECT_TRUE(users[4].grayed);
    EXPECT_EQ(users[5].text, "Ignore messages from selected");
    EXPECT_EQ(users[6].text, "Allow messages from selected");
    EXPECT_FALSE(users[5].grayed);
    EXPECT_FALSE(users[6].grayed);
}

TEST_F(MainMenuTest, OneSelectedNameNamesEveryItem) {
    Select({1});
    // An ignored name turns the last item from ignore, 32776, into allow, 32777.
    protocol.ignored = "Grace";
    const std::vector<MenuItem> users = In(Open(), "Users");
    ASSERT_EQ(users.size(), 5u);
    EXPECT_EQ(users[0].text, "Send private message to Grace...");
    EXPECT_EQ(users[1].text, "Who is Grace...");
    EXPECT_EQ(users[4].text, "Allow messages from Grace");
    EXPECT_EQ(users[4].id, 32777u);
    for (const MenuItem& item : users) {
        if (item.id == 32829) continue;  // the file item waits for the transfer engine
        EXPECT_FALSE(item.grayed) << item.text;
    }
}

// One state of following, the flag and the followed name, with the text and id the follow item
// must then have while "alpha" is selected.
struct FollowCase {
    const char* name;
    int following;
    const char* followed;
    const char* text;
    UINT id;
};

void PrintTo(const FollowCase& row, std::ostream* out) {
    *out << row.name;
}

class MainMenuFollow : public MainMenuTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(MainMenuFollow, TheFollowItemFitsWhomTheUserFollows) {
    const FollowCase& row = GetParam();
    state->m_following = row.following;
    std::snprintf(state->m_followedName, sizeof state->m_followedName, "%s", row.followed);
    Select({2});  // "alpha"
    const std::vector<MenuItem> users = In(Open(), "Users");
    // Guards the access to index 3 below; the number of items is not the point here.
    ASSERT_GE(users.size(), 4u);
    EXPECT_EQ(users[3].text, row.text);
    EXPECT_EQ(users[3].id, row.id);
}

// Names are compared without regard to case, so "ALPHA" counts as "alpha" and gives the stop
// command 32812. When somebody else is followed, the start command 32803 stays and its text
// announces the switch.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuFollow,
    ::testing::Values(FollowCase{"Nobody", 0, "", "Start following alpha", 32803},
                      FollowCase{"TheSameNameInOtherLetters", 1, "ALPHA", "Stop following alpha", 32812},
                      FollowCase{"Somebody", 1, "beta", "Stop following beta, start following alpha", 32803}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MainMenuTest, IrcModeHasNoFollowNorExitsAndAlwaysOffersIgnore) {
    state->m_protocolType = PROTOCOL_IRC;
    protocol.SetExits({"north"});
    protocol.ignored = "Grace";
    CChatProtocol plain;  // every protocol answers "not ignored" by default, as the IRC client does
    state->m_protocol = &plain;
    Select({1});
    const std::vector<MenuItem> items = Open();
    const std::vector<MenuItem> users = In(items, "Users");
    // Message, who, file and ignore: the follow item is missing, so ignore moves up to index 3.
    ASSERT_EQ(users.size(), 4u);
    EXPECT_EQ(users[3].text, "Ignore messages from Grace");
    EXPECT_EQ(In(items, "Navigate").size(), 3u);
    // plain is a local variable, so the state is pointed back at the fixture's protocol before it
    // goes.
    state->m_protocol = &protocol;
}

TEST_F(MainMenuTest, TwelveExitsGiveTenRaisedItems) {
    std::vector<std::string> exits;
    for (int i = 1; i <= 12; ++i) exits.push_back("exit" + std::to_string(i));
    protocol.SetExits(exits);
    const std::vector<MenuItem> navigate = In(Open(), "Navigate");
    // Three fixed items, one separator and ten exits; the eleventh and twelfth get no item. The
    // ids run from 32782 to 32791.
    ASSERT_EQ(navigate.size(), 3u + 1u + 10u);
    EXPECT_EQ(navigate[3].text, "-");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(navigate[4 + i].text, "Exit" + std::to_string(i + 1));
        EXPECT_EQ(navigate[4 + i].id, 32782u + i);
    }
    // the raised letter stays in the protocol's list; the two left out stay as they were
    EXPECT_EQ(protocol.exits[0], "Exit1");
    // Index 11 is the twelfth exit, beyond the ten shown, so its first letter was not raised.
    EXPECT_EQ(protocol.exits[11], "exit12");
}

TEST_F(MainMenuTest, NoExitsNoSeparator) {
    // The default list holds only its closing null, so neither an exit nor the separator in front
    // of the exits is added.
    const std::vector<MenuItem> navigate = In(Open(), "Navigate");
    ASSERT_EQ(navigate.size(), 3u);
    EXPECT_EQ(navigate[2].text, "Goto User...");
}

TEST_F(MainMenuTest, ChosenItemsReachTheNameListAndTheProtocol) {
    protocol.SetExits({"north", "south"});
    Select({1});
    // The hook's return value stands for the user's choice. 32783 is the second exit, 32782 + 1,
    // and reaches the protocol as entry 2, so entries count from 1.
    for (UINT id : {32774u, 32803u, 32776u, 32783u}) {
        SetTrackPopupMenuHook([id](CMenu&, int, int) { return id; });
        dlg()->SendMessage(WM_COMMAND, CChatDlg::ID_MENU_BUTTON, 0);
        // Each command has to run before the next click, or the recorded order would not be that
        // of the ids.
        QApplication::processEvents();  // the chosen command is posted
    }
    EXPECT_EQ(protocol.calls,
              (std::vector<std::string>{"whois Grace", "follow Grace on", "ignore Grace on", "menu 144 2"}));
}

TEST_F(MainMenuTest, AnAuditoriumTakesQuestions) {
    state->m_isAuditorium = 1;
    // The vector returned by Open lives until the end of the full expression, long enough for the
    // pointer from ById to be read.
    EXPECT_FALSE(ById(Open(), 1048)->grayed);
}

}  // namespace
}  // namespace chat_dlg_test
