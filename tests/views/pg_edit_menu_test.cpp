// The chat display's context menus and commands: the display menu on empty text, the user menu
// on another user's picture, their grayed and checked states, and the commands that act at once
// (clear, save, font, typing, double clicks).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/wnd/menu.h"
#include "protocol/chat_protocol.h"
#include "protocol/chat_socket.h"
#include "shell/browser_services.h"
#include "tests/views/pg_edit_fixture.h"
#include "views/chat_input.h"
#include "views/text_types.h"
#include "views/user_list_box.h"

namespace {

// Drives the chat display with real mouse events and WM_COMMAND messages and checks what comes
// out: menu entries, recorded protocol calls, opened addresses, saved bytes. The fixture puts its
// own user list, protocol and socket into the shared chat state and takes them out again in
// TearDown. Menus are read inside the tracking hook that RightPress installs, so no popup has to
// be answered. Commands that open a dialog stay inside SendMessage until it closes, so those tests
// start a timer first and let it answer from within the dialog's event loop.
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr UINT kUserListId = 1003;

// A menu entry as RightPress saw it. A separator has the text "-", id 0 and both flags false, and
// it takes up an index like the other entries.
struct MenuItem {
    std::string text;
    UINT id = 0;
    bool grayed = false;
    bool checked = false;
};

/// A protocol with exits and one ignored name that notes the calls the commands make.
class RoomLikeProtocol : public CChatProtocol {
public:
    // The list ends with a null pointer. Before SetExits it is just that null, which means an
    // empty list rather than no list; ids other than 144 get no list at all.
    char** GetMenuList(int menuId) override { return menuId == 144 ? pointers.data() : nullptr; }
    // The comparison is exact in letter case, and an empty m-less field value means that nobody is
    // ignored.
    int IsIgnored(const char* name) override { return !ignored.empty() && ignored == name; }
    void RequestWhois(const char* name) override { calls.push_back(std::string("whois ") + name); }
    void RequestUserList() override { calls.push_back("users"); }
    void InvokeMenuItem(int menuId, int entry) override {
        calls.push_back("menu " + std::to_string(menuId) + " " + std::to_string(entry));
    }
    // Copies the names first and then takes pointers into the copies, because the assignment may
    // move the strings. The buffers are writable, so the display can change a name in place. After
    // a direct change to exits the pointers would be stale; go through this method instead.
    void SetExits(const std::vector<std::string>& names) {
        exits = names;
        pointers.clear();
        for (std::string& exit : exits) pointers.push_back(exit.data());
        pointers.push_back(nullptr);
    }
    std::vector<std::string> exits;
    std::vector<char*> pointers{nullptr};
    std::string ignored;
    std::vector<std::string> calls;
};

// Global because the browser callback is a plain function pointer with no room for a test object.
// SetUp empties it, so a test sees its own requests alone.
std::vector<std::string> g_urls;
// Target and URL are joined by a space: an empty target shows as a leading space, a null one as
// "(none)".
NPError RecordUrl(NPP, const char* url, const char* target) {
    g_urls.push_back(std::string(target ? target : "(none)") + " " + url);
    return NPERR_NO_ERROR;
}

class PGEditMenuTest : public PGEditTest {
protected:
    void SetUp() override {
        // The base fixture goes first because the lines below use its window and state.
        PGEditTest::SetUp();
        ASSERT_TRUE(users.Create(
            WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_HASSTRINGS,
            TestRect(300, 230, 440, 290), &window, kUserListId));
        state->m_userList = &users;
        state->m_protocol = &protocol;
        // Type 2 yields the room entries such as "Who's online now"; the IRC test switches to type
        // 1.
        state->m_protocolType = 2;
        state->m_socket = &socket;
        socket.m_connected = 1;
        std::snprintf(state->m_userName, sizeof state->m_userName, "Ada");
        std::snprintf(state->m_serverVersion, sizeof state->m_serverVersion, "2.0");
        for (const char* name : {"Ada", "carol", "dave"}) users.AddName(name);
        browser.geturl = RecordUrl;
        SetBrowserFunctions(&browser);
        g_urls.clear();
    }
    void TearDown() override {
        // RightPress leaves its hook installed when it returns, so it is removed here.
        SetTrackPopupMenuHook(nullptr);
        SetBrowserFunctions(nullptr);
        // The state outlives this fixture's members, so the pointers to them are cleared before
        // the members go.
        state->m_userList = nullptr;
        state->m_protocol = nullptr;
        state->m_socket = nullptr;
        state->m_following = 0;
        state->m_followedName[0] = '\0';
        users.DestroyWindow();
        PGEditTest::TearDown();
    }

