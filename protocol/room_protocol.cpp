#include "protocol/room_protocol.h"

#include <strings.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/buddy_dlg.h"
#include "dialogs/emotions_dlg.h"
#include "dialogs/user_prefs.h"
#include "dialogs/who_is_dlg.h"
#include "platform/app/bounded_copy.h"
#include "platform/app/file_system.h"
#include "platform/app/sound.h"
#include "platform/app/win_app.h"
#include "platform/gdi/palette.h"
#include "platform/wnd/file_dialog.h"
#include "platform/wnd/message_box.h"
#include "protocol/chat_socket.h"
#include "protocol/file_transfer.h"
#include "protocol/string_list.h"
#include "shell/browser_services.h"
#include "shell/chat_dlg.h"
#include "shell/chat_state.h"
#include "shell/settings_names.h"
#include "views/avatar_cache.h"
#include "views/pg_edit.h"
#include "views/sound_name.h"
#include "views/text_types.h"
#include "views/ticker_wnd.h"
#include "views/user_list_box.h"

namespace {

// ---- bytes of the stream ----
constexpr char kBlockByte = 0x01;
constexpr char kTagOpen = '<';
constexpr char kTagClose = '>';
constexpr char kEscape = 0x1B;
constexpr unsigned char kIac = 0xFF;
constexpr char kBlank = ' ';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kQuote = '"';
constexpr char kSlash = '/';

// ---- telnet ----
constexpr unsigned char kTelnetWill = 251;
constexpr unsigned char kTelnetWont = 252;
constexpr unsigned char kTelnetDo = 253;
constexpr unsigned char kTelnetDont = 254;
constexpr unsigned char kOptionEcho = 1;
constexpr unsigned char kOptionSuppressGoAhead = 3;
constexpr unsigned char kOptionTerminalType = 24;
constexpr int kTelnetCommandLength = 3;
// Three commands of three bytes: ask the server not to echo, ask it to suppress go-ahead, refuse
// to give a terminal type. The array has no closing 0, so it must be sent with its size.
constexpr unsigned char kLoginOptions[] = {kIac, kTelnetDont, kOptionEcho,
                                           kIac, kTelnetDo,   kOptionSuppressGoAhead,
                                           kIac, kTelnetWont, kOptionTerminalType};

// ---- lines sent ----
constexpr char kSayPrefix[] = "say ";
constexpr char kEmotePrefix[] = "emote ";
constexpr char kEmoteMark = ':';
constexpr char kCommandMark = '/';
constexpr char kQuitLine[] = "/quit\n";
constexpr char kLoginCookieRoom[] = "\x01<begin>\n<cookie> %s\n<clientversion> 2.2.1 ns\n<room> %s\n<end>\n";
constexpr char kLoginCookie[] = "\x01<begin>\n<cookie> %s\n<clientversion> 2.2.1 ns\n<end>\n";
constexpr char kLoginUserRoom[] =
    "\x01<begin>\n<username> %s\n<password> %s\n<clientversion> 2.2.1 ns\n<room> %s\n<end>\n";
constexpr char kLoginUser[] = "\x01<begin>\n<username> %s\n<password> %s\n<clientversion> 2.2.1 ns\n<end>\n";
/// The login block's buffer holds the longest form with every value at the chat state's limit, so
/// that no login is cut (the server reads the block by its tags, whatever its length).
constexpr std::size_t kLoginBlockSize = sizeof kLoginUserRoom + 3 * CHAT_FIELD_SIZE;

// ---- blocks ----
constexpr char kBeginMark[] = "<begin>";
constexpr char kEndMark[] = "<end>";
constexpr char kEndTag[] = "end";
/// Tag names and values of a block line hold at most 255 characters.
constexpr int kBlockTextSize = 256;

// ---- commands and requests ----
constexpr char kIgnoreAdd[] = "ignore add ";
constexpr char kIgnoreRemove[] = "ignore remove ";
constexpr char kFollowLine[] = "follow ";
constexpr char kStopFollowLine[] = "stopfollow ";
constexpr char kTellLine[] = "tell ";
constexpr char kTellLineEnd[] = "\r\n";
constexpr char kLineEnd[] = "\n";
constexpr char kUsersLine[] = "users\n";
constexpr char kWhoisRequestStart[] = "\x01<begin>\n<whois> ";
constexpr char kRequestEnd[] = "\n<end>\n";
constexpr char kEmotionsRequest[] = "\x01<begin>\n<emotions>\n<end>\n";
constexpr char kUserPrefsRequest[] = "\x01<begin>\n<userprefs>\n<end>\n";
/// The private-message line holds at most 511 characters.
constexpr int kTellLineSize = 512;
/// The other lines and request blocks: a name of at most 255 characters and the framing.
constexpr int kCommandLineSize = 320;

// ---- block actions ----
constexpr char kAuditorium[] = "auditorium";
constexpr char kDisplayWindow[] = "zeltodisplay";
constexpr char kChatErrorTitle[] = "Chat Error";
/// User names of the block lines hold at most 99 characters.
constexpr int kUserNameSize = 100;
/// The transfer listener of a peer lies this far above the chat server's port.
constexpr int kTransferPortOffset = 30;
constexpr int kTickerPeriodMs = 40;
constexpr int kTickerStep = 1;

// ---- inline tags ----
constexpr char kLinkWord[] = "a ";
constexpr char kRuleWord[] = "hr";
constexpr char kAvatarWord[] = "user";
constexpr char kSoundWord[] = "snd";
constexpr char kHrefWord[] = "href";
constexpr char kAvatarKey[] = "avatar=";
constexpr char kNameKey[] = "name=";
constexpr char kCloseLink[] = "/a";
/// Link texts and addresses, sound names: at most 255 characters used.
constexpr int kTagTextSize = 256;
/// An avatar's picture name may hold at most 349 characters.
constexpr int kPictureNameSize = 350;
/// An avatar's display name: at most 99 characters used.
constexpr int kAvatarNameSize = 100;

// ---- colours ----
constexpr char kAnsiStart = '[';
constexpr char kAnsiEnd = 'm';
constexpr char kAnsiSeparator = ';';
constexpr int kAnsiMaxCodes = 10;
/// A parameter never grows past this, so that long digit runs cannot overflow.
constexpr int kAnsiCodeLimit = 100000;
constexpr int kAnsiReset = 0;
constexpr int kAnsiBright = 1;
constexpr int kAnsiFirstColor = 30;
constexpr int kAnsiLastColor = 37;

struct AnsiColor {
    COLORREF normal;
    COLORREF bright;
};

// Indexed by the code minus 30: code 31 takes entry 1, red at 192 or, when bright, at 255.
constexpr AnsiColor kAnsiColors[kAnsiLastColor - kAnsiFirstColor + 1] = {
    {RGB(0, 0, 0), RGB(128, 128, 128)},   {RGB(192, 0, 0), RGB(255, 0, 0)},
    {RGB(0, 192, 0), RGB(0, 255, 0)},     {RGB(192, 192, 0), RGB(255, 255, 0)},
    {RGB(0, 0, 192), RGB(0, 0, 255)},     {RGB(192, 0, 192), RGB(255, 0, 255)},
    {RGB(0, 192, 192), RGB(0, 255, 255)}, {RGB(192, 192, 192), RGB(255, 255, 255)},
};
constexpr COLORREF kBlack = RGB(0, 0, 0);

// ---- sounds ----
constexpr char kSoundsFolder[] = "/sounds/";
constexpr char kWaveExtension[] = ".wav";
/// A sound's path holds at most 127 characters.
constexpr int kSoundPathSize = 128;

/// The display's effects that a line end switches off.
constexpr DWORD kLineEffects = STC_STYLE_BOLD | STC_STYLE_ITALIC | STC_STYLE_UNDERLINE;

/// The bytes the dispatcher stops at: the starts of items, line ends and 0; the rest is chat text.
constexpr auto kStopBytes = [] {
    std::array<bool, 256> stops{};
    for (const char c : {kBlockByte, kTagOpen, kEscape, kCr, kLf, '\0'})
        stops[static_cast<unsigned char>(c)] = true;
    // kIac is an unsigned char and cannot join the list of chars above, so it is set on its own.
    stops[kIac] = true;
    return stops;
}();

bool IsLineEnd(char c) {
    return c == kCr || c == kLf;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Plain ASCII: bytes above 127 are neither letters nor digits here.
bool IsLetterOrDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char* SkipBlanks(char* at, const char* end) {
    while (at < end && *at == kBlank) ++at;
    return at;
}

/// The word (lower case) stands at the position, in any letter case, wholly before the end.
bool StartsWithWord(const char* at, const char* end, const char* word) {
    const std::size_t length = std::strlen(word);
    // The length test comes first and keeps the comparison before the end. The position must not
    // lie past the end, or the difference would turn into a huge unsigned number.
    return static_cast<std::size_t>(end - at) >= length && strncasecmp(at, word, length) == 0;
}

/// What stands before the end is the beginning of the word, in any letter case.
bool IsCutWord(const char* at, const char* end, const char* word) {
    const std::size_t length = std::strlen(word);
    const std::size_t available = static_cast<std::size_t>(end - at);
    // With no bytes left the comparison covers 0 characters and succeeds, so an item that stops
    // exactly at the end of the data counts as cut.
    return available < length && strncasecmp(at, word, available) == 0;
}

/// The sound tag's word, in lower case only.
bool StartsWithSound(const char* at, const char* end) {
    const std::size_t length = std::strlen(kSoundWord);
    return static_cast<std::size_t>(end - at) >= length && std::strncmp(at, kSoundWord, length) == 0;
}

/// What stands before the end of the data is the beginning of a tag form's word.
bool IsCutTagWord(const char* at, const char* end, bool closing) {
    const std::size_t available = static_cast<std::size_t>(end - at);
    if (IsCutWord(at, end, kLinkWord) || IsCutWord(at, end, kAvatarWord)) return true;
    // The rule and sound words are accepted without a slash only, the same condition
    // ParseInlineTag sets for them.
    if (closing) return false;
    return IsCutWord(at, end, kRuleWord) ||
           (available < std::strlen(kSoundWord) && std::strncmp(at, kSoundWord, available) == 0);
}

/// The first position of the character at or after from, or NULL.
char* FindChar(char* from, const char* end, char c) {
    return from < end ? static_cast<char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)))
                      : nullptr;
}

