/*
 * Shows four general settings from the chat state's preferences record and writes each one back as
 * soon as its control changes. OnSetActive carries the record into the controls; OnCommand sends
 * each notification to a handler that reads its control, updates the field and sets that field's
 * bit in m_changed. The follow and go-to boxes share a pair of helpers that translate between
 * entry text and number.
 */
#include "dialogs/general_tab.h"

#include <strings.h>

#include "dialogs/user_prefs.h"
#include "platform/wnd/data_exchange.h"
#include "res/preferences_templates.h"
#include "shell/chat_state.h"

namespace {

/// The combo boxes' texts are read into 100 characters.
constexpr int kComboTextSize = 100;

/// The entries of the follow and go-to boxes by value: ask, yes, no.
const char* const kAllowEntries[] = {"Ask Me", "Yes", "No"};
// Must match the entries above, as it guards the index in SelectAllowEntry.
constexpr int kAllowEntryCount = 3;

void SelectAllowEntry(CComboBox& combo, int value) {
    // A value outside 0 to 2 leaves the box as it is. The search starts at the top (-1) and
    // matches by prefix.
    if (value >= 0 && value < kAllowEntryCount) combo.SelectString(-1, kAllowEntries[value]);
}

/// "ask me" 0, "yes" 1, "no" 2; another text leaves the value.
void ReadAllowEntry(const CComboBox& combo, int* value) {
    // The number comes from the text, not from the row, so the box may list its entries in any
    // order: "No" gives 2 wherever it stands.
    char text[kComboTextSize] = {};
    combo.GetWindowText(text, sizeof text);
    if (strcasecmp(text, "ask me") == 0)
        *value = 0;
    else if (strcasecmp(text, "yes") == 0)
        *value = 1;
    else if (strcasecmp(text, "no") == 0)
        *value = 2;
}

}  // namespace

CGeneralTab::CGeneralTab() : CPropertyPage(IDD_GENERAL_TAB) {}

CGeneralTab::CGeneralTab(ChatState* chatState) : CPropertyPage(IDD_GENERAL_TAB), m_pChatState(chatState) {}

CGeneralTab::~CGeneralTab() = default;

void CGeneralTab::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_ECHO_CHECK, m_echoCheck);
    DDX_Control(dx, IDC_MODE_COMBO, m_modeCombo);
    DDX_Control(dx, IDC_GOTO_COMBO, m_gotoCombo);
    DDX_Control(dx, IDC_FOLLOW_COMBO, m_followCombo);
}

BOOL CGeneralTab::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == CBN_SELCHANGE && id == IDC_FOLLOW_COMBO) {
        OnSelChangeFollow();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_GOTO_COMBO) {
        OnSelChangeGoto();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_MODE_COMBO) {
        OnSelChangeMode();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_ECHO_CHECK) {
        OnEcho();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CGeneralTab::OnSetActive() {
    // Without a chat state or a record the controls keep what they show.
    if (const UserPrefs* prefs = m_pChatState ? m_pChatState->m_userPrefs : nullptr) {
        // Setting a combo box or check box from code sends no CBN_SELCHANGE or BN_CLICKED, so
        // filling the page marks nothing as changed.
        SelectAllowEntry(m_followCombo, prefs->m_allowFollow);
        SelectAllowEntry(m_gotoCombo, prefs->m_allowGoto);
        m_modeCombo.SelectString(-1, prefs->m_briefMode ? "Brief" : "Verbose");
        m_echoCheck.SetCheck(prefs->m_echoSayAndTell ? BST_CHECKED : BST_UNCHECKED);
    }
    return CPropertyPage::OnSetActive();
}

void CGeneralTab::OnSelChangeFollow() {
    UserPrefs* prefs = m_pChatState->m_userPrefs;
    if (!prefs) return;
    ReadAllowEntry(m_followCombo, &prefs->m_allowFollow);
    // The bit records that the user touched the setting, even if its value ends up the same.
    prefs->m_changed |= PREF_CHANGED_ALLOWFOLLOW;
}

void CGeneralTab::OnSelChangeGoto() {
    UserPrefs* prefs = m_pChatState->m_userPrefs;
    if (!prefs) return;
    ReadAllowEntry(m_gotoCombo, &prefs->m_allowGoto);
    prefs->m_changed |= PREF_CHANGED_ALLOWGOTO;
}

void CGeneralTab::OnSelChangeMode() {
    UserPrefs* prefs = m_pChatState->m_userPrefs;
    if (!prefs) return;
    char text[kComboTextSize] = {};
    m_modeCombo.GetWindowText(text, sizeof text);
    // Any text but "brief", in whatever case, counts as verbose.
    prefs->m_briefMode = strcasecmp(text, "brief") == 0 ? 1 : 0;
    prefs->m_changed |= PREF_CHANGED_BRIEFMODE;
}

void CGeneralTab::OnEcho() {
    UserPrefs* prefs = m_pChatState->m_userPrefs;
    if (!prefs) return;
    // The check state is stored as plain 1 or 0, the form OnSetActive tests when the page is shown
    // again.
    prefs->m_echoSayAndTell = m_echoCheck.GetCheck() == BST_CHECKED ? 1 : 0;
    prefs->m_changed |= PREF_CHANGED_ECHO;
}
