#pragma once
// CSendFileDlg: asks whom to send a dropped file to, from the rows of the chat window's user list.
// The caller fills m_caption before the run and reads m_selectedUser after IDOK.

#include <string>

#include "platform/controls/list_box.h"
#include "platform/wnd/dialog.h"

/// Size of the caption text (279 characters and the NUL).
inline constexpr int SEND_FILE_CAPTION_SIZE = 280;

class CSendFileDlg : public CDialog {
public:
    explicit CSendFileDlg(CWnd* parent = nullptr);
    ~CSendFileDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    /// Double-clicking a row picks it and ends the dialog.
    void OnDblClkUser();

    /// Shown above the list ("Send: <path> to").
    char m_caption[SEND_FILE_CAPTION_SIZE] = {};
    /// The chosen row's text; empty when none was chosen.
    std::string m_selectedUser;

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CListBox m_userListBox;

private:
    void CopyUserList();
};
