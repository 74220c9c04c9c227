#pragma once
// CBuddyDlg: the "Add Buddy" dialog (template 198). It lists the buddies the server knows of; the
// user may add names and take names away, and OK reports to the server, a line per name, what was
// added and what was taken away.

#include <string>
#include <vector>

#include "platform/controls/edit.h"
#include "platform/controls/list_box.h"
#include "platform/wnd/dialog.h"

/// Item marks of the buddy list's rows.
enum : UINT_PTR { BUDDY_KNOWN = 0, BUDDY_ADDED = 1 };

class CBuddyDlg : public CDialog {
public:
    explicit CBuddyDlg(CWnd* parent = nullptr);
    ~CBuddyDlg() override;

    /// One buddy of the server's list. While the dialog is shown it goes straight into the list.
    void AddInitialBuddy(const char* name);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnAdd();
    void OnRemove();
    void OnRemoveAll();

    /// Known buddies the user removed, in the order of removal.
    std::vector<std::string> m_removed;
    /// Names from the server waiting to be shown.
    std::vector<std::string> m_received;
    CListBox m_list;
    CEdit m_name;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    /// Sends the added names, then the removed ones, and ends the dialog.
    void OnOK() override;

private:
    void AddRow(const char* name, UINT_PTR mark);
};
