/*
 * Loads the chat font from the settings, applies it to the edit box, and turns keys and menu
 * choices into actions. The constructor only reads the font values; ApplyFont sends them to the
 * control and so needs its window to exist. Enter runs from OnChar to SendLine, which hands the
 * text to the protocol held in the shared ChatState. A right click opens a popup owned by the box,
 * so the greying of its items arrives in OnInitMenuPopup and the chosen command in OnCommand.
 */
#include "views/chat_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/insert_sound_dlg.h"
#include "dialogs/insert_url_dlg.h"
#include "platform/app/bounded_copy.h"
#include "platform/app/win_app.h"
#include "platform/wnd/menu.h"
#include "protocol/chat_protocol.h"
#include "protocol/chat_socket.h"
#include "shell/chat_state.h"
#include "views/chat_font_profile.h"
#include "views/user_list_box.h"

namespace {

/// The longest text read from the box for one line (the box holds at most 1000).
constexpr int kLineReadSize = 1020;
constexpr char kLineEnd[] = "\r\n";

constexpr UINT kTab = 9;
constexpr UINT kEnter = 13;

/// The start indent of the box's paragraph, in twips.
constexpr LONG kStartIndent = 100;

}  // namespace

CChatInput::CChatInput() {
    CWinApp* app = AfxGetApp();
    const std::string size =
        app->GetProfileString(kChatFontSection, kChatFontSizeEntry, kDefaultChatFontSize);
    m_fontSize = std::atoi(size.c_str());
    const std::string face =
        app->GetProfileString(kChatFontSection, kChatFontFamilyEntry, kDefaultChatFontFamily);
    // A face name over 255 characters is cut here, and ApplyFont cuts it again to the smaller
    // field of the character format.
    CopyBounded(m_faceName, sizeof m_faceName, face.c_str());
}

CChatInput::~CChatInput() = default;

void CChatInput::ApplyFont() {
    CHARFORMAT format;
    GetDefaultCharFormat(format);
    format.yHeight = m_fontSize;
    format.dwEffects = 0;
    format.crTextColor = 0;
    format.bCharSet = 0;
    format.bPitchAndFamily = 0;
    CopyBounded(format.szFaceName, sizeof format.szFaceName, m_faceName);
    // With dwEffects at 0, the CFM_BOLD bit switches bold off, and CFM_COLOR with colour 0 makes
    // new text black.
    format.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_BOLD;
    SetDefaultCharFormat(format);

    long start = 0;
    long end = 0;
    GetSel(start, end);
    if (start != 0 || end != 0) {
        // Existing text can only be reformatted through the selection, so everything is selected
        // for a moment and the user's selection is put back afterwards.
        SetSel(0, -1);
        // Colour and bold are left out of the mask, so text already in the box keeps its own.
        format.dwMask = CFM_SIZE | CFM_FACE;
        SetSelectionCharFormat(format);
        SetSel(start, end);
    }

    PARAFORMAT paragraph;
    paragraph.dwMask = PFM_STARTINDENT;
    paragraph.dxStartIndent = kStartIndent;
    SetParaFormat(paragraph);
}

BOOL CChatInput::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case ID_EDIT_CUT:
            OnEditCut();
            return TRUE;
        case ID_EDIT_COPY:
            OnEditCopy();
            return TRUE;
        case ID_EDIT_PASTE:
            OnEditPaste();
            return TRUE;
        case ID_INSERT_URL:
            OnInsertUrl();
            return TRUE;
        case ID_INSERT_SOUND:
            OnInsertSound();
            return TRUE;
        default:
            return CRichEditCtrl::OnCommand(wParam, lParam);
    }
}

// Tab and Enter never reach Default, so neither puts a character into the box; Tab without a user
// list does nothing.
void CChatInput::OnChar(UINT ch, UINT /*repeat*/, UINT /*flags*/) {
    switch (ch) {
        case kTab:
            if (CUserListBox* userList = GetChatState()->m_userList) userList->SetFocus();
            return;
        case kEnter:
            SendLine();
            return;
        default:
            Default();
            return;
    }
}

// Without a protocol or a connection Enter is swallowed and the text stays.
void CChatInput::SendLine() {
    ChatState* state = GetChatState();
    if (state->m_protocol == nullptr || state->m_socket == nullptr || !state->m_socket->m_connected) return;
    // GetWindowText fills at most 1020 bytes with its NUL, so 1019 characters, the two of the line
    // end and a NUL need 1022 of the 1023 bytes.
    char line[kLineReadSize + sizeof kLineEnd] = {};
    GetWindowText(line, kLineReadSize);
    std::strcat(line, kLineEnd);
    state->m_protocol->SendInput(line);
    SetWindowText("");
    state->m_scrollSuspended = 0;
}

void CChatInput::OnRButtonDown(UINT /*flags*/, CPoint point) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, ID_EDIT_CUT, "Cut");
    menu.AppendMenu(MF_STRING, ID_EDIT_COPY, "Copy");
    menu.AppendMenu(MF_STRING, ID_EDIT_PASTE, "Paste");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_INSERT_URL, "Insert URL");
    menu.AppendMenu(MF_STRING, ID_INSERT_SOUND, "Insert Sound");
    CRect window;
    GetWindowRect(&window);
    // The mouse position is relative to the box while the menu wants screen coordinates, hence the
    // window's corner is added.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, window.left + point.x, window.top + point.y, this);
    menu.DestroyMenu();
}

void CChatInput::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
    CRichEditCtrl::OnInitMenuPopup(popup, index, sysMenu);
    long start = 0;
    long end = 0;
    GetSel(start, end);
    // Equal ends mean an empty selection, which leaves nothing to cut or copy.
    if (start == end) {
        popup->EnableMenuItem(ID_EDIT_CUT, MF_BYCOMMAND | MF_GRAYED);
        popup->EnableMenuItem(ID_EDIT_COPY, MF_BYCOMMAND | MF_GRAYED);
    }
    if (!CanPaste(CF_TEXT)) popup->EnableMenuItem(ID_EDIT_PASTE, MF_BYCOMMAND | MF_GRAYED);
}

void CChatInput::OnEditCut() {
    SendMessage(WM_CUT);
}

void CChatInput::OnEditCopy() {
    SendMessage(WM_COPY);
}

void CChatInput::OnEditPaste() {
    SendMessage(WM_PASTE);
}

void CChatInput::OnInsertUrl() {
    CInsertUrlDlg dialog;
    dialog.DoModal();
    // The focus returns to the box whichever way the dialog was closed, so the user can go on
    // typing.
    SetFocus();
}

void CChatInput::OnInsertSound() {
    CInsertSoundDlg dialog;
    dialog.DoModal();
    SetFocus();
}
