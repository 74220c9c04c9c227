#pragma once
// The IRC client. Typed lines become IRC commands through a small slash-command language; the
// server's lines are cut at every line end and interpreted one by one: replies are printed, PING
// is answered, and the joined channels with their members are tracked, the current channel's
// members shown in the user list. The first IRC client of the process starts the ident responder.

#include <string>
#include <vector>

#include "protocol/chat_protocol.h"

struct ChatState;

/// A nick or channel name kept in a record holds at most 19 characters.
inline constexpr int IRC_NAME_SIZE = 20;
/// The recipient of the last private message sent holds at most 23 characters.
inline constexpr int IRC_RECIPIENT_SIZE = 24;
/// The current channel holds at most 99 characters.
inline constexpr int IRC_CHANNEL_SIZE = 100;
/// A line sent or shown holds at most 512 characters, its line end included.
inline constexpr int IRC_LINE_SIZE = 512;

/// The codes of the slash commands.
enum IrcCommandCode : unsigned char {
    IRC_CMD_NONE = 0,
    IRC_CMD_HELP = 1,
    IRC_CMD_NICK = 2,
    IRC_CMD_LIST = 3,
    IRC_CMD_FLUSH = 4,
    IRC_CMD_NAMES = 5,
    IRC_CMD_JOIN = 6,
    IRC_CMD_KICK = 7,
    IRC_CMD_MODE = 8,
    IRC_CMD_TOPIC = 9,
    IRC_CMD_WHO = 10,
    IRC_CMD_WHOIS = 11,
    IRC_CMD_WHOWAS = 12,
    IRC_CMD_MSG = 13,
    IRC_CMD_QUERY = 14,
    IRC_CMD_ME = 15,
    IRC_CMD_SET = 16,
    IRC_CMD_INVITE = 17,
    IRC_CMD_IGNORE = 18,
    IRC_CMD_SUMMON = 19,
    IRC_CMD_PART = 20,
    IRC_CMD_AWAY = 21,
    IRC_CMD_QUIT = 22,
};

/// One slash command: its name and its code.
struct IrcCommand {
    char name[20];
    unsigned char code;
};

inline constexpr int IRC_COMMAND_COUNT = 26;
/// The slash commands in the order they are searched.
extern const IrcCommand IrcCommandTable[IRC_COMMAND_COUNT];

/// A member's nick holds at most 49 characters, as a name of the user list.
inline constexpr int IRC_MEMBER_NAME_SIZE = 50;
/// What a server can make the client keep: at most this many channel records, each with at most
/// this many members; further joins are not recorded.
inline constexpr int IRC_MAX_CHANNELS = 64;
inline constexpr int IRC_MAX_MEMBERS = 10000;

/// A joined channel and its members' nicks (a string list, in arrival order) with their number.
struct IrcChannel {
    char name[IRC_NAME_SIZE];
    char** members;
    int memberCount;
};

/// The help page's keyword of the IRC commands.
inline constexpr char IRC_HELP_KEYWORD[] = "Internet Relay Chat (IRC) Controls";

/// The debug switch shared by every IRC client: while on, the lines sent and received are shown.
int& IrcDebugSwitch();

class CIrcProtocol : public CChatProtocol {
public:
    CIrcProtocol();
    ~CIrcProtocol() override;
    CIrcProtocol(const CIrcProtocol&) = delete;
    CIrcProtocol& operator=(const CIrcProtocol&) = delete;

    /// NICK, USER and, with a channel in the document, the join of it; returns 1.
    int Login() override;
    /// QUIT while connected, then forgets the channels, the ignored nicks and the user list.
    void Logout() override;
    /// The connect dialog, then the channel password dialog when the document asked for one;
    /// 0 when either was not accepted.
    int PrepareConnect() override;
    /// Cuts the buffer at every CR and LF and handles each line; see CChatProtocol for the contract.
    char* ProcessIncoming(char* buffer, int length, int* incomplete) override;
    /// Plain text goes to the current channel; a slash line is a command.
    void SendInput(const char* text) override;
    /// Shows a text in which each 0x02 switches bold on or off.
    void ShowText(const char* text, int style) override;
    void ChangeNick(const char* nickname) override;
    void JoinChannel(const char* channel, const char* key) override;
    /// Adds the nick to the ignore list, whatever on says.
    void SetIgnore(const char* name, int on) override;
    void RequestWhois(const char* name) override;
    void SendPrivateMessage(const char* recipients, const char* text) override;

