#pragma once
// CAskDlg: asks for a question and sends it to the room server as an "ask" line.

#include "platform/controls/edit.h"
#include "platform/wnd/dialog.h"

class CAskDlg : public CDialog {
public:
    explicit CAskDlg(CWnd* parent = nullptr);
    ~CAskDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CEdit m_questionEdit;
};
