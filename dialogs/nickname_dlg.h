#pragma once
// CNicknameDlg: asks for a new nickname, starting from the stored one, and keeps it in the chat
// state and the "IRC" section of the settings; the caller asks the protocol to change to it.

#include "platform/controls/edit.h"
#include "platform/wnd/dialog.h"

class CNicknameDlg : public CDialog {
public:
    explicit CNicknameDlg(CWnd* parent = nullptr);
    ~CNicknameDlg() override;

    BOOL OnInitDialog() override;
    /// Refuses an empty nickname; otherwise stores it.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CEdit m_nicknameEdit;
};