/// At most this many bytes of an item's field are looked at: the field keeps fewer.
const char* Limit(const char* from, const char* end, std::size_t bytes) {
    return static_cast<std::size_t>(end - from) > bytes ? from + bytes : end;
}

/// Where the closing "</a>" that may start at a "<" ends (after its ">"), or NULL when the "<" starts
/// none. *cut is set when the data ends inside what could still become one.
const char* CloseLinkEnd(const char* at, const char* end, bool* cut) {
    *cut = false;
    const char* probe = SkipBlanks(const_cast<char*>(at) + 1, end);
    if (IsCutWord(probe, end, kCloseLink)) {
        *cut = true;
        return nullptr;
    }
    if (!StartsWithWord(probe, end, kCloseLink)) return nullptr;
    probe = SkipBlanks(const_cast<char*>(probe) + std::strlen(kCloseLink), end);
    if (probe == end) *cut = true;
    return probe < end && *probe == kTagClose ? probe + 1 : nullptr;
}

/// Sends through the chat state's socket; nothing without one.
void SendThrough(ChatState* state, const char* text) {
    if (CChatSocket* socket = state->m_socket) socket->SendString(text);
}

// ---- the tags of the server's blocks ----

enum class BlockAction {
    Admin,
    NotAdmin,
    NewRoom,
    RoomType,
    ServerVersion,
    UserPresent,
    UserLeft,
    Emotion,
    Buddy,
    IAmFollowing,
    NoLongerFollowing,
    FollowingMe,
    StoppedFollowingMe,
    IAmIgnoring,
    StoppedIgnoring,
    Exit,
    LoadUrl,
    IpAddress,
    LoadFrame,
    Whois,
    Ticker,
    AvatarSettings,
    UserPrefs,
    Preference,
    Error,
};

/// A tag of the table: matched whole (length 0) or by its first `length` characters.
struct BlockTag {
    const char* name;
    std::size_t length;
    BlockAction action;
};

/// Tried in this order; the first match wins.
constexpr BlockTag kBlockTags[] = {
    {"isadmin", 0, BlockAction::Admin},
    {"notadmin", 0, BlockAction::NotAdmin},
    {"newroom", 0, BlockAction::NewRoom},
    {"roomtype", 0, BlockAction::RoomType},
    {"serverversion", 0, BlockAction::ServerVersion},
    {"enter", 0, BlockAction::UserPresent},
    {"leave", 0, BlockAction::UserLeft},
    {"user", 0, BlockAction::UserPresent},
    {"emotions", 0, BlockAction::Emotion},
    {"buddy", 5, BlockAction::Buddy},
    {"iamfollowing", 0, BlockAction::IAmFollowing},
    {"nolongerfollowing", 0, BlockAction::NoLongerFollowing},
    {"followingme", 0, BlockAction::FollowingMe},
    {"stoppedfollowingme", 0, BlockAction::StoppedFollowingMe},
    {"iamignoring", 0, BlockAction::IAmIgnoring},
    {"stoppedignoring", 0, BlockAction::StoppedIgnoring},
    {"exit", 0, BlockAction::Exit},
    {"loadurl", 0, BlockAction::LoadUrl},
    {"ipaddress", 0, BlockAction::IpAddress},
    {"loadframe", 0, BlockAction::LoadFrame},
    {"whois", 5, BlockAction::Whois},
    {"tickermsg", 9, BlockAction::Ticker},
    {"avatarsettings", 14, BlockAction::AvatarSettings},
    {"userprefs", 0, BlockAction::UserPrefs},
    {"allowfollow", 11, BlockAction::Preference},
    {"allowgoto", 9, BlockAction::Preference},
    {"briefmode", 10, BlockAction::Preference},
    {"echosayandtell", 14, BlockAction::Preference},
    {"email", 5, BlockAction::Preference},
    {"homepage", 8, BlockAction::Preference},
    {"description", 11, BlockAction::Preference},
    {"address", 7, BlockAction::Preference},
    {"gender", 6, BlockAction::Preference},
    {"username color", 0, BlockAction::Preference},
    {"username effect", 0, BlockAction::Preference},
    {"tell-message color", 0, BlockAction::Preference},
    {"tell-message effect", 0, BlockAction::Preference},
    {"say-message color", 0, BlockAction::Preference},
    {"say-message effect", 0, BlockAction::Preference},
    {"emote-message color", 0, BlockAction::Preference},
    {"emote-message effect", 0, BlockAction::Preference},
    {"shout-message color", 0, BlockAction::Preference},
    {"shout-message effect", 0, BlockAction::Preference},
    {"usage color", 0, BlockAction::Preference},
    {"usage effect", 0, BlockAction::Preference},
    {"room-description color", 0, BlockAction::Preference},
    {"room-description effect", 0, BlockAction::Preference},
    {"room-exits color", 0, BlockAction::Preference},
    {"room-exits effect", 0, BlockAction::Preference},
    {"enter-message color", 0, BlockAction::Preference},
    {"enter-message effect", 0, BlockAction::Preference},
    {"leave-message color", 0, BlockAction::Preference},
    {"leave-message effect", 0, BlockAction::Preference},
    {"info-message color", 0, BlockAction::Preference},
    {"info-message effect", 0, BlockAction::Preference},
    {"attention color", 0, BlockAction::Preference},
    {"attention effect", 0, BlockAction::Preference},
    {"error", 5, BlockAction::Error},
};

