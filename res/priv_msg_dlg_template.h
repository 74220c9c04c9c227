#pragma once
// The private-message dialog's template and control numbers.

#include "platform/wnd/win_types.h"

inline constexpr UINT IDD_PRIV_MSG = 130;

enum : int {
    IDC_PRIVMSG_TEXT = 1009,
    IDC_PRIVMSG_RECIPIENTS = 1091,
    IDC_PRIVMSG_ALWAYS_VISIBLE = 1092,
};

/// Registers template 130 with the platform (RegisterChatResources calls it).
void RegisterPrivMsgDlgTemplate();
