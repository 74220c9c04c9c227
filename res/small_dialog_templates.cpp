// Dialog templates of the chat window's small dialogs: Open URL, Insert URL, Insert Sound, Ask A
// Question, Go To User, Send File and About. Positions are in dialog units of "MS Sans Serif" 8.
#include "res/small_dialog_templates.h"

#include <iterator>

#include "platform/controls/button.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/edit.h"
#include "platform/controls/list_box.h"
#include "platform/controls/static_ctrl.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/dialog_template.h"

namespace {

// DS_SETFONT means the template carries a font, which is why the rows of kSmallDialogTemplates
// name a face and a size.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// A control without WS_VISIBLE would be created hidden, so the control styles below build on this
// pair.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | SS_LEFT;
// ES_AUTOHSCROLL lets the text run on past the right border; without it typing would stop when the
// box is full.
constexpr DWORD kLineEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// The default button is the one Enter presses. Each template here gives this style to OK alone.
constexpr DWORD kDefaultButton = kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;

// The standard buttons are 50 by 14.
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kEditHeight = 12;

// The edit box and the Cancel button share a right edge: 28 + 191 and 169 + 50 both give 219,
// which leaves a margin of 7 in the dialog's width of 226.
const DialogItem kOpenUrlItems[] = {
    {-1, "STATIC", kLabel, 0, "URL:", 7, 9, 18, 8},
    {IDC_URL_EDIT, "EDIT", kLineEdit, 0, "", 28, 7, 191, kEditHeight},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 114, 25, kButtonWidth, kButtonHeight},
    {IDCANCEL, "BUTTON", kButton, 0, "Cancel", 169, 25, kButtonWidth, kButtonHeight},
};

const DialogItem kInsertUrlItems[] = {
    {-1, "STATIC", kLabel, 0, "URL:", 7, 8, 36, 8},
    {IDC_URL_EDIT, "EDIT", kLineEdit, 0, "", 46, 6, 120, kEditHeight},
    {-1, "STATIC", kLabel, 0, "Link text:", 7, 26, 36, 8},
    {IDC_LINK_TEXT_EDIT, "EDIT", kLineEdit, 0, "", 46, 24, 120, kEditHeight},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 173, 6, kButtonWidth, kButtonHeight},
    {IDCANCEL, "BUTTON", kButton, 0, "Cancel", 173, 24, kButtonWidth, kButtonHeight},
};

// The combo box's height of 80 covers the dropped list, not the closed box. CBS_SORT orders the
// entries itself, so an entry's index need not be the order in which it was added.
const DialogItem kInsertSoundItems[] = {
    {-1, "STATIC", kLabel, 0, "Sound", 7, 9, 24, 8},
    {IDC_SOUND_COMBO, "COMBOBOX", kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, 0, "", 34,
     7, 120, 80},
    {IDC_PLAY_SOUND, "BUTTON", kButton, 0, "Play Sound", 161, 6, kButtonWidth, kButtonHeight},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 106, 45, kButtonWidth, kButtonHeight},
    {IDCANCEL, "BUTTON", kButton, 0, "Cancel", 161, 45, kButtonWidth, kButtonHeight},
};

// The edit box lacks ES_WANTRETURN, so Enter presses OK instead of starting a new line.
const DialogItem kAskItems[] = {
    {-1, "STATIC", kLabel, 0, "Question:", 7, 7, 34, 8},
    {IDC_QUESTION_EDIT, "EDIT", kChild | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL, 0, "", 44, 7,
     164, 37},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 215, 7, kButtonWidth, kButtonHeight},
    {IDCANCEL, "BUTTON", kButton, 0, "Cancel", 215, 25, kButtonWidth, kButtonHeight},
};

const DialogItem kGoToUserItems[] = {
    {-1, "STATIC", kLabel, 0, "User to go to", 7, 9, 46, 8},
    {IDC_GO_TO_USER_EDIT, "EDIT", kLineEdit, 0, "", 56, 7, 170, kEditHeight},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 121, 25, kButtonWidth, kButtonHeight},
    {IDCANCEL, "BUTTON", kButton, 0, "Cancel", 176, 25, kButtonWidth, kButtonHeight},
};

// The caption has an id of its own, unlike the labels with -1, so code can find it and replace its
// text. LBS_NOTIFY makes the list report selections and double clicks to the dialog.
const DialogItem kSendFileItems[] = {
    {IDC_SEND_FILE_CAPTION, "STATIC", kLabel, 0, "Send File: xxxx to:", 7, 7, 120, 16},
    {IDC_SEND_FILE_USERS, "LISTBOX", kChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 0,
     "", 7, 26, 120, 112},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 14, 144, kButtonWidth, kButtonHeight},
    {IDCANCEL, "BUTTON", kButton, 0, "Cancel", 70, 144, kButtonWidth, kButtonHeight},
};

// For an SS_ICON control the text field names the icon resource. SS_NOPREFIX shows an ampersand in
// the version text as it is, where a plain label would underline the next letter.
const DialogItem kAboutItems[] = {
    {-1, "STATIC", kChild | SS_ICON, 0, IDI_APP_NAME, 7, 7, 21, 20},
    {IDC_ABOUT_VERSION, "STATIC", kLabel | SS_NOPREFIX, 0, "", 40, 12, 170, 20},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 160, 53, kButtonWidth, kButtonHeight},
};

// The item counts come from std::size, so a control added to an array above needs no second change
// here.
const DialogTemplate kSmallDialogTemplates[] = {
    {IDD_OPEN_URL, kDialogStyle, 0, 0, 0, 226, 45, "Open URL", "MS Sans Serif", 8, kOpenUrlItems,
     std::size(kOpenUrlItems)},
    {IDD_INSERT_URL, kDialogStyle, 0, 0, 0, 230, 49, "Insert URL", "MS Sans Serif", 8, kInsertUrlItems,
     std::size(kInsertUrlItems)},
    {IDD_INSERT_SOUND, kDialogStyle, 0, 0, 0, 218, 66, "Insert Sound", "MS Sans Serif", 8, kInsertSoundItems,
     std::size(kInsertSoundItems)},
    {IDD_ASK, kDialogStyle, 0, 0, 0, 272, 51, "Ask A Question", "MS Sans Serif", 8, kAskItems,
     std::size(kAskItems)},
    {IDD_GO_TO_USER, kDialogStyle, 0, 0, 0, 233, 46, "Go To User", "MS Sans Serif", 8, kGoToUserItems,
     std::size(kGoToUserItems)},
    {IDD_SEND_FILE, kDialogStyle, 0, 0, 0, 134, 165, "zelto Send File", "MS Sans Serif", 8, kSendFileItems,
     std::size(kSendFileItems)},
    {IDD_ABOUT, kDialogStyle, 0, 0, 0, 217, 74, "About zelto", "MS Sans Serif", 8, kAboutItems,
     std::size(kAboutItems)},
};

}  // namespace

// The loop variable must stay a reference: the address handed over is then that of the static
// table row, while a copy would be gone after its turn of the loop.
void RegisterSmallDialogTemplates() {
    for (const DialogTemplate& dialogTemplate : kSmallDialogTemplates)
        RegisterDialogTemplate(&dialogTemplate);
}
