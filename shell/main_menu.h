#pragma once
// The chat window's main menu, built in code from the chat's state each time the MENU button is
// clicked: commands, navigation with the room's exits, the selected users, emotions, buddies,
// options, help and about.

class CMenu;

/// The list of the room's exits in the protocol's menu lists.
inline constexpr int EXIT_MENU_LIST = 144;
/// The command id of the first exit; the n-th exit (from 1) has EXIT_COMMAND_BASE + n.
inline constexpr unsigned EXIT_COMMAND_BASE = 32781;
/// At most this many exits are offered.
inline constexpr int EXIT_COMMAND_COUNT = 10;

/// Fills an empty popup menu with the main menu's submenus and items for the state at this moment.
/// The exits' first letters are raised in the protocol's own list as they are added.
void BuildMainMenu(CMenu& menu);
