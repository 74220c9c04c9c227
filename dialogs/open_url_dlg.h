#pragma once
// COpenUrlDlg: asks for an address and opens it in the browser window "zeltodisplay". The address
// last opened is offered again, for as long as the module is loaded.

#include "platform/controls/edit.h"
#include "platform/wnd/dialog.h"

class COpenUrlDlg : public CDialog {
public:
    explicit COpenUrlDlg(CWnd* parent = nullptr);
    ~COpenUrlDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CEdit m_urlEdit;
};