    /// One server line without its line end.
    virtual void HandleServerLine(char* line);
    /// Past leading blanks, the word until the next blank, CR, LF or end; returns the stop position.
    virtual const char* NextWord(const char* source, std::string& out);
    /// A parameter: the rest of the line after a ":", else the next word. Returns where it stopped.
    virtual const char* NextParam(const char* source, std::string& out);
    /// Past leading blanks, all that comes before CR, LF or the end; returns out.
    virtual std::string& RestOfLine(const char* source, std::string& out);
    /// Drops every 0x01 and puts the sender's name in place of a quoted "ACTION"; 1 when one was.
    virtual int ConvertCtcpAction(std::string& text, const char* sender);
    /// A line break, then the text as an error.
    virtual void ShowError(const char* text);
    /// A line of the channel list (reply 322), or nothing for a channel below the list minimum.
    virtual void FormatListLine(std::string& out, const char* params);
    /// A line of channel names (reply 353 outside a join).
    virtual void FormatNamesLine(std::string& out, const char* params);
    /// A who line (reply 352).
    virtual void FormatWhoLine(std::string& out, const char* params);
    /// Shows the IRC who-is dialog for reply 311.
    virtual void ShowWhoisReply(const char* params);
    virtual void AddChannel(const char* name);
    virtual void LeaveChannel(const char* name);
    /// The names of reply 353 become members of the channel.
    virtual void AddNamesReply(const char* channel, const char* params);
    virtual void AddMember(const char* channel, const char* nick);
    /// Removes the nick from the channel, or from every channel when channel is NULL; TRUE when it
    /// was a member.
    virtual int RemoveMember(const char* channel, const char* nick);
    virtual void RenameMember(const char* oldNick, const char* newNick);
    /// The channel the nick's messages belong to; "" when none.
    virtual std::string ChannelOfNick(const char* nick);
    /// Makes a joined channel current and shows its members.
    virtual void SetCurrentChannel(const char* name);

    ChatState* m_chatState;
    char m_currentChannel[IRC_CHANNEL_SIZE] = {};
    char m_lastSender[IRC_NAME_SIZE] = {};
    char m_lastRecipient[IRC_RECIPIENT_SIZE] = {};
    char** m_ignoreList = nullptr;
    /// The joined channels, in the order they were joined; owned.
    std::vector<IrcChannel*> m_channels;
    int m_joining = 0;
    int m_listMinimum = 0;

private:
    /// Set while the rest of an overlong line is being dropped, up to its line end.
    int m_skipToLineEnd = 0;
    /// Scratch texts of the line being handled, kept so that their storage serves every line.
    std::string m_lineSource;
    std::string m_lineWord;
    std::string m_lineTarget;
    std::string m_lineMessage;

    /// What a server line shows and in which look.
    struct LineOutput {
        std::string text;
        int personal = 0;
        int system = 0;
        int listing = 0;
    };

    // ---- commands out ----
    /// The code of the command word, IRC_CMD_NONE when no command has it; -1 when ambiguous.
    int LookUpCommand(const std::string& word) const;
    /// The line a command sends ("" for none); a missing argument shows its hint.
    std::string BuildCommandLine(int code, const char* arguments);
    /// The next word of a command's arguments, moving past it; when there is none, the hint is
    /// shown as an error and the result is false.
    bool TakeWord(const char*& arguments, std::string& word, const char* hint);
    /// "VERB channel word": a missing channel or second word is told instead of sent.
    std::string BuildTwoWordLine(const char* verb, const char* arguments, const char* secondHint);
    std::string BuildJoinLine(const char* arguments);
    std::string BuildPrivateMessage(const char* arguments);
    std::string BuildMeLine(const char* arguments);
    std::string BuildSummonLine(const char* arguments);
    std::string BuildPartLine(const char* arguments);
    void HandleIgnore(const char* arguments);
    void HandleSet(const char* arguments);
    void OpenHelp();
    /// Shows a line in debug look (with a channel key masked), sends it and reports a failure.
    void SendLine(const std::string& line);
    void SendPlainText(const char* text);
    void Append(const char* text, unsigned style);

    // ---- lines in ----
    void HandleNumeric(int number, const char* params, LineOutput& out);
    void HandleCommand(const std::string& command, const std::string& source, const char* rest,
                       LineOutput& out);
    void HandlePrivmsg(const std::string& source, const char* rest, LineOutput& out);
    void AnswerPing(const std::string& source);

    LineOutput m_lineOutput;

    // ---- lists ----
    IrcChannel* FindChannel(const char* name) const;
    bool IsCurrent(const IrcChannel& channel) const;
    /// Appends a member while the channel has room; false when it has none.
    bool AppendMember(IrcChannel& channel, const std::string& member);
    /// Removes the nick from one channel's members (and the user list when current).
    bool RemoveFromChannel(IrcChannel& channel, const char* nick);
    void FreeChannels();
    /// Forgets the channels, the current channel, the ignored nicks and the user list.
    void ForgetSession();
    void EmptyIgnoreList();
    void ResetUserList();
    void AddToUserList(const char* nick);
    void RemoveFromUserList(const char* nick);
    bool IsOwnNick(const char* nick) const;
};
