/*
 * Edits the buddy list locally and sends the changes to the current protocol only when OnOK runs.
 * Each row carries a mark telling whether the name was received or added here, and names of
 * removed received rows collect in m_removed. OnOK turns the added rows and that collection into
 * command lines.
 */
#include "dialogs/buddy_dlg.h"

#include <algorithm>

#include "platform/wnd/data_exchange.h"
#include "protocol/chat_protocol.h"
#include "res/room_dialog_templates.h"
#include "shell/chat_state.h"

namespace {

constexpr char kAddPrefix[] = "buddy add ";
constexpr char kRemovePrefix[] = "buddy remove ";
constexpr char kLineEnd[] = "\n";

// A name "erin" with the add prefix goes out as "buddy add erin" and a line break; without a
// protocol the line is dropped.
void Send(const char* prefix, const std::string& name) {
    CChatProtocol* protocol = GetChatState()->m_protocol;
    if (protocol == nullptr) return;
    const std::string line = prefix + name + kLineEnd;
    protocol->SendRaw(line.c_str());
}

}  // namespace

CBuddyDlg::CBuddyDlg(CWnd* parent) : CDialog(IDD_BUDDY, parent) {}

CBuddyDlg::~CBuddyDlg() {
    m_removed.clear();
    m_received.clear();
}

void CBuddyDlg::AddInitialBuddy(const char* name) {
    if (name == nullptr) return;
    // A second block while the dialog is up: its names join the list that is shown.
    if (m_list.IsWindow()) {
        AddRow(name, BUDDY_KNOWN);
        return;
    }
    // The list control does not exist yet, so the name waits for OnInitDialog.
    m_received.emplace_back(name);
}

void CBuddyDlg::AddRow(const char* name, UINT_PTR mark) {
    const int row = m_list.AddString(name);
    // The mark goes to the row AddString reports, since a sorted list may not put the name last; a
    // negative row means the insertion failed.
    if (row >= 0) m_list.SetItemData(row, mark);
}

void CBuddyDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BUDDY_LIST, m_list);
    DDX_Control(dx, IDC_BUDDY_NAME, m_name);
}

BOOL CBuddyDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const std::string& name : m_received) AddRow(name.c_str(), BUDDY_KNOWN);
    m_received.clear();
    return TRUE;
}

BOOL CBuddyDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_BUDDY_ADD:
                OnAdd();
                return TRUE;
            case IDC_BUDDY_REMOVE:
                OnRemove();
                return TRUE;
            case IDC_BUDDY_REMOVE_ALL:
                OnRemoveAll();
                return TRUE;
            default:
                break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CBuddyDlg::OnAdd() {
    // Whatever the edit holds, an empty text too; the edit keeps it.
    const std::string text = m_name.GetWindowText();
    // Taken back: no longer removed (compared exactly).
    const auto removed = std::find(m_removed.begin(), m_removed.end(), text);
    if (removed != m_removed.end()) m_removed.erase(removed);
    AddRow(text.c_str(), BUDDY_ADDED);
}

void CBuddyDlg::OnRemove() {
    const int row = m_list.GetCurSel();
    if (row < 0) return;
    // The text is saved before the row is deleted. A row added here is unknown to the server, so
    // it simply disappears.
    if (m_list.GetItemData(row) == BUDDY_KNOWN) {
        std::string text;
        m_list.GetText(row, text);
        m_removed.push_back(text);
    }
    m_list.DeleteString(static_cast<UINT>(row));
}

void CBuddyDlg::OnRemoveAll() {
    const int count = m_list.GetCount();
    for (int i = 0; i < count; ++i) {
        // Rows move up after each deletion, so the next one is always row 0; the count is taken
        // beforehand because it shrinks meanwhile.
        m_list.SetCurSel(0);
        OnRemove();
    }
}

void CBuddyDlg::OnOK() {
    for (int row = 0; row < m_list.GetCount(); ++row) {
        if (m_list.GetItemData(row) != BUDDY_ADDED) continue;
        std::string text;
        m_list.GetText(row, text);
        Send(kAddPrefix, text);
    }
    for (const std::string& name : m_removed) Send(kRemovePrefix, name);
    m_removed.clear();
    EndDialog(IDOK);
}
