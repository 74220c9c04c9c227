#pragma once
// CAboutDlg: the module's name and the client version.

#include "platform/wnd/dialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);
    ~CAboutDlg() override;

    BOOL OnInitDialog() override;
};
