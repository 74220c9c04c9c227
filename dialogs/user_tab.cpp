/*
 * Moves the text preferences between the shared UserPrefs record and four edit controls.
 * Activating the page fills the edits from the record; leaving it writes back only the edits whose
 * modified flag is set, and marks each of them in m_changed for a later SendChanges. That flag
 * links the two directions, which is why ShowField restores it from m_changed on later visits.
 * Without a chat state or a record no text moves, and the base class is still called.
 */
#include "dialogs/user_tab.h"

#include <string>

#include "dialogs/user_prefs.h"
#include "platform/wnd/data_exchange.h"
#include "res/preferences_templates.h"
#include "shell/chat_state.h"

namespace {

/// The one-line fields are read into 255 characters with the terminator.
constexpr int kFieldReadSize = 255;
/// A line of a multi-line edit is stored with at most 255 characters.
constexpr int kLineMax = 255;

// No break follows the last line, so text that goes into the edit and back through CopyLines gains
// no empty line at the end: "a" and "b" give "a\r\nb".
std::string JoinLines(char** lines) {
    std::string text;
    for (char** line = lines; line && *line; ++line) {
        if (line != lines) text += "\r\n";
        text += *line;
    }
    return text;
}

}  // namespace

CUserTab::CUserTab() : CPropertyPage(IDD_USER_TAB) {}

CUserTab::CUserTab(ChatState* chatState) : CPropertyPage(IDD_USER_TAB), m_pChatState(chatState) {}

CUserTab::~CUserTab() = default;

void CUserTab::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_ADDRESS_EDIT, m_addressEdit);
    DDX_Control(dx, IDC_DESCRIPTION_EDIT, m_descriptionEdit);
    DDX_Control(dx, IDC_HOME_PAGE_EDIT, m_homePageEdit);
    DDX_Control(dx, IDC_EMAIL_EDIT, m_emailEdit);
}

// Setting the text clears the flag: a field changed on an earlier visit gets it back, so that it
// is copied back again when the page is left.
void CUserTab::ShowField(CEdit& edit, const char* text, DWORD changedBit) {
    // The record is not tested here; OnSetActive calls this only when there is one.
    const UserPrefs* prefs = m_pChatState->m_userPrefs;
    edit.SetWindowText(text);
    edit.SetModify(m_firstActivation ? FALSE : ((prefs->m_changed & changedBit) ? TRUE : FALSE));
}

BOOL CUserTab::OnSetActive() {
    if (const UserPrefs* prefs = m_pChatState ? m_pChatState->m_userPrefs : nullptr) {
        ShowField(m_emailEdit, prefs->m_email, PREF_CHANGED_EMAIL);
        ShowField(m_homePageEdit, prefs->m_homePage, PREF_CHANGED_HOMEPAGE);
        ShowField(m_addressEdit, JoinLines(prefs->m_addressLines).c_str(), PREF_CHANGED_ADDRESS);
        ShowField(m_descriptionEdit, JoinLines(prefs->m_descriptionLines).c_str(), PREF_CHANGED_DESCRIPTION);
    }
    // Cleared after the four fields, which still need the old value.
    m_firstActivation = 0;
    return CPropertyPage::OnSetActive();
}

void CUserTab::CopyLines(const CEdit& edit, UserPrefs* prefs, void (UserPrefs::*add)(const char* line)) {
    for (int i = 0; i < edit.GetLineCount(); ++i) {
        char line[kLineMax + 1] = {};
        const int copied = edit.GetLine(i, line, kLineMax);
        // The returned count places the terminator; one outside 0 to 255 turns the line into an
        // empty one.
        line[copied >= 0 && copied <= kLineMax ? copied : 0] = '\0';
        (prefs->*add)(line);
    }
}

BOOL CUserTab::OnKillActive() {
    if (UserPrefs* prefs = m_pChatState ? m_pChatState->m_userPrefs : nullptr) {
        if (m_emailEdit.GetModify()) {
            m_emailEdit.GetWindowText(prefs->m_email, kFieldReadSize);
            prefs->m_changed |= PREF_CHANGED_EMAIL;
        }
        if (m_homePageEdit.GetModify()) {
            m_homePageEdit.GetWindowText(prefs->m_homePage, kFieldReadSize);
            prefs->m_changed |= PREF_CHANGED_HOMEPAGE;
        }
        if (m_addressEdit.GetModify()) {
            // The old lines go first, because AddAddressLine appends and would leave them in front
            // of the new text.
            prefs->ClearAddressLines();
            prefs->m_changed |= PREF_CHANGED_ADDRESS;
            CopyLines(m_addressEdit, prefs, &UserPrefs::AddAddressLine);
        }
        if (m_descriptionEdit.GetModify()) {
            prefs->ClearDescriptionLines();
            prefs->m_changed |= PREF_CHANGED_DESCRIPTION;
            CopyLines(m_descriptionEdit, prefs, &UserPrefs::AddDescriptionLine);
        }
    }
    return CPropertyPage::OnKillActive();
}