    /// "carol: hi" with carol's picture at position 0, then a link at 10.
    void FillWithPictureAndLink() {
        // The picture takes one text position and " carol: " takes eight, so the link starts at 1
        // + 8 = 9, which is kLink.
        display.InsertAvatar(MakeBitmap(bitmap, 24, 24, kGreen), nullptr, "carol");
        display.AppendText(" carol: ", TEXT_NORMAL);
        display.InsertLink("the page", "http://example.com/p");
        display.AppendText("\r\n", TEXT_NORMAL);
        // Written "ADA" while the user name is "Ada": the picture must count as the user's own
        // whatever the letter case.
        display.InsertAvatar(MakeBitmap(ownBitmap, 24, 24, kGreen), nullptr, "ADA");
        display.AppendText(" mine\r\n", TEXT_NORMAL);
        display.ScrollToEnd();
    }
    static constexpr int kCarolPicture = 0;
    static constexpr int kLink = 9;
    // The picture sits directly before " mine". With the text above, " mine" starts at 19 and the
    // picture is at 18.
    int OwnPicture() const { return static_cast<int>(Text().indexOf(QStringLiteral(" mine"))) - 1; }

    /// Presses the right button at a text position; the menu it tracks, or nothing.
    bool RightPress(int position, std::vector<MenuItem>* items) {
        bool tracked = false;
        // The entries are copied while the hook runs, since the menu need not exist once the press
        // has been handled.
        SetTrackPopupMenuHook([&](CMenu& menu, int, int) {
            tracked = true;
            for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
                const UINT itemState = menu.GetMenuState(i, MF_BYPOSITION);
                if (itemState & MF_SEPARATOR) {
                    items->push_back({"-"});
                    continue;
                }
                items->push_back({menu.GetMenuString(i, MF_BYPOSITION), menu.GetMenuItemID(i),
                                  (itemState & MF_GRAYED) != 0, (itemState & MF_CHECKED) != 0});
            }
            // Zero means that no entry was chosen, so the press itself triggers no command.
            return 0u;
        });
        // A negative position stands for a press away from the text.
        SendMouse(QEvent::MouseButtonPress, position < 0 ? EmptyPoint() : PointOf(position), Qt::RightButton,
                  Qt::RightButton);
        SendMouse(QEvent::MouseButtonRelease, position < 0 ? EmptyPoint() : PointOf(position),
                  Qt::RightButton, Qt::NoButton);
        return tracked;
    }
    // Thirty pixels above the bottom edge, which is empty only while the text is short enough to
    // end above it.
    QPoint EmptyPoint() const { return QPoint(control->width() / 2, control->height() - 30); }
    static std::vector<std::string> Texts(const std::vector<MenuItem>& items) {
        std::vector<std::string> texts;
        for (const MenuItem& item : items) texts.push_back(item.text);
        return texts;
    }
    std::vector<std::string> SelectedUsers() {
        std::vector<std::string> names;
        for (int row = 0; row < users.GetCount(); ++row) {
            // GetSel gives a positive value for a selected row, so this skips unselected rows and
            // the negative error value alike.
            if (users.GetSel(row) <= 0) continue;
            std::string text;
            users.GetText(row, text);
            names.push_back(text);
        }
        return names;
    }

    CWinApp app{"zelto Netscape Plugin"};
    CUserListBox users;
    RoomLikeProtocol protocol;
    CChatSocket socket;
    // The bitmaps are members so that they last beyond the call that inserts them into the
    // display.
    CBitmap bitmap;
    CBitmap ownBitmap;
    NPNetscapeFuncs browser{};
};

TEST_F(PGEditMenuTest, EmptyTextShowsTheDisplayMenuWithTheRaisedExits) {
    protocol.SetExits({"north", "south"});
    std::vector<MenuItem> items;
    ASSERT_TRUE(RightPress(-1, &items));
    EXPECT_EQ(Texts(items),
              (std::vector<std::string>{"Copy", "Clear All", "Font...", "-", "Monitor", "Save To File",
                                        "Who's online now", "-", "North", "South"}));
    // Eight entries, separators included, come before the exits, so the first exit has index 8.
    // Its id is 32782 and the ids count up from there.
    EXPECT_EQ(items[8].id, 32782u);
    EXPECT_EQ(items[9].id, 32783u);
    // The capital letter was written into the protocol's own buffer, not just into the menu.
    EXPECT_EQ(protocol.exits[0], "North");
}

TEST_F(PGEditMenuTest, TwelveExitsShowTen) {
    std::vector<std::string> exits;
    for (int i = 1; i <= 12; ++i) exits.push_back("way" + std::to_string(i));
    protocol.SetExits(exits);
    std::vector<MenuItem> items;
    ASSERT_TRUE(RightPress(-1, &items));
    // Eight fixed entries plus the first ten exits; "way11" and "way12" are dropped. The tenth has
    // the id 32782 + 9 = 32791.
    ASSERT_EQ(items.size(), 8u + 10u);
    EXPECT_EQ(items.back().text, "Way10");
    EXPECT_EQ(items.back().id, 32791u);
}

