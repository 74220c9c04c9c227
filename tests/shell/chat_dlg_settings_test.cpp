// What the chat window's construction reads and sets: the "Main" settings with their defaults, the
// connection defaults, the cache directory, and the chat state's pointers; and the list toggles
// that write their switches back.
#include <QDir>
#include <QFileInfo>

#include "protocol/file_transfer.h"
#include "tests/shell/chat_dlg_fixture.h"
#include "views/avatar_cache.h"

namespace chat_dlg_test {
namespace {

using ChatWindowSettings = ChatWindowTest;

// No "Main" entry is written before the window opens here, so these are the values construction
// falls back to.
TEST_F(ChatWindowSettings, ConstructionReadsTheDefaults) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    const ChatState* state = GetChatState();
    EXPECT_EQ(state->m_showSystemMessages, 1);
    EXPECT_EQ(state->m_showNameList, 1);
    EXPECT_EQ(state->m_showEmotionList, 0);
    EXPECT_EQ(state->m_showAvatars, 0);
    EXPECT_EQ(state->m_ignoreMovement, 0);
    EXPECT_EQ(state->m_avatarDelay, 3);
    EXPECT_EQ(state->m_monitor, 0);
    EXPECT_EQ(state->m_useDiskCache, 0);
    EXPECT_EQ(state->m_smartScroll, 1);
}

// The pointer to member lets one loop check a different ChatState field per row, through
// state->*field.
struct StoredCase {
    const char* entry;
    const char* stored;
    int ChatState::*field;
    int expected;
};

// Switches are compared with their exact text. "yes" gives 0 although the name list's default is
// 1, so a value that does not match is not replaced by the default, and "Yes " with its trailing
// space is not a Yes either. Apart from the Show Avatars row, the expected values differ from the
// defaults, which proves that the stored entry was read.
TEST_F(ChatWindowSettings, ConstructionReadsStoredValuesExactly) {
    const StoredCase cases[] = {
        {"System Messages", "No", &ChatState::m_showSystemMessages, 0},
        {"Show Name List", "yes", &ChatState::m_showNameList, 0},
        {"Show Emotion List", "Yes", &ChatState::m_showEmotionList, 1},
        {"Show Avatars", "Yes ", &ChatState::m_showAvatars, 0},
        {"Ignore Movement", "Yes", &ChatState::m_ignoreMovement, 1},
        {"Delay", "7", &ChatState::m_avatarDelay, 7},
        {"Monitor", "Yes", &ChatState::m_monitor, 1},
        {"Zelto Cache", "1", &ChatState::m_useDiskCache, 1},
        {"Smart Scroll", "No", &ChatState::m_smartScroll, 0},
    };
    // The entries must be in place before OpenWindow, because construction is what reads them.
    for (const StoredCase& row : cases) WriteMain(row.entry, row.stored);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    for (const StoredCase& row : cases)
        EXPECT_EQ(GetChatState()->*row.field, row.expected) << row.entry << " = \"" << row.stored << "\"";
}

TEST_F(ChatWindowSettings, ConstructionSetsTheConnectionDefaults) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    const ChatState* state = GetChatState();
    // EXPECT_STREQ compares character by character, so the space that ends the version text is
    // part of the expected value.
    EXPECT_STREQ(state->m_clientVersion, "2.2 ns ");
    EXPECT_STREQ(state->m_nickname, "MyNick");
    EXPECT_STREQ(state->m_realName, "MyName");
    EXPECT_STREQ(state->m_userId, "radavi");
    EXPECT_STREQ(state->m_channel, "");
    EXPECT_STREQ(state->m_userName, "MyName");
    EXPECT_STREQ(state->m_room, "");
    EXPECT_EQ(state->m_following, 0);
    EXPECT_EQ(state->m_protocolType, PROTOCOL_ROOM);
    EXPECT_STREQ(state->m_title, "");
    EXPECT_STREQ(state->m_serverHost, "");
    EXPECT_STREQ(state->m_password, "");
    // The port is held as text, like the other connection fields, not as a number.
    EXPECT_STREQ(state->m_serverPort, "6667");
}

