// Dialog template 130: "Send Private Message", a pop-up that shows itself when created.
#include "res/priv_msg_dlg_template.h"

#include <iterator>

#include "platform/controls/button.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/edit.h"
#include "platform/controls/static_ctrl.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/dialog_template.h"

namespace {

// DS_CENTER places the dialog in the middle of the screen's work area, which makes the template's
// 0, 0 irrelevant.
constexpr DWORD kDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | SS_LEFT;
// CBS_DROPDOWN also accepts typed text, so the recipient need not be in the list. Without
// CBS_SORT, added names keep their order.
constexpr DWORD kRecipients = kChild | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL;
// Without ES_WANTRETURN, Enter presses the default button, Send, and Ctrl+Enter starts a new line.
// Without ES_AUTOHSCROLL, long lines wrap at the edit's width.
constexpr DWORD kMessage = kChild | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL;

constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;

// The recipients' height of 80 is mostly the open list, which drops over the message field
// starting at 25.
const DialogItem kItems[] = {
    {-1, "STATIC", kLabel, 0, "Send To:", 7, 9, 36, 8},
    {IDC_PRIVMSG_RECIPIENTS, "COMBOBOX", kRecipients, 0, "", 46, 7, 162, 80},
    {-1, "STATIC", kLabel, 0, "Message:", 7, 27, 36, 8},
    {IDC_PRIVMSG_TEXT, "EDIT", kMessage, 0, "", 46, 25, 162, 60},
    {IDOK, "BUTTON", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "Send", 216, 7, kButtonWidth, kButtonHeight},
    {IDCANCEL, "BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, "Cancel", 216, 25, kButtonWidth,
     kButtonHeight},
    {IDC_PRIVMSG_ALWAYS_VISIBLE, "BUTTON", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, "Always visible", 210,
     73, 66, 10},
};

constexpr char kCaption[] = "Send Private Message";
constexpr char kFont[] = "MS Sans Serif";
constexpr int kFontSize = 8;

const DialogTemplate kPrivMsgDlgTemplate = {
    IDD_PRIV_MSG, kDialogStyle, 0, 0, 0, 280, 92, kCaption, kFont, kFontSize, kItems, std::size(kItems),
};

}  // namespace

void RegisterPrivMsgDlgTemplate() {
    RegisterDialogTemplate(&kPrivMsgDlgTemplate);
}
