/*
 * Turns typed slash lines into IRC commands, and server lines into display text and member lists.
 * A typed line runs from SendInput through LookUpCommand and a builder to SendLine, which cuts it
 * and hands it to the socket; JoinChannel and its neighbours compose a slash line and take the
 * same way. Received bytes run from ProcessIncoming to HandleServerLine, whose handlers fill one
 * LineOutput that ShowText then writes. Both directions share m_channels, m_currentChannel and the
 * nickname in the chat state. The user's own JOIN must be handled before the names reply, because
 * it makes the record that the reply fills.
 */
#include "protocol/irc_protocol.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/channel_password_dlg.h"
#include "dialogs/irc_connect_dlg.h"
#include "dialogs/irc_who_is_dlg.h"
#include "platform/app/bounded_copy.h"
#include "platform/app/file_system.h"
#include "platform/app/sound.h"
#include "platform/wnd/dialog.h"
#include "platform/wnd/message_box.h"
#include "protocol/chat_socket.h"
#include "protocol/ident_listener.h"
#include "protocol/string_list.h"
#include "shell/browser_services.h"
#include "shell/chat_state.h"
#include "views/pg_edit.h"
#include "views/text_types.h"
#include "views/user_list_box.h"

// The order matters to LookUpCommand, which accepts shortened words: "who" has to stand before
// "whois" and "whowas", because an exact match wins only when no earlier entry has matched. A new
// command that is the beginning of another must likewise come before it.
const IrcCommand IrcCommandTable[IRC_COMMAND_COUNT] = {
    {"help", IRC_CMD_HELP},     {"nick", IRC_CMD_NICK},     {"list", IRC_CMD_LIST},
    {"flush", IRC_CMD_FLUSH},   {"names", IRC_CMD_NAMES},   {"join", IRC_CMD_JOIN},
    {"kick", IRC_CMD_KICK},     {"mode", IRC_CMD_MODE},     {"topic", IRC_CMD_TOPIC},
    {"who", IRC_CMD_WHO},       {"whois", IRC_CMD_WHOIS},   {"whowas", IRC_CMD_WHOWAS},
    {"msg", IRC_CMD_MSG},       {"query", IRC_CMD_QUERY},   {"me", IRC_CMD_ME},
    {"set", IRC_CMD_SET},       {"invite", IRC_CMD_INVITE}, {"ignore", IRC_CMD_IGNORE},
    {"summon", IRC_CMD_SUMMON}, {"leave", IRC_CMD_PART},    {"part", IRC_CMD_PART},
    {"away", IRC_CMD_AWAY},     {"quit", IRC_CMD_QUIT},     {"bye", IRC_CMD_QUIT},
    {"exit", IRC_CMD_QUIT},     {"signoff", IRC_CMD_QUIT},
};

// One switch for the whole process, handed out by reference so that HandleSet can flip it. While
// it is nonzero, the lines sent and received are also written to the display.
int& IrcDebugSwitch() {
    static int debug = 0;
    return debug;
}

namespace {

constexpr char kBlank = ' ';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kSlash = '/';
constexpr char kColon = ':';
constexpr char kCtcpQuote = 0x01;
constexpr char kBoldSwitch = 0x02;
constexpr char kChannelPrefix[] = "#";
constexpr char kLineEnd[] = "\r\n";
// LookUpCommand returns this beside the command codes, so no IRC_CMD_ code may have the same
// value.
constexpr int kAmbiguous = -1;

// ---- slash commands ----
constexpr char kAmbiguousFormat[] = "Ambiguous command: %s\n";
constexpr char kQuitInput[] = "/quit\r\n";
constexpr char kListMinimumWord[] = "min";
constexpr char kDebugWord[] = "debug";
constexpr char kNoneWord[] = "none";
constexpr char kWhoCurrentChannel[] = "*";
// As the recipient of /msg, "," stands for the last person who wrote to the user and "." for the
// last one written to; BuildPrivateMessage puts the stored name in their place.
constexpr char kLastSenderMark[] = ",";
constexpr char kLastRecipientMark[] = ".";
constexpr char kSendErrorTitle[] = "Network Send Error";
constexpr char kHelpTarget[] = "zeltohelp";
constexpr char kHelpFile[] = "zelto.html";
/// What stands in the shown JOIN line in place of a channel key.
constexpr char kMaskedKey[] = "****";

// ---- lines in ----
constexpr char kSourceEnd = '!';
/// Reply numbers are held below this, so that long digit runs cannot overflow.
constexpr int kNumericLimit = 100000;
/// A line longer than this is handled cut to it, and the rest of it up to its line end dropped, so
/// that a line that never ends is not kept (and copied again) for ever.
constexpr int kMaxIncomingLine = 16384;

// The replies HandleNumeric treats in a way of their own. RPL_STATSCONN and RPL_LUSERME are the
// two ends of a range, 250 to 255, whose numbers are handled alike.
enum : int {
    RPL_WELCOME = 1,
    RPL_YOURHOST = 2,
    RPL_CREATED = 3,
    RPL_MYINFO = 4,
    RPL_STATSCONN = 250,
    RPL_LUSERME = 255,
    RPL_WHOISUSER = 311,
    RPL_WHOISSERVER = 312,
    RPL_WHOWASUSER = 314,
    RPL_ENDOFWHO = 315,
    RPL_WHOISIDLE = 317,
    RPL_ENDOFWHOIS = 318,
    RPL_WHOISCHANNELS = 319,
    RPL_LISTSTART = 321,
    RPL_LIST = 322,
    RPL_LISTEND = 323,
    RPL_WHOREPLY = 352,
    RPL_NAMREPLY = 353,
    RPL_ENDOFNAMES = 366,
    RPL_ENDOFWHOWAS = 369,
    RPL_MOTD = 372,
    RPL_MOTDSTART = 375,
    RPL_ENDOFMOTD = 376,
};

// Columns of the channel and names lists.
constexpr int kFormatWidth = 256;
// A channel name fills columns 0 to 14 at most, so column 15 stays blank before the user count at
// 16. The topic starts at 22, under the word "Topic" of kListHeader; moving a column means
// changing the header too.
constexpr std::size_t kListChannelWidth = 15;
constexpr std::size_t kListUsersColumn = 16;
constexpr std::size_t kListTopicColumn = 22;
constexpr std::size_t kListTopicWidth = 50;
constexpr std::size_t kNamesColumn = 12;
constexpr char kListHeader[] = "Channel       Users   Topic\r\n";
constexpr char kListEnd[] = "End of list\r\n";
// Must stay the length of kActionWord: ConvertCtcpAction both compares and skips this many
// characters.
constexpr std::size_t kActionLength = 6;
constexpr char kActionWord[] = "ACTION";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLineEnd(char c) {
    return c == kCr || c == kLf;
}

bool SameText(const char* a, const char* b) {
    return strcasecmp(a, b) == 0;
}

/// The server's commands that lines in act on.
enum class ServerCommand { kOther, kJoin, kPart, kQuit, kKick, kNick, kMode, kNotice, kPrivmsg, kPing };

// The length is stored with the name so that ServerCommandOf can rule out an entry without
// comparing its text.
struct ServerCommandName {
    const char* name;
    std::size_t length;
    ServerCommand command;
};

constexpr ServerCommandName kServerCommands[] = {
    {"PRIVMSG", 7, ServerCommand::kPrivmsg}, {"JOIN", 4, ServerCommand::kJoin},
    {"PART", 4, ServerCommand::kPart},       {"QUIT", 4, ServerCommand::kQuit},
    {"KICK", 4, ServerCommand::kKick},       {"NICK", 4, ServerCommand::kNick},
    {"MODE", 4, ServerCommand::kMode},       {"NOTICE", 6, ServerCommand::kNotice},
    {"PING", 4, ServerCommand::kPing},
};

/// The command a word names, letter case ignored.
ServerCommand ServerCommandOf(const std::string& word) {
    if (word.empty()) return ServerCommand::kOther;
    // Clearing bit 0x20 turns a lower case ASCII letter into its capital: "p" (0x70) becomes "P"
    // (0x50). Other characters may change into something odd, but this is just a quick filter, and
    // the full comparison decides.
    const char first = static_cast<char>(word[0] & ~0x20);
    for (const ServerCommandName& entry : kServerCommands) {
        if (word.size() == entry.length && first == entry.name[0] &&
            strcasecmp(word.c_str(), entry.name) == 0)
            return entry.command;
    }
    return ServerCommand::kOther;
}

/// The first CR or LF from at on, or end.
char* FindLineEnd(char* at, char* end) {
    // the line feed is found with memchr; a CR can only come before it in the same stretch
    char* lf = static_cast<char*>(std::memchr(at, kLf, static_cast<std::size_t>(end - at)));
    // For "a\rb\n" the LF is found at index 3, the CR search then covers indexes 0 to 2, and index
    // 1 is returned. Without an LF the CR search runs up to end.
    char* stop = lf != nullptr ? lf : end;
    char* cr = static_cast<char*>(std::memchr(at, kCr, static_cast<std::size_t>(stop - at)));
    return cr != nullptr ? cr : stop;
}

const char* SkipBlanks(const char* at) {
    while (*at == kBlank) ++at;
    return at;
}

/// printf into a string of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // the usual line fits a buffer on the stack: one formatting pass
    char small[IRC_LINE_SIZE];
    std::va_list arguments;
    va_start(arguments, format);
    // The first vsnprintf uses up the argument list, so a second pass for a long text needs a copy
    // taken beforehand.
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    std::string text;
    // vsnprintf returns the length the whole text needs, without the NUL. A length equal to the
    // buffer's size therefore already means a cut text and takes the second pass; a negative
    // result leaves the string empty.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(length));
    } else if (length > 0) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

