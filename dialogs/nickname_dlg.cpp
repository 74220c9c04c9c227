/*
 * Edits the stored IRC nickname and defines the refusal box that the connect dialog shows too.
 * OnInitDialog offers the name from the settings. OnOK either refuses an empty one and stays open,
 * or updates the chat state and the settings before closing.
 */
#include "dialogs/nickname_dlg.h"

#include "dialogs/irc_settings.h"
#include "platform/app/bounded_copy.h"
#include "platform/app/win_app.h"
#include "platform/wnd/data_exchange.h"
#include "platform/wnd/message_box.h"
#include "res/irc_dialog_templates.h"
#include "shell/chat_state.h"

void ShowNicknameRequired() {
    ::MessageBox(nullptr, "You must specify a nickname to continue", "Nickname Required",
                 MB_OK | MB_ICONWARNING);
}

CNicknameDlg::CNicknameDlg(CWnd* parent) : CDialog(IDD_NICKNAME, parent) {}

CNicknameDlg::~CNicknameDlg() = default;

void CNicknameDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NEW_NICK_EDIT, m_nicknameEdit);
}

BOOL CNicknameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nicknameEdit.LimitText(IRC_SETTING_LIMIT);
    m_nicknameEdit.SetWindowText(
        AfxGetApp()->GetProfileString(kIrcSection, kIrcNickEntry, kIrcNickDefault).c_str());
    m_nicknameEdit.SetFocus();
    // With the whole name selected, the first key typed replaces it; FALSE below keeps the focus
    // set here.
    m_nicknameEdit.SetSel(0, -1);
    return FALSE;
}

void CNicknameDlg::OnOK() {
    char nickname[IRC_NAME_TEXT_SIZE] = {};
    m_nicknameEdit.GetWindowText(nickname, IRC_NAME_TEXT_SIZE);
    // The test precedes both writes, so a refused name changes nothing.
    if (nickname[0] == '\0') {
        ShowNicknameRequired();
        return;
    }
    CopyBounded(GetChatState()->m_nickname, CHAT_FIELD_SIZE, nickname);
    AfxGetApp()->WriteProfileString(kIrcSection, kIrcNickEntry, nickname);
    CDialog::OnOK();
}