// These are identity checks: the chat state holds the addresses of the window's own members, not
// copies. Such pointers must not be used once the window is gone.
TEST_F(ChatWindowSettings, InitialisationFillsTheChatState) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    CChatDlg* chat = dlg();
    const ChatState* state = GetChatState();
    EXPECT_EQ(state->m_chatDlg, chat);
    EXPECT_EQ(state->m_socket, &chat->m_chatSocket);
    // The state's protocol and the window's current one have to start out as the same object, the
    // room engine, in step with the PROTOCOL_ROOM default.
    EXPECT_EQ(state->m_protocol, &chat->m_roomEngine);
    EXPECT_EQ(chat->m_currentProtocol, &chat->m_roomEngine);
    EXPECT_EQ(state->m_roomProtocol, &chat->m_roomEngine);
    EXPECT_EQ(state->m_ircProtocol, &chat->m_ircClient);
    EXPECT_EQ(state->m_display, &chat->m_chatDisplay);
    EXPECT_EQ(state->m_input, &chat->m_inputLine);
    EXPECT_EQ(state->m_userList, &chat->m_nameListBox);
    EXPECT_EQ(state->m_emotionList, &chat->m_emotionListBox);
    EXPECT_EQ(state->m_toolTip, &chat->m_toolTips);
    EXPECT_NE(state->m_cursor, nullptr) << "the hand cursor of the ticker's class";
    // Socket notices are addressed to this handle; without it the window would not hear of
    // incoming data or a close.
    EXPECT_EQ(chat->m_chatSocket.m_notifyWnd, chat->GetSafeHwnd());
    // The link runs both ways: the state points to the display, and the display points back to the
    // state.
    EXPECT_EQ(chat->m_chatDisplay.m_chatState, state);
    EXPECT_EQ(chat->m_chatDisplay.GetDlgCtrlID(), IDC_DISPLAY);
    EXPECT_EQ(chat->m_inputLine.GetDlgCtrlID(), IDC_INPUT);
    EXPECT_EQ(chat->m_nameListBox.GetHorizontalExtent(), 150);
    EXPECT_EQ(chat->m_toolTips.GetToolCount(), 8);
    EXPECT_EQ(chat->m_initialised, 1);
    EXPECT_EQ(chat->m_ticker->GetClassName(), chat->m_tickerClassName);
}

TEST_F(ChatWindowSettings, CacheDirectoryIsMadeBelowTheInstallPath) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    // InstallPath is not set in this test, so the path is built from the default. CacheDir is
    // expected without a closing slash.
    const QString cache = home.dataHome() + "/zelto/cache";
    EXPECT_TRUE(QFileInfo(cache).isDir()) << "the per-user data directory is the default installation";
    EXPECT_EQ(dlg()->m_avatarCache->CacheDir(), cache.toStdString());
    EXPECT_EQ(dlg()->m_avatarCache->DiskLimit(), 900000);
}

TEST_F(ChatWindowSettings, CacheDirectoryFollowsTheSetting) {
    // Several levels of this path do not exist yet, so opening the window has to create the
    // install directory's parents as well as the cache directory.
    const std::string install = home.path("deep/er/zelto");
    WriteMain("InstallPath", install.c_str());
    // The working directory belongs to the whole process. It is noted before construction to show
    // that making the directories does not leave it changed for other code.
    const QString before = QDir::currentPath();
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(install + "/cache")).isDir());
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(dlg()->m_avatarCache->CacheDir(), install + "/cache");
}

// The function is static and needs no window, just a temporary home. The rows cover a single
// level, nested levels, a closing slash and a doubled slash; the last two must not break the walk
// through the levels.
TEST(CreateDirectoryPath, MakesEveryLevel) {
    TempHome home;
    const struct {
        const char* relative;
    } rows[] = {{"a"}, {"b/c/d"}, {"e/f/"}, {"g//h"}};
    for (const auto& row : rows) {
        const std::string path = home.path(row.relative);
        // The result is 1 even when nothing could be made, as the /proc call below shows, so
        // success has to be read from the disk.
        EXPECT_EQ(CChatDlg::CreateDirectoryPath(path.c_str()), 1);
        EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isDir()) << row.relative;
    }
    // an existing path and a path that cannot be made are both fine
    EXPECT_EQ(CChatDlg::CreateDirectoryPath(home.path("b/c/d").c_str()), 1);
    EXPECT_EQ(CChatDlg::CreateDirectoryPath("/proc/no/such/place"), 1);
}

