// Dialog template 129: the chat window. Only the rectangles of the lists, the display frame, the
// input placeholder, the version label and the dialog itself matter to the layout; the picture
// buttons are placed in pixels when the dialog starts.
#include <iterator>

#include "res/resource_ids.h"
#include "res/resource_tables.h"

namespace {

// Control styles of the classes used here.
constexpr DWORD kListNotify = 0x0001;       // the list reports selection and double-clicks
constexpr DWORD kButtonOwnerDraw = 0x000B;  // the button is drawn by its window
constexpr DWORD kStaticSunken = 0x1000;     // the static has a sunken edge

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kList = kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | kListNotify;
constexpr DWORD kShownButton = kChild | WS_TABSTOP | kButtonOwnerDraw;
constexpr DWORD kHiddenButton = WS_CHILD | WS_TABSTOP | kButtonOwnerDraw;

// Picture buttons along the top, 24 pixels square in the dialog font (the logo 72 wide).
constexpr short kButtonWidth = 16;
constexpr short kButtonHeight = 15;
constexpr short kLogoWidth = 48;

const DialogItem kChatDlgItems[] = {
    {IDC_NAMELIST, "LISTBOX", kList, 0, "", 209, 12, 67, 78},
    {IDC_DISPLAY_FRAME, "STATIC", WS_CHILD | kStaticSunken, 0, "", 0, 15, 153, 62},
    {IDC_EMOTIONLIST, "LISTBOX", kList, 0, "", 151, 12, 59, 78},
    {IDC_INPUT_PLACEHOLDER, "STATIC", WS_CHILD, 0, "", 1, 75, 151, 15},
    {IDC_PROGRESS, "msctls_progress32", kChild | WS_BORDER, 0, "", 176, 2, 91, 10},
    {IDC_VERSION_LABEL, "STATIC", WS_CHILD, 0, "", 154, 2, 122, 8},
    {IDC_MENUBTN, "BUTTON", kShownButton, 0, "MENUBTN", 0, 0, kButtonWidth, kButtonHeight},
    {IDC_URLBTN, "BUTTON", kShownButton, 0, "URLBTN", 16, 0, kButtonWidth, kButtonHeight},
    {IDC_LOGOBTN, "BUTTON", kShownButton, 0, "LOGOBTN", 176, 0, kLogoWidth, kButtonHeight},
    {IDC_HLPBTN, "BUTTON", kShownButton, 0, "HLPBTN", 80, 0, kButtonWidth, kButtonHeight},
    {IDC_MSGBTN, "BUTTON", kShownButton, 0, "MSGBTN", 32, 0, kButtonWidth, kButtonHeight},
    {IDC_ASKBTN, "BUTTON", kHiddenButton, 0, "ASKBTN", 64, 0, kButtonWidth, kButtonHeight},
    {IDC_EVENTMAPBTN, "BUTTON", kHiddenButton, 0, "EVENTMAPBTN", 48, 0, kButtonWidth, kButtonHeight},
};

}  // namespace

const DialogTemplate kChatDlgTemplate = {
    IDD_CHAT, kChild, 0, 0, 0, 276, 92, "", "MS Sans Serif", 8, kChatDlgItems, std::size(kChatDlgItems),
};
