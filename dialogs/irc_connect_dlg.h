#pragma once
// CIrcConnectDlg: asks, before every IRC connection, for the nickname, user name and description,
// showing those of the last connection, and keeps what is accepted in the chat state and the
// "IRC" section of the settings.

#include "platform/controls/edit.h"
#include "platform/controls/static_ctrl.h"
#include "platform/wnd/dialog.h"

class CIrcConnectDlg : public CDialog {
public:
    explicit CIrcConnectDlg(CWnd* parent = nullptr);
    ~CIrcConnectDlg() override;

    BOOL OnInitDialog() override;
    /// Refuses an empty nickname; otherwise stores the three texts.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CStatic m_statusText;
    CEdit m_descriptionEdit;
    CEdit m_nicknameEdit;
    CEdit m_userNameEdit;
};
