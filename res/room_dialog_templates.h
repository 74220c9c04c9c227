#pragma once
// The room's dialogs: who-is (template 142), emotions (184) and buddies (198), their control
// numbers, and the registration of their templates.

#include "platform/wnd/win_types.h"

// Dialog templates.
enum : UINT {
    IDD_WHO_IS = 142,
    IDD_EMOTIONS = 184,
    IDD_BUDDY = 198,
};

// Their controls.
enum : int {
    IDC_WHOIS_DESCRIPTION = 1017,
    IDC_WHOIS_INVENTORY = 1018,
    IDC_WHOIS_NAME = 1022,
    IDC_WHOIS_HOME_PAGE = 1023,
    IDC_WHOIS_EMAIL = 1024,
    IDC_WHOIS_GO_TO_PAGE = 1026,
    IDC_WHOIS_SEND_MAIL = 1027,

    IDC_BUDDY_REMOVE = 1035,
    IDC_BUDDY_REMOVE_ALL = 1040,
    IDC_BUDDY_ADD = 1049,
    IDC_BUDDY_NAME = 1074,
    IDC_BUDDY_LIST = 1086,

    IDC_EMOTIONS_GLOBAL = 1096,
    IDC_EMOTIONS_LOCAL = 1097,
    IDC_EMOTIONS_ADD = 1098,
    IDC_EMOTIONS_REMOVE = 1099,
    IDC_EMOTIONS_ADD_ALL = 1100,
    IDC_EMOTIONS_REMOVE_ALL = 1101,
};

/// Registers the three templates with the platform (RegisterChatResources calls it).
void RegisterRoomDialogTemplates();
