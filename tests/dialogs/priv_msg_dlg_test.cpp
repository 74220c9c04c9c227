// The private-message dialog: the remembered recipients in "Priv Msg MRU" (15 at most, the most
// recent first, a leading "*" ignored when comparing), the recipients filled from the user list's
// selection, sending with its limits and the "No Recipient" box, "Always visible", and Return in
// the message edit.
#include "dialogs/priv_msg_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <map>

#include "res/priv_msg_dlg_template.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

// Drives one private-message dialog over a real user list and a protocol that records what is
// sent. The profile section is the state shared by test and dialog: Store and Stored write and
// read the same numbered entries and MRUCount that AddToMru works on. A test that needs a
// selection calls Names before Open, because the recipients are filled in while the dialog is
// created. Press then sends or closes, and the results are read from telling.tells, the profile
// and the open flag. The same dialog object can be opened again after its window is destroyed.
constexpr char kSection[] = "Priv Msg MRU";

/// Keeps the private messages it is asked to send.
class TellingProtocol : public CChatProtocol {
public:
    // Holds recipients and text as copies, so a test can compare them after the sender's buffers
    // are gone.
    std::vector<std::pair<std::string, std::string>> tells;
    void SendPrivateMessage(const char* recipients, const char* text) override {
        tells.emplace_back(recipients, text);
    }
};

class PrivMsgTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The extended selection style lets Names select several rows with SetSel, and
        // LBS_HASSTRINGS makes the owner-drawn list keep the row texts the recipients are built
        // from.
        ASSERT_TRUE(names.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                     LBS_EXTENDEDSEL | LBS_NOTIFY,
                                 CRect(200, 0, 300, 150), &window, 1005));
        GetChatState()->m_userList = &names;
        GetChatState()->m_protocol = &telling;
        GetChatState()->m_privMsgDlgOpen = 0;
    }
    void TearDown() override {
        // Sending or Cancel may have closed the dialog already, so the window is destroyed here
        // only if it still exists.
        if (dialog.GetSafeHwnd() != nullptr) dialog.DestroyWindow();
        GetChatState()->m_privMsgDlgOpen = 0;
        DialogTest::TearDown();
    }

    /// The stored list: count and entries as the dialog would read them.
    static std::vector<std::string> Stored() {
        std::vector<std::string> entries;
        // A section without a count reads as -1, which keeps it apart from a stored count of 0.
        const int count = AfxGetApp()->GetProfileInt(kSection, "MRUCount", -1);
        // Reads slots 0 to 15, one more than the fifteen that may be remembered, so an entry
        // written past the limit would show up in the comparison.
        for (int i = 0; i < 16; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "MRU%03d", i);
            // The default marks a missing entry, so a stored empty text would still be listed. The
            // index put before each text makes gaps visible.
            const std::string text = AfxGetApp()->GetProfileString(kSection, name, "(none)");
            if (text != "(none)") entries.push_back(std::to_string(i) + "=" + text);
        }
        entries.push_back("count=" + std::to_string(count));
        return entries;
    }
    // Writes the given texts from slot 0 and sets the count. Entries beyond the new texts stay in
    // the profile, so a shorter list needs the section deleted first.
    static void Store(const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "MRU%03d", static_cast<int>(i));
            AfxGetApp()->WriteProfileString(kSection, name, texts[i].c_str());
        }
        AfxGetApp()->WriteProfileInt(kSection, "MRUCount", static_cast<int>(texts.size()));
    }
    void Open() {
        ASSERT_TRUE(dialog.Create(IDD_PRIV_MSG, &window));
        // The test sets the flag itself, so a 0 found after closing shows that the dialog reset
        // it.
        GetChatState()->m_privMsgDlgOpen = 1;
    }
    std::string ComboText() const { return dialog.m_recipients.GetWindowText(); }
    void Names(const std::vector<std::string>& rows, const std::vector<int>& selected) {
        names.ResetContent();
        // Position -1 appends, so the rows keep the given order and the indexes in selected match
        // it. Selecting has to wait until the rows are in.
        for (const std::string& row : rows) names.InsertString(-1, row.c_str());
        for (int row : selected) names.SetSel(row, TRUE);
    }

    CUserListBox names;
    TellingProtocol telling;
    CPrivMsgDlg dialog;
};

// ---- the remembered recipients ----

struct MruCase {
    const char* name;
    // Plain texts for Store, the most recent first; when empty, the section starts without even a
    // count.
    std::vector<std::string> before;
    const char* added;
    // Written the way Stored returns it: index and text for each entry found, then the count.
    std::vector<std::string> after;
};