/// printf into out, reusing its storage; the usual line takes one formatting pass.
void FormatInto(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// No argument may point into out: for a long text, out is resized before the second pass reads the
// arguments again.
void FormatInto(std::string& out, const char* format, ...) {
    char small[IRC_LINE_SIZE];
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    if (length <= 0) {
        out.clear();
    } else if (static_cast<std::size_t>(length) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(length));
    } else {
        // One byte more than the text, because vsnprintf also writes a NUL; the second resize
        // takes that byte off again.
        out.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
}

/// Cuts a line to the line size, keeping the line end it has.
void FitLine(std::string& line) {
    // The cut takes bytes from just before the line end, so the server still sees a finished line.
    // A line ten bytes over the limit and ending in CR LF keeps its first limit - 2 bytes, then
    // gets the CR LF back and is exactly the limit long.
    constexpr std::size_t limit = IRC_LINE_SIZE;
    if (line.size() <= limit) return;
    std::size_t endLength = 0;
    while (endLength < line.size() && endLength < 2 && IsLineEnd(line[line.size() - 1 - endLength]))
        ++endLength;
    const std::string end = line.substr(line.size() - endLength);
    line.resize(limit - endLength);
    line += end;
}

/// A decimal number at the start of the text, held below the limit.
int LeadingNumber(const char* text, int limit) {
    // Holding the value after each digit keeps the multiplication from overflowing however long
    // the digits run: with a limit of 100000, "1234567" reaches 100000 at its sixth digit and
    // stays there. Text that starts with no digit gives 0.
    int value = 0;
    for (; IsDigit(*text); ++text) value = std::min(limit, value * 10 + (*text - '0'));
    return value;
}

/// The anchor of a keyword in the help page: its letters and digits in lower case, every other
/// run of characters one "-".
std::string HelpAnchor(const char* keyword) {
    std::string anchor;
    bool dash = false;
    for (const char* at = keyword; *at; ++at) {
        const char c = *at;
        const bool word = IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!word) {
            // The dash is only noted here and written before the next letter or digit, so there is
            // none at either end and a run gives just one: "Foo  Bar!" becomes "foo-bar".
            dash = !anchor.empty();
            continue;
        }
        if (dash) anchor += '-';
        dash = false;
        anchor += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return anchor;
}

/// A path as the path of a file URL: every byte but the unreserved ones and "/" percent-encoded.
std::string FileUrl(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        // The cast is needed twice: isalnum must not get a negative value, and the two halves of
        // the byte must index kHex within 0 to 15. A blank, 0x20, becomes "%20".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

/// The line as the debug view shows it: a JOIN's channel key replaced by a mask.
std::string MaskedForDebug(const std::string& line) {
    // "JOIN #a key" and its line end come back as "JOIN #a ****" with the same line end. A JOIN
    // without a key, or with nothing but a blank after the channel, comes back unchanged. Just the
    // shown copy is masked; the caller still sends the real line.
    constexpr char kJoin[] = "JOIN ";
    constexpr std::size_t joinLength = sizeof kJoin - 1;
    if (line.size() <= joinLength || strncasecmp(line.c_str(), kJoin, joinLength) != 0) return line;
    const std::size_t channelEnd = line.find(kBlank, joinLength);
    if (channelEnd == std::string::npos) return line;
    std::size_t keyEnd = line.find_first_of(kLineEnd, channelEnd);
    if (keyEnd == std::string::npos) keyEnd = line.size();
    if (keyEnd <= channelEnd + 1) return line;
    return line.substr(0, channelEnd + 1) + kMaskedKey + line.substr(keyEnd);
}

/// Writes text into out from column on, growing out as needed.
void Place(std::string& out, std::size_t column, const std::string& text) {
    // Text already standing at these columns is overwritten, not pushed right. Growing first with
    // blanks makes sure the replaced range exists, even when the column lies past the present end.
    if (out.size() < column + text.size()) out.resize(column + text.size(), kBlank);
    out.replace(column, text.size(), text);
}

/// The first name of the channel records, cut as a record holds it.
std::string RecordName(const char* name) {
    return std::string(name, strnlen(name, IRC_NAME_SIZE - 1));
}

/// A nick as a member list holds it: cut to the user list's name size.
std::string MemberName(const char* nick) {
    return std::string(nick, strnlen(nick, IRC_MEMBER_NAME_SIZE - 1));
}

/// The record's name is the name as a record holds it (cut), letter case ignored.
bool IsRecordName(const char* recordName, const char* name) {
    // The name is cut as the record was when it was made; otherwise a channel whose name is too
    // long for a record could not be found again. Two long names that differ only after the cut
    // therefore count as the same channel.
    const std::size_t length = strnlen(name, IRC_NAME_SIZE - 1);
    return std::strlen(recordName) == length && strncasecmp(recordName, name, length) == 0;
}

// The list must end in a NULL entry and own its strings; both the strings and the array go back
// through free.
void FreeStringList(char** list) {
    if (list == nullptr) return;
    for (char** entry = list; *entry != nullptr; ++entry) std::free(*entry);
    std::free(list);
}

// The array itself stays allocated with its end moved to the first slot, so that the ignore list
// can be added to again afterwards.
void EmptyStringList(char** list) {
    if (list == nullptr) return;
    for (char** entry = list; *entry != nullptr; ++entry) std::free(*entry);
    list[0] = nullptr;
}

/// The entry of the list equal to the name ignoring case, or NULL.
char* FindInList(char** list, const char* name) {
    // The pointer returned is the list's own string, not a copy. RemoveFromChannel relies on that
    // to take out and free exactly this entry.
    if (list == nullptr) return nullptr;
    for (char** entry = list; *entry != nullptr; ++entry) {
        if (SameText(*entry, name)) return *entry;
    }
    return nullptr;
}

}  // namespace

// ---- life cycle ----

CIrcProtocol::CIrcProtocol() : m_chatState(GetChatState()), m_ignoreList(ptrAlloc(0)) {
    // The listener belongs to the process, so a client constructed while one exists leaves it
    // alone. The result of Start is not looked at: a port that is taken does not keep the client
    // from being made.
    CIdentListener*& ident = IdentListenerOfProcess();
    if (ident == nullptr) {
        ident = new CIdentListener;
        ident->Start();
    }
}

CIrcProtocol::~CIrcProtocol() {
    FreeChannels();
    FreeStringList(m_ignoreList);
    CIdentListener*& ident = IdentListenerOfProcess();
    delete ident;
    // Cleared so that the next client constructed makes a new listener instead of finding a
    // pointer to a deleted one.
    ident = nullptr;
}

// Frees the records and their member lists but leaves m_currentChannel and the user list on screen
// as they are; ForgetSession resets those along with it.
void CIrcProtocol::FreeChannels() {
    for (IrcChannel* channel : m_channels) {
        FreeStringList(channel->members);
        delete channel;
    }
    m_channels.clear();
}

void CIrcProtocol::EmptyIgnoreList() {
    EmptyStringList(m_ignoreList);
}

// Cancelling either dialog gives 0. m_askPassword is read after the connect dialog has closed, and
// the password dialog appears only when it is set.
int CIrcProtocol::PrepareConnect() {
    CIrcConnectDlg connectDlg;
    if (connectDlg.DoModal() != IDOK) return 0;
    if (m_chatState->m_askPassword) {
        CChannelPasswordDlg passwordDlg;
        if (passwordDlg.DoModal() != IDOK) return 0;
    }
    return 1;
}

int CIrcProtocol::Login() {
    const ChatState& state = *m_chatState;
    // a connection the server closed was never logged out: its channels are gone with it
    ForgetSession();
    std::string line = Format("NICK %s\r\n", state.m_nickname);
    FitLine(line);
    if (IrcDebugSwitch()) {
        Append(kLineEnd, TEXT_NORMAL);
        Append(line.c_str(), TEXT_DEBUG);
    }
    if (state.m_socket != nullptr) state.m_socket->SendString(line.c_str());
    line = Format("USER %s xxx xxx :%s\r\n", state.m_userId, state.m_realName);
    FitLine(line);
    if (IrcDebugSwitch()) {
        Append(kLineEnd, TEXT_NORMAL);
        Append(line.c_str(), TEXT_DEBUG);
    }
    if (state.m_socket != nullptr) state.m_socket->SendString(line.c_str());
    // NICK and USER have to reach the server before the JOIN, since it takes no channel commands
    // from a client that has not registered. JoinChannel goes the way of a typed line and sends
    // nothing unless the socket is marked connected.
    if (state.m_channel[0] != '\0') JoinChannel(state.m_channel, state.m_password);
    return 1;
}

// The QUIT goes out only over a live connection, but the session is forgotten in either case. The
// QUIT comes first, while the state it is sent from still stands.
void CIrcProtocol::Logout() {
    const CChatSocket* socket = m_chatState->m_socket;
    if (socket != nullptr && socket->m_connected) SendInput(kQuitInput);
    ForgetSession();
}

// Besides the channels, the flags must go too. A leftover m_joining would take a later names reply
// for the one after a JOIN, and a leftover m_skipToLineEnd would swallow the first line of the
// next connection. The ignore list also ends with the session.
void CIrcProtocol::ForgetSession() {
    FreeChannels();
    m_currentChannel[0] = '\0';
    m_joining = 0;
    m_skipToLineEnd = 0;
    EmptyIgnoreList();
    ResetUserList();
}

// ---- operations that send one slash line ----

namespace {

bool IsConnected(const ChatState* state) {
    return state->m_socket != nullptr && state->m_socket->m_connected;
}

const char* ChannelPrefixFor(const char* channel) {
    return channel[0] == kChannelPrefix[0] ? "" : kChannelPrefix;
}

}  // namespace

void CIrcProtocol::ChangeNick(const char* nickname) {
    if (!IsConnected(m_chatState)) return;
    SendInput(Format("/nick %s\r\n", nickname).c_str());
}

// Composes what a user would type: "foo" with key "k" becomes "/join #foo k". With an empty key
// the line ends in a blank, NextWord then finds no second word, and the JOIN goes out without a
// key.
void CIrcProtocol::JoinChannel(const char* channel, const char* key) {
    if (!IsConnected(m_chatState)) return;
    SendInput(Format("/join %s%s %s\r\n", ChannelPrefixFor(channel), channel, key).c_str());
}

void CIrcProtocol::SetIgnore(const char* name, int) {
    if (!IsConnected(m_chatState)) return;
    SendInput(Format("/ignore %s\r\n", name).c_str());
}

void CIrcProtocol::RequestWhois(const char* name) {
    if (!IsConnected(m_chatState)) return;
    SendInput(Format("/whois %s\r\n", name).c_str());
}

// recipients must hold no blank, because /msg takes the first word as the recipient and the rest
// as the message.
void CIrcProtocol::SendPrivateMessage(const char* recipients, const char* text) {
    if (!IsConnected(m_chatState)) return;
    SendInput(Format("/msg %s %s\r\n", recipients, text).c_str());
}

// ---- typed lines ----

void CIrcProtocol::Append(const char* text, unsigned style) {
    if (CPGEdit* display = m_chatState->m_display) display->AppendText(text, style);
}

void CIrcProtocol::ShowError(const char* text) {
    Append(kLineEnd, TEXT_NORMAL);
    Append(text, TEXT_ERROR);
}

// Takes one line, up to its first CR or LF. Blanks before the slash are skipped, so "  /nick joe"
// is still a command; without a slash the text goes to the current channel.
void CIrcProtocol::SendInput(const char* text) {
    const char* at = SkipBlanks(text);
    if (*at != kSlash) {
        SendPlainText(at);
        return;
    }
    ++at;
    const char* wordEnd = at;
    while (*wordEnd != '\0' && *wordEnd != kBlank && !IsLineEnd(*wordEnd)) ++wordEnd;
    const std::string word(at, wordEnd);
    const int code = LookUpCommand(word);
    if (code == kAmbiguous) {
        Append(Format(kAmbiguousFormat, word.c_str()).c_str(), TEXT_ERROR);
        return;
    }
    std::string line;
    if (code == IRC_CMD_NONE) {
        // not ours: the server gets it as its own command, as typed
        std::string rest;
        line = Format("%s %s\r\n", word.c_str(), RestOfLine(wordEnd, rest).c_str());
    } else {
        line = BuildCommandLine(code, wordEnd);
    }
    // An empty line means that the command was carried out here, as /set is, or refused with a
    // hint, so there is nothing to send.
    if (!line.empty()) SendLine(line);
}

// Without a current channel the text is dropped with no echo, as there is nowhere to send it. The
// echo is made here because an IRC server does not return a message to its sender.
void CIrcProtocol::SendPlainText(const char* text) {
    if (*text == '\0' || m_currentChannel[0] == '\0') return;
    const char* end = text;
    while (*end != '\0' && !IsLineEnd(*end)) ++end;
    const std::string message(text, end);
    std::string echo = Format("> %s\r\n", message.c_str());
    FitLine(echo);
    Append(echo.c_str(), TEXT_NORMAL);
    SendLine(Format("PRIVMSG %s :%s\r\n", m_currentChannel, message.c_str()));
}

// A word matches the commands it begins: "j" is join, while "m" fits mode and msg and is
// ambiguous. An exact match ends the search, so "who" is not held up by "whois". The empty word of
// a lone "/" begins every name and is therefore ambiguous too.
int CIrcProtocol::LookUpCommand(const std::string& word) const {
    int found = IRC_CMD_NONE;
    for (const IrcCommand& command : IrcCommandTable) {
        const std::size_t nameLength = std::strlen(command.name);
        if (word.size() > nameLength || strncasecmp(command.name, word.c_str(), word.size()) != 0) continue;
        if (found != IRC_CMD_NONE) return kAmbiguous;
        found = command.code;
        if (nameLength == word.size()) break;
    }
    return found;
}

void CIrcProtocol::SendLine(const std::string& built) {
    std::string line = built;
    // Cut before the debug output, so that the display shows the line as it goes out, apart from a
    // masked channel key.
    FitLine(line);
    if (IrcDebugSwitch()) {
        Append(kLineEnd, TEXT_NORMAL);
        Append(MaskedForDebug(line).c_str(), TEXT_DEBUG);
    }
    CChatSocket* socket = m_chatState->m_socket;
    if (socket == nullptr) return;
    const int code = socket->SendString(line.c_str());
    if (code != CHATSOCK_OK)
        ::MessageBox(nullptr, socket->GetErrorText(code), kSendErrorTitle, MB_ICONWARNING);
}

// arguments points just behind the command word. The result is a whole line with its CR LF, or
// empty when nothing is to be sent; some cases also change state on the way, such as the nickname
// or the current channel.
std::string CIrcProtocol::BuildCommandLine(int code, const char* arguments) {
    std::string first;
    std::string second;
    switch (code) {
        case IRC_CMD_HELP:
            OpenHelp();
            return {};
        case IRC_CMD_NICK:
            if (!TakeWord(arguments, first, "Please specify a nickname\n")) return {};
            CopyBounded(m_chatState->m_nickname, CHAT_FIELD_SIZE, first.c_str());
            return Format("NICK %s\r\n", first.c_str());
        case IRC_CMD_LIST:
            NextWord(arguments, first);
            m_listMinimum = 0;
            // The number is looked for in the first word itself, so "/list min20" gives 20. LIST
            // goes out without it: FormatListLine applies the minimum to the replies. Setting it
            // to 0 beforehand keeps one /list from filtering the next.
            if (strncasecmp(first.c_str(), kListMinimumWord, sizeof kListMinimumWord - 1) == 0) {
                const std::size_t digit = first.find_first_of("0123456789");
                if (digit != std::string::npos)
                    m_listMinimum = LeadingNumber(first.c_str() + digit, kNumericLimit);
            }
            return "LIST\r\n";
        case IRC_CMD_FLUSH:
        case IRC_CMD_QUERY:
            return {};
        case IRC_CMD_NAMES:
            NextWord(arguments, first);
            return first.empty() ? std::string("NAMES\r\n") : Format("NAMES %s\r\n", first.c_str());
        case IRC_CMD_JOIN:
            return BuildJoinLine(arguments);
        case IRC_CMD_KICK:
            return BuildTwoWordLine("KICK", arguments, "Please specify a nickname to kick\n");
        case IRC_CMD_MODE:
            return BuildTwoWordLine("MODE", arguments, "Please specify a mode option\n");
        case IRC_CMD_TOPIC:
            if (!TakeWord(arguments, first, "Please specify a channel\n")) return {};
            RestOfLine(arguments, second);
            // Without text the line asks for the topic, with text it sets it. The colon marks the
            // last parameter, which may then contain blanks.
            return second.empty() ? Format("TOPIC %s\r\n", first.c_str())
                                  : Format("TOPIC %s :%s\r\n", first.c_str(), second.c_str());
        case IRC_CMD_WHO:
            if (!TakeWord(arguments, first, "Please specify a nickname or channel\n")) return {};
            // "/who *" asks about the current channel; when there is none, the "*" goes to the
            // server as typed.
            if (first == kWhoCurrentChannel && m_currentChannel[0] != '\0') first = m_currentChannel;
            return Format("WHO %s\r\n", first.c_str());
        case IRC_CMD_WHOIS:
        case IRC_CMD_WHOWAS:
            if (!TakeWord(arguments, first, "Please specify a nickname\n")) return {};
            return Format(code == IRC_CMD_WHOIS ? "WHOIS %s\r\n" : "WHOWAS %s\r\n", first.c_str());
        case IRC_CMD_MSG:
            return BuildPrivateMessage(arguments);
        case IRC_CMD_ME:
            return BuildMeLine(arguments);
        case IRC_CMD_SET:
            HandleSet(arguments);
            return {};
        case IRC_CMD_INVITE:
            if (!TakeWord(arguments, first, "Please specify a nickname to invite\n")) return {};
            RestOfLine(arguments, second);
            if (second.empty()) second = m_currentChannel;
            return Format("INVITE %s :%s\r\n", first.c_str(), second.c_str());
        case IRC_CMD_IGNORE:
            HandleIgnore(arguments);
            return {};
        case IRC_CMD_SUMMON:
            return BuildSummonLine(arguments);
        case IRC_CMD_PART:
            return BuildPartLine(arguments);
        case IRC_CMD_AWAY:
            RestOfLine(arguments, first);
            return first.empty() ? std::string("AWAY\r\n") : Format("AWAY :%s\r\n", first.c_str());
        case IRC_CMD_QUIT:
            RestOfLine(arguments, first);
            return first.empty() ? std::string("QUIT\r\n") : Format("QUIT :%s\r\n", first.c_str());
        default:
            return {};
    }
}

// Moves arguments behind the word, so that calls in a row take one word after another. On false
// the hint has already been shown, and the caller just returns an empty line.
bool CIrcProtocol::TakeWord(const char*& arguments, std::string& word, const char* hint) {
    arguments = NextWord(arguments, word);
    if (!word.empty()) return true;
    ShowError(hint);
    return false;
}

std::string CIrcProtocol::BuildTwoWordLine(const char* verb, const char* arguments, const char* secondHint) {
    std::string channel, second;
    if (!TakeWord(arguments, channel, "Please specify a channel name\n")) return {};
    if (!TakeWord(arguments, second, secondHint)) return {};
    return Format("%s %s %s\r\n", verb, channel.c_str(), second.c_str());
}

// Gives "/join foo k" as "JOIN #foo k". A channel not joined yet has no record, so
// SetCurrentChannel does nothing for it; the record is made when the server reports the user's own
// JOIN, in HandleCommand.
std::string CIrcProtocol::BuildJoinLine(const char* arguments) {
    std::string channel;
    std::string key;
    if (!TakeWord(arguments, channel, "Please specify a channel to join\n")) return {};
    NextWord(arguments, key);
    const std::string name = ChannelPrefixFor(channel.c_str()) + channel;
    std::string line = key.empty() ? Format("JOIN %s\r\n", name.c_str())
                                   : Format("JOIN %s %s\r\n", name.c_str(), key.c_str());
    // a channel joined already becomes the current one; "foo" names the channel "#foo"
    SetCurrentChannel(name.c_str());
    return line;
}

std::string CIrcProtocol::BuildPrivateMessage(const char* arguments) {
    std::string recipient;
    std::string message;
    if (!TakeWord(arguments, recipient, "Please specify a recipient and message\n")) return {};
    RestOfLine(arguments, message);
    if (message.empty()) {
        ShowError("Please specify a message\n");
        return {};
    }
    // The marks are replaced before the recipient is stored, so m_lastRecipient receives the real
    // name, not the mark. After "/msg , hi" a "/msg . more" therefore goes to the same person.
    if (recipient == kLastSenderMark) {
        if (m_lastSender[0] == '\0') {
            ShowError("No previous incoming message\n");
            return {};
        }
        recipient = m_lastSender;
    } else if (recipient == kLastRecipientMark) {
        if (m_lastRecipient[0] == '\0') {
            ShowError("No previous outgoing message\n");
            return {};
        }
        recipient = m_lastRecipient;
    }
    CopyBounded(m_lastRecipient, sizeof m_lastRecipient, recipient.c_str());
    // The recipient is named in the echo unless it is the current channel: "> hi" there, "> joe:
    // hi" to someone else.
    std::string echo = SameText(recipient.c_str(), m_currentChannel)
                           ? Format("> %s\r\n", message.c_str())
                           : Format("> %s: %s\r\n", recipient.c_str(), message.c_str());
    FitLine(echo);
    Append(echo.c_str(), TEXT_NORMAL);
    return Format("PRIVMSG %s :%s\r\n", recipient.c_str(), message.c_str());
}

std::string CIrcProtocol::BuildMeLine(const char* arguments) {
    std::string text;
    RestOfLine(arguments, text);
    std::string echo = Format("%s %s\r\n", m_chatState->m_nickname, text.c_str());
    FitLine(echo);
    Append(echo.c_str(), TEXT_NORMAL);
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the A and C of ACTION are such digits.
    return Format(
        "PRIVMSG %s :\x01"
        "ACTION %s\x01\r\n",
        m_currentChannel, text.c_str());
}

std::string CIrcProtocol::BuildSummonLine(const char* arguments) {
    std::string address;
    if (!TakeWord(arguments, address, "Please specify an address to summon\n")) return {};
    // The last "@" divides the address: "joe@host" becomes "SUMMON joe host", and without an "@"
    // the address goes out whole.
    const std::size_t at = address.rfind('@');
    if (at == std::string::npos) return Format("SUMMON %s\r\n", address.c_str());
    return Format("SUMMON %s %s\r\n", address.substr(0, at).c_str(), address.substr(at + 1).c_str());
}

std::string CIrcProtocol::BuildPartLine(const char* arguments) {
    std::string channel;
    NextWord(arguments, channel);
    if (channel.empty()) channel = m_currentChannel;
    // A copy of its own, since LeaveChannel may change m_currentChannel, where the name may have
    // come from. The record is dropped before the server confirms, so RemoveMember finds no
    // channel when the PART comes back.
    const std::string name = ChannelPrefixFor(channel.c_str()) + channel;
    LeaveChannel(name.c_str());
    return Format("PART %s\r\n", name.c_str());
}

// Without a name it shows the list, with "none" it empties the list, and otherwise it adds the
// name. HandlePrivmsg then drops messages from the names in the list.
void CIrcProtocol::HandleIgnore(const char* arguments) {
    std::string nick;
    NextWord(arguments, nick);
    if (nick.empty()) {
        if (m_ignoreList == nullptr || m_ignoreList[0] == nullptr) {
            Append("No users currently ignored\r\n", TEXT_NORMAL);
            return;
        }
        Append("Currently ignored:\r\n", TEXT_NORMAL);
        for (char** entry = m_ignoreList; *entry != nullptr; ++entry)
            Append(Format("  %s\r\n", *entry).c_str(), TEXT_NORMAL);
        return;
    }
    if (SameText(nick.c_str(), kNoneWord)) {
        EmptyIgnoreList();
        return;
    }
    // The list may have a new address after growing, so the member must take the result. On NULL
    // the old list stays in use and the name is not added.
    if (char** grown = ptrAppendCopy(m_ignoreList, nick.c_str())) m_ignoreList = grown;
}

void CIrcProtocol::HandleSet(const char* arguments) {
    std::string word;
    NextWord(arguments, word);
    if (!SameText(word.c_str(), kDebugWord)) return;
    int& debug = IrcDebugSwitch();
    debug = !debug;
    ShowError(Format("Debug is %s\n", debug ? "on" : "off").c_str());
}

void CIrcProtocol::OpenHelp() {
    // the help page lies beside the module
    const std::string page = GetModuleDirectory() + "/" + kHelpFile;
    // The anchor is added after the path is encoded: inside FileUrl its "#" would become "%23" and
    // the anchor would be read as part of the file name.
    const std::string url = FileUrl(page) + "#" + HelpAnchor(IRC_HELP_KEYWORD);
    NPN_GetURL(url.c_str(), kHelpTarget);
}

// ---- word cutting ----

const char* CIrcProtocol::NextWord(const char* source, std::string& out) {
    const char* at = SkipBlanks(source);
    const char* end = at;
    while (*end != '\0' && *end != kBlank && !IsLineEnd(*end)) ++end;
    out.assign(at, end);
    return end;
}

// Returns out itself, so that a call can stand as an argument of Format. Blanks at the front are
// dropped, those at the end kept.
std::string& CIrcProtocol::RestOfLine(const char* source, std::string& out) {
    const char* at = SkipBlanks(source);
    const char* end = at;
    while (*end != '\0' && !IsLineEnd(*end)) ++end;
    out.assign(at, end);
    return out;
}

// A parameter that starts with ":" is the last one and runs to the end of the line. For "#a :hi
// all" the first call gives "#a" and the second "hi all"; the position is then at the NUL, so a
// third call would give an empty word.
const char* CIrcProtocol::NextParam(const char* source, std::string& out) {
    const char* at = SkipBlanks(source);
    if (*at != kColon) return NextWord(at, out);
    RestOfLine(at + 1, out);
    return at + 1 + std::strlen(at + 1);
}

// ---- lines in ----

char* CIrcProtocol::ProcessIncoming(char* buffer, int length, int* incomplete) {
    *incomplete = 0;
    if (length < 1) return buffer;
    char* const end = buffer + length;
    char* at = buffer;
    bool ended = false;
    // Still inside a line that was cut for its length: everything up to its line end is dropped,
    // over several calls if need be. The skip stops on the line end itself, so the loop below sees
    // an empty line there, which produces no output.
    if (m_skipToLineEnd) {
        at = FindLineEnd(at, end);
        if (at == end) return end;
        m_skipToLineEnd = 0;
    }
    char* lineStart = at;
    // CR and LF each end a line. "A\r\nB" gives "A", then an empty line without output, and leaves
    // "B" open. A CR LF split between two reads therefore needs no special care.
    for (at = FindLineEnd(at, end); at < end; at = FindLineEnd(at, end)) {
        *at = '\0';
        HandleServerLine(lineStart);
        ended = true;
        lineStart = ++at;
    }
    if (ended && m_chatState->m_display != nullptr) m_chatState->m_display->ScrollToEnd();
    if (lineStart == end) return end;
    if (end - lineStart > kMaxIncomingLine) {
        // a line this long is no IRC line: what has come of it is handled, the rest dropped
        lineStart[kMaxIncomingLine] = '\0';
        // The piece is longer than kMaxIncomingLine, so the NUL written at that index still lies
        // inside the buffer. A line of exactly 16384 bytes is not cut but waits for more.
        HandleServerLine(lineStart);
        m_skipToLineEnd = 1;
        return end;
    }
    *incomplete = 1;
    // The unfinished line is not kept here. It becomes whole only if the caller passes these bytes
    // again, in front of the next ones.
    return lineStart;
}

void CIrcProtocol::HandleServerLine(char* line) {
    // the empty line between a CR and its LF is no line of the server's
    if (IrcDebugSwitch() && line[0] != '\0') {
        Append(line, TEXT_DEBUG);
        Append(kLineEnd, TEXT_NORMAL);
    }
    // the source is the prefix's nick or server name, up to its first "!"
    const char* at = SkipBlanks(line);
    // The work strings are members so that their storage is reused from line to line; what they
    // hold belongs to the line at hand.
    std::string& source = m_lineSource;
    source.clear();
    if (*at == kColon) {
        const char* start = at + 1;
        const char* nickEnd = start;
        while (*nickEnd != '\0' && *nickEnd != kBlank && *nickEnd != kSourceEnd) ++nickEnd;
        source.assign(start, nickEnd);
        at = nickEnd;
        while (*at != '\0' && *at != kBlank) ++at;
    }
    std::string& word = m_lineWord;
    at = NextWord(at, word);
    LineOutput& out = m_lineOutput;
    // Puts the flags back to their defaults but moves the old string in, so that its storage is
    // kept; the next statement empties it.
    out = LineOutput{std::move(out.text)};
    out.text.clear();
    if (!word.empty() && IsDigit(word[0])) {
        std::string target;
        // The first parameter of a numeric reply is the nick it is addressed to, and it is taken
        // off here: from ":srv 322 me #a 12 :Talk" the handler gets "#a 12 :Talk".
        const char* params = SkipBlanks(NextWord(at, target));
        HandleNumeric(LeadingNumber(word.c_str(), kNumericLimit), params, out);
    } else {
        HandleCommand(word, source, at, out);
    }
    if (out.text.empty()) return;
    FitLine(out.text);
    // One style is chosen, the first that applies: a message to the user comes before system text
    // and that before listings; with no flag set the style is 0.
    const int style = out.personal  ? static_cast<int>(TEXT_PERSONAL)
                      : out.system  ? static_cast<int>(TEXT_SYSTEM)
                      : out.listing ? static_cast<int>(TEXT_LISTING)
                                    : 0;
    ShowText(out.text.c_str(), style);
}

// A reply ends in one of three ways: text in out, a change to the member lists or a dialog, or
// nothing at all. Leaving out.text empty is enough to keep a reply off the display.
void CIrcProtocol::HandleNumeric(int number, const char* params, LineOutput& out) {
    std::string text;
    switch (number) {
        case RPL_WELCOME:
        case RPL_YOURHOST:
        case RPL_CREATED:
        case RPL_MOTD:
            NextParam(params, text);
            out.text.assign(text).append(kLineEnd);
            return;
        case RPL_WHOISUSER:
            ShowWhoisReply(params);
            return;
        case RPL_LISTSTART:
            out.text = kListHeader;
            out.listing = 1;
            return;
        case RPL_LIST:
            FormatListLine(out.text, params);
            out.listing = 1;
            return;
        case RPL_LISTEND:
            out.text = kListEnd;
            out.listing = 1;
            return;
        case RPL_WHOREPLY:
            FormatWhoLine(out.text, params);
            out.listing = 1;
            return;
        case RPL_NAMREPLY:
            // After the user's own JOIN the names fill the member list of the current channel,
            // which that JOIN has just set. At other times they answer a typed /names and are
            // shown. One answer may take several 353 lines, so the flag falls only at
            // RPL_ENDOFNAMES.
            if (m_joining)
                AddNamesReply(m_currentChannel, params);
            else
                FormatNamesLine(out.text, params);
            return;
        case RPL_ENDOFNAMES:
            m_joining = 0;
            return;
        // These replies are dropped on purpose; without their cases they would reach the general
        // "***" line at the end.
        case RPL_MYINFO:
        case RPL_WHOISSERVER:
        case RPL_WHOWASUSER:
        case RPL_ENDOFWHO:
        case RPL_WHOISIDLE:
        case RPL_ENDOFWHOIS:
        case RPL_WHOISCHANNELS:
        case RPL_ENDOFWHOWAS:
        case RPL_MOTDSTART:
        case RPL_ENDOFMOTD:
            return;
        default:
            break;
    }
    if (number >= RPL_STATSCONN && number <= RPL_LUSERME) {
        NextParam(params, text);
        out.text.assign(text).append(kLineEnd);
        return;
    }
    std::string rest;
    // Replies without a case are shown whole, colon included: number 401 with "joe :No such nick"
    // gives "*** joe :No such nick (401)".
    FormatInto(out.text, "*** %s (%d)\r\n", RestOfLine(params, rest).c_str(), number);
}

void CIrcProtocol::HandleCommand(const std::string& command, const std::string& source, const char* rest,
                                 LineOutput& out) {
    // Governs the text alone: the member lists are updated whether or not system messages are
    // shown. out.system may be set with an empty text, since HandleServerLine then stops before it
    // picks a style.
    const bool shown = m_chatState->m_showSystemMessages != 0;
    const char* name = command.c_str();
    const ServerCommand kind = ServerCommandOf(command);
    std::string first;
    std::string second;
    if (kind == ServerCommand::kJoin) {
        NextParam(rest, first);
        if (IsOwnNick(source.c_str())) {
            // The channel must exist and be current before AddMember, which puts the nick into the
            // user list on screen only for the current channel. The user's own nick is added here
            // because AddNamesReply skips it.
            AddChannel(first.c_str());
            m_joining = 1;
            AddMember(first.c_str(), m_chatState->m_nickname);
            return;
        }
        AddMember(first.c_str(), source.c_str());
        if (shown) FormatInto(out.text, "*** %s has joined %s\r\n", source.c_str(), first.c_str());
        out.system = 1;
    } else if (kind == ServerCommand::kPart) {
        NextParam(rest, first);
        RemoveMember(first.c_str(), source.c_str());
        if (shown) FormatInto(out.text, "*** %s has left %s\r\n", source.c_str(), first.c_str());
        out.system = 1;
    } else if (kind == ServerCommand::kQuit) {
        // A QUIT names no channel, so NULL asks for the nick to be taken out of every channel.
        RemoveMember(nullptr, source.c_str());
        if (shown) FormatInto(out.text, "*** %s has quit\r\n", source.c_str());
        out.system = 1;
    } else if (kind == ServerCommand::kKick) {
        rest = NextParam(rest, first);
        NextParam(rest, second);
        // Comes before LeaveChannel, which deletes the record. Being kicked oneself is reported
        // even when system messages are switched off.
        RemoveMember(first.c_str(), second.c_str());
        if (IsOwnNick(second.c_str())) {
            MessageBeep(0);
            LeaveChannel(first.c_str());
            FormatInto(out.text, "*** you have been kicked from %s ***\r\n", first.c_str());
        } else if (shown) {
            FormatInto(out.text, "*** %s has been kicked from %s\r\n", second.c_str(), first.c_str());
        }
        out.system = 1;
    } else if (kind == ServerCommand::kNick) {
        NextParam(rest, first);
        RenameMember(source.c_str(), first.c_str());
        if (shown) FormatInto(out.text, "*** %s has new nick %s\r\n", source.c_str(), first.c_str());
        out.system = 1;
    } else if (kind == ServerCommand::kMode) {
        rest = NextParam(rest, first);
        // The channel or nick the mode applies to is left out of the text: "#a +o joe" is shown as
        // "*** mode: +o joe".
        RestOfLine(rest, second);
        if (shown) FormatInto(out.text, "*** mode: %s\r\n", second.c_str());
        out.system = 1;
    } else if (kind == ServerCommand::kNotice) {
        rest = NextParam(rest, first);
        NextParam(rest, second);
        out.text.assign(second).append(kLineEnd);
    } else if (kind == ServerCommand::kPrivmsg) {
        HandlePrivmsg(source, rest, out);
    } else if (kind == ServerCommand::kPing) {
        AnswerPing(source);
    } else {
        RestOfLine(rest, first);
        // An empty line has neither a command nor a rest and must give no text. An unknown command
        // is shown as it came: "WALLOPS :hi" gives "*** (WALLOPS :hi)".
        if (!command.empty() || !first.empty()) {
            FormatInto(out.text, "*** (%s %s)\r\n", name, first.c_str());
            out.system = 1;
        }
    }
}

void CIrcProtocol::HandlePrivmsg(const std::string& source, const char* rest, LineOutput& out) {
    // Tested first, so that an ignored sender neither beeps nor becomes the one "/msg ," answers.
    if (FindInList(m_ignoreList, source.c_str()) != nullptr) return;
    std::string& target = m_lineTarget;
    rest = NextWord(rest, target);
    if (IsOwnNick(target.c_str())) {
        MessageBeep(0);
        out.personal = 1;
        CopyBounded(m_lastSender, sizeof m_lastSender, source.c_str());
    }
    std::string& message = m_lineMessage;
    NextParam(rest, message);
    // An action already begins with the sender's name, so it goes out without the "<joe>" in
    // front.
    if (ConvertCtcpAction(message, source.c_str())) {
        out.text.assign(message).append(kLineEnd);
    } else if (IsOwnNick(source.c_str())) {
        FormatInto(out.text, "> %s\r\n", message.c_str());
    } else if (m_channels.size() <= 1) {
        FormatInto(out.text, "<%s> %s\r\n", source.c_str(), message.c_str());
    } else {
        // With several channels open, the text names the sender's channel unless it is the current
        // one: when joe is found in "#b" while "#a" is current, "<#b:joe> hi" is shown.
        const std::string channel = ChannelOfNick(source.c_str());
        // exact on purpose: a current channel typed in another case counts as another channel
        if (channel != RecordName(m_currentChannel))
            FormatInto(out.text, "<%s:%s> %s\r\n", channel.c_str(), source.c_str(), message.c_str());
        else
            FormatInto(out.text, "<%s> %s\r\n", source.c_str(), message.c_str());
    }
}

void CIrcProtocol::AnswerPing(const std::string& source) {
    // A PING without a prefix leaves source empty; the host from the chat state then takes its
    // place.
    std::string line = Format("PONG %s\r\n", source.empty() ? m_chatState->m_serverHost : source.c_str());
    FitLine(line);
    if (IrcDebugSwitch()) {
        Append(kLineEnd, TEXT_NORMAL);
        Append(line.c_str(), TEXT_DEBUG);
    }
    CChatSocket* socket = m_chatState->m_socket;
    if (socket == nullptr) return;
    const int code = socket->SendString(line.c_str());
    if (code != CHATSOCK_OK)
        ::MessageBox(nullptr, socket->GetErrorText(code), kSendErrorTitle, MB_ICONWARNING);
}

void CIrcProtocol::ShowText(const char* text, int style) {
    CPGEdit* display = m_chatState->m_display;
    if (display == nullptr || text == nullptr) return;
    display->EnsureCaretAtEnd();
    const auto plain = static_cast<DWORD>(style);
    if (std::strchr(text, kBoldSwitch) == nullptr) {
        if (*text != '\0') display->AppendText(text, plain);
        return;
    }
    // A run is written when the switch that ends it is met, and the switches themselves are left
    // out. In "a\x02b\x02c" the first switch writes "a" plain, the second writes "b" bold, and "c"
    // follows plain after the loop.
    bool bold = false;
    const char* piece = text;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at != kBoldSwitch) continue;
        const std::string run(piece, at);
        if (!run.empty()) display->AppendText(run.c_str(), bold ? plain | TEXT_BOLD : plain);
        bold = !bold;
        piece = at + 1;
    }
    if (*piece != '\0') display->AppendText(piece, plain);
}

