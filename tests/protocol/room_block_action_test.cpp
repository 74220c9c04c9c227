// What the lines of the server's blocks do: the user list with its marks, exits, following and
// ignoring, the who-is answer and its dialog, emotions and buddies into their dialogs, the
// server's error box, address answers, links; the order of the actions run at the end line; and
// an engine that goes while one of its boxes is up touches nothing afterwards.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/buddy_dlg.h"
#include "dialogs/emotions_dlg.h"
#include "dialogs/user_prefs.h"
#include "platform/app/bounded_copy.h"
#include "platform/wnd/wnd.h"
#include "res/chat_resources.h"
#include "shell/browser_services.h"
#include "shell/chat_state.h"
#include "tests/protocol/room_protocol_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/modal_answerer.h"
#include "views/user_list_box.h"

namespace {

// One request to the browser to open an address: the address and the window it should open in.
// Whole lists of these are compared, so a test checks number, order and content at once.
struct UrlCall {
    std::string url;
    std::string target;
    bool operator==(const UrlCall& other) const { return url == other.url && target == other.target; }
};

// Lets a failed comparison print the addresses and windows instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const UrlCall& call) {
    return out << "{" << call.url << ", " << call.target << "}";
}

// The requests since the last SetUp. It stands outside the fixture because the browser's function
// table takes a plain function, which has no fixture object to write to.
std::vector<UrlCall> g_urls;

// Takes the place of the browser's geturl entry. It only notes the request and reports success, so
// no page is opened. A null window becomes "(none)", because a std::string cannot be built from a
// null pointer.
NPError RecordUrl(NPP, const char* url, const char* target) {
    g_urls.push_back({url, target != nullptr ? target : "(none)"});
    return NPERR_NO_ERROR;
}

/// The room engine that notes the deferred actions it runs, and then runs them.
class NotingRoomProtocol : public CRoomProtocol {
public:
    // The names of the deferred actions in the order they ran. Tests clear it themselves when they
    // need a fresh start within one test.
    std::vector<std::string> deferred;
    void ShowWhois() override {
        // Noted before the base call, because that call keeps the dialog up until it is answered.
        // The order in the list is therefore the order in which the actions started.
        deferred.emplace_back("whois");
        CRoomProtocol::ShowWhois();
    }
    void PostShowEmotions() override {
        deferred.emplace_back("emotions");
        CRoomProtocol::PostShowEmotions();
    }
};

// Wraps lines into one complete server block. Each line must bring its own "\n": Block("<user>
// bob\n") gives the 0x01 byte, "<begin>", the user line and "<end>", each of the three lines
// ended.
std::string Block(const std::string& lines) {
    return "\x01<begin>\n" + lines + "<end>\n";
}

/// The text of a dialog's control.
std::string ItemText(QWidget* dialog, int id) {
    // Holds 599 characters and the closing 0; longer control text would be cut. The zero fill
    // leaves an empty string if nothing is written.
    char text[600] = {};
    ::GetWindowText(::GetDlgItem(reinterpret_cast<HWND>(dialog), id), text, sizeof text);
    return text;
}

bool ItemEnabled(QWidget* dialog, int id) {
    return ::IsWindowEnabled(::GetDlgItem(reinterpret_cast<HWND>(dialog), id)) != FALSE;
}

