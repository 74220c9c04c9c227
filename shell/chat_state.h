#pragma once
// The chat's single global record: connection settings taken from the chat document, display switches
// from the registry, flags the server sets, pending operations and pointers to the chat window,
// the socket, the protocol objects and the views. Everything reaches it through GetChatState.

#include "platform/wnd/win_types.h"

class UserPrefs;
class CChatSocket;
class CChatProtocol;
class CIrcProtocol;
class CRoomProtocol;
class CPGEdit;
class CChatInput;
class CUserListBox;
class CEmotionListBox;
class CToolTipCtrl;
class CChatDlg;
class CEmotionsDlg;
class CBuddyDlg;

/// Capacity of the connection text fields (99 characters and the NUL).
inline constexpr int CHAT_FIELD_SIZE = 100;
/// Capacity of the path field (255 characters and the NUL).
inline constexpr int CHAT_PATH_SIZE = 256;

/// Values of ChatState::m_protocolType.
enum : int { PROTOCOL_IRC = 1, PROTOCOL_ROOM = 2 };

/// m_isAuditorium until the server names the first room type.
inline constexpr int AUDITORIUM_UNKNOWN = 4;

struct ChatState {
    char m_sendFilePath[CHAT_PATH_SIZE] = {};
    int m_sendFilePending = 0;
    UserPrefs* m_userPrefs = nullptr;
    CChatSocket* m_socket = nullptr;
    CChatProtocol* m_protocol = nullptr;
    CIrcProtocol* m_ircProtocol = nullptr;
    CRoomProtocol* m_roomProtocol = nullptr;
    CPGEdit* m_display = nullptr;
    CChatInput* m_input = nullptr;
    CUserListBox* m_userList = nullptr;
    CEmotionListBox* m_emotionList = nullptr;
    CToolTipCtrl* m_toolTip = nullptr;
    CChatDlg* m_chatDlg = nullptr;
    CEmotionsDlg* m_emotionsDlg = nullptr;
    CBuddyDlg* m_buddyDlg = nullptr;
    HCURSOR m_cursor = nullptr;
    int m_isAuditorium = AUDITORIUM_UNKNOWN;
    int m_showSystemMessages = 0;
    int m_showNameList = 0;
    int m_showEmotionList = 0;
    int m_showAvatars = 0;
    int m_monitor = 0;
    RECT m_clientRect;
    int m_avatarSizeLimit = 0;
    int m_urlFetchTimedOut = 0;
    int m_protocolType = 0;
    char m_serverHost[CHAT_FIELD_SIZE] = {};
    char m_serverVersion[CHAT_FIELD_SIZE] = {};
    char m_title[CHAT_FIELD_SIZE] = {};
    char m_serverPort[CHAT_FIELD_SIZE] = {};
    char m_password[CHAT_FIELD_SIZE] = {};
    char m_cookie[CHAT_FIELD_SIZE] = {};
    char m_nickname[CHAT_FIELD_SIZE] = {};
    char m_userId[CHAT_FIELD_SIZE] = {};
    char m_realName[CHAT_FIELD_SIZE] = {};
    char m_channel[CHAT_FIELD_SIZE] = {};
    int m_askPassword = 0;
    char m_userName[CHAT_FIELD_SIZE] = {};
    char m_room[CHAT_FIELD_SIZE] = {};
    char m_followedName[CHAT_FIELD_SIZE] = {};
    char m_clientVersion[CHAT_FIELD_SIZE] = {};
    int m_following = 0;
    int m_isAdmin = 0;
    int m_playSounds = 1;
    int m_privMsgDlgOpen = 0;
    int m_scrollSuspended = 0;
    int m_smartScroll = 0;
    int m_avatarDelay = 0;
    int m_useDiskCache = 1;
    int m_ignoreMovement = 0;
    int m_maxCache = 0;
};

/// The one record; never NULL.
ChatState* GetChatState();

/// Writes the colour of a colour code (1 white .. 8 cyan) where out points; any other code
/// leaves it unchanged, so callers set a default first.
void ColorFromIndex(unsigned index, COLORREF* out);