/// The table's entry for a tag, or NULL. The table's names are lower case, so an entry whose first
/// letter differs is passed over without comparing the rest (a block may hold many lines).
const BlockTag* FindBlockTag(const char* tag) {
    const int first = std::tolower(static_cast<unsigned char>(tag[0]));
    for (const BlockTag& entry : kBlockTags) {
        if (entry.name[0] != first) continue;
        const bool match = entry.length == 0 ? strcasecmp(tag, entry.name) == 0
                                             : strncasecmp(tag, entry.name, entry.length) == 0;
        if (match) return &entry;
    }
    return nullptr;
}

/// Splits "first rest" at its first blank into two fields, each cut to its size; false without
/// a blank.
bool SplitAtBlank(const char* value, char* first, std::size_t firstSize, char* rest, std::size_t restSize) {
    const char* blank = std::strchr(value, kBlank);
    if (blank == nullptr) return false;
    CopyBounded(first, firstSize, value, blank);
    CopyBounded(rest, restSize, blank + 1);
    return true;
}

/// The user list, when its window exists.
CUserListBox* UserList(ChatState* state) {
    CUserListBox* list = state->m_userList;
    return list != nullptr && list->IsWindow() ? list : nullptr;
}

/// The list holds an entry equal to the name ignoring case.
bool ListHolds(char** list, const char* name) {
    for (char** entry = list; entry != nullptr && *entry != nullptr; ++entry)
        if (strcasecmp(*entry, name) == 0) return true;
    return false;
}

/// Appends a copy of the name unless the list already holds it.
void AddUnique(char*** list, const char* name) {
    if (ListHolds(*list, name)) return;
    if (char** grown = ptrAppendCopy(*list, name)) *list = grown;
}

/// Removes and frees the first entry equal to the name ignoring case.
void RemoveFirst(char** list, const char* name) {
    for (char** entry = list; entry != nullptr && *entry != nullptr; ++entry) {
        if (strcasecmp(*entry, name) != 0) continue;
        char* found = *entry;
        for (char** next = entry; *next != nullptr; ++next) next[0] = next[1];
        std::free(found);
        return;
    }
}

/// The line's body ended with lineEnd, in at most size - 1 characters: what does not fit is cut
/// from the body, never from the line end.
std::string CutLine(int size, const std::string& body, const char* lineEnd) {
    const std::size_t room = static_cast<std::size_t>(size) - 1 - std::strlen(lineEnd);
    return body.substr(0, room) + lineEnd;
}

/// A name cut to the user names' size.
std::string CutName(const char* name) {
    char cut[kUserNameSize];
    CopyBounded(cut, sizeof cut, name);
    return cut;
}

}  // namespace

// The chat state is borrowed, while the five lists belong to this object and are released in the
// destructor. A list added here needs its FreeList there.
CRoomProtocol::CRoomProtocol()
    : m_chatState(GetChatState()), m_ignored(ptrAlloc(0)), m_exits(ptrAlloc(0)), m_followers(ptrAlloc(0)) {
    m_whois.m_whoisDescription = ptrAlloc(0);
    m_whois.m_whoisInventory = ptrAlloc(0);
}

CRoomProtocol::~CRoomProtocol() {
    FreeList(m_ignored);
    FreeList(m_exits);
    FreeList(m_followers);
    FreeList(m_whois.m_whoisDescription);
    FreeList(m_whois.m_whoisInventory);
}

// Frees the entries up to the closing NULL but keeps the array, which stays usable as an empty
// list. Entries must come from malloc or a relative of it, since they go to free.
void CRoomProtocol::EmptyList(char** list) {
    if (list == nullptr) return;
    for (char** entry = list; *entry != nullptr; ++entry) std::free(*entry);
    list[0] = nullptr;
}

void CRoomProtocol::FreeList(char** list) {
    EmptyList(list);
    std::free(list);
}

// ---- the interface ----

int CRoomProtocol::Login() {
    // a block dropped on an earlier connection does not go on in this one
    m_droppingBlock = false;
    CChatSocket* socket = m_chatState->m_socket;
    if (socket != nullptr)
        socket->SendBytes(reinterpret_cast<const char*>(kLoginOptions), sizeof kLoginOptions);

    const ChatState& state = *m_chatState;
    const bool cookie = state.m_cookie[0] != '\0';
    const bool room = state.m_room[0] != '\0';
    char block[kLoginBlockSize];
    int length = 0;
    if (cookie && room)
        length = std::snprintf(block, sizeof block, kLoginCookieRoom, state.m_cookie, state.m_room);
    else if (cookie)
        length = std::snprintf(block, sizeof block, kLoginCookie, state.m_cookie);
    else if (room)
        length = std::snprintf(block, sizeof block, kLoginUserRoom, state.m_userName, state.m_password,
                               state.m_room);
    else
        length = std::snprintf(block, sizeof block, kLoginUser, state.m_userName, state.m_password);
    // Every value fits; were one ever longer, a cut block would lose its end line and part of a
    // credential: none is sent then.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof block) SendRaw(block);
    return 1;
}

void CRoomProtocol::Logout() {
    // The quit line goes out first. The lists are emptied rather than freed, so that the object
    // can serve another login.
    SendRaw(kQuitLine);
    EmptyList(m_ignored);
    EmptyList(m_exits);
    EmptyList(m_followers);
}

int CRoomProtocol::PrepareConnect() {
    return 1;
}

// Turns typed text into a server command by its first character: "/look" is sent as "look",
// ":waves" as "emote waves" and "hello" as "say hello". Nothing here adds a line end. The text
// must not be NULL, since its first character is read unchecked.
void CRoomProtocol::SendInput(const char* text) {
    const CChatSocket* socket = m_chatState->m_socket;
    if (socket == nullptr || !socket->m_connected) return;
    if (text[0] == kCommandMark) {
        SendRaw(text + 1);
    } else if (text[0] == kEmoteMark) {
        SendRaw(kEmotePrefix);
        SendRaw(text + 1);
    } else {
        // Prefix and text leave in two sends, so nothing else may be sent between them or it would
        // land inside the line.
        SendRaw(kSayPrefix);
        SendRaw(text);
    }
}

void CRoomProtocol::ShowText(const char* text, int style) {
    if (text == nullptr || text[0] == '\0') return;
    // A style of 0 or below stands for TEXT_NORMAL.
    m_chatState->m_display->AppendText(text, style > 0 ? static_cast<DWORD>(style) : TEXT_NORMAL);
}

void CRoomProtocol::SendRaw(const char* text) {
    SendThrough(m_chatState, text);
}

void CRoomProtocol::SetIgnore(const char* name, int on) {
    SendRaw(CutLine(kCommandLineSize, (on ? kIgnoreAdd : kIgnoreRemove) + CutName(name), kLineEnd).c_str());
}

