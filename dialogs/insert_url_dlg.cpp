/*
 * Builds an HTML anchor from two edit controls and puts it into the chat input line. Two
 * module-wide strings carry the last accepted texts from one dialog object to the next.
 * OnInitDialog shows them and OnOK replaces them, so cancelling leaves them unchanged.
 */
#include "dialogs/insert_url_dlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/app/bounded_copy.h"
#include "platform/wnd/data_exchange.h"
#include "res/small_dialog_templates.h"
#include "shell/chat_state.h"
#include "views/chat_input.h"

namespace {

/// The URL, the link text and the anchor each hold at most 511 characters.
constexpr int kTextSize = 512;
constexpr char kDefaultLinkText[] = "link";
constexpr char kSchemeMark[] = "://";

std::string g_rememberedUrl;
std::string g_rememberedLinkText = kDefaultLinkText;

}  // namespace

CInsertUrlDlg::CInsertUrlDlg(CWnd* parent) : CDialog(IDD_INSERT_URL, parent) {}

CInsertUrlDlg::~CInsertUrlDlg() = default;

void CInsertUrlDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_URL_EDIT, m_urlEdit);
    DDX_Control(dx, IDC_LINK_TEXT_EDIT, m_linkTextEdit);
}

BOOL CInsertUrlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_urlEdit.SetWindowText(g_rememberedUrl.c_str());
    m_linkTextEdit.SetWindowText(g_rememberedLinkText.c_str());
    m_urlEdit.SetSel(0, -1);
    m_urlEdit.SendMessage(EM_SCROLLCARET);
    m_urlEdit.SetFocus();
    // FALSE tells the dialog manager to leave the focus on the address edit.
    return FALSE;
}

// Neither text is quoted or escaped: the tag is the user's own markup.
void CInsertUrlDlg::OnOK() {
    char url[kTextSize] = {};
    char text[kTextSize] = {};
    m_urlEdit.GetWindowText(url, kTextSize);
    m_linkTextEdit.GetWindowText(text, kTextSize);
    // The mark counts wherever it stands in the address; without it the http scheme is put in
    // front, so host/page becomes an http link.
    const bool hasScheme = std::strstr(url, kSchemeMark) != nullptr;
    if (text[0] == '\0') CopyBounded(text, sizeof text, kDefaultLinkText);

    char anchor[kTextSize] = {};
    if (hasScheme)
        FormatBounded(anchor, sizeof anchor, "<a href=%s>%s</a>", url, text);
    else
        FormatBounded(anchor, sizeof anchor, "<a href=http://%s>%s</a>", url, text);

    // The address is remembered as typed, without the added scheme, while an empty link text is
    // remembered as "link".
    g_rememberedUrl = url;
    g_rememberedLinkText = text;
    if (CChatInput* input = GetChatState()->m_input) input->ReplaceSel(anchor, FALSE);
    CDialog::OnOK();
}
