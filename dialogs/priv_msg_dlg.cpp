/*
 * Sends private messages from a modeless dialog and keeps a most-recent-first list of recipients
 * in the settings. FillRecipients loads that list and adds the names selected in the user list;
 * OnOK sends, then AddToMru puts the recipient text in front. The list is read from the settings
 * each time rather than cached, so the numbered entries and MRUCount have to stay in step. Return
 * in the message edit reaches OnOK as a Send click. Closing clears m_privMsgDlgOpen in the chat
 * state before the window is destroyed.
 */
#include "dialogs/priv_msg_dlg.h"

#include <string>
#include <vector>

#include "platform/app/bounded_copy.h"
#include "platform/app/win_app.h"
#include "platform/wnd/data_exchange.h"
#include "platform/wnd/message_box.h"
#include "protocol/chat_protocol.h"
#include "res/priv_msg_dlg_template.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"
#include "views/user_list_box.h"

namespace {

constexpr char kMruSection[] = "Priv Msg MRU";
constexpr char kCountEntry[] = "MRUCount";
constexpr char kAlwaysVisibleEntry[] = "Always visible";
constexpr char kYes[] = "Yes";
constexpr char kNo[] = "No";
/// What a missing entry reads as while searching: no recipient equals it.
constexpr char kNotInList[] = "#$^^Not In List@@!~~";
constexpr char kStoredMark = '*';
constexpr char kReturn = '\r';
constexpr char kSeparator[] = ",";
/// The entry names "MRU000" to "MRU014".
constexpr int kEntryNameSize = 16;

constexpr char kNoRecipientText[] = "You must specify a recipient before sending the message";
constexpr char kNoRecipientTitle[] = "No Recipient";

std::string EntryName(int index) {
    char name[kEntryNameSize];
    FormatBounded(name, sizeof name, "MRU%03d", index);
    return name;
}

std::string ReadEntry(int index, const char* defaultValue) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(kMruSection, EntryName(index).c_str(), defaultValue)
               : std::string(defaultValue);
}

void WriteEntry(int index, const char* text) {
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kMruSection, EntryName(index).c_str(), text);
}

void DeleteEntry(int index) {
    // A null value makes WriteProfileString remove the entry instead of storing an empty one.
    WriteEntry(index, nullptr);
}

int ReadCount() {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(kMruSection, kCountEntry, 0) : 0;
}

void WriteCount(int count) {
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kMruSection, kCountEntry, count);
}

/// ASCII case-insensitive equality.
bool SameText(const std::string& a, const char* b) {
    return CUserListBox::CompareNames(a.c_str(), b) == 0;
}

}  // namespace

// ---- the message edit ----

void CEnterEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    if (ch != static_cast<UINT>(kReturn)) {
        CEdit::OnChar(ch, repeat, flags);
        return;
    }
    CWnd* parent = GetParent();
    if (parent == nullptr) return;
    // SendMessage returns only after the command is handled, and OnOK may by then have destroyed
    // this edit's window, so nothing follows it here.
    if (CWnd* send = parent->GetDlgItem(IDOK))
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                            reinterpret_cast<LPARAM>(send->GetSafeHwnd()));
}

// ---- the dialog ----

CPrivMsgDlg::CPrivMsgDlg() = default;

CPrivMsgDlg::~CPrivMsgDlg() = default;

BOOL CPrivMsgDlg::DestroyWindow() {
    CChatDlg* chatDlg = GetChatState()->m_chatDlg;
    // The focus moves while this window still exists; without a chat window or a live input line
    // it is left alone.
    if (chatDlg != nullptr && chatDlg->m_inputLine.GetSafeHwnd() != nullptr) chatDlg->m_inputLine.SetFocus();
    return CDialog::DestroyWindow();
}

void CPrivMsgDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PRIVMSG_ALWAYS_VISIBLE, m_alwaysVisible);
    DDX_Control(dx, IDC_PRIVMSG_TEXT, m_message);
    DDX_Control(dx, IDC_PRIVMSG_RECIPIENTS, m_recipients);
}

BOOL CPrivMsgDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillRecipients();
    CWinApp* app = AfxGetApp();
    const std::string always = app ? app->GetProfileString(kMruSection, kAlwaysVisibleEntry, kNo) : kNo;
    m_alwaysVisible.SetCheck(always == kYes ? BST_CHECKED : BST_UNCHECKED);
    // FillRecipients has put the focus on the message.
    return FALSE;
}