void CRoomProtocol::RequestWhois(const char* name) {
    CopyBounded(m_whois.m_whoisName, sizeof m_whois.m_whoisName, name);
    const std::string block = kWhoisRequestStart + std::string(m_whois.m_whoisName) + kRequestEnd;
    SendRaw(block.c_str());
}

char** CRoomProtocol::GetMenuList(int menuId) {
    return menuId == MENU_ROOM_EXITS ? m_exits : nullptr;
}

void CRoomProtocol::SendPrivateMessage(const char* recipients, const char* text) {
    const std::string body = kTellLine + std::string(recipients) + kBlank + text;
    SendRaw(CutLine(kTellLineSize, body, kTellLineEnd).c_str());
}

void CRoomProtocol::InvokeMenuItem(int menuId, int entry) {
    if (menuId != MENU_ROOM_EXITS || entry < 1 || entry > ptrCount(m_exits)) return;
    SendRaw(CutLine(kCommandLineSize, m_exits[entry - 1], kLineEnd).c_str());
}

void CRoomProtocol::SetFollow(const char* name, int on) {
    const std::string line =
        CutLine(kCommandLineSize, (on ? kFollowLine : kStopFollowLine) + CutName(name), kLineEnd);
    m_chatState->m_following = m_chatState->m_following == 0 ? 1 : 0;
    SendRaw(line.c_str());
}

void CRoomProtocol::RequestUserList() {
    SendRaw(kUsersLine);
}

int CRoomProtocol::IsIgnored(const char* name) {
    return name != nullptr && ListHolds(m_ignored, name) ? 1 : 0;
}

void CRoomProtocol::RequestEmotions() {
    SendRaw(kEmotionsRequest);
}

void CRoomProtocol::RequestUserPrefs() {
    SendRaw(kUserPrefsRequest);
}

// ---- the byte dispatcher ----

char* CRoomProtocol::DataEnd(char* position) const {
    // While ProcessIncoming runs, the end it stored applies, so 0 bytes inside the data do not
    // shorten it. Otherwise the position must point to text closed by a 0.
    return m_dataEnd != nullptr ? m_dataEnd : position + std::strlen(position);
}

// Shows the bytes between begin and end without copying them: the byte at end is replaced by a 0
// for the call and put back afterwards. That byte must therefore be writable, even when end is the
// end of the data.
void CRoomProtocol::AppendRun(char* begin, char* end) {
    if (begin >= end) return;
    const char kept = *end;
    *end = '\0';
    m_chatState->m_display->AppendText(begin, TEXT_NORMAL);
    *end = kept;
}

char* CRoomProtocol::ProcessIncoming(char* buffer, int length, int* incomplete) {
    if (length < 1) return buffer;
    *incomplete = 0;
    char* const end = buffer + length;
    m_dataEnd = end;
    ResetScans();
    CPGEdit* display = m_chatState->m_display;
    if (m_droppingBlock) {
        buffer = SkipDroppedBlock(buffer, end, incomplete);
        if (*incomplete) return EndWalk(buffer);
    }
    char* run = buffer;
    bool lineEnd = false;
    char* at = buffer;
    while (at < end) {
        while (at < end && !kStopBytes[static_cast<unsigned char>(*at)]) ++at;
        if (at == end) break;
        const char c = *at;
        char* next = nullptr;
        if (c == kTagOpen) {
            // The run waits: a "<" that starts no tag is part of it.
            m_runBegin = run;
            m_runEnd = at;
            next = ParseInlineTag(at, incomplete);
            // The engine went with its window while a picture was awaited: touch nothing more.
            if (next == nullptr) return nullptr;
            const bool appended = m_runBegin == nullptr;
            if (*incomplete || next != at + 1) FlushRun();
            m_runBegin = m_runEnd = nullptr;
            if (*incomplete) return EndWalk(next);
            if (next != at + 1)
                run = next;
            else if (appended)
                run = at;
            at = next;
        } else if (c == kBlockByte || c == static_cast<char>(kIac) || c == kEscape) {
            AppendRun(run, at);
            if (c == kBlockByte)
                next = ParseBlock(at, incomplete);
            else if (c == kEscape)
                next = ParseAnsi(at, incomplete);
            else
                next = ParseTelnet(at, incomplete);
            // The engine went with its window while a block's box was up: touch nothing more.
            if (next == nullptr) return nullptr;
            if (*incomplete) return EndWalk(next);
            run = next;
            at = next;
        } else if (IsLineEnd(c)) {
            ++at;
            // The text before the line end keeps the effects it was sent with.
            if (display->m_defaultStyle & kLineEffects) {
                AppendRun(run, at);
                run = at;
            }
            display->SetDefaultBold(FALSE);
            display->SetDefaultItalic(FALSE);
            display->SetDefaultUnderline(FALSE);
            lineEnd = true;
        } else {
            // A 0 byte in the data would cut the run short: the text around it is kept, the byte
            // dropped.
            AppendRun(run, at);
            run = ++at;
        }
    }
    *end = '\0';
    AppendRun(run, end);
    if (lineEnd) display->ScrollToEnd();
    return EndWalk(end);
}

char* CRoomProtocol::EndWalk(char* resume) {
    m_dataEnd = nullptr;
    ResetScans();
    return resume;
}

void CRoomProtocol::FlushRun() {
    if (m_runBegin == nullptr) return;
    char* const begin = m_runBegin;
    m_runBegin = nullptr;
    AppendRun(begin, m_runEnd);
}

void CRoomProtocol::ResetScans() {
    m_scans = StreamScans{};
}

CRoomProtocol::StreamScans& CRoomProtocol::ScansAt() {
    if (m_dataEnd == nullptr) ResetScans();
    return m_scans;
}

// ---- blocks ----

char* CRoomProtocol::ParseBlock(char* position, int* incomplete) {
    *incomplete = 0;
    StreamScans& scans = ScansAt();
    char* const end = DataEnd(position);
    char* const afterByte = position + 1;
    // The begin mark; one cut by the end of the data may still arrive.
    if (IsCutWord(afterByte, end, kBeginMark)) {
        *incomplete = 1;
        return position;
    }
    if (!StartsWithWord(afterByte, end, kBeginMark)) return afterByte;
    char* const afterBegin = afterByte + std::strlen(kBeginMark);
    // Nothing is acted on before the end mark has arrived.
    if (afterBegin == end || LacksEndMark(afterBegin, end))
        return KeepOrDropBlock(position, afterBegin, end, incomplete);
    DeferredMarks marks;
    int line = 0;
    char* at = NextBlockTag(afterBegin, end, scans.firstTag);
    while (at != nullptr) {
        // A block that began after an abandoned one and reaches its second line inside it follows
        // the same lines from there to the same broken tag: it is abandoned without reading them
        // again, so that a stream of such blocks costs what one of them costs.
        if (line == 1 && scans.abandonedAt != nullptr && position > scans.abandonedBlock &&
            at <= scans.abandonedAt)
            return afterByte;
        const bool first = line == 0;
        // The tag name.
        char* const nameStart = at + 1;
        char* const nameEnd =
            const_cast<char*>((first ? scans.firstName : scans.name).Next(nameStart, end, [](const char* c) {
                return *c == kTagClose || IsLineEnd(*c) || *c == kBlockByte;
            }));
        if (nameEnd == end) break;
        if (*nameEnd != kTagClose) {
            if (scans.abandonedAt == nullptr || at > scans.abandonedAt) {
                scans.abandonedAt = at;
                scans.abandonedBlock = position;
            }
            return afterByte;
        }
        char tag[kBlockTextSize];
        CopyBounded(tag, sizeof tag, nameStart, nameEnd);
        // The value runs to the line end.
        char* const valueStart = SkipBlanks(nameEnd + 1, end);
        char* const valueEnd = const_cast<char*>(
            (first ? scans.firstValue : scans.value).Next(valueStart, end, [](const char* c) {
                return IsLineEnd(*c);
            }));
        if (valueEnd == end) break;
        char value[kBlockTextSize];
        CopyBounded(value, sizeof value, valueStart, valueEnd);
        char* const afterLine = valueEnd + 1;
        // The end line.
        if (strcasecmp(tag, kEndTag) == 0) {
            if (!RunDeferredActions(marks)) return nullptr;
            char* after = afterLine;
            while (after < end && IsLineEnd(*after)) ++after;
            return after;
        }
        if (!ActOnBlockTag(tag, value, &marks)) return nullptr;
        at = NextBlockTag(afterLine, end, first ? scans.secondTag : scans.tag);
        ++line;
    }
    return KeepOrDropBlock(position, afterBegin, end, incomplete);
}