TEST(CreateDirectoryPath, PathTooLongForItsBufferMakesNothing) {
    TempHome home;
    // A single name of 600 characters is beyond what common Linux file systems accept, so the full
    // name could not be created anyway. A directory beginning with x could therefore come just
    // from a shortened copy of the path, and the pattern x* finds one of whatever length.
    const std::string path = home.path(std::string(600, 'x'));
    EXPECT_EQ(CChatDlg::CreateDirectoryPath(path.c_str()), 1);
    EXPECT_EQ(QDir(home.root()).entryList({"x*"}, QDir::Dirs).size(), 0) << "no level of a cut path";
}

// Ties a command to the two places it must change together: the switch in memory and its stored
// entry.
struct ToggleCase {
    const char* name;
    UINT command;
    const char* entry;
    int ChatState::*field;
};

// The command is sent twice per row, so both directions are seen and the switch ends where it
// began. The name list starts at 1 and stores "No", then "Yes"; the emotion list starts at 0 and
// stores "Yes", then "No".
TEST_F(ChatWindowSettings, ListTogglesWriteYesAndNo) {
    const ToggleCase cases[] = {
        {"name list", CChatDlg::ID_TOGGLE_NAME_LIST, "Show Name List", &ChatState::m_showNameList},
        {"emotion list", CChatDlg::ID_TOGGLE_EMOTION_LIST, "Show Emotion List", &ChatState::m_showEmotionList},
    };
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    for (const ToggleCase& row : cases) {
        ChatState* state = GetChatState();
        const int before = state->*row.field;
        // SendMessage returns after the command has been handled, so the field and the entry can
        // be checked at once, without pumping messages.
        dlg()->SendMessage(WM_COMMAND, row.command, 0);
        EXPECT_EQ(state->*row.field, before ? 0 : 1) << row.name;
        EXPECT_EQ(ReadMain(row.entry), before ? "No" : "Yes") << row.name;
        dlg()->SendMessage(WM_COMMAND, row.command, 0);
        EXPECT_EQ(state->*row.field, before) << row.name;
        EXPECT_EQ(ReadMain(row.entry), before ? "Yes" : "No") << row.name;
    }
}

TEST_F(ChatWindowSettings, ToggleTreatsAnyNonZeroAsShown) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    // A value other than 0 or 1 tells a real test for non-zero from bit flipping: 5 must become 0,
    // whereas flipping the lowest bit would give 4 and leave the list shown.
    GetChatState()->m_showNameList = 5;
    dlg()->SendMessage(WM_COMMAND, CChatDlg::ID_TOGGLE_NAME_LIST, 0);
    EXPECT_EQ(GetChatState()->m_showNameList, 0);
    EXPECT_EQ(ReadMain("Show Name List"), "No");
    EXPECT_FALSE(dlg()->m_nameListBox.IsWindowVisible()) << "the toggle lays the window out again";
    EXPECT_TRUE(dlg()->IsInputFocused()) << "the input line gets the focus";
}

// The strips are static members shared by the buttons, so they outlive a single button and have to
// be released when the window closes. The null checks also matter for the reopening below, which
// must work after that release.
TEST_F(ChatWindowSettings, DestructionStopsTheHookAndFreesTheStrips) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    EXPECT_NE(CStripButton::s_normalStrip, nullptr);
    EXPECT_NE(CStripButton::s_pressedStrip, nullptr);
    EXPECT_NE(CStripButton::s_hotStrip, nullptr);
    CloseWindow();
    EXPECT_EQ(CStripButton::s_normalStrip, nullptr);
    EXPECT_EQ(CStripButton::s_pressedStrip, nullptr);
    EXPECT_EQ(CStripButton::s_hotStrip, nullptr);
    // a second window installs its hook again and works the same
    ASSERT_NO_FATAL_FAILURE(OpenWindow(640, 400));
    EXPECT_TRUE(dlg()->m_inputLine.IsWindowVisible());
}

}  // namespace
}  // namespace chat_dlg_test
