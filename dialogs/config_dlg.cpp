/*
 * Builds the four preferences pages on one shared chat state and owns them for the life of the
 * sheet: the constructor creates and adds them, the destructor deletes them.
 */
#include "dialogs/config_dlg.h"

#include "dialogs/avatar_tab.h"
#include "dialogs/disp_tab.h"
#include "dialogs/general_tab.h"
#include "dialogs/user_tab.h"

CConfigDlg::CConfigDlg(ChatState* chatState, const char* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage), m_pChatState(chatState) {
    AddPages();
}

CConfigDlg::~CConfigDlg() {
    delete m_pUserTab;
    delete m_pDispTab;
    delete m_pGeneralTab;
    delete m_pAvatarTab;
}

void CConfigDlg::AddPages() {
    m_pUserTab = new CUserTab(m_pChatState);
    m_pDispTab = new CDispTab(m_pChatState);
    m_pGeneralTab = new CGeneralTab(m_pChatState);
    m_pAvatarTab = new CAvatarTab(m_pChatState);
    // The order of these calls, not of the creation above, sets the tabs.
    AddPage(m_pGeneralTab);
    AddPage(m_pUserTab);
    AddPage(m_pDispTab);
    AddPage(m_pAvatarTab);
}