// Removes the quote characters and puts the sender in place of a quoted ACTION: "\x01ACTION
// waves\x01" from joe becomes "joe waves". The result is 1 only when an ACTION was replaced; other
// quoted text just loses its quotes.
int CIrcProtocol::ConvertCtcpAction(std::string& text, const char* sender) {
    // most messages hold no quote at all: nothing to convert or drop
    if (text.find(kCtcpQuote) == std::string::npos) return 0;
    std::string result;
    result.reserve(text.size());
    bool quoted = false;
    int converted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == kCtcpQuote) {
            quoted = !quoted;
            continue;
        }
        if (quoted && text.size() - i >= kActionLength &&
            strncasecmp(text.c_str() + i, kActionWord, kActionLength) == 0) {
            result += sender;
            converted = 1;
            // One less than the word's length, since the loop adds the last step. The blank after
            // ACTION is kept and parts the name from the text.
            i += kActionLength - 1;
            continue;
        }
        result += c;
    }
    text = std::move(result);
    return converted;
}

// ---- formatters ----

void CIrcProtocol::FormatListLine(std::string& out, const char* params) {
    // Starts from a row of blanks into which the columns are placed. "#a 12 :Talk" puts "#a" at 0,
    // "12" at 16 and "Talk" at 22, and the row is cut to 26 characters before the line end is
    // added.
    out.assign(kFormatWidth, kBlank);
    std::string channel;
    std::string count;
    std::string topic;
    params = NextWord(params, channel);
    Place(out, 0, channel.substr(0, kListChannelWidth));
    params = NextWord(params, count);
    if (LeadingNumber(count.c_str(), kNumericLimit) < m_listMinimum) {
        // An emptied text makes HandleServerLine show nothing, which is how the minimum of /list
        // hides a channel.
        out.clear();
        return;
    }
    Place(out, kListUsersColumn, count.substr(0, kFormatWidth - kListUsersColumn));
    NextParam(params, topic);
    // The smaller of the two sizes is needed because resize would also lengthen a short topic,
    // filling it with NULs.
    topic.resize(std::min(topic.size(), kListTopicWidth));
    Place(out, kListTopicColumn, topic);
    out.resize(kListTopicColumn + topic.size());
    out += kLineEnd;
}