TEST_F(PrivMsgTest, RememberedRecipients) {
    std::vector<std::string> fifteen, shifted;
    for (int i = 0; i < 15; ++i) fifteen.push_back("user" + std::to_string(i));
    shifted.push_back("0=newcomer");
    // The old entries move down one place: user0 goes to slot 1 and user13 to slot 14, while
    // user14 has no slot left and drops out.
    for (int i = 0; i < 14; ++i) shifted.push_back(std::to_string(i + 1) + "=user" + std::to_string(i));
    shifted.push_back("count=15");
    // An entry found again moves to the front and only those before it shift: "Frank" in slot 5
    // moves "a" to "e" into slots 1 to 5, while "g" stays in 6 and the count stays 7. The new
    // spelling replaces the old, except when the match is the single entry.
    const std::vector<MruCase> cases = {
        {"a first recipient", {}, "X", {"0=X", "count=1"}},
        {"the sixteenth pushes the oldest out", fifteen, "newcomer", shifted},
        {"again, typed in another case",
         {"a", "b", "c", "d", "e", "Frank", "g"},
         "FRANK",
         {"0=FRANK", "1=a", "2=b", "3=c", "4=d", "5=e", "6=g", "count=7"}},
        {"a stored star is not compared", {"a", "*Xena"}, "xena", {"0=xena", "1=a", "count=2"}},
        {"the only entry, in other case: nothing changes", {"Bob"}, "bob", {"0=Bob", "count=1"}},
        {"nothing for an empty name", {"a"}, "", {"0=a", "count=1"}},
        {"the most recent again", {"a", "b"}, "A", {"0=A", "1=b", "count=2"}},
    };
    for (const MruCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A null entry name deletes the whole section, so nothing from the previous case is left
        // for Stored to find.
        AfxGetApp()->WriteProfileString(kSection, nullptr, nullptr);
        if (!c.before.empty()) Store(c.before);
        // AddToMru works on the profile alone; no window has been created in this test.
        dialog.AddToMru(c.added);
        EXPECT_EQ(Stored(), c.after);
    }
}

TEST_F(PrivMsgTest, ShiftMruDownMovesARangeOnePlace) {
    Store({"a", "b", "c"});
    // Both calls give a range whose last slot lies before its first, which counts as empty and
    // changes nothing.
    dialog.ShiftMruDown(0, -1);
    dialog.ShiftMruDown(2, 1);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"0=a", "1=b", "2=c", "count=3"}));
    // Slots 1 and 2 move to 2 and 3. Slot 1 is left without an entry, ready for a new one, and the
    // count is not touched.
    dialog.ShiftMruDown(1, 2);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"0=a", "2=b", "3=c", "count=3"}));
}

// ---- the recipients ----

TEST_F(PrivMsgTest, RecipientsFromTheSelection) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> selected;
        std::string expected;
    };
    // Three names with two commas take 752 characters; a fourth with its comma would make 1003, so
    // the joining stops after the third.
    const std::string n250a(250, 'a'), n250b(250, 'b'), n250c(250, 'c'), n250d(250, 'd'), n250e(250, 'e');
    const std::vector<Case> cases = {
        {"three users", {"Me", "A", "B", "C"}, {1, 2, 3}, "A,B,C"},
        {"one user", {"Me", "A", "B"}, {2}, "B"},
        {"nobody: the most recent", {"Me", "A"}, {}, "recent"},
        {"five long names: three fit below 1000",
         {n250a, n250b, n250c, n250d, n250e},
         {0, 1, 2, 3, 4},
         n250a + "," + n250b + "," + n250c},
        {"an entry that is remembered already", {"Me", "older"}, {1}, "older"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store({"recent", "older"});
        Names(c.rows, c.selected);
        Open();
        EXPECT_EQ(ComboText(), c.expected);
        // the remembered ones are offered, and a joined selection once
        EXPECT_EQ(dialog.m_recipients.FindStringExact(-1, "recent"), 0);
        EXPECT_EQ(dialog.m_recipients.FindStringExact(-1, "older"), 1);
        // The two remembered entries are always there. A joined text such as "A,B,C" makes a third
        // row, but "recent" and "older" are already in the list and add none.
        EXPECT_EQ(dialog.m_recipients.GetCount(), c.expected == "recent" || c.expected == "older" ? 2 : 3);
        // the focus is on the message
        EXPECT_EQ(::GetFocus(), dialog.m_message.GetSafeHwnd());
        dialog.DestroyWindow();
    }
}