// Runs the room engine against a real user list and a recording browser. Server lines go in
// through Feed, and the tests then read the results from the list, the shared chat state, the
// engine's own lists, g_urls and the noted deferred actions.
class RoomBlockActionTest : public RoomProtocolTest {
protected:
    void SetUp() override {
        RoomProtocolTest::SetUp();
        RegisterChatResources();
        // The plain pointer is taken before the move, since engine owns the object afterwards.
        // Once a test replaces or resets engine, noting_ points to a destroyed object and must not
        // be used.
        auto noting = std::make_unique<NotingRoomProtocol>();
        noting_ = noting.get();
        engine = std::move(noting);
        // The window is the list's parent, so it has to exist before the list is created.
        ASSERT_TRUE(window.Create(nullptr, "", WS_OVERLAPPED, CRect(0, 0, 300, 300), nullptr, 0));
        // The rows are owner-drawn, and in Win32 such a list box keeps the row text only with
        // LBS_HASSTRINGS. Rows() and the lookup by name in FlagsOf depend on that text.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                    LBS_EXTENDEDSEL | LBS_NOTIFY,
                                CRect(0, 0, 150, 300), &window, 1001));
        state->m_userList = &list;
        CopyBounded(state->m_userName, sizeof state->m_userName, "Me");
        // Every test starts with nobody followed, no file waiting to be sent and no dialogs, so
        // whatever it finds in these fields came from its own blocks.
        state->m_followedName[0] = '\0';
        state->m_following = 0;
        state->m_sendFilePending = 0;
        state->m_sendFilePath[0] = '\0';
        state->m_emotionsDlg = nullptr;
        state->m_buddyDlg = nullptr;
        // The list is shared by the whole file, so requests of an earlier test would otherwise
        // still be in it.
        g_urls.clear();
        browser.geturl = RecordUrl;
        SetBrowserFunctions(&browser);
    }
    void TearDown() override {
        // The function table is a member of this fixture, so it is unregistered before the fixture
        // goes away; a later call would otherwise read a dead table.
        SetBrowserFunctions(nullptr);
        // The engine creates these dialogs on demand and leaves them in the chat state, so they
        // are deleted here. Deleting null is harmless for tests that made none, and the pointers
        // are cleared so that the state does not keep dead ones.
        delete state->m_emotionsDlg;
        delete state->m_buddyDlg;
        state->m_emotionsDlg = nullptr;
        state->m_buddyDlg = nullptr;
        RoomProtocolTest::TearDown();
    }

    std::vector<std::string> Rows() const { return testsupport::ListRows(list); }
    // The marks of a user's row. A missing row gives 0xFFFF instead of 0, so expecting 0 also
    // proves that the user is still listed.
    UINT_PTR FlagsOf(const char* name) const {
        const int row = list.FindStringExact(-1, name);
        return row == LB_ERR ? 0xFFFF : list.GetItemData(row);
    }
    // Copies an array of C strings that ends with a null pointer. A null array gives an empty
    // result too, so a list that was never allocated and one that was emptied compare equal.
    static std::vector<std::string> Entries(char** strings) {
        std::vector<std::string> entries;
        for (char** entry = strings; entry != nullptr && *entry != nullptr; ++entry)
            entries.emplace_back(*entry);
        return entries;
    }

    // Not owned: the same object as engine, as long as the test has not replaced it.
    NotingRoomProtocol* noting_ = nullptr;
    NPNetscapeFuncs browser{};
    CWnd window;
    CUserListBox list;
};

// ---- the people in the room ----

