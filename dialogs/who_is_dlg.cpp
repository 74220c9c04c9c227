/*
 * Shows one who-is record and lets the user open its home page or start a mail. SetRecord has to
 * come before the dialog runs, as the record is read once, in OnInitDialog, after the base class
 * has bound the controls. Both link texts are copied there; the button handlers work from these
 * copies and then end the dialog with IDOK.
 */
#include "dialogs/who_is_dlg.h"

#include "platform/wnd/data_exchange.h"
#include "protocol/room_protocol.h"
#include "res/room_dialog_templates.h"
#include "shell/browser_services.h"

namespace {

constexpr char kDisplayWindow[] = "zeltodisplay";
constexpr char kMailScheme[] = "mailto:";
constexpr char kLineBreak[] = "\r\n";

}  // namespace

CWhoIsDlg::CWhoIsDlg(CWnd* parent) : CDialog(IDD_WHO_IS, parent) {}

CWhoIsDlg::~CWhoIsDlg() = default;

void CWhoIsDlg::SetRecord(const WhoisRecord* record) {
    m_record = record;
}

void CWhoIsDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_WHOIS_SEND_MAIL, m_sendMail);
    DDX_Control(dx, IDC_WHOIS_GO_TO_PAGE, m_goToPage);
    DDX_Control(dx, IDC_WHOIS_NAME, m_name);
    DDX_Control(dx, IDC_WHOIS_INVENTORY, m_inventory);
    DDX_Control(dx, IDC_WHOIS_HOME_PAGE, m_homePage);
    DDX_Control(dx, IDC_WHOIS_EMAIL, m_email);
    DDX_Control(dx, IDC_WHOIS_DESCRIPTION, m_description);
}

void CWhoIsDlg::FillLines(CEdit* edit, char** lines) {
    edit->SetWindowText("");
    for (char** line = lines; line != nullptr && *line != nullptr; ++line) {
        // ReplaceSel puts the text at the caret and leaves the caret behind it, so the pieces
        // follow one another; the clearing above gives them an empty start.
        edit->ReplaceSel(*line);
        edit->ReplaceSel(kLineBreak);
    }
}

BOOL CWhoIsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Shown when no record was set. It is a named local because the reference below may stay bound
    // to it until the function ends.
    const WhoisRecord empty;
    const WhoisRecord& record = m_record != nullptr ? *m_record : empty;
    m_homePageText = record.m_whoisHomePage;
    m_emailText = record.m_whoisEmail;
    m_name.SetWindowText(record.m_whoisName);
    m_homePage.SetWindowText(record.m_whoisHomePage);
    m_email.SetWindowText(record.m_whoisEmail);
    // 3., 4.
    FillLines(&m_description, record.m_whoisDescription);
    FillLines(&m_inventory, record.m_whoisInventory);
    // With an empty text the button is disabled, so a click cannot ask the browser for a link
    // without a target.
    m_goToPage.EnableWindow(m_homePageText.empty() ? FALSE : TRUE);
    m_sendMail.EnableWindow(m_emailText.empty() ? FALSE : TRUE);
    return TRUE;
}

BOOL CWhoIsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_WHOIS_GO_TO_PAGE:
                OnGoToPage();
                return TRUE;
            case IDC_WHOIS_SEND_MAIL:
                OnSendMail();
                return TRUE;
            default:
                break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CWhoIsDlg::OnGoToPage() {
    NPN_GetURL(m_homePageText.c_str(), kDisplayWindow);
    EndDialog(IDOK);
}

void CWhoIsDlg::OnSendMail() {
    // The whole address: a cut one would mail somebody else.
    const std::string link = kMailScheme + m_emailText;
    NPN_GetURL(link.c_str(), kDisplayWindow);
    EndDialog(IDOK);
}
