// Dialog templates of the room's dialogs: who-is, emotions and buddies. Positions are in dialog
// units of "MS Sans Serif" 8.
#include "res/room_dialog_templates.h"

#include <iterator>

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/controls/list_box.h"
#include "platform/controls/static_ctrl.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/dialog_template.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// SS_NOPREFIX is part of the common label style because the same style shows user data: an
// ampersand in a name or a page address appears as it is.
constexpr DWORD kLabel = kChild | SS_LEFT | SS_NOPREFIX;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDefaultButton = kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
// ES_READONLY still lets the user scroll, select and copy, which a disabled edit would not. Lines
// wrap, as ES_AUTOHSCROLL is absent.
constexpr DWORD kLines = kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY;
// LBS_EXTENDEDSEL allows several rows through Shift and Ctrl, so the selection has to be read as a
// set of rows; the single-selection query does not describe it.
constexpr DWORD kEmotionList = kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY |
                               LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT;
// One row at a time, unlike the emotion lists. Sorting means a new name may land above existing
// rows and shift their indexes.
constexpr DWORD kBuddyList =
    kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;

constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr char kFont[] = "MS Sans Serif";
constexpr int kFontSize = 8;

// Two boxes of 126 with a gap of 5 fill the width: 7 + 126 + 5 = 138, then 138 + 126 = 264, and a
// margin of 7 gives the dialog's 271. Each edit sits 6 units inside its box, at 13 and 144. Texts
// such as "User name" are placeholders for values set at run time.
const DialogItem kWhoIsItems[] = {
    {IDC_WHOIS_NAME, "STATIC", kLabel, 0, "User name", 7, 6, 257, 10},
    {-1, "BUTTON", kGroup, 0, "User information", 7, 18, 126, 72},
    {IDC_WHOIS_DESCRIPTION, "EDIT", kLines, 0, "", 13, 29, 114, 55},
    {-1, "BUTTON", kGroup, 0, "Inventory", 138, 18, 126, 72},
    {IDC_WHOIS_INVENTORY, "EDIT", kLines, 0, "", 144, 29, 114, 55},
    {-1, "BUTTON", kGroup, 0, "Contact", 7, 94, 200, 47},
    {-1, "STATIC", kLabel, 0, "Home Page:", 13, 107, 46, 8},
    {IDC_WHOIS_HOME_PAGE, "STATIC", kLabel, 0, "Home Page", 61, 107, 142, 8},
    {-1, "STATIC", kLabel, 0, "Email:", 13, 123, 46, 8},
    {IDC_WHOIS_EMAIL, "STATIC", kLabel, 0, "Address", 61, 123, 142, 8},
    {IDC_WHOIS_GO_TO_PAGE, "BUTTON", kButton, 0, "Go to Page", 214, 96, kButtonWidth, kButtonHeight},
    {IDC_WHOIS_SEND_MAIL, "BUTTON", kButton, 0, "Send Mail", 214, 112, kButtonWidth, kButtonHeight},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 214, 128, kButtonWidth, kButtonHeight},
};

// The buttons are 43 wide instead of kButtonWidth to fit between the lists: the left list ends at
// 107, the buttons run from 112 to 155, and the right list starts at 160.
const DialogItem kEmotionsItems[] = {
    {-1, "STATIC", kLabel, 0, "Global Emotion List", 7, 7, 100, 8},
    {IDC_EMOTIONS_GLOBAL, "LISTBOX", kEmotionList, 0, "", 7, 18, 100, 144},
    {-1, "STATIC", kLabel, 0, "Local Emotion List", 160, 7, 100, 8},
    {IDC_EMOTIONS_LOCAL, "LISTBOX", kEmotionList, 0, "", 160, 18, 100, 144},
    {IDC_EMOTIONS_ADD, "BUTTON", kButton, 0, "Add", 112, 30, 43, kButtonHeight},
    {IDC_EMOTIONS_ADD_ALL, "BUTTON", kButton, 0, "Add All", 112, 48, 43, kButtonHeight},
    {IDC_EMOTIONS_REMOVE, "BUTTON", kButton, 0, "Remove", 112, 72, 43, kButtonHeight},
    {IDC_EMOTIONS_REMOVE_ALL, "BUTTON", kButton, 0, "Remove All", 112, 90, 43, kButtonHeight},
    {IDOK, "BUTTON", kDefaultButton, 0, "OK", 112, 130, 43, kButtonHeight},
    {IDCANCEL, "BUTTON", kButton, 0, "Cancel", 112, 148, 43, kButtonHeight},
};

// OK has the plain button style, so no item in this dialog is marked as the default, unlike in the
// other two. The lower buttons line up with the boxes on the right: 121 + 50 = 171 = 7 + 164.
const DialogItem kBuddyItems[] = {
    {-1, "BUTTON", kGroup, 0, "Add a Buddy to your buddy list", 7, 7, 164, 36},
    {IDC_BUDDY_NAME, "EDIT", kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, "", 13, 21, 110, 13},
    {IDC_BUDDY_ADD, "BUTTON", kButton, 0, "Add", 128, 20, 38, kButtonHeight},
    {-1, "BUTTON", kGroup, 0, "", 7, 47, 164, 110},
    {IDC_BUDDY_LIST, "LISTBOX", kBuddyList, 0, "", 13, 57, 110, 94},
    {IDC_BUDDY_REMOVE, "BUTTON", kButton, 0, "Remove", 128, 57, 38, kButtonHeight},
    {IDC_BUDDY_REMOVE_ALL, "BUTTON", kButton, 0, "Remove All", 128, 75, 38, kButtonHeight},
    {IDOK, "BUTTON", kButton, 0, "Ok", 66, 164, kButtonWidth, kButtonHeight},
    {IDCANCEL, "BUTTON", kButton, 0, "Cancel", 121, 164, kButtonWidth, kButtonHeight},
};

// Heights follow the lowest item plus a margin: the emotion lists end at 18 + 144 = 162, and 7
// more gives 169. Moving that item down means raising the height here as well.
const DialogTemplate kTemplates[] = {
    {IDD_WHO_IS, kDialogStyle, 0, 0, 0, 271, 148, "Who is...", kFont, kFontSize, kWhoIsItems,
     std::size(kWhoIsItems)},
    {IDD_EMOTIONS, kDialogStyle, 0, 0, 0, 267, 169, "Emotions", kFont, kFontSize, kEmotionsItems,
     std::size(kEmotionsItems)},
    {IDD_BUDDY, kDialogStyle, 0, 0, 0, 178, 186, "Add Buddy", kFont, kFontSize, kBuddyItems,
     std::size(kBuddyItems)},
};

}  // namespace

void RegisterRoomDialogTemplates() {
    // Taken by reference so that the platform gets the address of the table's own element, which
    // outlives this call.
    for (const DialogTemplate& dialogTemplate : kTemplates) RegisterDialogTemplate(&dialogTemplate);
}
