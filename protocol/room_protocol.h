#pragma once
// The room protocol engine: the server's own chat protocol over the chat socket. It logs in with a
// few telnet option bytes and a login block, sends typed lines as "say", "emote" or raw server
// commands, and walks the incoming stream: chat text goes to the display in runs, markup tags
// become links, effects, rules, avatar pictures and sounds, colour sequences set the display's
// colour, telnet option requests are refused but for suppress-go-ahead, and framed blocks are
// taken apart line by line once their "<end>" has arrived.

#include "protocol/chat_protocol.h"

struct ChatState;

/// Capacity of the who-is texts (255 characters and the NUL).
inline constexpr int WHOIS_TEXT_SIZE = 256;

/// The who-is answer being collected from the server's block, read by the who-is dialog.
struct WhoisRecord {
    char** m_whoisDescription = nullptr;
    char** m_whoisInventory = nullptr;
    char m_whoisName[WHOIS_TEXT_SIZE] = {};
    char m_whoisHomePage[WHOIS_TEXT_SIZE] = {};
    char m_whoisEmail[WHOIS_TEXT_SIZE] = {};
};

class CRoomProtocol : public CChatProtocol {
public:
    CRoomProtocol();
    ~CRoomProtocol() override;
    CRoomProtocol(const CRoomProtocol&) = delete;
    CRoomProtocol& operator=(const CRoomProtocol&) = delete;

    /// The telnet option bytes, then the login block chosen by cookie and room; returns 1.
    int Login() override;
    /// "/quit\n", then empties the ignored, exits and followers lists.
    void Logout() override;
    int PrepareConnect() override;
    /// Walks the received bytes; see CChatProtocol for the buffer's contract.
    char* ProcessIncoming(char* buffer, int length, int* incomplete) override;
    /// "say " and the text, "emote " and the text after a leading ":", or the text after a
    /// leading "/"; only while the socket is connected.
    void SendInput(const char* text) override;
    /// Appends a non-empty text to the display, in TEXT_NORMAL for a style of 0 or less.
    void ShowText(const char* text, int style) override;
    /// Sends the text unchanged.
    void SendRaw(const char* text) override;

    // Each parser takes the position of its item's first byte inside the data being walked and
    // returns where scanning goes on. An item cut by the end of the data sets *incomplete and
    // returns its own first byte; a byte that starts no item of the parser's kind gives the
    // position after it.

    /// A framed block, at its 0x01.
    virtual char* ParseBlock(char* position, int* incomplete);
    /// A colour sequence, at its ESC.
    virtual char* ParseAnsi(char* position, int* incomplete);
    /// A telnet command of three bytes, at its 0xFF.
    virtual char* ParseTelnet(char* position, int* incomplete);
    /// A markup tag, at its "<".
    virtual char* ParseInlineTag(char* position, int* incomplete);

    /// Plays "<install path>/sounds/<name>.wav" without waiting; a name that could lead out of the
    /// sounds directory plays nothing. Returns 1.
    int PlaySoundFile(const char* name);
    /// 1 when text (from an ESC) holds "[" and then only digits, ";", "[" or ESC up to an "m".
    int IsAnsiSequence(const char* text);

    ChatState* m_chatState;
    WhoisRecord m_whois;
    int m_ansiBright = 0;
    char** m_ignored = nullptr;
    char** m_exits = nullptr;
    char** m_followers = nullptr;

private:
    /// The five actions a block's lines ask for, run when its "end" line is reached.
    struct DeferredMarks {
        bool whois = false;
        bool emotions = false;
        bool preferences = false;
        bool ticker = false;
        bool buddy = false;
    };

    /// Where the data being walked ends (its 0 byte); the position's own 0 byte outside a walk.
    char* DataEnd(char* position) const;
    /// Appends the text from begin up to end in TEXT_NORMAL, if there is any.
    void AppendRun(char* begin, char* end);
    void SendAnswer(unsigned char command, unsigned char option);
    void ApplyColorCodes(const int* codes, int count);

    // Inline tag forms, after the "<" (start) and its blanks (at): each returns like a parser.
    char* ParseEffectTag(char* start, char* at, bool closing, int* incomplete);
    char* ParseRuleTag(char* start, char* at, int* incomplete);
    char* ParseLinkTag(char* start, char* at, int* incomplete);
    char* ParseAvatarTag(char* start, char* at, int* incomplete);
    char* ParseSoundTag(char* start, char* at, int* incomplete);

    /// One item line of a block: what its tag asks for. The tags are not acted on yet, so a
    /// complete block is consumed without effect.
    void ActOnBlockTag(const char* tag, const char* value, DeferredMarks* marks);
    /// At a block's "end" line: the actions whose marks its lines set, in their fixed order.
    void RunDeferredActions(const DeferredMarks& marks);

    static void EmptyList(char** list);
    static void FreeList(char** list);

    char* m_dataEnd = nullptr;
};
