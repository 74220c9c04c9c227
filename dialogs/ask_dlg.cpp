#include "dialogs/ask_dlg.h"

#include <cstdio>

#include "platform/app/bounded_copy.h"
#include "platform/wnd/data_exchange.h"
#include "protocol/room_protocol.h"
#include "res/small_dialog_templates.h"
#include "shell/chat_state.h"

namespace {

/// What the user may type.
constexpr int kQuestionLimit = 500;
/// The question sent: at most 495 characters, so that the line holds at most 500.
constexpr int kQuestionSize = 496;
constexpr int kLineSize = 501;

}  // namespace

CAskDlg::CAskDlg(CWnd* parent) : CDialog(IDD_ASK, parent) {}

CAskDlg::~CAskDlg() = default;

void CAskDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_QUESTION_EDIT, m_questionEdit);
}

BOOL CAskDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_questionEdit.LimitText(kQuestionLimit);
    m_questionEdit.SetFocus();
    return FALSE;
}

// The question goes to the room server whichever protocol is current; an empty one is sent too.
void CAskDlg::OnOK() {
    char question[kQuestionSize] = {};
    m_questionEdit.GetWindowText(question, kQuestionSize);
    char line[kLineSize] = {};
    FormatBounded(line, sizeof line, "ask %s\n", question);
    if (CChatProtocol* room = GetChatState()->m_roomProtocol) room->SendRaw(line);
    CDialog::OnOK();
}
