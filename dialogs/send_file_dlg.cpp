/*
 * Lets the user pick one name from a copy of the chat window's user list. The base initialisation
 * runs the data exchange that binds the list control, and the rows are copied into it only after
 * that. A double-click ends the dialog as OK does, and the exchange on the way out puts the
 * selected row's text into m_selectedUser.
 */
#include "dialogs/send_file_dlg.h"

#include "platform/wnd/data_exchange.h"
#include "res/small_dialog_templates.h"
#include "shell/chat_state.h"
#include "views/user_list_box.h"

namespace {

/// A user name copied into the list holds at most 99 characters.
constexpr int kUserNameSize = 100;

}  // namespace

CSendFileDlg::CSendFileDlg(CWnd* parent) : CDialog(IDD_SEND_FILE, parent) {}

CSendFileDlg::~CSendFileDlg() = default;

void CSendFileDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SEND_FILE_USERS, m_userListBox);
    DDX_LBString(dx, IDC_SEND_FILE_USERS, m_selectedUser);
}

BOOL CSendFileDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_SEND_FILE_USERS && HIWORD(wParam) == LBN_DBLCLK) {
        OnDblClkUser();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSendFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_SEND_FILE_CAPTION, m_caption);
    CopyUserList();
    return TRUE;
}

void CSendFileDlg::OnDblClkUser() {
    OnOK();
}

// Every row, the own name in the first one included; the dialog's list sorts them.
void CSendFileDlg::CopyUserList() {
    CListBox* userList = GetChatState()->m_userList;
    // Without a user list window the dialog still opens, with no rows.
    if (userList == nullptr || !userList->IsWindow()) return;
    const int count = userList->GetCount();
    for (int row = 0; row < count; ++row) {
        char name[kUserNameSize] = {};
        userList->GetText(row, name, kUserNameSize);
        m_userListBox.AddString(name);
    }
}
