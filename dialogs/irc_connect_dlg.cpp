/*
 * Collects the three names for an IRC connection and publishes them in two places. OnInitDialog
 * fills the edits from the settings, or from the defaults where an entry is missing. OnOK reads
 * them back, checks the nickname, then writes the shared chat state and the settings.
 */
#include "dialogs/irc_connect_dlg.h"

#include <string>

#include "dialogs/irc_settings.h"
#include "platform/app/bounded_copy.h"
#include "platform/app/string_table.h"
#include "platform/app/win_app.h"
#include "platform/wnd/data_exchange.h"
#include "res/irc_dialog_templates.h"
#include "res/resource_ids.h"
#include "shell/chat_state.h"

CIrcConnectDlg::CIrcConnectDlg(CWnd* parent) : CDialog(IDD_IRC_CONNECT, parent) {}

CIrcConnectDlg::~CIrcConnectDlg() = default;

void CIrcConnectDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_IRC_STATUS, m_statusText);
    DDX_Control(dx, IDC_IRC_DESCRIPTION_EDIT, m_descriptionEdit);
    DDX_Control(dx, IDC_IRC_NICK_EDIT, m_nicknameEdit);
    DDX_Control(dx, IDC_IRC_USER_EDIT, m_userNameEdit);
}

BOOL CIrcConnectDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the control members to their windows, so
    // it has to precede every use of them.
    CDialog::OnInitDialog();
    m_statusText.SetWindowText(LoadStringText(IDS_FULL_NAME).c_str());
    // the chat state keeps 99 characters of each: more cannot be typed
    m_userNameEdit.LimitText(IRC_SETTING_LIMIT);
    m_descriptionEdit.LimitText(IRC_SETTING_LIMIT);
    m_nicknameEdit.LimitText(IRC_SETTING_LIMIT);
    CWinApp* app = AfxGetApp();
    m_userNameEdit.SetWindowText(
        app->GetProfileString(kIrcSection, kIrcUserIdEntry, kIrcUserIdDefault).c_str());
    m_descriptionEdit.SetWindowText(
        app->GetProfileString(kIrcSection, kIrcDescriptionEntry, kIrcDescriptionDefault).c_str());
    m_nicknameEdit.SetWindowText(app->GetProfileString(kIrcSection, kIrcNickEntry, kIrcNickDefault).c_str());
    return TRUE;
}

void CIrcConnectDlg::OnOK() {
    char userName[IRC_NAME_TEXT_SIZE] = {};
    char nickname[IRC_NAME_TEXT_SIZE] = {};
    char description[IRC_NAME_TEXT_SIZE] = {};
    // An edit's limit restrains typing, not SetWindowText, so a longer stored text can be shown;
    // these reads cut it to 99 characters and the NUL.
    m_userNameEdit.GetWindowText(userName, IRC_NAME_TEXT_SIZE);
    m_nicknameEdit.GetWindowText(nickname, IRC_NAME_TEXT_SIZE);
    m_descriptionEdit.GetWindowText(description, IRC_NAME_TEXT_SIZE);
    // Checked before anything is written: a refusal leaves the chat state and settings as they
    // were and the dialog open. The other two texts may be empty.
    if (nickname[0] == '\0') {
        ShowNicknameRequired();
        return;
    }
    ChatState* state = GetChatState();
    CopyBounded(state->m_userId, CHAT_FIELD_SIZE, userName);
    CopyBounded(state->m_nickname, CHAT_FIELD_SIZE, nickname);
    CopyBounded(state->m_realName, CHAT_FIELD_SIZE, description);
    CWinApp* app = AfxGetApp();
    app->WriteProfileString(kIrcSection, kIrcUserIdEntry, userName);
    app->WriteProfileString(kIrcSection, kIrcNickEntry, nickname);
    app->WriteProfileString(kIrcSection, kIrcDescriptionEntry, description);
    CDialog::OnOK();
}
