#pragma once
// The preferences sheet's pages and the colour picker: their template and control numbers, and
// the registration of their templates.

#include "platform/wnd/win_types.h"

// Dialog templates.
enum : UINT {
    IDD_GENERAL_TAB = 107,
    IDD_DISP_TAB = 164,
    IDD_USER_TAB = 165,
    IDD_AVATAR_TAB = 194,
    IDD_COLOR_PICK = 239,
};

// Controls of the pages (several pages use the same numbers).
enum : int {
    IDC_PREVIEW = 1002,
    IDC_PREVIEW_FRAME = 204,
    IDC_SET_FONT = 205,
    IDC_SUBMIT_AVATAR = 1040,
    IDC_GOTO_COMBO = 1057,
    IDC_UNDERLINE_CHECK = 1059,
    IDC_ECHO_CHECK = 1065,
    IDC_MODE_COMBO = 1067,
    IDC_ELEMENT_LIST = 1069,
    IDC_BOLD_CHECK = 1070,
    IDC_SHOW_AVATARS = 1070,
    IDC_FOLLOW_COMBO = 1072,
    IDC_COLOR_BUTTON = 1072,
    IDC_EMAIL_EDIT = 1074,
    IDC_HOME_PAGE_EDIT = 1075,
    IDC_ADDRESS_EDIT = 1076,
    IDC_DESCRIPTION_EDIT = 1077,
    IDC_PERSONAL_INFO_LABEL = 1105,
    IDC_DELAY_SLIDER = 1110,
    IDC_AVATAR_HINT = 1111,
    IDC_DELAY_LABEL = 1112,
    IDC_AVATAR_REFUSED = 1116,
};

// The colour picker's buttons.
enum : int {
    IDC_PICK_WHITE = 208,
    IDC_PICK_BLACK = 209,
    IDC_PICK_BLUE = 210,
    IDC_PICK_CYAN = 211,
    IDC_PICK_GREEN = 212,
    IDC_PICK_MAGENTA = 213,
    IDC_PICK_RED = 214,
    IDC_PICK_YELLOW = 215,
};

/// The information sign beside the pages' notes.
inline constexpr UINT IDI_INFORMATION_SIGN = 214;
/// A colour picker button N shows icon N + IDI_PICK_OFFSET.
inline constexpr UINT IDI_PICK_OFFSET = 32;

/// Registers the five templates with the platform (RegisterChatResources calls it).
void RegisterPreferencesTemplates();