TEST_F(RoomBlockActionTest, UsersEnterArePresentAndLeave) {
    // Eight lines leave four rows. Only the first word after <enter> is the name, tags and names
    // match in any case, and the repeated "BOB" and the own name add no second row. <users> and
    // <username color> begin like <user> but add nobody.
    EXPECT_EQ(Feed(Block("<newroom>\n"
                         "<enter> bob waves hello\n"
                         "<user> carl\n"
                         "<USER> Anne\n"
                         "<enter> BOB\n"
                         "<user> Me\n"
                         "<users> nobody\n"
                         "<username color> red\n")),
              0);
    // The own name comes first although it sorts last; the others follow alphabetically without
    // regard to case.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Me", "Anne", "bob", "carl"}));
    EXPECT_EQ(list.GetItemData(0), USERFLAG_SELF);
    // the name alone leaves; the name with more words removes nothing
    Feed(Block("<leave> carl is gone\n<leave> ANNE\n<leave> zed\n"));
    // Only Anne is gone: "ANNE" matches in any case, "carl is gone" is taken as one whole name,
    // and the unknown "zed" changes nothing.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Me", "bob", "carl"}));
    // a new room starts again from the own name
    Feed(Block("<newroom>\n<user> dave\n"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Me", "dave"}));
}

TEST_F(RoomBlockActionTest, FollowingAndIgnoringMarkTheRowsAndStayForLaterRooms) {
    Feed(
        Block("<newroom>\n<user> bob\n<user> carl\n<user> dave\n"
              "<followingme> bob\n<iamignoring> BOB\n<iamfollowing> carl\n<followingme> dave\n"));
    // Marks are separate bits, so bob carries both. "BOB" found the row of "bob", so the name's
    // case does not matter here either.
    EXPECT_EQ(FlagsOf("bob"), USERFLAG_FOLLOWS_ME | USERFLAG_IGNORED);
    EXPECT_EQ(FlagsOf("carl"), USERFLAG_FOLLOWED);
    EXPECT_STREQ(state->m_followedName, "carl");
    EXPECT_EQ(state->m_following, 1);
    EXPECT_EQ(engine->IsIgnored("bob"), 1);
    EXPECT_EQ(engine->IsIgnored("carl"), 0);
    // the lists outlive the room: the marks come back as the users are reported again
    Feed(Block("<newroom>\n<user> carl\n<user> bob\n<user> dave\n"));
    EXPECT_EQ(FlagsOf("bob"), USERFLAG_FOLLOWS_ME | USERFLAG_IGNORED);
    EXPECT_EQ(FlagsOf("carl"), USERFLAG_FOLLOWED);
    EXPECT_EQ(FlagsOf("dave"), USERFLAG_FOLLOWS_ME);
    Feed(Block("<stoppedignoring> bob\n<stoppedfollowingme> Bob\n<nolongerfollowing> carl\n"));
    EXPECT_EQ(FlagsOf("bob"), 0u);
    EXPECT_EQ(FlagsOf("carl"), 0u);
    EXPECT_EQ(state->m_followedName[0], '\0');
    EXPECT_EQ(state->m_following, 0);
    EXPECT_EQ(engine->IsIgnored("bob"), 0);
    // Bob was taken out under another spelling, while dave, who was not mentioned, stays.
    EXPECT_TRUE(Entries(engine->m_followers) == std::vector<std::string>{"dave"});
    // marks for somebody not in the room still fill the lists
    Feed(Block("<iamignoring> eve\n<iamignoring> EVE\n"));
    // The second spelling adds no entry and the first one is kept. Bob is no longer in the list
    // because <stoppedignoring> removed him above.
    EXPECT_EQ(Entries(engine->m_ignored), std::vector<std::string>{"eve"});
}

TEST_F(RoomBlockActionTest, ExitsAreKeptOnceInOrderAndTaken) {
    Connect();
    Feed(Block("<exit> North\n<exit> north\n<exit> South\n"));
    EXPECT_EQ(Entries(engine->GetMenuList(MENU_ROOM_EXITS)), (std::vector<std::string>{"North", "South"}));
    EXPECT_EQ(engine->GetMenuList(MENU_ROOM_EXITS + 1), nullptr);
    // Menu items count from 1, so 2 is South. Items 3 and 0 lie outside the two exits, and the
    // next menu number is not the exits menu, so these three calls send nothing. The last call
    // sends North.
    engine->InvokeMenuItem(MENU_ROOM_EXITS, 2);
    engine->InvokeMenuItem(MENU_ROOM_EXITS, 3);
    engine->InvokeMenuItem(MENU_ROOM_EXITS, 0);
    engine->InvokeMenuItem(MENU_ROOM_EXITS + 1, 1);
    engine->InvokeMenuItem(MENU_ROOM_EXITS, 1);
    EXPECT_EQ(Sent(), "South\nNorth\n");
    Feed(Block("<newroom>\n"));
    EXPECT_EQ(Entries(engine->m_exits), std::vector<std::string>{});
}

// ---- flags, settings and links ----

TEST_F(RoomBlockActionTest, FlagsSettingsAndLinks) {
    Feed(Block("<isadmin>\n<roomtype> AUDITORIUM\n<avatarsettings> 120\n<serverversion> " +
               std::string(150, 'v') +
               "\n<loadurl> http://example.invalid/page\n<loadframe> side http://example.invalid/frame\n"
               "<loadframe> nowindow\n"));
    EXPECT_EQ(state->m_isAdmin, 1);
    EXPECT_EQ(state->m_isAuditorium, 1);
    EXPECT_EQ(state->m_avatarSizeLimit, 120);
    // Of the 150 letters sent, 99 are kept.
    EXPECT_EQ(std::string(state->m_serverVersion), std::string(99, 'v'));
    // <loadurl> opens in the "zeltodisplay" window, while <loadframe> takes its first word as the
    // window and the rest as the address. "<loadframe> nowindow" has only one word, so it makes no
    // request and two calls remain.
    EXPECT_EQ(g_urls, (std::vector<UrlCall>{{"http://example.invalid/page", "zeltodisplay"},
                                            {"http://example.invalid/frame", "side"}}));
    // only the first 14 letters of the avatar tag count; a value that is no number is 0
    Feed(Block("<notadmin>\n<roomtype> lobby\n<avatarsettingsmore> 7\n"));
    EXPECT_EQ(state->m_isAdmin, 0);
    EXPECT_EQ(state->m_isAuditorium, 0);
    EXPECT_EQ(state->m_avatarSizeLimit, 7);
    Feed(Block("<avatarsettings> big\n"));
    EXPECT_EQ(state->m_avatarSizeLimit, 0);
}

TEST_F(RoomBlockActionTest, LinesLongerThanTheLimitsAreCut) {
    const std::string longName(300, 'n');
    Feed(Block("<newroom>\n<user> " + longName + "\n<exit> " + longName + "\n"));
    // Row 0 is the own name, which <newroom> put there, and row 1 is the long one. The limits
    // differ: of 300 letters a user name keeps 99 and an exit 255.
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[1], std::string(99, 'n'));
    ASSERT_EQ(Entries(engine->m_exits).size(), 1u);
    EXPECT_EQ(Entries(engine->m_exits)[0], std::string(255, 'n'));
}

// ---- emotions and buddies ----

TEST_F(RoomBlockActionTest, EmotionsAndBuddiesGoIntoTheirDialogs) {
    // A bare <emotions> and the longer tag <emotionsx> add no emotion, whereas <buddyx> is taken
    // as a buddy line. Emotion names are shown with a capital first letter.
    Feed(
        Block("<emotions> smile\n<emotions> wave\n<emotions>\n<emotionsx> bow\n<buddy> Ann\n<buddyx> Bea\n"));
    ASSERT_NE(state->m_emotionsDlg, nullptr);
    EXPECT_EQ(state->m_emotionsDlg->m_globalCount, 2);
    EXPECT_STREQ(state->m_emotionsDlg->m_globalNames[0], "Smile");
    EXPECT_STREQ(state->m_emotionsDlg->m_globalNames[1], "Wave");
    ASSERT_NE(state->m_buddyDlg, nullptr);
    EXPECT_EQ(state->m_buddyDlg->m_received, (std::vector<std::string>{"Ann", "Bea"}));
    // a second block before the window showed them adds to the same objects
    CEmotionsDlg* first = state->m_emotionsDlg;
    Feed(Block("<emotions> nod\n"));
    EXPECT_EQ(state->m_emotionsDlg, first);
    EXPECT_EQ(first->m_globalCount, 3);
    // One entry for each block, not for each emotion: the first block brought two names and ran
    // the action once. Buddy lines add no entry of their own here.
    EXPECT_EQ(noting_->deferred, (std::vector<std::string>{"emotions", "emotions"}));
}

// ---- the end line ----

TEST_F(RoomBlockActionTest, BlockWhoseEndLineIsCutActsTwice) {
    // "<end>" is there but its line end is not. The lines are already acted on, yet the call
    // reports incomplete data and the block is kept.
    EXPECT_EQ(Feed("\x01<begin>\n<emotions> smile\n<end>"), 1);
    ASSERT_NE(state->m_emotionsDlg, nullptr);
    EXPECT_EQ(state->m_emotionsDlg->m_globalCount, 1);
    EXPECT_TRUE(noting_->deferred.empty());
    EXPECT_EQ(Feed("\n"), 0);
    // The kept block is read again from its start once the line end arrives, so "smile" is counted
    // a second time. The deferred action waits for the complete end line and runs once.
    EXPECT_EQ(state->m_emotionsDlg->m_globalCount, 2);
    EXPECT_EQ(noting_->deferred, std::vector<std::string>{"emotions"});
}

TEST_F(RoomBlockActionTest, BlockWithoutEndIsHeldAndActsOnNothing) {
    // Without any "<end>" even the lines themselves have no effect, unlike a block that lacks only
    // the last line end.
    EXPECT_EQ(Feed("\x01<begin>\n<newroom>\n<user> bob\n<emotions> smile\n"), 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(state->m_emotionsDlg, nullptr);
}

TEST_F(RoomBlockActionTest, DeferredActionsRunInTheirOrderAndNotForAnAbandonedBlock) {
    int dialogs = 0;
    // The answer must be set up before Feed, because the who-is dialog opens inside that call and
    // Feed returns only after it has closed.
    modal_test::AnswerNextModal([&dialogs](QWidget* modal) {
        ++dialogs;
        ::PostMessage(reinterpret_cast<HWND>(modal), WM_COMMAND, IDOK, 0);
    });
    Feed(Block("<buddy> Ann\n<emotions> smile\n<whois> bob\n<tickermsg> hello\n"));
    EXPECT_EQ(dialogs, 1);
    // The who-is comes first although its line came after the emotions line, so the order is fixed
    // by the engine and not by the block.
    EXPECT_EQ(noting_->deferred, (std::vector<std::string>{"whois", "emotions"}));
    // a line end inside a tag name: the lines before it were acted on, nothing deferred runs
    noting_->deferred.clear();
    Feed("\x01<begin>\n<whois> carl\n<user> dave\n<bro\nken> x\n<end>\n");
    EXPECT_TRUE(noting_->deferred.empty());
    // The who-is line was stored, but no dialog opened, which is why no answer was set up for this
    // block.
    EXPECT_STREQ(engine->m_whois.m_whoisName, "carl");
}

// ---- who-is ----

struct ShownWhois {
    // Stays false when no dialog appeared, so a test can tell that from a dialog with empty
    // fields.
    bool seen = false;
    std::string title, name, homePage, email, description, inventory;
    bool goToPage = false, sendMail = false;
};

// Sets up the answer to the next dialog: copy what it shows, then press the given button. The
// values are copied while the dialog is up, since its controls are gone when Feed returns. The
// record is written through the pointer, so it must live until then.
void NoteWhoisAndPress(ShownWhois* shown, int button) {
    modal_test::AnswerNextModal([shown, button](QWidget* modal) {
        shown->seen = true;
        shown->title = modal->windowTitle().toStdString();
        shown->name = ItemText(modal, 1022);
        shown->homePage = ItemText(modal, 1023);
        shown->email = ItemText(modal, 1024);
        shown->description = ItemText(modal, 1017);
        shown->inventory = ItemText(modal, 1018);
        shown->goToPage = ItemEnabled(modal, 1026);
        shown->sendMail = ItemEnabled(modal, 1027);
        // The press is posted, not sent, so it is handled by the dialog's own message loop after
        // this function has returned.
        const HWND hwnd = reinterpret_cast<HWND>(modal);
        ::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(hwnd, button)));
    });
}

