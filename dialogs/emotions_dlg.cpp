/*
 * Lets the user put together a personal emotion list from the server's names. Names that arrive
 * before the window exists wait in m_globalNames; OnInitDialog moves them into the global list and
 * copies the chat window's emotions into the local one. The buttons change only these two list
 * boxes. Nothing is stored until OnOK, which saves the local rows first and then refills the chat
 * window's list from the same rows.
 */
#include "dialogs/emotions_dlg.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/app/bounded_copy.h"
#include "platform/wnd/data_exchange.h"
#include "res/room_dialog_templates.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"
#include "views/emotion_list_box.h"

CEmotionsDlg::CEmotionsDlg(CWnd* parent) : CDialog(IDD_EMOTIONS, parent) {}

CEmotionsDlg::~CEmotionsDlg() {
    FreeGlobalNames();
}

// Runs once the names are in the list box and again in the destructor; the reset count means the
// second run finds nothing to free.
void CEmotionsDlg::FreeGlobalNames() {
    for (int i = 0; i < m_globalCount; ++i) {
        std::free(m_globalNames[i]);
        m_globalNames[i] = nullptr;
    }
    m_globalCount = 0;
}

void CEmotionsDlg::AddGlobalEmotion(const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    char copy[EMOTION_NAME_SIZE];
    CopyBounded(copy, sizeof copy, name);
    // The cast matters for letters above 127: a negative char is not a valid argument to toupper.
    copy[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(copy[0])));
    // A second block while the dialog is up: its names join the list that is shown.
    if (m_globalList.IsWindow()) {
        m_globalList.AddString(copy);
        return;
    }
    // The limit covers only names waiting for the window; further ones are dropped.
    if (m_globalCount >= EMOTIONS_GLOBAL_MAX) return;
    char* kept = static_cast<char*>(std::malloc(std::strlen(copy) + 1));
    if (kept == nullptr) return;
    std::strcpy(kept, copy);
    m_globalNames[m_globalCount++] = kept;
}

BOOL CEmotionsDlg::DestroyWindow() {
    CChatDlg* chatDlg = GetChatState()->m_chatDlg;
    if (chatDlg != nullptr && chatDlg->m_inputLine.GetSafeHwnd() != nullptr) chatDlg->m_inputLine.SetFocus();
    return CDialog::DestroyWindow();
}

void CEmotionsDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_EMOTIONS_LOCAL, m_localList);
    DDX_Control(dx, IDC_EMOTIONS_GLOBAL, m_globalList);
}

BOOL CEmotionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < m_globalCount; ++i) m_globalList.AddString(m_globalNames[i]);
    // The list box holds its own copies by now, so the waiting ones can go.
    FreeGlobalNames();
    CEmotionListBox* emotions = GetChatState()->m_emotionList;
    if (emotions != nullptr && emotions->IsWindow()) {
        for (int row = 0; row < emotions->GetCount(); ++row) {
            char text[EMOTION_NAME_SIZE] = {};
            emotions->GetText(row, text, sizeof text);
            m_localList.AddString(text);
        }
    }
    return TRUE;
}

BOOL CEmotionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_EMOTIONS_ADD:
                OnAdd();
                return TRUE;
            case IDC_EMOTIONS_ADD_ALL:
                OnAddAll();
                return TRUE;
            case IDC_EMOTIONS_REMOVE:
                OnRemove();
                return TRUE;
            case IDC_EMOTIONS_REMOVE_ALL:
                OnRemoveAll();
                return TRUE;
            default:
                break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

namespace {

/// The selected rows, highest first.
std::vector<int> SelectedFromLast(const CListBox& list) {
    // The count is LB_ERR, a negative number, if the list allows just one selection, and is then
    // treated as no selection. Windows reports the rows in ascending order: 1, 3, 4 is returned as
    // 4, 3, 1.
    const int count = list.GetSelCount();
    std::vector<int> rows(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0) rows.resize(static_cast<std::size_t>(list.GetSelItems(count, rows.data())));
    std::vector<int> reversed(rows.rbegin(), rows.rend());
    return reversed;
}

}  // namespace

void CEmotionsDlg::OnAdd() {
    for (int row : SelectedFromLast(m_globalList)) {
        m_globalList.SetSel(row, FALSE);
        char text[EMOTION_NAME_SIZE] = {};
        m_globalList.GetText(row, text, sizeof text);
        // The search ignores case, so a local "wave" keeps the global "Wave" from being added.
        if (m_localList.FindStringExact(-1, text) == LB_ERR) m_localList.AddString(text);
    }
}

void CEmotionsDlg::OnAddAll() {
    // Row -1 means all rows in a multiple-selection list; OnAdd then copies them and clears each
    // selection as it goes.
    m_globalList.SetSel(-1, TRUE);
    OnAdd();
}

void CEmotionsDlg::OnRemove() {
    // Deleting from the bottom keeps the remaining numbers valid. With rows 1 and 3 selected,
    // deleting 1 first would turn row 3 into row 2, and the wrong text would go.
    for (int row : SelectedFromLast(m_localList)) m_localList.DeleteString(static_cast<UINT>(row));
}

void CEmotionsDlg::OnRemoveAll() {
    m_localList.ResetContent();
}

void CEmotionsDlg::OnOK() {
    // The local list, stored as the emotion list reads it back.
    std::vector<std::string> rows;
    for (int row = 0; row < m_localList.GetCount(); ++row) {
        std::string text;
        m_localList.GetText(row, text);
        rows.push_back(text);
    }
    CEmotionListBox::Store(rows);
    CEmotionListBox* emotions = GetChatState()->m_emotionList;
    if (emotions != nullptr && emotions->IsWindow()) {
        // The old rows must go first, or the stored names would be added to them and appear twice.
        emotions->ResetContent();
        for (const std::string& text : rows) emotions->AddString(text.c_str());
    }
    EndDialog(IDOK);
}