void CIrcProtocol::FormatNamesLine(std::string& out, const char* params) {
    std::string kind;
    std::string channel;
    std::string names;
    // The first word is the channel's kind and is not shown. "= #a :joe @ann" gives "#a" padded to
    // 12 columns, then "joe @ann".
    params = NextWord(params, kind);
    params = NextWord(params, channel);
    NextParam(params, names);
    out.assign(kNamesColumn, kBlank);
    Place(out, 0, channel.substr(0, kNamesColumn));
    out += names;
    out += kLineEnd;
}

void CIrcProtocol::FormatWhoLine(std::string& out, const char* params) {
    std::string rest;
    out = RestOfLine(params, rest) + kLineEnd;
}

void CIrcProtocol::ShowWhoisReply(const char* params) {
    std::string nick;
    std::string user;
    std::string host;
    std::string skipped;
    std::string description;
    params = NextWord(params, nick);
    params = NextWord(params, user);
    params = NextWord(params, host);
    // The fourth word of the reply is a filler, normally "*". It has to be read so that the
    // description after it is reached.
    params = NextWord(params, skipped);
    NextParam(params, description);
    CIrcWhoIsDlg dialog;
    dialog.SetInfo(nick.c_str(), user.c_str(), host.c_str(), description.c_str());
    // Returns only when the dialog is closed, so the lines after this one in the same buffer wait
    // until then.
    dialog.DoModal();
}

