/*
 * Shows a fixed chat sample and styles its phrases from the user's preferences. SetSampleText sets
 * the default format, loads the text and calls RefreshAll; each Refresh method then searches for
 * its own text, selects it and gives it the element's look. One Refresh method can be called alone
 * after a preference changes, as ApplyElementFormat reads the record afresh each time. Phrases are
 * found by their text, not by stored positions.
 */
#include "dialogs/preview_edit.h"

#include <string>

#include "dialogs/user_prefs.h"
#include "platform/app/bounded_copy.h"
#include "platform/app/string_table.h"
#include "res/resource_ids.h"
#include "shell/chat_state.h"

namespace {

constexpr char kTellLead[] = "Yes, I got it from ";
constexpr char kSayPhrase[] = "Do you have the latest zelto?";
constexpr char kShoutPhrase[] = "zelto is cool!";
constexpr char kEmotePhrase[] = "wonders where he is ..??";
constexpr char kLeavePhrase[] = "Leaves.";
constexpr char kEnterPhrase[] = "Enters.";
/// User names styled at their first two matches, and the one styled at its first only.
const char* const kTwiceNames[] = {"Wyst", "Vesk"};
constexpr char kOnceName[] = "Mirl";

// The phrases written out here repeat the constants above; if one is changed without the other,
// the search finds nothing and that phrase keeps the default format.
std::string SampleText() {
    return "Welcome! You have now entered Quarvel...\n"
           "Wyst says, Do you have the latest zelto?\n"
           "You tell Wyst, " +
           CPreviewEdit::TellPhrase() +
           "\n"
           "Vesk wonders where he is ..??\n"
           "Vesk Leaves.\n"
           "You shout, zelto is cool!\n"
           "Mirl Enters.";
}

}  // namespace

CPreviewEdit::CPreviewEdit(ChatState* chatState) : m_pChatState(chatState) {}

CPreviewEdit::~CPreviewEdit() = default;

std::string CPreviewEdit::TellPhrase() {
    return kTellLead + LoadStringText(IDS_HOME_HOST);
}

void CPreviewEdit::SetSampleText(const char* face, int height) {
    SetDefaultFormat(face, height);
    SetWindowText(SampleText().c_str());
    RefreshAll();
}

void CPreviewEdit::SetDefaultFormat(const char* face, int height) {
    CHARFORMAT format;
    // With CFM_BOLD and CFM_COLOR in the mask and no effects set, bold is switched off and the
    // black below is used rather than the automatic colour.
    format.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_BOLD;
    format.dwEffects = 0;
    format.yHeight = height;
    format.crTextColor = RGB(0, 0, 0);
    CopyBounded(format.szFaceName, sizeof format.szFaceName, face);
    SetDefaultCharFormat(format);
}

void CPreviewEdit::RefreshAll() {
    RefreshUserNames();
    RefreshTell();
    RefreshSay();
    RefreshShout();
    RefreshEmote();
    RefreshLeave();
    RefreshEnter();
}

void CPreviewEdit::ApplyElementFormat(DWORD elementId) {
    // Without a chat state or preferences record, or with an unknown element id, the selection
    // keeps the look it has.
    const UserPrefs* prefs = m_pChatState ? m_pChatState->m_userPrefs : nullptr;
    if (!prefs) return;
    const int index = ElementIndexOfId(elementId);
    if (index < 0) return;
    const DWORD style = prefs->m_elementStyle[index];
    CHARFORMAT format;
    GetSelectionCharFormat(format);
    // the face and size stay; no effects but the element's own (bold and underline are always
    // set, so that one taken away goes), and its colour rather than the automatic one
    format.dwEffects = 0;
    format.dwMask |= CFM_COLOR | CFM_BOLD | CFM_UNDERLINE;
    prefs->GetElementColor(elementId, &format.crTextColor);
    if (UserPrefs::IsBold(&style)) format.dwEffects |= CFE_BOLD;
    if (UserPrefs::IsUnderline(&style)) format.dwEffects |= CFE_UNDERLINE;
    SetSelectionCharFormat(format);
}

long CPreviewEdit::StylePhrase(DWORD elementId, const char* phrase, long from) {
    FINDTEXTEX find;
    // The range runs from the given position to the end of the text, which -1 stands for.
    find.chrg = {static_cast<LONG>(from), -1};
    find.lpstrText = phrase;
    const long found = FindText(0, &find);
    if (found < 0) return -1;
    SetSel(find.chrgText);
    ApplyElementFormat(elementId);
    return found;
}

void CPreviewEdit::RefreshPhrase(DWORD elementId, const char* phrase) {
    StylePhrase(elementId, phrase, 0);
    // An empty selection at the start leaves the styled phrase without a highlight.
    SetSel(0, 0);
}

void CPreviewEdit::RefreshUserNames() {
    for (const char* name : kTwiceNames) {
        const long first = StylePhrase(ELEMENT_USERNAME, name, 0);
        // Starting one past the first match finds the next one: the first Wyst begins at 41, so
        // this search begins at 42.
        if (first >= 0) StylePhrase(ELEMENT_USERNAME, name, first + 1);
    }
    StylePhrase(ELEMENT_USERNAME, kOnceName, 0);
    SetSel(0, 0);
}

void CPreviewEdit::RefreshTell() {
    RefreshPhrase(ELEMENT_TELL, TellPhrase().c_str());
}

void CPreviewEdit::RefreshSay() {
    RefreshPhrase(ELEMENT_SAY, kSayPhrase);
}

void CPreviewEdit::RefreshShout() {
    RefreshPhrase(ELEMENT_SHOUT, kShoutPhrase);
}

void CPreviewEdit::RefreshEmote() {
    RefreshPhrase(ELEMENT_EMOTE, kEmotePhrase);
}

void CPreviewEdit::RefreshLeave() {
    RefreshPhrase(ELEMENT_LEAVE, kLeavePhrase);
}

void CPreviewEdit::RefreshEnter() {
    RefreshPhrase(ELEMENT_ENTER, kEnterPhrase);
}
