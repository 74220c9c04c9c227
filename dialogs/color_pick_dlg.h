#pragma once
// CColorPickDlg: the small modal dialog of eight colour buttons with which the Display page
// picks an element's colour.

#include "platform/controls/button.h"
#include "platform/wnd/dialog.h"

class CColorPickDlg : public CDialog {
public:
    explicit CColorPickDlg(CWnd* parent = nullptr);
    ~CColorPickDlg() override;

    /// Each button shows its colour's icon.
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnWhite();
    void OnBlack();
    void OnBlue();
    void OnCyan();
    void OnGreen();
    void OnMagenta();
    void OnRed();
    void OnYellow();

    /// The chosen colour code after IDOK; 0 until a button sets it.
    int m_colorCode = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CButton m_yellowButton;
    CButton m_whiteButton;
    CButton m_redButton;
    CButton m_magentaButton;
    CButton m_greenButton;
    CButton m_cyanButton;
    CButton m_blueButton;
    CButton m_blackButton;

private:
    void Choose(int code);
};
