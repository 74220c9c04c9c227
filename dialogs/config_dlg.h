#pragma once
// CConfigDlg: the modal preferences sheet with its four pages, General, User, Display and
// Avatars, on the preferences record of the chat state.

#include "platform/wnd/property_sheet.h"

struct ChatState;
class CUserTab;
class CDispTab;
class CGeneralTab;
class CAvatarTab;

class CConfigDlg : public CPropertySheet {
public:
    CConfigDlg(ChatState* chatState, const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CConfigDlg() override;

    /// Creates the four pages and adds them in the tab order General, User, Display, Avatars.
    void AddPages();

    CUserTab* m_pUserTab = nullptr;
    CDispTab* m_pDispTab = nullptr;
    CGeneralTab* m_pGeneralTab = nullptr;
    CAvatarTab* m_pAvatarTab = nullptr;
    ChatState* m_pChatState;
};
