// Dialog template 129: the chat window. Only the rectangles of the lists, the display frame, the
// input placeholder, the version label and the dialog itself matter to the layout.
#include <iterator>

#include "platform/controls/button.h"
#include "platform/controls/list_box.h"
#include "platform/controls/static_ctrl.h"
#include "res/resource_ids.h"
#include "res/resource_tables.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The name list draws its own rows of one height, keeps their texts, selects several, is not
// sorted by the control; the emotion list is sorted and selects one.
constexpr DWORD kNameList = kChild | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_OWNERDRAWFIXED |
                            LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                            LBS_DISABLENOSCROLL;
constexpr DWORD kEmotionList = kChild | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_SORT | LBS_NOTIFY |
                               LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL;
constexpr DWORD kShownButton = kChild | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kHiddenButton = WS_CHILD | WS_TABSTOP | BS_OWNERDRAW;

// Picture buttons along the top, 24 pixels square in the dialog font (the logo 72 wide); the
// dialog places them in pixels when it starts.
constexpr short kButtonWidth = 16;
constexpr short kButtonHeight = 15;
constexpr short kLogoWidth = 48;

const DialogItem kChatDlgItems[] = {
    {IDC_NAMELIST, "LISTBOX", kNameList, 0, "", 209, 12, 67, 78},
    {IDC_DISPLAY_FRAME, "STATIC", WS_CHILD | SS_SUNKEN, 0, "", 0, 15, 153, 62},
    {IDC_EMOTIONLIST, "LISTBOX", kEmotionList, 0, "", 151, 12, 59, 78},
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
