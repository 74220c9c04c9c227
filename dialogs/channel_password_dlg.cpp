/*
 * Takes the key from its edit control and, on OK, copies it into the chat state before the base
 * class ends the dialog; any other way out leaves the earlier key as it was.
 */
#include "dialogs/channel_password_dlg.h"

#include "platform/wnd/data_exchange.h"
#include "res/irc_dialog_templates.h"
#include "shell/chat_state.h"

CChannelPasswordDlg::CChannelPasswordDlg(CWnd* parent) : CDialog(IDD_CHANNEL_PASSWORD, parent) {}

CChannelPasswordDlg::~CChannelPasswordDlg() = default;

void CChannelPasswordDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CHANNEL_PASSWORD_EDIT, m_passwordEdit);
}

BOOL CChannelPasswordDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_passwordEdit.SetFocus();
    // FALSE keeps the focus set above; TRUE would let Windows choose the first control.
    return FALSE;
}

void CChannelPasswordDlg::OnOK() {
    m_passwordEdit.GetWindowText(GetChatState()->m_password, CHAT_FIELD_SIZE);
    CDialog::OnOK();
}