// ---- channels and members ----

IrcChannel* CIrcProtocol::FindChannel(const char* name) const {
    for (IrcChannel* channel : m_channels) {
        if (IsRecordName(channel->name, name)) return channel;
    }
    return nullptr;
}

// Compares as FindChannel does, so a current name in another letter case still belongs to its
// record. With no current channel the answer is false for every record.
bool CIrcProtocol::IsCurrent(const IrcChannel& channel) const {
    return m_currentChannel[0] != '\0' && IsRecordName(channel.name, m_currentChannel);
}

bool CIrcProtocol::IsOwnNick(const char* nick) const {
    // A line without a prefix has an empty source. The test keeps it from counting as the user's
    // own while the nickname is empty too.
    return nick[0] != '\0' && SameText(nick, m_chatState->m_nickname);
}

void CIrcProtocol::ResetUserList() {
    if (CUserListBox* list = m_chatState->m_userList) list->ResetContent();
}

void CIrcProtocol::AddToUserList(const char* nick) {
    if (CUserListBox* list = m_chatState->m_userList) list->AddString(nick);
}

void CIrcProtocol::RemoveFromUserList(const char* nick) {
    CUserListBox* list = m_chatState->m_userList;
    if (list == nullptr) return;
    // The -1 starts the search before the first row, so the whole list is looked through.
    const int row = list->FindStringExact(-1, nick);
    if (row != LB_ERR) list->DeleteString(static_cast<UINT>(row));
}

