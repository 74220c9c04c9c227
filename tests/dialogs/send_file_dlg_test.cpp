// Send File: the caller's caption above the rows of the chat window's user list; the chosen row
// comes back with IDOK.
#include "dialogs/send_file_dlg.h"

#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/dialog_members.h"
#include "tests/support/list_rows.h"

namespace dialog_test {
namespace {

class SendFileTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // the own name first, then the others as the room protocol keeps them
        for (const char* name : {"me", "alice", "Bob", "zed"}) userList.AddString(name);
    }

    static std::vector<std::string> Rows(CSendFileDlg& dialog) { return testsupport::ListRows(List(dialog)); }
    /// The list the dialog binds to its user list control.
    static CListBox& List(CSendFileDlg& dialog) { return SendFileMembers::UserList(dialog); }
};

using Names = std::vector<std::string>;

TEST_F(SendFileTest, ShowsTheCaptionAndEveryUserSorted) {
    CSendFileDlg dialog;
    std::snprintf(dialog.m_caption, sizeof dialog.m_caption, "Send: %s to", "/home/me/notes.txt");
    std::string caption;
    Names rows;
    Run(dialog, [&](CDialog& d) {
        caption = TextOf(d, IDC_SEND_FILE_CAPTION);
        rows = Rows(dialog);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(caption, "Send: /home/me/notes.txt to");
    EXPECT_EQ(rows, (Names{"alice", "Bob", "me", "zed"}));
}

TEST_F(SendFileTest, ResultAndChosenUser) {
    struct Row {
        const char* name;
        const char* choose;  // NULL: no row
        int button;          // IDOK, IDCANCEL, or 0 for a double click
        int wantResult;
        const char* wantUser;
    };
    const Row rows[] = {
        {"no row, OK", nullptr, IDOK, IDOK, ""},
        {"a row, OK", "Bob", IDOK, IDOK, "Bob"},
        {"double click", "zed", 0, IDOK, "zed"},
        {"cancel", "Bob", IDCANCEL, IDCANCEL, ""},
    };
    for (const Row& row : rows) {
        CSendFileDlg dialog;
        const int result = Run(dialog, [&](CDialog& d) {
            CListBox& list = List(dialog);
            if (row.choose) list.SetCurSel(list.FindStringExact(-1, row.choose));
            if (row.button) {
                Press(d, row.button);
                return;
            }
            // the list tells its dialog of the double click on the chosen row
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_FILE_USERS, LBN_DBLCLK),
                          reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
        });
        EXPECT_EQ(result, row.wantResult) << row.name;
        EXPECT_EQ(dialog.m_selectedUser, row.wantUser) << row.name;
    }
}

TEST_F(SendFileTest, LongNamesAreCutAndNoListGivesNoRows) {
    userList.ResetContent();
    userList.AddString(std::string(120, 'u').c_str());
    CSendFileDlg dialog;
    Names rows;
    Run(dialog, [&](CDialog& d) {
        rows = Rows(dialog);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(rows, (Names{std::string(99, 'u')}));

    GetChatState()->m_userList = nullptr;
    CSendFileDlg without;
    Run(without, [&](CDialog& d) {
        rows = Rows(without);
        Press(d, IDOK);
    });
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(without.m_selectedUser, "");
}

}  // namespace
}  // namespace dialog_test
