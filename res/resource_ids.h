#pragma once
// Numbers of the module's resources, each defined here once: dialog templates and their controls,
// commands, bitmaps, the cursor, the icon and the string table.

#include "platform/wnd/win_types.h"

// Dialog templates.
inline constexpr UINT IDD_CHAT = 129;

// Controls of the chat window's template, and the children it creates itself.
enum : int {
    IDC_TICKER = 111,
    IDC_INPUT = 1000,
    IDC_NAMELIST = 1001,
    IDC_DISPLAY = 1002,
    IDC_DISPLAY_FRAME = 1006,
    IDC_VERSION_LABEL = 1031,
    IDC_EMOTIONLIST = 1033,
    IDC_LOGOBTN = 1040,
    IDC_MSGBTN = 1043,
    IDC_HLPBTN = 1046,
    IDC_URLBTN = 1047,
    IDC_ASKBTN = 1048,
    IDC_EVENTMAPBTN = 1049,
    IDC_MENUBTN = 1050,
    IDC_INPUT_PLACEHOLDER = 1089,
    IDC_PROGRESS = 1094,
};

// The small dialogs' templates.
enum : UINT {
    IDD_PRIV_MSG = 130,
    IDD_OPEN_URL = 161,
    IDD_INSERT_URL = 163,
    IDD_ASK = 175,
    IDD_INSERT_SOUND = 176,
    IDD_ABOUT = 187,
    IDD_GO_TO_USER = 189,
    IDD_SEND_FILE = 191,
};

// Their controls.
enum : int {
    IDC_SEND_FILE_USERS = 1001,
    IDC_PRIVMSG_TEXT = 1009,
    IDC_URL_EDIT = 1051,
    IDC_LINK_TEXT_EDIT = 1052,
    IDC_QUESTION_EDIT = 1090,
    IDC_PRIVMSG_RECIPIENTS = 1091,
    IDC_PRIVMSG_ALWAYS_VISIBLE = 1092,
    IDC_SOUND_COMBO = 1093,
    IDC_ABOUT_VERSION = 1101,
    IDC_GO_TO_USER_EDIT = 1102,
    IDC_PLAY_SOUND = 1103,
    IDC_SEND_FILE_CAPTION = 1104,
};

// Commands of the main menu, the picture buttons and the keyboard hook; a button's command is its
// control's id.
enum ChatCommand : UINT {
    ID_PREFERENCES = 101,
    ID_PLAY_SOUNDS = 105,
    ID_SMART_SCROLL = 106,
    ID_WHOS_ONLINE = 107,
    ID_ABOUT = 108,
    ID_PRIVATE_ROOM = 109,
    ID_GO_TO_USER = 110,
    ID_ADMINISTER_SERVER = 112,
    ID_BUDDIES = 113,
    ID_SHOW_MOVEMENT = 114,
    ID_LOGO_BUTTON = IDC_LOGOBTN,
    ID_TOGGLE_NAME_LIST = 1041,
    ID_TOGGLE_EMOTION_LIST = 1042,
    ID_MESSAGE_BUTTON = IDC_MSGBTN,
    ID_HELP_BUTTON = IDC_HLPBTN,
    ID_URL_BUTTON = IDC_URLBTN,
    ID_ASK_BUTTON = IDC_ASKBTN,
    ID_MAP_BUTTON = IDC_EVENTMAPBTN,
    ID_MENU_BUTTON = IDC_MENUBTN,
    ID_WHO_IS = 32774,
    ID_IGNORE = 32776,
    ID_ALLOW = 32777,
    ID_FOLLOW = 32803,
    ID_STOP_FOLLOWING = 32812,
    ID_EMOTION_AT = 32814,
    ID_CHAT_MONITOR = 32821,
    ID_SEND_FILE = 32829,
    ID_EMOTIONS = 32831,
    ID_CANCEL_TRANSFER = 32832,
    ID_HELP_COMMAND = 57670,
};

// Bitmaps.
enum : UINT {
    /// The band as it looks under the buttons.
    IDB_BAND_STRIP = 219,
    /// The picture buttons' cells: normal, hot (the pointer over it) and pressed.
    IDB_NORMAL_STRIP = 182,
    IDB_HOT_STRIP = 181,
    IDB_PRESSED_STRIP = 180,
    /// The user list's marks: my own name, someone who follows me, someone I follow.
    IDB_SELF_MARK = 158,
    IDB_FOLLOWS_ME_MARK = 216,
    IDB_FOLLOWING_MARK = 217,
    /// The picture of a user without an avatar.
    IDB_DEFAULT_AVATAR = 192,
};

/// The pointing hand over links and the ticker.
inline constexpr UINT IDC_HANDCURSOR = 148;

/// The application's icon, as the About box's icon item names it.
inline constexpr char IDI_APP_NAME[] = "140";

// Strings.
enum : UINT {
    /// The application's name: the profile name under the registry key.
    IDS_APP_TITLE = 57344,
    /// The module's full name, the first status text.
    IDS_FULL_NAME = 57345,
    /// The home page's address, opened by the logo button.
    IDS_HOME_PAGE = 57346,
    /// The home page's host name, in the logo button's tooltip.
    IDS_HOME_HOST = 57347,
    /// The help page's address, opened by the help button.
    IDS_HELP_PAGE = 57349,
    /// The client version text (with its trailing blank).
    IDS_CLIENT_VERSION = 57350,
};