TEST_F(RoomBlockActionTest, WhoisAnswerShowsItsDialogAndGoesToThePage) {
    ShownWhois shown;
    NoteWhoisAndPress(&shown, 1026);
    Feed(
        Block("<whois> bob\n<whois description> likes tea\n<WHOIS DESCRIPTION> and cake\n"
              "<whois homepage> http://example.invalid/bob\n<whois email> bob@example.invalid\n"
              "<whois inventory> a hat\n<whoisx> nothing\n"));
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(shown.title, "Who is...");
    EXPECT_EQ(shown.name, "bob");
    EXPECT_EQ(shown.homePage, "http://example.invalid/bob");
    EXPECT_EQ(shown.email, "bob@example.invalid");
    // Each description line is appended with its own line end, and the tag written in capitals
    // counts as well. The <whoisx> line leaves no trace in any field.
    EXPECT_EQ(shown.description, "likes tea\r\nand cake\r\n");
    EXPECT_EQ(shown.inventory, "a hat\r\n");
    EXPECT_TRUE(shown.goToPage);
    EXPECT_TRUE(shown.sendMail);
    EXPECT_EQ(g_urls, (std::vector<UrlCall>{{"http://example.invalid/bob", "zeltodisplay"}}));
    // the record is emptied once the dialog has closed
    EXPECT_EQ(engine->m_whois.m_whoisName[0], '\0');
    EXPECT_EQ(engine->m_whois.m_whoisHomePage[0], '\0');
    EXPECT_EQ(Entries(engine->m_whois.m_whoisDescription), std::vector<std::string>{});
    EXPECT_EQ(Entries(engine->m_whois.m_whoisInventory), std::vector<std::string>{});
}

