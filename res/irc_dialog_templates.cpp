// Dialog templates of the IRC mode's dialogs. Positions are in dialog units of "MS Sans Serif" 8.
#include "res/irc_dialog_templates.h"

#include <iterator>

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/controls/static_ctrl.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/dialog_template.h"

namespace {

// WS_VISIBLE is left out, so a dialog stays hidden until something shows it. DS_SETFONT makes the
// font name and size in the template count, and dialog units are measured in that font.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | SS_LEFT;
// SS_NOPREFIX matters because these texts are filled in at run time: without it an ampersand in a
// nickname would vanish and underline the character after it.
constexpr DWORD kValue = kChild | SS_LEFT | SS_NOPREFIX;
constexpr DWORD kLineEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kDefaultButton = kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;

constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kEditHeight = 12;

// The text of an SS_ICON item names its icon. This is the same number as IDI_APP_NAME in
// res/resource_ids.h, so the two must change together.
const char* const kAppIcon = "140";

const DialogItem kNicknameItems[] = {
    {-1, "STATIC", kLabel, 0, "Nickname:", 7, 9, 34, 8},
    {IDC_NEW_NICK_EDIT, "EDIT", kLineEdit, 0, "", 44, 7, 130, kEditHeight},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 180, 6, kButtonWidth, kButtonHeight},
    {IDCANCEL, "BUTTON", kButton, 0, "Cancel", 180, 24, kButtonWidth, kButtonHeight},
};

// Rows are 16 units apart, and each edit starts 2 units above its label to share its middle: the
// label at 32 is 8 high and the edit at 30 is 12 high, both centred on 36.
const DialogItem kIrcConnectItems[] = {
    {-1, "STATIC", kChild | SS_ICON, 0, kAppIcon, 7, 7, 21, 20},
    {IDC_IRC_STATUS, "STATIC", kValue, 0, "", 34, 11, 140, 8},
    {-1, "STATIC", kLabel, 0, "Nickname:", 7, 32, 44, 8},
    {IDC_IRC_NICK_EDIT, "EDIT", kLineEdit, 0, "", 54, 30, 120, kEditHeight},
    {-1, "STATIC", kLabel, 0, "User Name:", 7, 48, 44, 8},
    {IDC_IRC_USER_EDIT, "EDIT", kLineEdit, 0, "", 54, 46, 120, kEditHeight},
    {-1, "STATIC", kLabel, 0, "Description:", 7, 64, 44, 8},
    {IDC_IRC_DESCRIPTION_EDIT, "EDIT", kLineEdit, 0, "", 54, 62, 120, kEditHeight},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 180, 7, kButtonWidth, kButtonHeight},
    {IDCANCEL, "BUTTON", kButton, 0, "Cancel", 180, 25, kButtonWidth, kButtonHeight},
};

// IDC_WHO_IS_USER and IDC_IRC_STATUS are both 1022, so a lookup must start from the right dialog's
// window. The upper two values end at 54 + 105 = 159, left of the OK button at 164; the lower two
// start beneath it and can run to 214.
const DialogItem kIrcWhoIsItems[] = {
    {-1, "STATIC", kLabel, 0, "Nickname:", 7, 7, 44, 8},
    {IDC_WHO_IS_NICK, "STATIC", kValue, 0, "Nick", 54, 7, 105, 8},
    {-1, "STATIC", kLabel, 0, "User name:", 7, 19, 44, 8},
    {IDC_WHO_IS_USER, "STATIC", kValue, 0, "User name", 54, 19, 105, 8},
    {-1, "STATIC", kLabel, 0, "Address:", 7, 31, 44, 8},
    {IDC_WHO_IS_ADDRESS, "STATIC", kValue, 0, "Address", 54, 31, 160, 8},
    {-1, "STATIC", kLabel, 0, "Description:", 7, 43, 44, 8},
    {IDC_WHO_IS_DESCRIPTION, "STATIC", kValue, 0, "Desc", 54, 43, 160, 16},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 164, 6, kButtonWidth, kButtonHeight},
};

const DialogItem kChannelPasswordItems[] = {
    {-1, "STATIC", kLabel, 0, "A password is required for this channel:", 7, 7, 150, 8},
    {IDC_CHANNEL_PASSWORD_EDIT, "EDIT", kLineEdit | ES_PASSWORD, 0, "", 7, 20, 150, kEditHeight},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 162, 6, kButtonWidth, kButtonHeight},
    {IDCANCEL, "BUTTON", kButton, 0, "Cancel", 162, 23, kButtonWidth, kButtonHeight},
};

// Widths come from the button column: 180 + 50 plus a margin of 7 gives 237, and 162 + 50 + 7
// gives 219. A wider button or a moved column needs a new width here, while std::size keeps the
// item counts right by itself.
const DialogTemplate kIrcDialogTemplates[] = {
    {IDD_NICKNAME, kDialogStyle, 0, 0, 0, 237, 46, "New Nickname", "MS Sans Serif", 8, kNicknameItems,
     std::size(kNicknameItems)},
    {IDD_IRC_CONNECT, kDialogStyle, 0, 0, 0, 237, 82, "Connect to IRC Chat", "MS Sans Serif", 8,
     kIrcConnectItems, std::size(kIrcConnectItems)},
    {IDD_IRC_WHO_IS, kDialogStyle, 0, 0, 0, 221, 63, "Who is...", "MS Sans Serif", 8, kIrcWhoIsItems,
     std::size(kIrcWhoIsItems)},
    {IDD_CHANNEL_PASSWORD, kDialogStyle, 0, 0, 0, 219, 43, "Password Required", "MS Sans Serif", 8,
     kChannelPasswordItems, std::size(kChannelPasswordItems)},
};

}  // namespace

void RegisterIrcDialogTemplates() {
    // The loop variable must stay a reference: the address of a copy would point at a temporary
    // that ends with each pass, while the table's elements live as long as the program.
    for (const DialogTemplate& dialogTemplate : kIrcDialogTemplates) RegisterDialogTemplate(&dialogTemplate);
}