// ---- sending ----

TEST_F(PrivMsgTest, SendCutsItsTextsAndRemembersTheRecipients) {
    // With no row selected and nothing remembered, the recipients start out empty and the test
    // supplies its own.
    Names({"Me"}, {});
    Open();
    const std::string longRecipients(300, 'r');
    dialog.m_recipients.SetWindowText(longRecipients.c_str());
    dialog.m_message.SetWindowText(std::string(400, 'm').c_str());
    Press(dialog, IDOK);
    ASSERT_EQ(telling.tells.size(), 1u);
    EXPECT_EQ(telling.tells[0].first, std::string(255, 'r'));
    // The message has its own limit: 251 of the 400 characters go out, against 255 of the 300 for
    // the recipients.
    EXPECT_EQ(telling.tells[0].second, std::string(251, 'm'));
    // The cut text is remembered, the same 255 characters that were sent, not the 300 typed.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"0=" + std::string(255, 'r'), "count=1"}));
    // not always visible: the dialog closed itself
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_EQ(GetChatState()->m_privMsgDlgOpen, 0);
}

TEST_F(PrivMsgTest, NoRecipientIsRefusedWithItsBox) {
    Names({"Me"}, {});
    Open();
    dialog.m_message.SetWindowText("hello");
    std::string title, text;
    // The answer must be set up before Press, because the box runs its own modal loop and Press
    // does not return until it is closed.
    modal_test::AnswerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        text = box->text().toStdString();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->accept();
    });
    Press(dialog, IDOK);
    EXPECT_EQ(title, "No Recipient");
    EXPECT_EQ(text, "You must specify a recipient before sending the message");
    EXPECT_TRUE(telling.tells.empty());
    // The refusal leaves the dialog open with its message, so the user can add a recipient and
    // press again.
    ASSERT_NE(dialog.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dialog.m_message.GetWindowText(), "hello");
}

TEST_F(PrivMsgTest, AlwaysVisibleShowsItsWholeTextInsideTheDialog) {
    Open();
    QWidget* box = WidgetOf(dialog.m_alwaysVisible);
    EXPECT_GE(box->width(), box->sizeHint().width());
    // The geometry is relative to the parent and the dialog's rect starts at its own origin, so
    // the two right edges can be compared directly.
    EXPECT_LE(box->geometry().right(), WidgetOf(dialog)->rect().right());
}

TEST_F(PrivMsgTest, AlwaysVisibleKeepsTheDialogAndIsRemembered) {
    Names({"Me", "bob"}, {1});
    Open();
    Press(dialog, IDC_PRIVMSG_ALWAYS_VISIBLE);
    // The choice is stored at the click, not when the dialog closes.
    EXPECT_EQ(AfxGetApp()->GetProfileString(kSection, "Always visible", ""), "Yes");
    // Return in the message sends, without a line break
    dialog.m_message.SetFocus();
    QTest::keyClicks(WidgetOf(dialog.m_message), "hi");
    QTest::keyClick(WidgetOf(dialog.m_message), Qt::Key_Return);
    ASSERT_EQ(telling.tells.size(), 1u);
    EXPECT_EQ(telling.tells[0], (std::pair<std::string, std::string>{"bob", "hi"}));
    ASSERT_NE(dialog.GetSafeHwnd(), nullptr);
    // After sending, the kept dialog clears the message and takes the focus back to it, ready for
    // the next one.
    EXPECT_EQ(dialog.m_message.GetWindowText(), "");
    EXPECT_EQ(::GetFocus(), dialog.m_message.GetSafeHwnd());
    // an empty message goes as well
    Press(dialog, IDOK);
    ASSERT_EQ(telling.tells.size(), 2u);
    EXPECT_EQ(telling.tells[1].second, "");
    // the next opening finds the box ticked
    dialog.DestroyWindow();
    Open();
    // The tick comes from the profile: the window was destroyed in between and this is a new one.
    EXPECT_EQ(dialog.m_alwaysVisible.GetCheck(), BST_CHECKED);
    Press(dialog, IDC_PRIVMSG_ALWAYS_VISIBLE);
    EXPECT_EQ(AfxGetApp()->GetProfileString(kSection, "Always visible", ""), "No");
    // Cancel closes
    Press(dialog, IDCANCEL);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_EQ(GetChatState()->m_privMsgDlgOpen, 0);
}

}  // namespace
}  // namespace dialog_test
