#pragma once
// Numbers of the module's resources: dialog templates, their controls and the string table.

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