BOOL CPrivMsgDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_PRIVMSG_ALWAYS_VISIBLE && HIWORD(wParam) == BN_CLICKED) {
        OnAlwaysVisible();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CPrivMsgDlg::FillRecipients() {
    // A refresh of the open dialog lists each remembered recipient once, not again below the others.
    m_recipients.ResetContent();
    // 1., 2. The remembered recipients, most recent first.
    const int count = ReadCount();
    std::string recent;
    for (int i = 0; i < count; ++i) {
        const std::string text = ReadEntry(i, "");
        // Entries are kept without gaps, so the first empty one ends the list even if the count is
        // higher.
        if (text.empty()) break;
        if (i == 0) recent = text;
        m_recipients.AddString(text.c_str());
    }
    // The selection of the user list.
    CListBox* userList = GetChatState()->m_userList;
    const int selected = userList != nullptr && userList->IsWindow() ? userList->GetSelCount() : 0;
    std::string chosen;
    if (selected >= 1) {
        std::vector<int> rows(static_cast<std::size_t>(selected));
        rows.resize(static_cast<std::size_t>(userList->GetSelItems(selected, rows.data())));
        // Only a multiple selection is limited: four names of 255 characters would make 1020, so
        // the fourth is dropped and 765 stay.
        std::size_t total = 0;
        for (int row : rows) {
            char name[PRIV_MSG_RECIPIENTS_SIZE] = {};
            userList->GetText(row, name, sizeof name);
            const std::size_t length = std::string(name).size();
            // The names taken stay below the limit together; the separators are not counted.
            if (selected >= 2 && total + length >= static_cast<std::size_t>(PRIV_MSG_JOINED_LIMIT)) break;
            total += length;
            if (!chosen.empty()) chosen += kSeparator;
            chosen += name;
        }
    }
    if (!chosen.empty()) {
        // FindStringExact ignores letter case, so a remembered recipient is selected rather than
        // listed twice.
        int index = m_recipients.FindStringExact(-1, chosen.c_str());
        if (index == CB_ERR) index = m_recipients.AddString(chosen.c_str());
        m_recipients.SetCurSel(index);
    } else if (count != 0) {
        m_recipients.SelectString(-1, recent.c_str());
    }
    m_message.SetFocus();
}

void CPrivMsgDlg::OnOK() {
    char recipients[PRIV_MSG_RECIPIENTS_SIZE] = {};
    m_recipients.GetWindowText(recipients, sizeof recipients);
    if (recipients[0] == '\0') {
        ::MessageBox(nullptr, kNoRecipientText, kNoRecipientTitle, MB_OK | MB_ICONWARNING);
        return;
    }
    char text[PRIV_MSG_TEXT_SIZE] = {};
    m_message.GetWindowText(text, sizeof text);
    if (CChatProtocol* protocol = GetChatState()->m_protocol) protocol->SendPrivateMessage(recipients, text);
    // The whole text becomes one entry, so Wyst,Vesk is remembered as a pair, not as two names.
    AddToMru(recipients);
    m_message.SetSel(0, -1);
    m_message.Clear();
    m_message.SetFocus();
    // With the box checked the dialog stays open, its message emptied and focused for the next one
    // to the same recipient.
    if (m_alwaysVisible.GetCheck() == BST_CHECKED) return;
    GetChatState()->m_privMsgDlgOpen = 0;
    EndDialog(IDOK);
    DestroyWindow();
}

void CPrivMsgDlg::OnCancel() {
    // The base OnCancel is not called: ending a modeless dialog only hides it, so the window is
    // destroyed here.
    GetChatState()->m_privMsgDlgOpen = 0;
    DestroyWindow();
}

void CPrivMsgDlg::OnChar(UINT ch, UINT repeat, UINT flags) {
    if (ch != static_cast<UINT>(kReturn)) {
        CDialog::OnChar(ch, repeat, flags);
        return;
    }
    CWnd* send = GetDlgItem(IDOK);
    SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(send ? send->GetSafeHwnd() : nullptr));
}

void CPrivMsgDlg::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    CDialog::OnKeyDown(key, repeat, flags);
}

void CPrivMsgDlg::OnAlwaysVisible() {
    // Saved at the click, so the choice lasts even if the dialog is then cancelled.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kMruSection, kAlwaysVisibleEntry,
                                m_alwaysVisible.GetCheck() == BST_CHECKED ? kYes : kNo);
}

// ---- the remembered recipients ----

void CPrivMsgDlg::AddToMru(const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    const int count = ReadCount();
    if (count == 0) WriteCount(0);
    int found = -1;
    for (int i = 0; i < count; ++i) {
        std::string stored = ReadEntry(i, kNotInList);
        // A leading star in a stored entry is ignored in the comparison: *Wyst matches Wyst.
        if (!stored.empty() && stored[0] == kStoredMark) stored.erase(0, 1);
        if (SameText(stored, name)) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        // A full list loses its oldest entry: MRU014 goes, entries 0 to 13 move to 1 to 14, and
        // the count stays 15. In a list of three, 0 to 2 move to 1 to 3 and the count becomes 4.
        if (count >= PRIV_MSG_MRU_MAX) {
            DeleteEntry(PRIV_MSG_MRU_MAX - 1);
            ShiftMruDown(0, PRIV_MSG_MRU_MAX - 2);
        } else {
            ShiftMruDown(0, count - 1);
        }
        WriteEntry(0, name);
        if (count < PRIV_MSG_MRU_MAX) WriteCount(count + 1);
        return;
    }
    // A single entry that matches is already in front, and it keeps its stored spelling.
    if (count == 1) return;
    // For a match at 2, entry 2 is deleted, 1 moves to 2 and 0 to 1, then the name goes in at 0. A
    // match at 0 gives the range 0 to -1, which moves nothing.
    DeleteEntry(found);
    ShiftMruDown(0, found - 1);
    WriteEntry(0, name);
}

void CPrivMsgDlg::ShiftMruDown(int low, int high) {
    if (high < 0 || high < low) return;
    // Going down from the high end reads each entry before its place is overwritten; the upward
    // order would lose all but the first. Entry high + 1 is overwritten, so it has to be free
    // beforehand, and entry low is left deleted for the caller to fill.
    for (int j = high; j >= low; --j) {
        const std::string text = ReadEntry(j, "");
        DeleteEntry(j);
        WriteEntry(j + 1, text.c_str());
    }
}
