#pragma once
// The small dialogs of the chat window: their template and control numbers, and the registration
// of their templates.

#include "platform/wnd/win_types.h"

// Dialog templates.
enum : UINT {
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
    IDC_URL_EDIT = 1051,
    IDC_LINK_TEXT_EDIT = 1052,
    IDC_QUESTION_EDIT = 1090,
    IDC_SOUND_COMBO = 1093,
    IDC_ABOUT_VERSION = 1101,
    IDC_GO_TO_USER_EDIT = 1102,
    IDC_PLAY_SOUND = 1103,
    IDC_SEND_FILE_CAPTION = 1104,
};

/// Registers the seven templates with the platform (RegisterChatResources calls it).
void RegisterSmallDialogTemplates();
