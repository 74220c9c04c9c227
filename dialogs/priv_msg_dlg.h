#pragma once
// The modeless "Send Private Message" dialog on template 130: one recipient, or several names
// joined by commas, and a message sent through the current protocol. The last 15 recipients are
// remembered in "Priv Msg MRU", the newest in front; a name selected in the user list is filled in
// as the recipient; "Always visible" keeps the dialog open once a message has gone.

#include "platform/controls/button.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/edit.h"
#include "platform/wnd/dialog.h"

/// The message edit: Return presses the dialog's Send button and never breaks the line.
class CEnterEdit : public CEdit {
public:
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
};

/// The remembered recipients: at most this many.
inline constexpr int PRIV_MSG_MRU_MAX = 15;
/// Recipients and a remembered entry hold at most 255 characters.
inline constexpr int PRIV_MSG_RECIPIENTS_SIZE = 256;
/// The message text holds at most 251 characters (the tell line is at most 511).
inline constexpr int PRIV_MSG_TEXT_SIZE = 252;
/// The joined names of a selection in the user list stop before this many characters.
inline constexpr int PRIV_MSG_JOINED_LIMIT = 1000;

class CPrivMsgDlg : public CDialog {
public:
    /// Constructed without a window; the callers create it with Create on template 130.
    CPrivMsgDlg();
    ~CPrivMsgDlg() override;

    /// Gives the keyboard focus back to the chat window's input line, then destroys the window.
    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

    /// Fills the combo box with the remembered recipients and the user list's selection, selects
    /// the recipient and puts the focus on the message.
    void FillRecipients();
    /// Puts a recipient text first among the remembered ones.
    void AddToMru(const char* name);
    /// Moves the remembered entries low..high one place down (entry j becomes entry j + 1).
    void ShiftMruDown(int low, int high);
    void OnAlwaysVisible();

    CButton m_alwaysVisible;
    CEnterEdit m_message;
    CComboBox m_recipients;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    /// Send.
    void OnOK() override;
    void OnCancel() override;
};