void CIrcProtocol::AddChannel(const char* name) {
    // A channel that already has a record keeps it with its members and only becomes the current
    // one, so no two records bear the same name.
    if (FindChannel(name) != nullptr) {
        SetCurrentChannel(name);
        return;
    }
    if (static_cast<int>(m_channels.size()) >= IRC_MAX_CHANNELS) return;
    auto* channel = new IrcChannel{};
    CopyBounded(channel->name, sizeof channel->name, name);
    channel->members = ptrAlloc(0);
    m_channels.push_back(channel);
    CopyBounded(m_currentChannel, sizeof m_currentChannel, name);
    // The list on screen shows the members of the current channel, and the new one has none yet;
    // they come through AddMember and the names reply.
    ResetUserList();
}

void CIrcProtocol::LeaveChannel(const char* name) {
    IrcChannel* channel = FindChannel(name);
    if (channel == nullptr) return;
    // Asked before the record is deleted, because the comparison reads its name.
    const bool wasCurrent = IsCurrent(*channel);
    m_channels.erase(std::find(m_channels.begin(), m_channels.end(), channel));
    FreeStringList(channel->members);
    delete channel;
    if (!wasCurrent) return;
    if (!m_channels.empty()) {
        // New channels are added at the end, so the front one is the one joined longest ago. It
        // takes over as the current channel and its members replace those on screen.
        const std::string first = m_channels.front()->name;
        SetCurrentChannel(first.c_str());
        return;
    }
    ResetUserList();
    m_currentChannel[0] = '\0';
}

