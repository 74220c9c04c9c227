#pragma once
// CIrcWhoIsDlg: shows the IRC server's who-is answer about a user: nickname, user name, address
// and description.

#include <string>

#include "platform/controls/static_ctrl.h"
#include "platform/wnd/dialog.h"

class CIrcWhoIsDlg : public CDialog {
public:
    explicit CIrcWhoIsDlg(CWnd* parent = nullptr);
    ~CIrcWhoIsDlg() override;

    BOOL OnInitDialog() override;
    /// Copies the four texts to show.
    virtual void SetInfo(const char* nickname, const char* userName, const char* address,
                         const char* description);

protected:
    void DoDataExchange(CDataExchange* dx) override;

    std::string m_nickname;
    std::string m_userName;
    std::string m_address;
    std::string m_description;
    CStatic m_nicknameText;
    CStatic m_userNameText;
    CStatic m_descriptionText;
    CStatic m_addressText;
};
