#pragma once
// The dialogs of the IRC mode: connect, channel password, new nickname and who-is. Their template
// and control numbers, and the registration of their templates.

#include "platform/wnd/win_types.h"

// Dialog templates.
enum : UINT {
    IDD_NICKNAME = 131,
    IDD_IRC_CONNECT = 132,
    IDD_IRC_WHO_IS = 137,
    IDD_CHANNEL_PASSWORD = 138,
};

// Their controls.
enum : int {
    IDC_IRC_NICK_EDIT = 1011,
    IDC_IRC_DESCRIPTION_EDIT = 1012,
    IDC_IRC_USER_EDIT = 1015,
    IDC_IRC_STATUS = 1022,
    IDC_CHANNEL_PASSWORD_EDIT = 1017,
    IDC_NEW_NICK_EDIT = 1021,
    IDC_WHO_IS_NICK = 1020,
    IDC_WHO_IS_USER = 1022,
    IDC_WHO_IS_ADDRESS = 1023,
    IDC_WHO_IS_DESCRIPTION = 1024,
};

/// Registers the four templates with the platform (RegisterChatResources calls it).
void RegisterIrcDialogTemplates();
