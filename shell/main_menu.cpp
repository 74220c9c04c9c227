/*
 * Builds the chat window's popup menu from the chat state and the list selections as they stand at
 * the moment of the call. The name list's selection is read once, before any submenu, and handed
 * to the helpers of the Users submenu, so their items agree on whom they concern. Each helper
 * turns state into item text, a grayed or checked flag and a command id; nothing is executed here.
 * The only thing changed outside the menu is the protocol's exit list, whose names get a capital
 * first letter.
 */
#include "shell/main_menu.h"

#include <strings.h>

#include <cctype>

#include "platform/app/bounded_copy.h"
#include "platform/wnd/menu.h"
#include "protocol/chat_protocol.h"
#include "protocol/file_transfer.h"
#include "res/resource_ids.h"
#include "shell/chat_state.h"
#include "views/emotion_list_box.h"
#include "views/user_list_box.h"

namespace {

// Working texts of the menu: a selected name, an emotion and each item's text.
constexpr int kMenuTextSize = 256;
// The value of m_isAuditorium that enables the question item. The field starts as
// AUDITORIUM_UNKNOWN (4), so the item stays grayed until the room type is known.
constexpr int kAuditorium = 1;

UINT Grayed(bool grayed) {
    return grayed ? MF_GRAYED : MF_ENABLED;
}

UINT Checked(bool checked) {
    return checked ? MF_CHECKED : MF_UNCHECKED;
}

/// What the user list's selection gives the menu: several names, or one name or none.
struct Selection {
    // When this is true the name stays empty, so a helper that tests only the name treats several
    // users like none; helpers with a plural wording must test this flag first.
    bool several = false;
    char name[kMenuTextSize] = {};
};

// Gives an empty selection when the list or its window does not exist yet, so the menu can be
// built before the views are created.
Selection ReadSelection(CUserListBox* users) {
    Selection selection;
    if (!users || !users->GetSafeHwnd()) return selection;
    const int count = users->GetSelCount();
    if (count >= 2) {
        selection.several = true;
        return selection;
    }
    // A negative error result from the list ends here too, like a count of 0.
    if (count != 1) return selection;
    int row = -1;
    // Both the count and the row are checked, because row keeps its -1 if the list delivers
    // nothing.
    if (users->GetSelItems(1, &row) == 1 && row >= 0) {
        std::string text;
        users->GetText(row, text);
        CopyBounded(selection.name, sizeof selection.name, text.c_str());
    }
    return selection;
}

/// The current emotion's text, or false when the emotion list has no current row.
bool ReadEmotion(CEmotionListBox* emotions, char* emotion, int size) {
    // On false the caller's buffer is left unwritten and must not be used.
    if (!emotions || !emotions->GetSafeHwnd()) return false;
    const int row = emotions->GetCurSel();
    if (row < 0) return false;
    std::string text;
    emotions->GetText(row, text);
    CopyBounded(emotion, size, text.c_str());
    return true;
}

// User and room names go in as arguments, never as the format, so a percent sign in a name is
// plain text. A format with a single %s ignores the second argument.
void AddFormatted(CMenu& menu, UINT flags, UINT id, const char* format, const char* first,
                  const char* second = "") {
    char text[kMenuTextSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The formats are the fixed item texts of this file.
    FormatBounded(text, sizeof text, format, first, second);
#pragma GCC diagnostic pop
    menu.AppendMenu(MF_STRING | flags, id, text);
}

void BuildCommands(CMenu& menu, const ChatState& state) {
    // An empty server version marks the room functions as unavailable; the Navigate and Users
    // submenus use the same test.
    const bool noVersion = state.m_serverVersion[0] == '\0';
    menu.AppendMenu(MF_STRING, ID_WHOS_ONLINE, "Who's online");
    menu.AppendMenu(MF_STRING | Grayed(noVersion), ID_PRIVATE_ROOM, "Create Private Room");
    menu.AppendMenu(MF_STRING | Grayed(state.m_isAuditorium != kAuditorium), ID_ASK_BUTTON,
                    "Submit Question...");
    if (state.m_isAdmin) menu.AppendMenu(MF_STRING, ID_ADMINISTER_SERVER, "Administer Server");
}

void AddExits(CMenu& menu, CChatProtocol* protocol) {
    char** exits = protocol ? protocol->GetMenuList(EXIT_MENU_LIST) : nullptr;
    // Leaving before the separator keeps the submenu from ending in a bare line when there are no
    // exits.
    if (!exits || !exits[0]) return;
    menu.AppendMenu(MF_SEPARATOR);
    // The list ends at a null entry; the count limit keeps the ids within the exit commands'
    // range.
    for (int n = 0; n < EXIT_COMMAND_COUNT && exits[n]; ++n) {
        // the raised letter stays in the protocol's list
        exits[n][0] = static_cast<char>(std::toupper(static_cast<unsigned char>(exits[n][0])));
        // The first exit (n = 0) gets 32781 + 1 + 0 = 32782 and the tenth 32791.
        menu.AppendMenu(MF_STRING, EXIT_COMMAND_BASE + 1 + n, exits[n]);
    }
}

void BuildNavigate(CMenu& menu, const ChatState& state) {
    const bool noVersion = state.m_serverVersion[0] == '\0';
    menu.AppendMenu(MF_STRING, ID_URL_BUTTON, "Open URL...");
    AddFormatted(menu, Grayed(noVersion), ID_MAP_BUTTON, "Show map of %s", state.m_title);
    menu.AppendMenu(MF_STRING | Grayed(noVersion), ID_GO_TO_USER, "Goto User...");
    AddExits(menu, state.m_protocol);
}

void AddMessageAndWhoIs(CMenu& menu, const Selection& selection) {
    const bool noName = selection.name[0] == '\0';
    if (selection.several) {
        menu.AppendMenu(MF_STRING, ID_MESSAGE_BUTTON, "Send private message to selected...");
        menu.AppendMenu(MF_STRING | MF_GRAYED, ID_WHO_IS, "Who is this person...");
        return;
    }
    AddFormatted(menu, Grayed(noName), ID_MESSAGE_BUTTON, "Send private message to %s...", selection.name);
    AddFormatted(menu, Grayed(noName), ID_WHO_IS, "Who is %s...", selection.name);
}

// A running transfer replaces the send item with the cancel item, whatever is selected. With
// several users selected the name is empty, so the send item is grayed.
void AddFileItem(CMenu& menu, const ChatState& state, const Selection& selection) {
    if (state.m_serverVersion[0] == '\0') {
        AddFormatted(menu, MF_GRAYED, ID_SEND_FILE, "Send file to %s...", selection.name);
    } else if (IsFileTransferSending() || IsFileTransferReceiving()) {
        menu.AppendMenu(MF_STRING, ID_CANCEL_TRANSFER, "Cancel file transfer");
    } else {
        const bool usable = selection.name[0] != '\0' && IsFileTransferReady();
        AddFormatted(menu, Grayed(!usable), ID_SEND_FILE, "Send file to %s...", selection.name);
    }
}

// While following Ann, selecting "ann" offers to stop, since letter case is ignored; selecting Bob
// offers ID_FOLLOW with a text naming both.
void AddFollowItem(CMenu& menu, const ChatState& state, const Selection& selection) {
    if (state.m_protocolType != PROTOCOL_ROOM) return;
    const UINT grayed = Grayed(selection.name[0] == '\0');
    if (selection.several) {
        menu.AppendMenu(MF_STRING | MF_GRAYED, ID_FOLLOW, "Follow this person");
    } else if (!state.m_following) {
        AddFormatted(menu, grayed, ID_FOLLOW, "Start following %s", selection.name);
    } else if (strcasecmp(state.m_followedName, selection.name) == 0) {
        AddFormatted(menu, grayed, ID_STOP_FOLLOWING, "Stop following %s", selection.name);
    } else {
        AddFormatted(menu, grayed, ID_FOLLOW, "Stop following %s, start following %s", state.m_followedName,
                     selection.name);
    }
}

void AddEmotionItem(CMenu& menu, const ChatState& state, const Selection& selection) {
    char emotion[kMenuTextSize];
    // Without a current emotion the item is left out rather than grayed, as there is no text to
    // show.
    if (!ReadEmotion(state.m_emotionList, emotion, sizeof emotion)) return;
    if (selection.several)
        AddFormatted(menu, MF_GRAYED, ID_EMOTION_AT, "%s at selected persons", emotion);
    else
        AddFormatted(menu, MF_ENABLED, ID_EMOTION_AT, "%s at %s", emotion, selection.name);
}

void AddIgnoreItems(CMenu& menu, const ChatState& state, const Selection& selection) {
    if (selection.several) {
        menu.AppendMenu(MF_STRING, ID_IGNORE, "Ignore messages from selected");
        menu.AppendMenu(MF_STRING, ID_ALLOW, "Allow messages from selected");
        return;
    }
    const UINT grayed = Grayed(selection.name[0] == '\0');
    // Without a protocol nobody counts as ignored, so the ignore item is shown.
    if (state.m_protocol && state.m_protocol->IsIgnored(selection.name))
        AddFormatted(menu, grayed, ID_ALLOW, "Allow messages from %s", selection.name);
    else
        AddFormatted(menu, grayed, ID_IGNORE, "Ignore messages from %s", selection.name);
}

void BuildUsers(CMenu& menu, const ChatState& state, const Selection& selection) {
    AddMessageAndWhoIs(menu, selection);
    AddFileItem(menu, state, selection);
    AddFollowItem(menu, state, selection);
    AddEmotionItem(menu, state, selection);
    AddIgnoreItems(menu, state, selection);
}

void BuildOptions(CMenu& menu, const ChatState& state) {
    menu.AppendMenu(MF_STRING | Checked(state.m_showEmotionList), ID_TOGGLE_EMOTION_LIST,
                    "Show emotions list");
    menu.AppendMenu(MF_STRING | Checked(state.m_showNameList), ID_TOGGLE_NAME_LIST, "Show user names list");
    menu.AppendMenu(MF_STRING | Checked(state.m_playSounds), ID_PLAY_SOUNDS, "Play sounds sent by others");
    menu.AppendMenu(MF_STRING | Checked(state.m_monitor), ID_CHAT_MONITOR, "Chat monitor");
    menu.AppendMenu(MF_STRING | Checked(state.m_smartScroll), ID_SMART_SCROLL, "Smart Scroll");
    // The flag is stored as its opposite, so the check mark shows when movement is not ignored.
    menu.AppendMenu(MF_STRING | Checked(!state.m_ignoreMovement), ID_SHOW_MOVEMENT,
                    "Show people entering and leaving");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_PREFERENCES, "Preferences...");
}

/// Appends a submenu built by `fill` under `text`; the menu takes the submenu over.
template <typename Fill>
void AddSubmenu(CMenu& menu, const char* text, Fill fill) {
    CMenu submenu;
    submenu.CreatePopupMenu();
    fill(submenu);
    // With MF_POPUP the id argument carries the submenu's handle. Detach is needed because the
    // local CMenu would otherwise destroy the submenu at the end of this function, leaving the
    // parent with a dead handle.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(submenu.Detach()), text);
}

}  // namespace

void BuildMainMenu(CMenu& menu) {
    const ChatState& state = *GetChatState();
    const Selection selection = ReadSelection(state.m_userList);
    AddSubmenu(menu, "Commands", [&](CMenu& sub) { BuildCommands(sub, state); });
    AddSubmenu(menu, "Navigate", [&](CMenu& sub) { BuildNavigate(sub, state); });
    AddSubmenu(menu, "Users", [&](CMenu& sub) { BuildUsers(sub, state, selection); });
    menu.AppendMenu(MF_STRING, ID_EMOTIONS, "Emotions...");
    menu.AppendMenu(MF_STRING, ID_BUDDIES, "Buddies...");
    AddSubmenu(menu, "Options", [&](CMenu& sub) { BuildOptions(sub, state); });
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_HELP_COMMAND, "Help");
    menu.AppendMenu(MF_STRING, ID_ABOUT, "About zelto");
}