char* CRoomProtocol::KeepOrDropBlock(char* position, char* afterBegin, char* end, int* incomplete) {
    if (static_cast<std::size_t>(end - position) <= CHAT_MAX_KEPT_BYTES) {
        *incomplete = 1;
        return position;
    }
    // Kept any longer, a block that does not end would hold memory without bound; shown as text,
    // its lines would flood the display. It goes whole, and so do its lines still to come.
    m_chatState->m_display->AppendText(CHAT_DROPPED_ITEM_LINE, TEXT_ERROR);
    m_droppingBlock = true;
    return SkipDroppedBlock(afterBegin, end, incomplete);
}

char* CRoomProtocol::SkipDroppedBlock(char* from, char* end, int* incomplete) {
    *incomplete = 0;
    char* at = from;
    for (;;) {
        char* const tagOpen =
            static_cast<char*>(std::memchr(at, kTagOpen, static_cast<std::size_t>(end - at)));
        if (tagOpen == nullptr) return end;
        char* nameEnd = tagOpen + 1;
        while (nameEnd < end && *nameEnd != kTagClose && !IsLineEnd(*nameEnd) && *nameEnd != kBlockByte)
            ++nameEnd;
        char* valueEnd = nameEnd;
        while (valueEnd < end && !IsLineEnd(*valueEnd)) ++valueEnd;
        // A line cut by the end of the data is judged when the rest of it has come.
        if (valueEnd == end) {
            *incomplete = 1;
            return tagOpen;
        }
        // A line that is no tag line ends the block, as it would have ended a block read whole;
        // the stream goes on from it.
        if (*nameEnd != kTagClose) {
            m_droppingBlock = false;
            return tagOpen;
        }
        char tag[kBlockTextSize];
        CopyBounded(tag, sizeof tag, tagOpen + 1, nameEnd);
        at = valueEnd + 1;
        if (strcasecmp(tag, kEndTag) == 0) {
            m_droppingBlock = false;
            while (at < end && IsLineEnd(*at)) ++at;
            return at;
        }
    }
}

bool CRoomProtocol::LacksEndMark(const char* afterBegin, const char* end) {
    const char* mark = m_scans.endMark.Next(
        afterBegin, end, [end](const char* c) { return *c == kTagOpen && StartsWithWord(c, end, kEndMark); });
    return mark == end;
}

char* CRoomProtocol::NextBlockTag(char* from, const char* end, CForwardScan& scan) {
    const char* at = scan.Next(from, end, [](const char* c) { return *c == kTagOpen; });
    return at == end ? nullptr : const_cast<char*>(at);
}

bool CRoomProtocol::ActOnBlockTag(const char* tag, const char* value, DeferredMarks* marks) {
    const BlockTag* entry = FindBlockTag(tag);
    if (entry == nullptr) return true;
    ChatState* state = m_chatState;
    CUserListBox* list = UserList(state);
    switch (entry->action) {
        case BlockAction::Admin:
            SetAdmin(1);
            break;
        case BlockAction::NotAdmin:
            SetAdmin(0);
            break;
        case BlockAction::NewRoom:
            OnNewRoom();
            break;
        case BlockAction::RoomType:
            OnRoomType(value);
            break;
        case BlockAction::ServerVersion:
            OnServerVersion(value);
            break;
        case BlockAction::UserPresent:
            OnUserPresent(value);
            break;
        case BlockAction::UserLeft:
            OnUserLeft(value);
            break;
        case BlockAction::Emotion:
            OnGlobalEmotion(value);
            marks->emotions = true;
            break;
        case BlockAction::Buddy:
            OnBuddy(value);
            marks->buddy = true;
            break;
        case BlockAction::IAmFollowing:
            CopyBounded(state->m_followedName, sizeof state->m_followedName, value);
            state->m_following = 1;
            if (list) list->MarkFollowing(value);
            break;
        case BlockAction::NoLongerFollowing:
            state->m_followedName[0] = '\0';
            state->m_following = 0;
            if (list) list->UnmarkFollowing(value);
            break;
        case BlockAction::FollowingMe:
            AddFollower(value);
            if (list) list->MarkFollowsMe(value);
            break;
        case BlockAction::StoppedFollowingMe:
            RemoveFollower(value);
            if (list) list->UnmarkFollowsMe(value);
            break;
        case BlockAction::IAmIgnoring:
            AddIgnored(value);
            if (list) list->MarkIgnored(value);
            break;
        case BlockAction::StoppedIgnoring:
            RemoveIgnored(value);
            if (list) list->UnmarkIgnored(value);
            break;
        case BlockAction::Exit:
            AddExit(value);
            break;
        case BlockAction::LoadUrl:
            NPN_GetURL(value, kDisplayWindow);
            break;
        case BlockAction::IpAddress: {
            const std::weak_ptr<int> alive = m_lifetime;
            OnIpAddress(value);
            if (alive.expired()) return false;
            break;
        }
        case BlockAction::LoadFrame:
            OnLoadFrame(value);
            break;
        case BlockAction::Whois:
            OnWhoisField(tag, value);
            marks->whois = true;
            break;
        case BlockAction::Ticker:
            if (state->m_chatDlg != nullptr && state->m_chatDlg->m_ticker != nullptr)
                state->m_chatDlg->m_ticker->AddMessage(value);
            marks->ticker = true;
            break;
        case BlockAction::AvatarSettings:
            SetAvatarSettings(value);
            break;
        case BlockAction::UserPrefs:
            OnPreferenceTag(tag, value);
            marks->preferences = true;
            break;
        case BlockAction::Preference:
            OnPreferenceTag(tag, value);
            break;
        case BlockAction::Error:
            return ShowServerError(value);
    }
    return true;
}

bool CRoomProtocol::RunDeferredActions(const DeferredMarks& marks) {
    if (marks.whois) {
        const std::weak_ptr<int> alive = m_lifetime;
        ShowWhois();
        if (alive.expired()) return false;
    }
    if (marks.emotions) PostShowEmotions();
    if (marks.preferences) PostShowPreferences();
    if (marks.ticker) StartTicker();
    if (marks.buddy) PostShowBuddies();
    return true;
}

