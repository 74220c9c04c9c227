#pragma once
// The modeless "Send Private Message" dialog on template 130. For now it only opens and closes;
// the recipients, the remembered names and sending come with the full dialog.

#include "platform/wnd/dialog.h"

class CPrivMsgDlg : public CDialog {
public:
    /// Constructed without a window; the callers create it with Create on template 130.
    CPrivMsgDlg();
    ~CPrivMsgDlg() override;

    /// Gives the keyboard focus back to the chat window's input line, then destroys the window.
    BOOL DestroyWindow() override;

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    /// Ends the modeless dialog: its window goes, and the chat state records that.
    void Close();
};
