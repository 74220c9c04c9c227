// Dialog templates of the preferences sheet's pages (General, User, Display, Avatars) and of the
// colour picker. Positions are in dialog units of "MS Sans Serif" 8; the pages are 230 by 239.
#include "res/preferences_templates.h"

#include <iterator>

#include "platform/controls/button.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/edit.h"
#include "platform/controls/list_box.h"
#include "platform/controls/slider_ctrl.h"
#include "platform/controls/static_ctrl.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/dialog_template.h"

namespace {

// The pages are children of the sheet. WS_CAPTION does not give them a title bar there; a property
// sheet takes the tab's text from the template's caption.
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | DS_SETFONT | DS_3DLOOK;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kRightLabel = kChild | SS_RIGHT;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;
constexpr DWORD kIcon = kChild | SS_ICON;
// CBS_DROPDOWNLIST allows no typing, so a choice is one of the entries or none. CBS_SORT orders
// strings as they are added, so an entry's index need not match the order in which the text lists
// it: "Ask Me" sorts before "No" and "Yes". Select and read by text, not by a fixed index.
constexpr DWORD kComboList = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT;
constexpr DWORD kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kLineEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// ES_WANTRETURN lets Enter start a new line instead of pressing the sheet's default button. With
// ES_AUTOHSCROLL a long line scrolls sideways and is not wrapped, so line breaks are the ones the
// user typed.
constexpr DWORD kLinesEdit = kChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                             ES_AUTOHSCROLL | ES_WANTRETURN;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// BS_ICON makes the button draw an icon once one is set, in place of its text. BS_NOTIFY adds
// focus and double-click notifications to the usual click.
constexpr DWORD kPickButton = kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_ICON | BS_NOTIFY;

// The group boxes fix the page size: 7 + 216 + 7 gives the width of 230, and on the General page
// the lower box ends at 110 + 122 = 232, with 7 below it making 239.
constexpr short kPageWidth = 230;
constexpr short kPageHeight = 239;
/// An icon of 32 by 32 pixels.
constexpr short kIconWidth = 21;
// In this font a dialog unit is a quarter of 6 pixels across and an eighth of 13 down, so 32
// pixels become 32 * 4 / 6, about 21 wide, and 32 * 8 / 13, about 20 high.
constexpr short kIconHeight = 20;

// The text form of IDI_INFORMATION_SIGN; change both together. IDC_PICK_RED is also 214 but
// numbers a control, not an icon.
const char* const kInfoIcon = "214";
// One entry per line, shared by the follow and GoTo boxes, so a change here reaches both.
const char* const kAllowEntries = "Yes\nNo\nAsk Me";

// A combo box's height includes its open list, not only the closed field. The follow box at 52
// with height 60 therefore reaches 112, past its group's end at 103, and only the dropped list
// uses that room.
const DialogItem kGeneralItems[] = {
    {-1, "BUTTON", kGroup, 0, "Following", 7, 7, 216, 96},
    {-1, "STATIC", kIcon, 0, kInfoIcon, 14, 20, kIconWidth, kIconHeight},
    {-1, "STATIC", kLabel, 0,
     "These settings allow you to decide whether\na person can follow, or Teleport to you.", 42, 20, 176, 24},
    {-1, "STATIC", kLabel, 0, "Allow others to follow me:", 42, 54, 100, 8},
    {IDC_FOLLOW_COMBO, "COMBOBOX", kComboList, 0, kAllowEntries, 146, 52, 70, 60},
    {-1, "STATIC", kLabel, 0, "Allow others to GoTo me:", 42, 76, 100, 8},
    {IDC_GOTO_COMBO, "COMBOBOX", kComboList, 0, kAllowEntries, 146, 74, 70, 60},
    {-1, "BUTTON", kGroup, 0, "Miscellaneous", 7, 110, 216, 122},
    {-1, "STATIC", kIcon, 0, kInfoIcon, 14, 123, kIconWidth, kIconHeight},
    {-1, "STATIC", kLabel, 0,
     "If you want the server to echo what you say to others back to you check the box below.", 42, 123, 176,
     24},
    {IDC_ECHO_CHECK, "BUTTON", kCheck, 0, "Echo what you say to the chat display", 42, 150, 176, 10},
    {-1, "STATIC", kLabel, 0,
     "The server can reply using brief, terse messages or more verbose messages.  Choose the setting you "
     "prefer below.",
     42, 168, 176, 32},
    {-1, "STATIC", kLabel, 0, "Chat display mode:", 42, 208, 80, 8},
    {IDC_MODE_COMBO, "COMBOBOX", kComboList, 0, "Brief\nVerbose", 126, 206, 70, 50},
};

// The personal-info note has its own number, unlike the other notes with -1, so code can find it
// and change its text. Right-aligned labels end at 14 + 60 = 74, just before the edits at 78,
// whose right edge is 216.
const DialogItem kUserItems[] = {
    {-1, "BUTTON", kGroup, 0, "Communications Info", 7, 7, 216, 82},
    {-1, "STATIC", kIcon, 0, kInfoIcon, 14, 20, kIconWidth, kIconHeight},
    {-1, "STATIC", kLabel, 0,
     "Other users of zelto can e-mail you, or visit your home page if you supply the following info:", 42, 20,
     176, 24},
    {-1, "STATIC", kRightLabel, 0, "e-mail Address:", 14, 52, 60, 8},
    {IDC_EMAIL_EDIT, "EDIT", kLineEdit, 0, "", 78, 50, 138, 12},
    {-1, "STATIC", kRightLabel, 0, "Home Page URL:", 14, 70, 60, 8},
    {IDC_HOME_PAGE_EDIT, "EDIT", kLineEdit, 0, "", 78, 68, 138, 12},
    {-1, "BUTTON", kGroup, 0, "Personal Info", 7, 96, 216, 136},
    {-1, "STATIC", kIcon, 0, kInfoIcon, 14, 109, kIconWidth, kIconHeight},
    {IDC_PERSONAL_INFO_LABEL, "STATIC", kLabel, 0,
     "If you desire, provide a description of yourself, and an address where you can be reached by e-mail.",
     42, 109, 176, 24},
    {-1, "STATIC", kRightLabel, 0, "Description:", 14, 140, 60, 8},
    {IDC_DESCRIPTION_EDIT, "EDIT", kLinesEdit, 0, "", 78, 138, 138, 44},
    {-1, "STATIC", kRightLabel, 0, "Address:", 14, 190, 60, 8},
    {IDC_ADDRESS_EDIT, "EDIT", kLinesEdit, 0, "", 78, 188, 138, 38},
};

// Some numbers here also occur on other pages: 1070 is the Bold box here and the show-avatars box
// on the Avatars page, 1072 is the colour button here and the follow box on General. Look controls
// up through their own page. The element list is sorted, so an element's position in it depends on
// its text.
const DialogItem kDispItems[] = {
    {-1, "BUTTON", kGroup, 0, "Display Settings", 7, 7, 216, 100},
    {-1, "STATIC", kIcon, 0, kInfoIcon, 14, 20, kIconWidth, kIconHeight},
    {-1, "STATIC", kLabel, 0,
     "Set the color, boldface, and underline options for each display element below:", 42, 20, 176, 18},
    {-1, "STATIC", kLabel, 0, "Element", 14, 44, 60, 8},
    {IDC_ELEMENT_LIST, "LISTBOX",
     kChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT, 0, "", 14,
     54, 100, 48},
    {-1, "STATIC", kLabel, 0, "Color:", 124, 44, 30, 8},
    {IDC_COLOR_BUTTON, "BUTTON", kButton | BS_ICON, 0, "color", 124, 56, 32, 28},
    {IDC_UNDERLINE_CHECK, "BUTTON", kCheck, 0, "Underline", 166, 58, 52, 10},
    {IDC_BOLD_CHECK, "BUTTON", kCheck, 0, "Bold", 166, 74, 52, 10},
    {-1, "BUTTON", kGroup, 0, "Preview", 7, 112, 216, 120},
    {IDC_PREVIEW_FRAME, "STATIC", kChild | SS_GRAYFRAME, 0, "", 14, 124, 202, 84},
    {IDC_SET_FONT, "BUTTON", kButton, 0, "Set Font", 166, 213, 50, 14},
};

// The hint and the refusal share one rectangle, and the refusal starts without WS_VISIBLE. Whoever
// shows one must hide the other, or the two texts are drawn over each other. "nn Seconds" only
// holds the place of the label's real text.
const DialogItem kAvatarItems[] = {
    {-1, "BUTTON", kGroup, 0, "Display", 7, 7, 216, 38},
    {IDC_SHOW_AVATARS, "BUTTON", kCheck | BS_MULTILINE, 0, "Select this box to display avatars", 14, 20, 200,
     16},
    {-1, "BUTTON", kGroup, 0, "Custom Avatar", 7, 50, 216, 66},
    {IDC_AVATAR_HINT, "STATIC", kLabel, 0,
     "To submit your own avatar select a .GIF file by pressing the button below.  ", 14, 63, 200, 18},
    {IDC_AVATAR_REFUSED, "STATIC", WS_CHILD | SS_LEFT, 0,
     "Sorry, this server does not allow submission of custom avatars", 14, 63, 200, 18},
    {IDC_SUBMIT_AVATAR, "BUTTON", kButton | BS_MULTILINE, 0, "Submit Custom Avatar", 14, 88, 90, 18},
    {-1, "BUTTON", kGroup, 0, "Avatar Caching", 7, 122, 216, 110},
    {-1, "STATIC", kLabel, 0,
     "Specify the number of seconds the zelto client will delay updating the display area, before using the "
     "default avatar, when it is downloading a new avatar.  Choose a larger amount of time for slower "
     "connections",
     14, 135, 200, 48},
    {-1, "STATIC", kLabel, 0, "T1 or better", 14, 192, 44, 8},
    {IDC_DELAY_SLIDER, "msctls_trackbar32", kChild | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, 0, "", 60, 188, 110,
     16},
    {-1, "STATIC", kLabel, 0, "14.4 Modem", 174, 192, 44, 8},
    {IDC_DELAY_LABEL, "STATIC", kChild | SS_CENTER, 0, "nn Seconds", 14, 212, 200, 8},
};

// Two columns of four colour buttons; their texts name the colours (the icons show them).
constexpr short kPickLeft = 5, kPickRight = 41, kPickTop = 5, kPickRow = 31, kPickWidth = 32,
                kPickHeight = 28;
// The columns start 32 + 4 = 36 units apart and the rows 28 + 3 = 31. The last row starts at 5 + 3
// * 31 = 98 and ends at 126, inside the dialog's 129. A button's number also selects its icon:
// black is 209, so it shows icon 209 + 32 = 241. Renumbering a button therefore needs its icon
// renumbered too.
const DialogItem kColorPickItems[] = {
    {IDC_PICK_BLACK, "BUTTON", kPickButton, 0, "Black", kPickLeft, kPickTop, kPickWidth, kPickHeight},
    {IDC_PICK_BLUE, "BUTTON", kPickButton, 0, "Blue", kPickRight, kPickTop, kPickWidth, kPickHeight},
    {IDC_PICK_WHITE, "BUTTON", kPickButton, 0, "White", kPickLeft, kPickTop + kPickRow, kPickWidth,
     kPickHeight},
    {IDC_PICK_YELLOW, "BUTTON", kPickButton, 0, "Yellow", kPickRight, kPickTop + kPickRow, kPickWidth,
     kPickHeight},
    {IDC_PICK_RED, "BUTTON", kPickButton, 0, "Red", kPickLeft, kPickTop + 2 * kPickRow, kPickWidth,
     kPickHeight},
    {IDC_PICK_GREEN, "BUTTON", kPickButton, 0, "Green", kPickRight, kPickTop + 2 * kPickRow, kPickWidth,
     kPickHeight},
    {IDC_PICK_CYAN, "BUTTON", kPickButton, 0, "Cyan", kPickLeft, kPickTop + 3 * kPickRow, kPickWidth,
     kPickHeight},
    {IDC_PICK_MAGENTA, "BUTTON", kPickButton, 0, "Magenta", kPickRight, kPickTop + 3 * kPickRow, kPickWidth,
     kPickHeight},
};

// The caption "User " ends in a blank, which matters to code that compares it. DS_CENTERMOUSE
// opens the colour picker around the pointer, so its 0, 0 is not a position to rely on. The picker
// has no system menu and no OK or Cancel item; its buttons are the colours alone.
const DialogTemplate kPreferencesTemplates[] = {
    {IDD_GENERAL_TAB, kPageStyle, 0, 0, 0, kPageWidth, kPageHeight, "General", "MS Sans Serif", 8,
     kGeneralItems, std::size(kGeneralItems)},
    {IDD_USER_TAB, kPageStyle, 0, 0, 0, kPageWidth, kPageHeight, "User ", "MS Sans Serif", 8, kUserItems,
     std::size(kUserItems)},
    {IDD_DISP_TAB, kPageStyle, 0, 0, 0, kPageWidth, kPageHeight, "Display", "MS Sans Serif", 8, kDispItems,
     std::size(kDispItems)},
    {IDD_AVATAR_TAB, kPageStyle, 0, 0, 0, kPageWidth, kPageHeight, "Avatars", "MS Sans Serif", 8,
     kAvatarItems, std::size(kAvatarItems)},
    {IDD_COLOR_PICK, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_3DLOOK | DS_CENTERMOUSE | DS_SETFONT, 0, 0, 0,
     78, 129, "Select Color", "MS Sans Serif", 8, kColorPickItems, std::size(kColorPickItems)},
};

}  // namespace

void RegisterPreferencesTemplates() {
    // Registration passes addresses into the static table, so the loop needs a reference; a copy
    // would be gone after its pass.
    for (const DialogTemplate& dialogTemplate : kPreferencesTemplates)
        RegisterDialogTemplate(&dialogTemplate);
}