TEST_F(PGEditMenuTest, APressOnALinkOrOnTheOwnPictureShowsNothing) {
    FillWithPictureAndLink();
    std::vector<MenuItem> items;
    EXPECT_FALSE(RightPress(kLink, &items));
    EXPECT_FALSE(RightPress(OwnPicture(), &items));
}

TEST_F(PGEditMenuTest, AnotherUsersPictureSelectsExactlyThatUserAndShowsTheUserMenu) {
    FillWithPictureAndLink();
    // Row 2 is dave, as the names were added in the order Ada, carol, dave. The press must take
    // this selection away.
    users.SetSel(2, TRUE);  // dave was selected before
    // An ignored user gets "Allow messages from" as the last entry.
    protocol.ignored = "carol";
    std::vector<MenuItem> items;
    ASSERT_TRUE(RightPress(kCarolPicture, &items));
    EXPECT_EQ(SelectedUsers(), std::vector<std::string>{"carol"});
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"Send private message to carol...", "Who is carol...",
                                                      "Send file to carol...", "Start following carol", "-",
                                                      "Allow messages from carol"}));
    // the who-is command asks about the pressed user
    display.SendMessage(WM_COMMAND, 32774, 0);
    // Comparing the whole vector also proves that opening the menu made no recorded call.
    EXPECT_EQ(protocol.calls, std::vector<std::string>{"whois carol"});
}

TEST_F(PGEditMenuTest, TheFollowItemOfTheUserMenu) {
    FillWithPictureAndLink();
    // With this flag at 0 the entry reads "Start following carol", as the previous test shows. At
    // 1 it depends on the followed name: "CAROL" matches carol despite the letter case and gives a
    // plain stop, while another name gives a combined stop and start with a different id.
    state->m_following = 1;
    struct Case {
        const char* followed;
        const char* text;
        UINT id;
    } cases[] = {{"CAROL", "Stop following carol", 32812},
                 {"beta", "Stop following beta, start following carol", 32803}};
    for (const Case& c : cases) {
        std::snprintf(state->m_followedName, sizeof state->m_followedName, "%s", c.followed);
        std::vector<MenuItem> items;
        ASSERT_TRUE(RightPress(kCarolPicture, &items));
        ASSERT_GE(items.size(), 4u);
        EXPECT_EQ(items[3].text, c.text);
        EXPECT_EQ(items[3].id, c.id);
    }
}

TEST_F(PGEditMenuTest, IrcItemsAreGrayedOnlyWhileDisconnectedAndTheirCheckFollowsTheSetting) {
    state->m_protocolType = 1;
    state->m_showSystemMessages = 1;
    // Both connection states use the same entries; only the graying of the last two changes. The
    // check mark shows the setting even while they are grayed.
    for (int connected : {0, 1}) {
        socket.m_connected = connected;
        std::vector<MenuItem> items;
        ASSERT_TRUE(RightPress(-1, &items));
        ASSERT_EQ(Texts(items),
                  (std::vector<std::string>{"Copy", "Clear All", "Font...", "-", "Monitor", "Save To File",
                                            "Change Nickname...", "Show System Messages"}));
        EXPECT_EQ(items[6].grayed, !connected);
        EXPECT_EQ(items[7].grayed, !connected);
        EXPECT_TRUE(items[7].checked);
    }
}

TEST_F(PGEditMenuTest, DisconnectedRoomItemsAreGrayed) {
    protocol.SetExits({"north"});
    socket.m_connected = 0;
    state->m_monitor = 1;
    std::vector<MenuItem> items;
    ASSERT_TRUE(RightPress(-1, &items));
    EXPECT_TRUE(items[4].checked);  // Monitor
    EXPECT_TRUE(items[6].grayed);   // Who's online now
    EXPECT_TRUE(items[8].grayed);   // North
    // Copy works on the display's text and needs no connection.
    EXPECT_FALSE(items[0].grayed);
}

TEST_F(PGEditMenuTest, ExitAndWhosOnlineGoToTheProtocol) {
    display.SendMessage(WM_COMMAND, 32804, 0);
    // Exit ids map to entries counted from 1: 32783 - 32782 + 1 = 2, the second exit of menu 144.
    display.SendMessage(WM_COMMAND, 32783, 0);
    EXPECT_EQ(protocol.calls, (std::vector<std::string>{"users", "menu 144 2"}));
}

TEST_F(PGEditMenuTest, ClearAllEmptiesTheTextAndForgetsItsItems) {
    FillWithPictureAndLink();
    // Set to FALSE beforehand, to show that clearing leaves the flag as it was.
    display.m_moveCaretToEnd = FALSE;
    display.SendMessage(WM_COMMAND, CPGEdit::ID_DISPLAY_CLEAR_ALL, 0);
    EXPECT_EQ(Length(), 0);
    EXPECT_TRUE(display.m_userItems.empty());
    EXPECT_TRUE(display.m_linkItems.empty());
    EXPECT_FALSE(display.m_moveCaretToEnd);
}

