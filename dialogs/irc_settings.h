#pragma once
// The "IRC" section of the settings, shared by the IRC connect and nickname dialogs.

#include "shell/chat_state.h"

inline constexpr char kIrcSection[] = "IRC";
inline constexpr char kIrcUserIdEntry[] = "UserId";
inline constexpr char kIrcNickEntry[] = "Nick";
inline constexpr char kIrcDescriptionEntry[] = "Description";
inline constexpr char kIrcUserIdDefault[] = "MyUserName";
inline constexpr char kIrcNickDefault[] = "MyNick";
inline constexpr char kIrcDescriptionDefault[] = "Any Description";

/// What the IRC dialogs' name edits take: as much as the chat state keeps, so that the settings
/// and the chat state hold the same names.
inline constexpr int IRC_SETTING_LIMIT = CHAT_FIELD_SIZE - 1;
/// The texts read from those edits: at most that many characters and the NUL.
inline constexpr int IRC_NAME_TEXT_SIZE = CHAT_FIELD_SIZE;

/// The "Nickname Required" box, without an owner window.
void ShowNicknameRequired();