void CIrcProtocol::AddNamesReply(const char* channelName, const char* params) {
    IrcChannel* channel = FindChannel(channelName);
    if (channel == nullptr) return;
    std::string word;
    // Skips the kind and the channel name; in "= #a :joe @ann +bob" the nicks begin with the third
    // word.
    params = NextWord(params, word);
    params = NextWord(params, word);
    const bool current = IsCurrent(*channel);
    for (params = NextWord(params, word); !word.empty(); params = NextWord(params, word)) {
        std::size_t start = 0;
        // The first nick carries the colon of the last parameter, and any nick may carry one
        // status mark. Both must go, or later JOIN, PART and NICK lines, which name the bare nick,
        // would not match the entry.
        if (word[start] == kColon) ++start;
        if (start < word.size() && (word[start] == '@' || word[start] == '+')) ++start;
        const std::string name = MemberName(word.c_str() + start);
        if (name.empty() || IsOwnNick(name.c_str())) continue;
        // Once the list is full or cannot grow, the remaining names are given up.
        if (!AppendMember(*channel, name)) return;
        if (current) AddToUserList(name.c_str());
    }
}

// memberCount moves in step with the list, here and in RemoveFromChannel, because the limit is
// checked against it. On false the record's list and count are as before.
bool CIrcProtocol::AppendMember(IrcChannel& channel, const std::string& member) {
    if (channel.memberCount >= IRC_MAX_MEMBERS) return false;
    char** grown = ptrAppendCopy(channel.members, member.c_str());
    if (grown == nullptr) return false;
    channel.members = grown;
    ++channel.memberCount;
    return true;
}

