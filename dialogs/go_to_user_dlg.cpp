#include "dialogs/go_to_user_dlg.h"

#include <cstdio>

#include "platform/app/bounded_copy.h"
#include "platform/wnd/data_exchange.h"
#include "protocol/chat_protocol.h"
#include "res/small_dialog_templates.h"
#include "shell/chat_state.h"

namespace {

/// The command line holds at most 255 characters, so the name at most 248: a longer one is cut
/// rather than the line's end.
constexpr int kLineSize = 256;
constexpr int kNameSize = 249;

}  // namespace

CGoToUserDlg::CGoToUserDlg(CWnd* parent) : CDialog(IDD_GO_TO_USER, parent) {}

CGoToUserDlg::~CGoToUserDlg() = default;

void CGoToUserDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GO_TO_USER_EDIT, m_userEdit);
}

BOOL CGoToUserDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    return TRUE;
}

// An empty name is sent as well.
void CGoToUserDlg::OnOK() {
    char name[kNameSize] = {};
    m_userEdit.GetWindowText(name, kNameSize);
    char line[kLineSize] = {};
    FormatBounded(line, sizeof line, "/goto %s\n", name);
    if (CChatProtocol* protocol = GetChatState()->m_protocol) protocol->SendInput(line);
    CDialog::OnOK();
}