bool CRoomProtocol::ShowServerError(const char* text) {
    const std::weak_ptr<int> alive = m_lifetime;
    ::MessageBox(nullptr, text, kChatErrorTitle, MB_OK | MB_ICONWARNING);
    return !alive.expired();
}

void CRoomProtocol::OnPreferenceTag(const char* tag, const char* value) {
    ReadPreferenceTag(m_chatState, tag, value);
}

// ---- what the lines of a block do ----

void CRoomProtocol::OnNewRoom() {
    EmptyList(m_exits);
    CUserListBox* list = UserList(m_chatState);
    if (list == nullptr) return;
    list->ResetContent();
    const int row = list->AddName(m_chatState->m_userName);
    if (row >= 0) list->SetItemData(row, USERFLAG_SELF);
}

void CRoomProtocol::OnUserPresent(const char* value) {
    char name[kUserNameSize];
    const char* blank = std::strchr(value, kBlank);
    CopyBounded(name, sizeof name, value, blank != nullptr ? blank : value + std::strlen(value));
    CUserListBox* list = UserList(m_chatState);
    if (list == nullptr) return;
    // The own name stands in row 0, which AddName never compares; AddName finds any other row.
    std::string own;
    if (list->GetCount() > 0) list->GetText(0, own);
    if (list->GetCount() == 0 || CUserListBox::CompareNames(own.c_str(), name) != 0) list->AddName(name);
    if (ListHolds(m_followers, name)) list->MarkFollowsMe(name);
    if (ListHolds(m_ignored, name)) list->MarkIgnored(name);
    const char* followed = m_chatState->m_followedName;
    if (followed[0] != '\0' && list->FindStringExact(-1, followed) != LB_ERR) list->MarkFollowing(followed);
}

void CRoomProtocol::OnUserLeft(const char* name) {
    CUserListBox* list = UserList(m_chatState);
    if (list == nullptr) return;
    const int row = list->FindStringExact(-1, name);
    if (row != LB_ERR) list->DeleteString(static_cast<UINT>(row));
}

void CRoomProtocol::AddExit(const char* name) {
    AddUnique(&m_exits, name);
}

void CRoomProtocol::AddFollower(const char* name) {
    AddUnique(&m_followers, name);
}

void CRoomProtocol::RemoveFollower(const char* name) {
    RemoveFirst(m_followers, name);
}

void CRoomProtocol::AddIgnored(const char* name) {
    AddUnique(&m_ignored, name);
}

void CRoomProtocol::RemoveIgnored(const char* name) {
    RemoveFirst(m_ignored, name);
}

void CRoomProtocol::OnWhoisField(const char* tag, const char* value) {
    if (strcasecmp(tag, "whois") == 0) {
        CopyBounded(m_whois.m_whoisName, sizeof m_whois.m_whoisName, value);
    } else if (strcasecmp(tag, "whois description") == 0) {
        if (char** grown = ptrAppendCopy(m_whois.m_whoisDescription, value))
            m_whois.m_whoisDescription = grown;
    } else if (strcasecmp(tag, "whois homepage") == 0) {
        CopyBounded(m_whois.m_whoisHomePage, sizeof m_whois.m_whoisHomePage, value);
    } else if (strcasecmp(tag, "whois email") == 0) {
        CopyBounded(m_whois.m_whoisEmail, sizeof m_whois.m_whoisEmail, value);
    } else if (strcasecmp(tag, "whois inventory") == 0) {
        if (char** grown = ptrAppendCopy(m_whois.m_whoisInventory, value)) m_whois.m_whoisInventory = grown;
    }
}

void CRoomProtocol::ShowWhois() {
    const std::weak_ptr<int> alive = m_lifetime;
    {
        CWhoIsDlg dialog(nullptr);
        dialog.SetRecord(&m_whois);
        dialog.DoModal();
    }
    // The window, and this engine with it, may have gone while the dialog was up.
    if (alive.expired()) return;
    m_whois.m_whoisName[0] = '\0';
    m_whois.m_whoisHomePage[0] = '\0';
    m_whois.m_whoisEmail[0] = '\0';
    EmptyList(m_whois.m_whoisDescription);
    EmptyList(m_whois.m_whoisInventory);
}

void CRoomProtocol::OnRoomType(const char* value) {
    const bool auditorium = strcasecmp(value, kAuditorium) == 0;
    m_chatState->m_isAuditorium = auditorium ? 1 : 0;
    CChatDlg* chatDlg = m_chatState->m_chatDlg;
    if (chatDlg == nullptr || !chatDlg->m_askButton.IsWindow()) return;
    chatDlg->m_askButton.ShowWindow(auditorium ? SW_SHOW : SW_HIDE);
    chatDlg->m_askButton.EnableWindow(auditorium ? TRUE : FALSE);
}

void CRoomProtocol::OnServerVersion(const char* value) {
    CopyBounded(m_chatState->m_serverVersion, sizeof m_chatState->m_serverVersion, value);
    CChatDlg* chatDlg = m_chatState->m_chatDlg;
    if (chatDlg == nullptr || !chatDlg->m_mapButton.IsWindow()) return;
    chatDlg->m_mapButton.ShowWindow(SW_SHOW);
    chatDlg->m_mapButton.EnableWindow(TRUE);
}

void CRoomProtocol::OnGlobalEmotion(const char* value) {
    if (m_chatState->m_emotionsDlg == nullptr) m_chatState->m_emotionsDlg = new CEmotionsDlg(nullptr);
    m_chatState->m_emotionsDlg->AddGlobalEmotion(value);
}

void CRoomProtocol::OnBuddy(const char* value) {
    if (m_chatState->m_buddyDlg == nullptr) m_chatState->m_buddyDlg = new CBuddyDlg(nullptr);
    m_chatState->m_buddyDlg->AddInitialBuddy(value);
}

namespace {

void PostToChatWindow(ChatState* state, UINT message) {
    if (state->m_chatDlg != nullptr) state->m_chatDlg->PostMessage(message, 0, 0);
}

}  // namespace

void CRoomProtocol::PostShowEmotions() {
    PostToChatWindow(m_chatState, WM_SHOW_EMOTIONS);
}

void CRoomProtocol::PostShowPreferences() {
    PostToChatWindow(m_chatState, WM_SHOW_PREFERENCES);
}

void CRoomProtocol::PostShowBuddies() {
    PostToChatWindow(m_chatState, WM_SHOW_BUDDIES);
}

void CRoomProtocol::StartTicker() {
    CChatDlg* chatDlg = m_chatState->m_chatDlg;
    if (chatDlg != nullptr && chatDlg->m_ticker != nullptr)
        chatDlg->m_ticker->Start(kTickerPeriodMs, kTickerStep);
}

void CRoomProtocol::SetAvatarSettings(const char* value) {
    m_chatState->m_avatarSizeLimit = static_cast<int>(std::strtol(value, nullptr, 10));
}

void CRoomProtocol::SetAdmin(int flag) {
    m_chatState->m_isAdmin = flag;
}

void CRoomProtocol::OnLoadFrame(const char* value) {
    char target[kBlockTextSize];
    char url[kBlockTextSize];
    if (!SplitAtBlank(value, target, sizeof target, url, sizeof url)) return;
    NPN_GetURL(url, target);
}

