/*
 * Lets the user restyle display elements by writing straight into the style words of the chat
 * state's preferences record. The selected list name is kept in m_elementName; CurrentStyle looks
 * it up in kElementRows and yields both the style word and the table row. The handlers for bold,
 * underline and colour then mark the element as changed, alter the word and have the preview
 * redraw that element. The preview lives only while the page is active, whereas the list's
 * contents and the record outlast a change of page.
 */
#include "dialogs/disp_tab.h"

#include <strings.h>

#include <cstdlib>

#include "dialogs/color_pick_dlg.h"
#include "dialogs/preview_edit.h"
#include "dialogs/user_prefs.h"
#include "platform/app/bounded_copy.h"
#include "platform/app/win_app.h"
#include "platform/controls/edit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/paint_dc.h"
#include "platform/wnd/data_exchange.h"
#include "platform/wnd/icon.h"
#include "res/preferences_templates.h"
#include "shell/chat_state.h"

namespace {

constexpr char kMainSection[] = "Main";
constexpr char kFontSizeEntry[] = "Font Size";
constexpr char kFontSizeDefault[] = "200";
constexpr char kFontFamilyEntry[] = "Font Family";
constexpr char kFontFamilyDefault[] = "Arial";
/// The list name that sorts first, where every activation starts.
constexpr char kFirstElementName[] = "Emote Message";
/// The preview leaves this many pixels of the frame for its shadow.
constexpr int kShadow = 3;

// Joins what the page needs for one element: the text shown in the list, the bit for m_changed,
// the index into m_elementStyle and the preview method that redraws it.
struct ElementRow {
    const char* listName;
    DWORD id;
    int index;
    void (CPreviewEdit::*refresh)();
};

// Rows are found by name, so their order here is free, but the names must be the very texts put
// into the list. A new row also needs a higher kElementRowCount, or CurrentStyle will not reach
// it.
const ElementRow kElementRows[] = {
    {"User Name", ELEMENT_USERNAME, ELEMENT_INDEX_USERNAME, &CPreviewEdit::RefreshUserNames},
    {"Tell Message", ELEMENT_TELL, ELEMENT_INDEX_TELL, &CPreviewEdit::RefreshTell},
    {"Say Message", ELEMENT_SAY, ELEMENT_INDEX_SAY, &CPreviewEdit::RefreshSay},
    {"Emote Message", ELEMENT_EMOTE, ELEMENT_INDEX_EMOTE, &CPreviewEdit::RefreshEmote},
    {"Shout Message", ELEMENT_SHOUT, ELEMENT_INDEX_SHOUT, &CPreviewEdit::RefreshShout},
    {"Enter Message", ELEMENT_ENTER, ELEMENT_INDEX_ENTER, &CPreviewEdit::RefreshEnter},
    {"Leave Message", ELEMENT_LEAVE, ELEMENT_INDEX_LEAVE, &CPreviewEdit::RefreshLeave},
};
constexpr int kElementRowCount = 7;

/// The swatch icons by colour code (index 0 stands for every unknown code).
const UINT kSwatchIcons[] = {233, 236, 233, 234, 231, 235, 237, 230, 232};
// Must equal the number of icons above, since it is the upper bound for the lookup in
// LoadSwatchIcon.
constexpr int kSwatchCount = 9;

}  // namespace

CDispTab::CDispTab() : CPropertyPage(IDD_DISP_TAB) {}

// The other constructor leaves m_pChatState null; CurrentStyle then returns null and the style
// handlers do nothing.
CDispTab::CDispTab(ChatState* chatState) : CPropertyPage(IDD_DISP_TAB), m_pChatState(chatState) {}

CDispTab::~CDispTab() {
    DeletePreview();
}

void CDispTab::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_COLOR_BUTTON, m_colorButton);
    DDX_Control(dx, IDC_PREVIEW_FRAME, m_previewFrame);
    DDX_Control(dx, IDC_BOLD_CHECK, m_boldCheck);
    DDX_Control(dx, IDC_UNDERLINE_CHECK, m_underlineCheck);
    DDX_Control(dx, IDC_ELEMENT_LIST, m_elementList);
}

BOOL CDispTab::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_ELEMENT_LIST && code == LBN_SELCHANGE) {
        OnSelChangeElement();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_BOLD_CHECK:
                OnBold();
                return TRUE;
            case IDC_UNDERLINE_CHECK:
                OnUnderline();
                return TRUE;
            case IDC_COLOR_BUTTON:
                OnColor();
                return TRUE;
            case IDC_SET_FONT:
                OnSetFont();
                return TRUE;
            default:
                break;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

HICON CDispTab::LoadSwatchIcon(int code) {
    // Code 4 gives icon 231, for example, while 0, 9 or a negative code falls back to entry 0,
    // icon 233.
    const UINT icon = code > 0 && code < kSwatchCount ? kSwatchIcons[code] : kSwatchIcons[0];
    return LoadIcon(AfxGetInstanceHandle(), icon);
}

CRect CDispTab::FrameRect() const {
    CRect frame;
    m_previewFrame.GetWindowRect(&frame);
    // GetWindowRect gives screen coordinates, but both the preview's creation and OnPaint work in
    // those of the page.
    ScreenToClient(&frame);
    return frame;
}

BOOL CDispTab::OnSetActive() {
    // the preview in the frame's place, less its shadow
    if (m_pPreview == nullptr) m_pPreview = new CPreviewEdit(m_pChatState);
    CRect area = FrameRect();
    // The frame control only marks the place; it is hidden so that it does not show around the
    // preview, and its rectangle can still be read.
    m_previewFrame.ShowWindow(SW_HIDE);
    area.right -= kShadow;
    area.bottom -= kShadow;
    if (!m_pPreview->GetSafeHwnd())
        m_pPreview->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, area, this,
                           IDC_PREVIEW);
    m_pPreview->SetReadOnly(TRUE);

    // The list control keeps its rows when the page is left, so filling it again on a later
    // activation would show each name twice.
    if (!m_listFilled) {
        for (const ElementRow& row : kElementRows) m_elementList.AddString(row.listName);
        m_listFilled = 1;
    }

    CWinApp* app = AfxGetApp();
    // A setting that is not a number gives 0 here.
    m_fontSize = std::atoi(app->GetProfileString(kMainSection, kFontSizeEntry, kFontSizeDefault).c_str());
    CopyBounded(m_fontFace, sizeof m_fontFace,
                app->GetProfileString(kMainSection, kFontFamilyEntry, kFontFamilyDefault).c_str());
    m_pPreview->SetSampleText(m_fontFace, m_fontSize);

    // SetCurSel sends no LBN_SELCHANGE, so the name and the controls are brought into line by
    // hand. Row 0 and kFirstElementName must mean the same element, which rests on the list being
    // sorted.
    m_elementList.SetCurSel(0);
    CopyBounded(m_elementName, sizeof m_elementName, kFirstElementName);
    UpdateElementControls();
    return CPropertyPage::OnSetActive();
}

