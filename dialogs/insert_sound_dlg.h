#pragma once
// CInsertSoundDlg: lists the sounds of the installation's sounds directory, plays one on request
// and inserts the sound tag of the chosen one into the input line.

#include "platform/controls/combo_box.h"
#include "platform/wnd/dialog.h"

class CInsertSoundDlg : public CDialog {
public:
    explicit CInsertSoundDlg(CWnd* parent = nullptr);
    ~CInsertSoundDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    /// Plays the chosen sound and waits until it has ended.
    void OnPlaySound();

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CComboBox m_soundCombo;

private:
    /// The chosen entry's text (empty without a selection), at most size - 1 characters.
    void GetChosenName(char* name, int size) const;
};