void CRoomProtocol::OnIpAddress(const char* value) {
    char name[kBlockTextSize];
    char address[kBlockTextSize];
    if (!SplitAtBlank(value, name, sizeof name, address, sizeof address)) return;
    if (IsFileTransferSending() || IsFileTransferReceiving()) return;
    ChatState* state = m_chatState;
    const int port = static_cast<int>(std::strtol(state->m_serverPort, nullptr, 10)) + kTransferPortOffset;
    // A dropped file waits for this answer.
    if (state->m_sendFilePending) {
        SendFileToPeer(address, port, state->m_sendFilePath, name);
        state->m_sendFilePending = 0;
        state->m_sendFilePath[0] = '\0';
        return;
    }
    // Otherwise the user picks the file.
    std::string path;
    {
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        const std::weak_ptr<int> alive = m_lifetime;
        const int answer = dialog.DoModal();
        if (alive.expired() || answer != IDOK) return;
        path = dialog.GetPathName();
    }
    SendFileToPeer(address, port, path.c_str(), state->m_userName);
}

// ---- colours ----

int CRoomProtocol::IsAnsiSequence(const char* text) {
    if (text[0] != kEscape || text[1] != kAnsiStart) return 0;
    for (const char* at = text + 2;; ++at) {
        if (*at == kAnsiEnd) return 1;
        if (!IsDigit(*at) && *at != kAnsiSeparator && *at != kAnsiStart && *at != kEscape) return 0;
    }
}

char* CRoomProtocol::ParseAnsi(char* position, int* incomplete) {
    StreamScans& scans = ScansAt();
    char* const end = DataEnd(position);
    // The sequence must be whole before it is judged.
    const char* stop =
        scans.ansiStop.Next(position + 1, end, [](const char* c) { return *c == kAnsiEnd || IsLineEnd(*c); });
    if (stop == end) {
        *incomplete = 1;
        return position;
    }
    // What IsAnsiSequence checks, with the search for the first byte that is not part of a
    // sequence remembered for the ESCs that follow.
    char* const afterEscape = position + 1;
    if (position[1] != kAnsiStart) return afterEscape;
    const char* other = scans.ansiOther.Next(position + 2, end, [](const char* c) {
        return !IsDigit(*c) && *c != kAnsiSeparator && *c != kAnsiStart && *c != kEscape;
    });
    if (other == end || *other != kAnsiEnd) return afterEscape;
    // The numbers.
    int codes[kAnsiMaxCodes] = {};
    int count = 0;
    int code = 0;
    char* at = position + 2;
    for (;; ++at) {
        if (IsDigit(*at)) {
            if (code < kAnsiCodeLimit) code = code * 10 + (*at - '0');
            continue;
        }
        if (count < kAnsiMaxCodes) codes[count++] = code;
        code = 0;
        if (*at != kAnsiSeparator) break;
    }
    if (*at != kAnsiEnd) return afterEscape;
    // 4., 5.
    ApplyColorCodes(codes, count);
    return at + 1;
}

// Works through the codes in order, so order matters: from a reset state "1;31" gives the bright
// red, whereas "31;1" sets the normal red and brightens the next colour code. Brightness is kept
// in m_ansiBright across sequences until a 0. Codes outside 0, 1 and 30 to 37 are ignored.
void CRoomProtocol::ApplyColorCodes(const int* codes, int count) {
    CPGEdit* display = m_chatState->m_display;
    for (int i = 0; i < count; ++i) {
        const int code = codes[i];
        if (code == kAnsiReset) {
            m_ansiBright = 0;
            display->SetDefaultColor(kBlack);
        } else if (code == kAnsiBright) {
            // The current colour does not change here; the mark takes effect with the next colour
            // code.
            m_ansiBright = 1;
        } else if (code >= kAnsiFirstColor && code <= kAnsiLastColor) {
            const AnsiColor& color = kAnsiColors[code - kAnsiFirstColor];
            display->SetDefaultColor(m_ansiBright ? color.bright : color.normal);
        }
    }
}

// ---- telnet ----

char* CRoomProtocol::ParseTelnet(char* position, int* incomplete) {
    char* const end = DataEnd(position);
    if (end - position < kTelnetCommandLength) {
        *incomplete = 1;
        return position;
    }
    const auto command = static_cast<unsigned char>(position[1]);
    const auto option = static_cast<unsigned char>(position[2]);
    if (option != kOptionSuppressGoAhead) {
        // WILL is refused with DONT and DO with WONT: 255 251 1 is answered by 255 254 1. WONT and
        // DONT get no answer, which keeps the two sides from replying to each other endlessly.
        if (command == kTelnetWill) SendAnswer(kTelnetDont, option);
        if (command == kTelnetDo) SendAnswer(kTelnetWont, option);
    }
    return position + kTelnetCommandLength;
}

void CRoomProtocol::SendAnswer(unsigned char command, unsigned char option) {
    CChatSocket* socket = m_chatState->m_socket;
    if (socket == nullptr) return;
    const unsigned char answer[kTelnetCommandLength] = {kIac, command, option};
    // Sent by length, because the option may be 0 and the array has no closing 0.
    socket->SendBytes(reinterpret_cast<const char*>(answer), kTelnetCommandLength);
}

// ---- inline tags ----

char* CRoomProtocol::ParseInlineTag(char* position, int* incomplete) {
    char* const end = DataEnd(position);
    char* const noTag = position + 1;
    // 1.
    char* at = SkipBlanks(position + 1, end);
    if (at == end) {
        *incomplete = 1;
        return position;
    }
    const bool closing = *at == kSlash;
    if (closing) ++at;
    // The forms, in their order.
    if (StartsWithWord(at, end, kLinkWord)) return ParseLinkTag(position, at, incomplete);
    // One letter is enough to choose this parser; it rejects longer words itself by demanding a
    // ">" next, so "<big>" ends up as text.
    if (at < end && (*at == 'b' || *at == 'B' || *at == 'i' || *at == 'I'))
        return ParseEffectTag(position, at, closing, incomplete);
    // "u" needs its next character checked, because "user" starts with the same letter. A "u" at
    // the very end of the data matches nothing here and is caught below as a cut "user", so it
    // waits for more.
    if (at < end && (*at == 'u' || *at == 'U') && end - at >= 2 && (at[1] == kBlank || at[1] == kTagClose))
        return ParseEffectTag(position, at, closing, incomplete);
    if (!closing && StartsWithWord(at, end, kRuleWord)) return ParseRuleTag(position, at, incomplete);
    if (StartsWithWord(at, end, kAvatarWord)) return ParseAvatarTag(position, at, incomplete);
    if (!closing && StartsWithSound(at, end)) return ParseSoundTag(position, at, incomplete);
    // A tag word cut by the end of the data may still become a tag.
    if (IsCutTagWord(at, end, closing)) {
        *incomplete = 1;
        return position;
    }
    // An unknown word such as "<p>" is no tag. A user's "<" in a message therefore stays visible.
    return noTag;
}

char* CRoomProtocol::ParseEffectTag(char* start, char* at, bool closing, int* incomplete) {
    char* const end = DataEnd(start);
    const char letter = *at;
    char* const after = SkipBlanks(at + 1, end);
    if (after == end) {
        *incomplete = 1;
        return start;
    }
    if (*after != kTagClose) return start + 1;
    FlushRun();
    CPGEdit* display = m_chatState->m_display;
    const BOOL on = closing ? FALSE : TRUE;
    if (letter == 'b' || letter == 'B')
        display->SetDefaultBold(on);
    else if (letter == 'i' || letter == 'I')
        display->SetDefaultItalic(on);
    else
        display->SetDefaultUnderline(on);
    return after + 1;
}

