#pragma once
// CChannelPasswordDlg: asks for the key of the channel to join. The key goes to the chat state
// only: it is never stored in the settings.

#include "platform/controls/edit.h"
#include "platform/wnd/dialog.h"

class CChannelPasswordDlg : public CDialog {
public:
    explicit CChannelPasswordDlg(CWnd* parent = nullptr);
    ~CChannelPasswordDlg() override;

    BOOL OnInitDialog() override;
    /// Keeps at most 99 characters of the key (an empty one too).
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CEdit m_passwordEdit;
};