TEST_F(RoomBlockActionTest, WhoisWithoutPageOrMailDisablesBothButtons) {
    ShownWhois shown;
    // Closing with OK asks the browser for nothing, so g_urls must stay empty.
    NoteWhoisAndPress(&shown, IDOK);
    Feed(Block("<whois> carl\n<whois description> one\n<whois description> two\n"));
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(shown.description, "one\r\ntwo\r\n");
    EXPECT_EQ(shown.inventory, "");
    EXPECT_FALSE(shown.goToPage);
    EXPECT_FALSE(shown.sendMail);
    EXPECT_TRUE(g_urls.empty());
}

TEST_F(RoomBlockActionTest, WhoisSendMailOpensTheMailLink) {
    ShownWhois shown;
    NoteWhoisAndPress(&shown, 1027);
    Feed(Block("<whois> dave\n<whois email> dave@example.invalid\n"));
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(g_urls, (std::vector<UrlCall>{{"mailto:dave@example.invalid", "zeltodisplay"}}));
}

// ---- the server's error and address answers ----

TEST_F(RoomBlockActionTest, ErrorTagShowsTheChatErrorBox) {
    std::vector<std::string> boxes;
    // Used for both boxes. ASSERT_NE leaves only this lambda when it fails, not the test, so the
    // list comparison at the end also catches a box that was never noted.
    auto answer = [&boxes](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        boxes.push_back(box->windowTitle().toStdString() + "|" + box->text().toStdString() + "|" +
                        (box->icon() == QMessageBox::Warning ? "warning" : "other"));
        box->accept();
    };
    modal_test::AnswerNextModal(answer);
    Feed(Block("<error> The room is full\n"));
    modal_test::AnswerNextModal(answer);
    // <errorcode> opens the same box as <error>, with the text after the tag.
    Feed(Block("<errorcode> 42\n"));
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"Chat Error|The room is full|warning", "Chat Error|42|warning"}));
}