void CIrcProtocol::AddMember(const char* channelName, const char* nick) {
    IrcChannel* channel = FindChannel(channelName);
    // Cut first, so that the search compares the nick in the form the list holds. A nick already
    // listed is not added a second time.
    const std::string member = MemberName(nick);
    if (channel == nullptr || member.empty() || FindInList(channel->members, member.c_str()) != nullptr)
        return;
    if (AppendMember(*channel, member) && IsCurrent(*channel)) AddToUserList(member.c_str());
}

bool CIrcProtocol::RemoveFromChannel(IrcChannel& channel, const char* nick) {
    const std::string name = MemberName(nick);
    char* member = FindInList(channel.members, name.c_str());
    if (member == nullptr) return false;
    // The entry leaves the list before it is freed, so the list does not hold a freed string. The
    // user list is then searched with name, a copy that outlives the entry.
    ptrRemove(channel.members, member);
    std::free(member);
    --channel.memberCount;
    if (IsCurrent(channel)) RemoveFromUserList(name.c_str());
    return true;
}

int CIrcProtocol::RemoveMember(const char* channelName, const char* nick) {
    if (channelName != nullptr) {
        IrcChannel* channel = FindChannel(channelName);
        return channel != nullptr && RemoveFromChannel(*channel, nick) ? TRUE : FALSE;
    }
    bool found = false;
    // The call stands before "|| found" on purpose: the other way round, the first hit would stop
    // the remaining channels from being searched.
    for (IrcChannel* channel : m_channels) found = RemoveFromChannel(*channel, nick) || found;
    return found ? TRUE : FALSE;
}

void CIrcProtocol::RenameMember(const char* oldNick, const char* newNick) {
    // the channel list does not change meanwhile: AddMember adds no channel
    for (IrcChannel* channel : m_channels) {
        // The new nick is added just where the old one was listed, and it goes to the end of that
        // list. AddMember also brings the user list on screen up to date if the channel is the
        // current one.
        if (RemoveFromChannel(*channel, oldNick)) AddMember(channel->name, newNick);
    }
}

// Gives the current channel for the user's own nick, otherwise the first channel, in the order of
// joining, whose list holds the nick, and an empty string when none does.
std::string CIrcProtocol::ChannelOfNick(const char* nick) {
    if (IsOwnNick(nick)) return m_currentChannel;
    const std::string member = MemberName(nick);
    for (const IrcChannel* channel : m_channels) {
        if (FindInList(channel->members, member.c_str()) != nullptr) return channel->name;
    }
    return {};
}

void CIrcProtocol::SetCurrentChannel(const char* name) {
    const IrcChannel* channel = FindChannel(name);
    // A name without a record changes nothing, so the previous channel stays current and its
    // members stay on screen.
    if (channel == nullptr) return;
    ResetUserList();
    const int count = ptrCount(channel->members);
    for (char** member = channel->members; *member != nullptr; ++member) AddToUserList(*member);
    // a copy: name may be the current channel itself
    const std::string newCurrent = name;
    // The "s" is added from two members on: "#a - 1 user", "#a - 2 users".
    Append(Format("Current channel: %s - %d user%s", newCurrent.c_str(), count, count > 1 ? "s" : "").c_str(),
           TEXT_NORMAL);
    CopyBounded(m_currentChannel, sizeof m_currentChannel, newCurrent.c_str());
}