void CDispTab::DeletePreview() {
    delete m_pPreview;
    // The null pointer makes the next activation build a new preview, makes Refresh skip its work
    // and lets the destructor call this again after OnKillActive.
    m_pPreview = nullptr;
}

BOOL CDispTab::OnKillActive() {
    DeletePreview();
    return CPropertyPage::OnKillActive();
}

void CDispTab::OnPaint() {
    CPaintDC dc(this);
    const CRect frame = FrameRect();
    // the shadow: the frame less 3 pixels at the left and top, under the preview
    CRect shadow(frame.left + kShadow, frame.top + kShadow, frame.right, frame.bottom);
    dc.FillSolidRect(&shadow, RGB(0, 0, 0));
    // With a frame from 10,10 to 110,60 the preview covers 10,10 to 107,57, the shadow 13,13 to
    // 110,60, and this outline runs from 9,9 to 108,58, one pixel outside the preview on each
    // side.
    CRect outline(frame.left - 1, frame.top - 1, frame.right - kShadow + 1, frame.bottom - kShadow + 1);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&outline, &black);
}

// The pointer leads into the record itself, so a write through it changes the preferences at once.
// The row is set only when a style is returned; callers must test the pointer before they use it.
DWORD* CDispTab::CurrentStyle(int* row) {
    UserPrefs* prefs = m_pChatState ? m_pChatState->m_userPrefs : nullptr;
    if (!prefs) return nullptr;
    for (int i = 0; i < kElementRowCount; ++i) {
        if (strcasecmp(m_elementName, kElementRows[i].listName) != 0) continue;
        *row = i;
        return &prefs->m_elementStyle[kElementRows[i].index];
    }
    return nullptr;
}

void CDispTab::Refresh(int row) {
    // The table holds pointers to member functions, so the row alone decides which part of the
    // preview is redrawn.
    if (m_pPreview && m_pPreview->GetSafeHwnd()) (m_pPreview->*kElementRows[row].refresh)();
}

void CDispTab::UpdateElementControls() {
    int row = 0;
    const DWORD* style = CurrentStyle(&row);
    if (!style) return;
    // The colour code shares the style word with the effects and has to be masked out before it
    // can index the swatches.
    m_colorButton.SetIcon(LoadSwatchIcon(static_cast<int>(*style & STYLE_COLOR_MASK)));
    m_boldCheck.SetCheck(UserPrefs::IsBold(style) ? BST_CHECKED : BST_UNCHECKED);
    m_underlineCheck.SetCheck(UserPrefs::IsUnderline(style) ? BST_CHECKED : BST_UNCHECKED);
}

void CDispTab::OnSelChangeElement() {
    const int selected = m_elementList.GetCurSel();
    // Without a selection the page stays on the element it had.
    if (selected == LB_ERR) return;
    m_elementList.GetText(selected, m_elementName, sizeof m_elementName);
    UpdateElementControls();
}

void CDispTab::OnBold() {
    int row = 0;
    DWORD* style = CurrentStyle(&row);
    if (!style) return;
    // The bit is set on each click, even if a second click brings the style back to where it
    // began.
    m_pChatState->m_userPrefs->m_changed |= kElementRows[row].id;
    if (m_boldCheck.GetCheck() == BST_CHECKED)
        UserPrefs::AddEffectWord(style, "bold");
    else
        UserPrefs::ClearEffect(style, 1);
    Refresh(row);
}

void CDispTab::OnUnderline() {
    int row = 0;
    DWORD* style = CurrentStyle(&row);
    if (!style) return;
    m_pChatState->m_userPrefs->m_changed |= kElementRows[row].id;
    if (m_underlineCheck.GetCheck() == BST_CHECKED)
        UserPrefs::AddEffectWord(style, "underline");
    else
        UserPrefs::ClearEffect(style, 2);
    Refresh(row);
}

void CDispTab::OnColor() {
    CColorPickDlg picker(nullptr);
    // Leaving the picker without IDOK changes neither the swatch nor the record.
    if (picker.DoModal() != IDOK) return;
    m_colorButton.SetIcon(LoadSwatchIcon(picker.m_colorCode));
    // the record is read again: a block may have arrived while the picker was open
    int row = 0;
    DWORD* style = CurrentStyle(&row);
    if (!style) return;
    m_pChatState->m_userPrefs->m_changed |= kElementRows[row].id;
    UserPrefs::SetColorCode(style, picker.m_colorCode);
    Refresh(row);
}

// The font button has no action.
void CDispTab::OnSetFont() {}
