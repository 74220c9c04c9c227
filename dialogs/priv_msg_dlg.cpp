/*
 * Sends OK and Cancel through one routine, which destroys the window, handing the focus to the
 * chat input line on the way, and then clears the open flag.
 */
#include "dialogs/priv_msg_dlg.h"

#include "shell/chat_dlg.h"
#include "shell/chat_state.h"

CPrivMsgDlg::CPrivMsgDlg() = default;

CPrivMsgDlg::~CPrivMsgDlg() = default;

BOOL CPrivMsgDlg::DestroyWindow() {
    CChatDlg* chatDlg = GetChatState()->m_chatDlg;
    if (chatDlg != nullptr && chatDlg->m_inputLine.GetSafeHwnd() != nullptr) chatDlg->m_inputLine.SetFocus();
    return CDialog::DestroyWindow();
}

void CPrivMsgDlg::OnOK() {
    Close();
}

void CPrivMsgDlg::OnCancel() {
    Close();
}

void CPrivMsgDlg::Close() {
    DestroyWindow();
    GetChatState()->m_privMsgDlgOpen = 0;
}