char* CRoomProtocol::ParseRuleTag(char* start, char* at, int* incomplete) {
    char* const end = DataEnd(start);
    char* const after = SkipBlanks(at + std::strlen(kRuleWord), end);
    if (after == end) {
        *incomplete = 1;
        return start;
    }
    if (*after != kTagClose) return start + 1;
    FlushRun();
    m_chatState->m_display->AppendRule();
    return after + 1;
}

char* CRoomProtocol::ParseLinkTag(char* start, char* at, int* incomplete) {
    StreamScans& scans = ScansAt();
    char* const end = DataEnd(start);
    char* const noTag = start + 1;
    // The opening tag must be whole: its first ">", CR or LF.
    char* const attributes = at + 1;
    char* const tagEnd = const_cast<char*>(
        scans.tagEnd.Next(attributes, end, [](const char* c) { return *c == kTagClose || IsLineEnd(*c); }));
    if (tagEnd == end) {
        *incomplete = 1;
        return start;
    }
    if (*tagEnd != kTagClose) return noTag;
    // The address: "href", blanks, "=", blanks, then a quoted or a plain URL.
    const char* href = scans.href.Next(attributes, tagEnd, [tagEnd](const char* c) {
        if (LowerAscii(*c) != kHrefWord[0] || !StartsWithWord(c, tagEnd, kHrefWord)) return false;
        const char* afterWord = SkipBlanks(const_cast<char*>(c) + std::strlen(kHrefWord), tagEnd);
        return afterWord < tagEnd && *afterWord == '=';
    });
    if (href == tagEnd) return noTag;
    // The links that start inside one tag share its address: its blanks are skipped once.
    if (href != scans.hrefAt) {
        scans.hrefAt = href;
        char* const equals = SkipBlanks(const_cast<char*>(href) + std::strlen(kHrefWord), tagEnd);
        scans.hrefUrl = SkipBlanks(equals + 1, tagEnd);
    }
    char* urlStart = scans.hrefUrl;
    const bool quoted = urlStart < tagEnd && *urlStart == kQuote;
    if (quoted) ++urlStart;
    // Only the start of the URL is kept: it is looked at no further.
    const char* const urlLimit = Limit(urlStart, tagEnd, kTagTextSize);
    const char* urlEnd = urlStart;
    while (urlEnd < urlLimit && *urlEnd != (quoted ? kQuote : kBlank)) ++urlEnd;
    char url[kTagTextSize];
    CopyBounded(url, sizeof url, urlStart, urlEnd);
    // The text, up to "<", blanks, "/a", blanks, ">"; a line end first means no link.
    char* const textStart = tagEnd + 1;
    const char* const textEnd = scans.linkEnd.Next(textStart, end, [end](const char* c) {
        bool cut = false;
        return IsLineEnd(*c) || (*c == kTagOpen && (CloseLinkEnd(c, end, &cut) != nullptr || cut));
    });
    if (textEnd == end) {
        *incomplete = 1;
        return start;
    }
    if (IsLineEnd(*textEnd)) return noTag;
    bool cut = false;
    const char* const closeEnd = CloseLinkEnd(textEnd, end, &cut);
    if (cut) {
        *incomplete = 1;
        return start;
    }
    char text[kTagTextSize];
    CopyBounded(text, sizeof text, textStart, textEnd);
    FlushRun();
    m_chatState->m_display->InsertLink(text, url);
    return const_cast<char*>(closeEnd);
}

char* CRoomProtocol::ParseAvatarTag(char* start, char* at, int* incomplete) {
    char* const end = DataEnd(start);
    char* const noTag = start + 1;
    StreamScans& scans = ScansAt();
    const auto isClose = [](const char* c) { return *c == kTagClose; };
    char* const afterWord = at + std::strlen(kAvatarWord);
    if (scans.tagClose.Next(afterWord, end, isClose) == end) {
        *incomplete = 1;
        return start;
    }
    char* const keyAt = SkipBlanks(afterWord, end);
    if (!StartsWithWord(keyAt, end, kAvatarKey)) return noTag;
    char* const pictureStart = keyAt + std::strlen(kAvatarKey);
    // A longer picture name makes no tag: the blank is looked for no further.
    char* const pictureEnd = FindChar(pictureStart, Limit(pictureStart, end, kPictureNameSize), kBlank);
    if (pictureEnd == nullptr || pictureEnd - pictureStart >= kPictureNameSize) return noTag;
    char* const nameKeyAt = pictureEnd + 1;
    if (!StartsWithWord(nameKeyAt, end, kNameKey)) return noTag;
    char* const nameStart = nameKeyAt + std::strlen(kNameKey);
    char* const nameEnd = const_cast<char*>(scans.tagClose.Next(nameStart, end, isClose));
    if (nameEnd == end) {
        *incomplete = 1;
        return start;
    }
    char picture[kPictureNameSize];
    CopyBounded(picture, sizeof picture, pictureStart, pictureEnd);
    char name[kAvatarNameSize];
    CopyBounded(name, sizeof name, nameStart, nameEnd);

    ChatState* state = m_chatState;
    FlushRun();
    if (state->m_showAvatars) {
        CAvatarCache* cache = state->m_chatDlg != nullptr ? state->m_chatDlg->m_avatarCache : nullptr;
        auto* palette = new CPalette;
        const std::weak_ptr<int> alive = m_lifetime;
        HBITMAP bitmap =
            cache != nullptr ? cache->GetImage(picture, 0, 1, state->m_avatarDelay, 0, palette) : nullptr;
        // The engine went with its window while the picture was awaited: touch nothing more.
        if (alive.expired()) {
            delete palette;
            return nullptr;
        }
        state->m_display->InsertAvatar(bitmap, palette, name);
    }
    return nameEnd + 1;
}

char* CRoomProtocol::ParseSoundTag(char* start, char* at, int* incomplete) {
    char* const end = DataEnd(start);
    char* const afterWord = at + std::strlen(kSoundWord);
    char* const tagEnd = const_cast<char*>(ScansAt().tagEnd.Next(
        afterWord, end, [](const char* c) { return *c == kTagClose || IsLineEnd(*c); }));
    if (tagEnd == end) {
        *incomplete = 1;
        return start;
    }
    if (*tagEnd != kTagClose) return start + 1;
    char* nameStart = afterWord;
    while (nameStart < tagEnd && !IsLetterOrDigit(*nameStart)) ++nameStart;
    if (nameStart == tagEnd) nameStart = afterWord;
    char name[kTagTextSize];
    CopyBounded(name, sizeof name, nameStart, tagEnd);
    FlushRun();
    if (m_chatState->m_playSounds) PlaySoundFile(name);
    return tagEnd + 1;
}

// ---- sounds ----

int CRoomProtocol::PlaySoundFile(const char* name) {
    const std::string install =
        AfxGetApp()->GetProfileString(kMainSection, kInstallPathEntry, GetDefaultInstallPath().c_str());
    // A path that does not fit would be cut into the name of another file.
    const std::size_t length =
        install.size() + std::strlen(kSoundsFolder) + std::strlen(name) + std::strlen(kWaveExtension);
    // The fixed parts take 8 and 4 characters. With an install path of 100, a name of 15 makes 127
    // and fits with its closing 0, while a name of 16 makes 128 and is skipped.
    if (length >= static_cast<std::size_t>(kSoundPathSize)) return 1;
    char path[kSoundPathSize];
    if (BuildSoundPath(path, sizeof path, install.c_str(), name, kWaveExtension))
        PlaySound(path, nullptr, SND_ASYNC | SND_FILENAME);
    // The result is 1 on both ways out, so it does not tell whether a sound was started.
    return 1;
}