TEST_F(PGEditMenuTest, TypingIntoTheDisplayInsertsNothing) {
    display.AppendText("quiet\r\n", TEXT_NORMAL);
    const LONG before = Length();
    display.SendMessage(WM_CHAR, 'x', 0);
    EXPECT_EQ(Length(), before);
}

TEST_F(PGEditMenuTest, ADoubleClickOnALinkFocusesTheInputAndOpensTheLink) {
    CChatInput input;
    ASSERT_TRUE(input.Create(WS_CHILD | WS_VISIBLE, TestRect(2, 230, 200, 250), &window, 1004));
    // The state must know the input for the focus to move there. The pointer is cleared again
    // below, before this local window is destroyed.
    state->m_input = &input;
    FillWithPictureAndLink();
    SendMouse(QEvent::MouseButtonDblClick, PointOf(kLink), Qt::LeftButton, Qt::LeftButton);
    // The leading space comes from an empty target name, as RecordUrl joins the two.
    EXPECT_EQ(g_urls, std::vector<std::string>{" http://example.com/p"});
    EXPECT_EQ(CWnd::GetFocus(), &input);
    state->m_input = nullptr;
    input.DestroyWindow();
}

TEST_F(PGEditMenuTest, SaveToFileAddsTheExtensionAndAFailedSaveSaysSo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    display.AppendText("kept text\r\n", TEXT_NORMAL);
    struct Case {
        QString typed;
        QString written;
        bool fails;
    } cases[] = {{dir.filePath("session"), dir.filePath("session.txt"), false},
                 // a directory stands where the file should go
                 {dir.filePath("taken.txt"), {}, true}};
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.txt"));
    for (const Case& c : cases) {
        bool boxShown = false;
        QTimer answer;
        // The timer keeps ticking every 10 ms, so one handler can answer the file dialog and then,
        // in the failing case, the message box that follows it.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                // typed into the name field, as a user does; a focused field ignores selectFile
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(c.typed);
                else
                    files->selectFile(c.typed);
                // ended as chosen: its own accept() would step into the directory of the failing case
                static_cast<QDialog*>(files)->done(QDialog::Accepted);
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxShown = true;
                box->accept();
            }
        });
        answer.start(10);
        // Returns once the dialogs are closed, so the timer can stop right after it.
        display.SendMessage(WM_COMMAND, CPGEdit::ID_DISPLAY_SAVE, 0);
        answer.stop();
        EXPECT_EQ(boxShown, c.fails);
        // The failing case has no file to read back; the message box was its whole result.
        if (c.fails) continue;
        QFile file(c.written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written.toStdString();
        // The display's line ends are written as a single "\n", although the text was appended
        // with "\r\n".
        EXPECT_EQ(file.readAll(), QByteArray("kept text\n"));
    }
    // Saving leaves the displayed text in place.
    EXPECT_TRUE(Text().startsWith(QStringLiteral("kept text")));
}

TEST_F(PGEditMenuTest, TheFontDialogsSizeIsStoredInTwipsAndLaterTextGoesToTheEnd) {
    display.AppendText("before\r\n", TEXT_NORMAL);
    QString offered;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&offered] {
        if (auto* fonts = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
            offered = fonts->currentFont().family();
            fonts->setCurrentFont(QFont(QStringLiteral("Liberation Sans"), 12));
            fonts->accept();
        }
    });
    // Must run before the command, which does not return until the font dialog has been accepted.
    answer.start(10);
    display.SendMessage(WM_COMMAND, CPGEdit::ID_DISPLAY_FONT, 0);
    answer.stop();
    // the dialog starts on the face the display is drawn with (the profile's Arial is Liberation Sans)
    EXPECT_EQ(offered, QStringLiteral("Liberation Sans"));
    // A twip is a twentieth of a point, so 12 points are stored as 12 * 20 = 240.
    EXPECT_EQ(AfxGetApp()->GetProfileString("Main", "Font Size", ""), "240");
    EXPECT_EQ(AfxGetApp()->GetProfileString("Main", "Font Family", ""), "Liberation Sans");
    display.AppendText("after\r\n", TEXT_NORMAL);
    // Text appended after the font change must follow the old text and not replace it.
    EXPECT_EQ(Text(), QStringLiteral("before\nafter\n"));
    // 12 points on the 96-dpi display
    EXPECT_EQ(FormatAt(Text().indexOf(QStringLiteral("after"))).font().pixelSize(), 16);
    // The new size also applies to text that was there before the change.
    EXPECT_EQ(FormatAt(0).font().pixelSize(), 16);
}

}  // namespace
