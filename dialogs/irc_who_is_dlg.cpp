/*
 * Holds four texts given through SetInfo until the dialog window exists, then OnInitDialog writes
 * them into its static controls.
 */
#include "dialogs/irc_who_is_dlg.h"

#include "platform/wnd/data_exchange.h"
#include "res/irc_dialog_templates.h"

CIrcWhoIsDlg::CIrcWhoIsDlg(CWnd* parent) : CDialog(IDD_IRC_WHO_IS, parent) {}

CIrcWhoIsDlg::~CIrcWhoIsDlg() = default;

void CIrcWhoIsDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_WHO_IS_NICK, m_nicknameText);
    DDX_Control(dx, IDC_WHO_IS_USER, m_userNameText);
    DDX_Control(dx, IDC_WHO_IS_DESCRIPTION, m_descriptionText);
    DDX_Control(dx, IDC_WHO_IS_ADDRESS, m_addressText);
}

void CIrcWhoIsDlg::SetInfo(const char* nickname, const char* userName, const char* address,
                           const char* description) {
    // A null pointer becomes an empty text, since a std::string cannot be assigned from null. Only
    // the strings change here, so SetInfo has to be called before OnInitDialog runs for its texts
    // to appear.
    m_nickname = nickname ? nickname : "";
    m_userName = userName ? userName : "";
    m_address = address ? address : "";
    m_description = description ? description : "";
}

BOOL CIrcWhoIsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nicknameText.SetWindowText(m_nickname.c_str());
    m_userNameText.SetWindowText(m_userName.c_str());
    m_addressText.SetWindowText(m_address.c_str());
    m_descriptionText.SetWindowText(m_description.c_str());
    return TRUE;
}
