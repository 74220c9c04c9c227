#pragma once
// CInsertUrlDlg: asks for an address and a link text and inserts the anchor tag made of them into
// the input line. Both texts are offered again next time, for as long as the module is loaded.

#include "platform/controls/edit.h"
#include "platform/wnd/dialog.h"

class CInsertUrlDlg : public CDialog {
public:
    explicit CInsertUrlDlg(CWnd* parent = nullptr);
    ~CInsertUrlDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CEdit m_urlEdit;
    CEdit m_linkTextEdit;
};
