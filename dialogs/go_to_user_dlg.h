#pragma once
// CGoToUserDlg: asks for a user name and sends the "/goto" command line for it, as if typed.

#include "platform/controls/edit.h"
#include "platform/wnd/dialog.h"

class CGoToUserDlg : public CDialog {
public:
    explicit CGoToUserDlg(CWnd* parent = nullptr);
    ~CGoToUserDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CEdit m_userEdit;
};