TEST_F(RoomBlockActionTest, AddressAnswerSendsTheDroppedFileOrAsksForOne) {
    // without a blank: ignored, the dropped file still waits
    state->m_sendFilePending = 1;
    CopyBounded(state->m_sendFilePath, sizeof state->m_sendFilePath, "/tmp/nothing-here");
    Feed(Block("<ipaddress> bob\n"));
    EXPECT_EQ(state->m_sendFilePending, 1);
    // with the address: the waiting file is handed on and forgotten
    Feed(Block("<ipaddress> bob 127.0.0.1\n"));
    EXPECT_EQ(state->m_sendFilePending, 0);
    EXPECT_EQ(state->m_sendFilePath[0], '\0');
    // no file waits: the open-file dialog asks, and a cancel sends nothing
    bool asked = false;
    modal_test::AnswerNextModal([&asked](QWidget* modal) {
        // True only if the dialog that opened is the file dialog; another kind of dialog would
        // leave it false.
        asked = qobject_cast<QFileDialog*>(modal) != nullptr;
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) dialog->reject();
    });
    Feed(Block("<ipaddress> bob 127.0.0.1\n"));
    EXPECT_TRUE(asked);
}

// ---- an engine that goes while its box is up ----

TEST_F(RoomBlockActionTest, EngineDestroyedWhileItsBoxIsUpTouchesNothing) {
    struct Case {
        const char* name;
        std::string block;
    };
    // Each block has something left to do after its box: a user line to walk, or the emotions
    // action that follows the who-is. An engine that went on would have to use its destroyed
    // object.
    const std::vector<Case> cases = {
        {"the error box", Block("<error> going\n<user> late\n")},
        {"the who-is dialog", Block("<whois> bob\n<emotions> smile\n")},
        {"the open-file dialog", Block("<ipaddress> bob 127.0.0.1\n<user> late\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->clear();
        // Each round needs a new engine, as the previous one was destroyed by the answer. From
        // here on noting_ is no longer valid.
        engine = std::make_unique<CRoomProtocol>();
        list.ResetContent();
        modal_test::AnswerNextModal([this](QWidget* modal) {
            // Destroys the engine while its ProcessIncoming call is still waiting for this box.
            // The box is closed only afterwards, so the call resumes with its own object gone.
            engine.reset();
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->accept();
            else if (auto* files = qobject_cast<QFileDialog*>(modal))
                files->reject();
            else
                ::PostMessage(reinterpret_cast<HWND>(modal), WM_COMMAND, IDOK, 0);
        });
        // The buffer is built here because the return value itself is checked. It belongs to the
        // test and so outlives the engine; the two added bytes are the closing 0 and the spare
        // byte.
        std::vector<char> buffer;
        const std::string bytes = "before " + c.block + "after" + Block("<user> later\n");
        buffer.assign(bytes.begin(), bytes.end());
        buffer.push_back('\0');
        buffer.push_back('\0');
        int incomplete = 0;
        CRoomProtocol* walker = engine.get();
        // A null return tells the caller that the engine is gone, as opposed to a position in the
        // buffer. The incomplete flag stays 0, so no tail has to be kept.
        EXPECT_EQ(walker->ProcessIncoming(buffer.data(), static_cast<int>(bytes.size()), &incomplete),
                  nullptr);
        EXPECT_EQ(engine, nullptr);
        EXPECT_EQ(incomplete, 0);
        // nothing after the box: no row, no text
        EXPECT_EQ(list.GetCount(), 0);
        // The text before the block was shown before the box opened; "after" and the second block
        // were never reached.
        EXPECT_EQ(Text().toStdString(), "before ");
        // In the who-is round the emotions line was acted on before the dialog opened, so an
        // emotions dialog may exist. It is removed so that the next round starts without one.
        delete state->m_emotionsDlg;
        state->m_emotionsDlg = nullptr;
    }
}

// ---- requests ----

TEST_F(RoomBlockActionTest, RequestsOfTheInterface) {
    Connect();
    struct Request {
        const char* name;
        std::function<void(CRoomProtocol&)> call;
        std::string sent;
    };
    // Most requests are plain command lines, while who-is, emotions and preferences go out as
    // blocks like those the server sends. Only the tell line ends with "\r\n", and an empty
    // message still sends the line.
    const std::vector<Request> requests = {
        {"ignore", [](CRoomProtocol& e) { e.SetIgnore("bob", 1); }, "ignore add bob\n"},
        {"allow", [](CRoomProtocol& e) { e.SetIgnore("bob", 0); }, "ignore remove bob\n"},
        {"who-is", [](CRoomProtocol& e) { e.RequestWhois("carl"); }, "\x01<begin>\n<whois> carl\n<end>\n"},
        {"tell", [](CRoomProtocol& e) { e.SendPrivateMessage("ann,bob", "hi there"); },
         "tell ann,bob hi there\r\n"},
        {"tell nothing", [](CRoomProtocol& e) { e.SendPrivateMessage("ann", ""); }, "tell ann \r\n"},
        {"follow", [](CRoomProtocol& e) { e.SetFollow("dave", 1); }, "follow dave\n"},
        {"stop following", [](CRoomProtocol& e) { e.SetFollow("dave", 0); }, "stopfollow dave\n"},
        {"users", [](CRoomProtocol& e) { e.RequestUserList(); }, "users\n"},
        {"emotions", [](CRoomProtocol& e) { e.RequestEmotions(); }, "\x01<begin>\n<emotions>\n<end>\n"},
        {"preferences", [](CRoomProtocol& e) { e.RequestUserPrefs(); }, "\x01<begin>\n<userprefs>\n<end>\n"},
    };
    for (const Request& r : requests) {
        SCOPED_TRACE(r.name);
        r.call(*engine);
        // Sent() returns only what is new since its last call, so each request is compared alone.
        EXPECT_EQ(Sent(), r.sent);
    }
    // The name is remembered when the request goes out, before any answer has come.
    EXPECT_STREQ(engine->m_whois.m_whoisName, "carl");
    // following flips the flag each time; the server's answer sets it again
    state->m_following = 0;
    engine->SetFollow("x", 1);
    EXPECT_EQ(state->m_following, 1);
    engine->SetFollow("x", 1);
    EXPECT_EQ(state->m_following, 0);
    // Takes the two follow lines out of the way, so that the next Sent() returns only the tell
    // line.
    Sent();
    // the tell line holds at most 511 characters and keeps its line end
    engine->SendPrivateMessage(std::string(255, 'r').c_str(), std::string(400, 't').c_str());
    const std::string tell = Sent();
    // The full line would have 5 + 255 + 1 + 400 + 2 = 663 characters. It is cut to 511 including
    // the line end, which leaves room for 248 letters of the text.
    EXPECT_EQ(tell.size(), 511u);
    EXPECT_EQ(tell.substr(0, 5), "tell ");
    EXPECT_EQ(tell.substr(509), "\r\n");
}

}  // namespace

// ---- preferences ----

TEST_F(RoomBlockActionTest, PreferenceTagsFillTheRecordTheUserprefsTagMade) {
    // The rest depends on starting without a record, so the test stops here if one is left over.
    ASSERT_EQ(state->m_userPrefs, nullptr);
    // before a record exists the settings are ignored
    Feed(Block("<allowfollow> yes\n<description> lost\n"));
    EXPECT_EQ(state->m_userPrefs, nullptr);
    Feed(
        Block("<userprefs>\n<allowfollowers> yes\n<briefmode> off\n<username effect> bold\n"
              "<username color> blue\n<say-message color> green\n<say-message effect> underline\n"
              "<description> one\n<gender> female\n<email> me@example.org\n"));
    UserPrefs* prefs = state->m_userPrefs;
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->m_allowFollow, 1);
    EXPECT_EQ(prefs->m_briefMode, 0);
    EXPECT_EQ(prefs->m_gender, 1);
    EXPECT_STREQ(prefs->m_email, "me@example.org");
    // A colour replaces the element's whole style and an effect is added to it. The user name got
    // bold first and blue second, so only blue is left; the say message got green first and
    // underline second, so it has both.
    EXPECT_EQ(prefs->m_elementStyle[ELEMENT_INDEX_USERNAME], static_cast<DWORD>(COLORCODE_BLUE));
    EXPECT_EQ(prefs->m_elementStyle[ELEMENT_INDEX_SAY], COLORCODE_GREEN | STYLE_UNDERLINE);
    // a second block while the record exists goes into it: values overwritten, lines appended
    Feed(Block("<userprefs>\n<briefmode> on\n<description> two\n"));
    EXPECT_EQ(state->m_userPrefs, prefs);
    EXPECT_EQ(prefs->m_briefMode, 1);
    EXPECT_EQ(Entries(prefs->m_descriptionLines), (std::vector<std::string>{"one", "two"}));
    // Values that come from the server do not count as changes.
    EXPECT_EQ(prefs->m_changed, 0u);
    // The record belongs to the chat state and is not freed by the fixture's TearDown, so the test
    // frees its lists, then the record, and clears the pointer.
    prefs->FreeLists();
    delete prefs;
    state->m_userPrefs = nullptr;
}
