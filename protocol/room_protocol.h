#pragma once
// The room protocol engine: the server's own chat protocol over the chat socket. It logs in with a
// few telnet option bytes and a login block, sends typed lines as "say", "emote" or raw server
// commands, and walks the incoming stream: chat text goes to the display in runs, markup tags
// become links, effects, rules, avatar pictures and sounds, colour sequences set the display's
// colour, telnet option requests are refused but for suppress-go-ahead, and framed blocks are
// taken apart line by line once their "<end>" has arrived.

#include <memory>

#include "platform/wnd/win_types.h"
#include "protocol/chat_protocol.h"
#include "protocol/forward_scan.h"

struct ChatState;

/// Posted to the chat window once a block has carried preferences, emotions or buddies, so that it
/// opens the matching dialog.
inline constexpr UINT WM_SHOW_PREFERENCES = WM_USER + 102;
inline constexpr UINT WM_SHOW_EMOTIONS = WM_USER + 103;
inline constexpr UINT WM_SHOW_BUDDIES = WM_USER + 104;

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

    /// Sends the telnet option bytes and then a login block that depends on cookie and room; returns 1.
    int Login() override;
    /// "/quit\n", then empties the ignored, exits and followers lists.
    void Logout() override;
    int PrepareConnect() override;
    /// Walks the received bytes; see CChatProtocol for the buffer's contract. NULL when the engine
    /// was destroyed during the walk (see ParseBlock).
    char* ProcessIncoming(char* buffer, int length, int* incomplete) override;
    /// "say " and the text, "emote " and the text after a leading ":", or the text after a
    /// leading "/"; only while the socket is connected.
    void SendInput(const char* text) override;
    /// Appends a non-empty text to the display, in TEXT_NORMAL for a style of 0 or less.
    void ShowText(const char* text, int style) override;
    /// "ignore add %s\n" or "ignore remove %s\n"; the lists change when the server confirms.
    void SetIgnore(const char* name, int on) override;
    /// Remembers the name in the who-is record and sends the who-is request block.
    void RequestWhois(const char* name) override;
    /// MENU_ROOM_EXITS: the live list of exits, valid until it next changes; any other menu NULL.
    char** GetMenuList(int menuId) override;
    /// "tell %s %s\r\n", at most 511 characters.
    void SendPrivateMessage(const char* recipients, const char* text) override;
    /// Takes exit number entry (from 1) of MENU_ROOM_EXITS; anything else sends nothing.
    void InvokeMenuItem(int menuId, int entry) override;
    /// "follow %s\n" or "stopfollow %s\n", after flipping ChatState::m_following.
    void SetFollow(const char* name, int on) override;
    /// "users\n".
    void RequestUserList() override;
    /// Sends the text unchanged.
    void SendRaw(const char* text) override;
    /// 1 when the server reported the name as ignored.
    int IsIgnored(const char* name) override;
    /// The emotions request block.
    void RequestEmotions() override;
    /// The user-preferences request block.
    void RequestUserPrefs() override;

    // Each parser takes the position of its item's first byte inside the data being walked and
    // returns the position to carry on from. When the data ends inside the item, *incomplete is set and it
    // returns its own first byte; a byte that starts no item of the parser's kind gives the
    // position after it.

    /// A framed block, at its 0x01. NULL when a box or dialog that a line of the block showed
    /// outlived the engine (the window was closed meanwhile): the caller then touches nothing.
    virtual char* ParseBlock(char* position, int* incomplete);
    /// A colour sequence, at its ESC.
    virtual char* ParseAnsi(char* position, int* incomplete);
    /// A telnet command of three bytes, at its 0xFF.
    virtual char* ParseTelnet(char* position, int* incomplete);
    /// A markup tag, at its "<".
    virtual char* ParseInlineTag(char* position, int* incomplete);

    // What the lines of a block do.

    /// Empties the user list and the exits; the own name becomes row 0, flagged as the own row.
    virtual void OnNewRoom();
    /// A user entered or is present: the name up to the first blank joins the user list, with the
    /// marks the lists hold for it.
    virtual void OnUserPresent(const char* value);
    /// Removes the user list's row of the name.
    virtual void OnUserLeft(const char* name);
    virtual void AddExit(const char* name);
    virtual void AddFollower(const char* name);
    virtual void RemoveFollower(const char* name);
    /// One field of a who-is answer, by the whole tag.
    virtual void OnWhoisField(const char* tag, const char* value);
    /// Runs the who-is dialog over the record, then empties the record.
    virtual void ShowWhois();
    /// "auditorium" shows the question button; any other room type hides it.
    virtual void OnRoomType(const char* value);
    virtual void AddIgnored(const char* name);
    virtual void RemoveIgnored(const char* name);
    /// Keeps the version and shows the map button.
    virtual void OnServerVersion(const char* value);
    /// One of the server's emotions, into the emotions dialog made for this block.
    virtual void OnGlobalEmotion(const char* value);
    virtual void PostShowEmotions();

    /// One buddy, into the buddy dialog made for this block.
    void OnBuddy(const char* value);
    /// "<window name> <URL>": opens the URL in that browser window.
    void OnLoadFrame(const char* value);
    /// "<name> <address>": the server's answer to an address request starts sending a file.
    void OnIpAddress(const char* value);
    void PostShowBuddies();
    void PostShowPreferences();
    void StartTicker();
    void SetAvatarSettings(const char* value);
    void SetAdmin(int flag);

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

    /// The preference lines of a block: "userprefs" makes the preferences record unless one
    /// exists, the settings after it go into that record (and are ignored while there is none).
    void OnPreferenceTag(const char* tag, const char* value);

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

    /// One item line of a block: what its tag asks for. false when the engine was destroyed
    /// meanwhile (a box it showed let the window close): then nothing of it may be touched.
    bool ActOnBlockTag(const char* tag, const char* value, DeferredMarks* marks);
    /// At a block's "end" line: the actions whose marks its lines set, in their fixed order;
    /// false as ActOnBlockTag.
    bool RunDeferredActions(const DeferredMarks& marks);
    /// Shows the server's error text in its box; false when the engine went meanwhile.
    bool ShowServerError(const char* text);

    /// Expires with the engine: a box or dialog shown from inside a read may see the window, and
    /// the engine with it, destroyed before it returns.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);

    static void EmptyList(char** list);
    static void FreeList(char** list);

    char* m_dataEnd = nullptr;

    // ---- linear walking ----
    // Whatever the server sends, a walk touches each byte a bounded number of times: every search
    // ahead is remembered (CForwardScan), one per kind and role, so that the many items that start
    // inside one stretch of data and look ahead for the same byte find it at once.

    /// The searches of one walk. A block's first line and the lines after it keep their own, so that
    /// blocks read again after an abandoned one ask each in increasing order.
    struct StreamScans {
        CForwardScan tagEnd;           // ">", CR or LF: the end of a link's or a sound's tag
        CForwardScan tagClose;         // ">": the end of an avatar tag
        CForwardScan href;             // an "href" with its "=", inside a link's tag
        const char* hrefAt = nullptr;  // the last address found and where its URL starts
        char* hrefUrl = nullptr;
        CForwardScan linkEnd;     // a line end or a closing "</a>" (or what may become one)
        CForwardScan ansiStop;    // "m", CR or LF
        CForwardScan ansiOther;   // a byte other than a digit, ";", "[" or ESC
        CForwardScan endMark;     // "<end>"
        CForwardScan firstTag;    // the first "<" after "<begin>"
        CForwardScan firstName;   // ">", CR, LF or 0x01 after it
        CForwardScan firstValue;  // the line end of that first line
        CForwardScan secondTag;   // the "<" after that line end
        CForwardScan tag;         // the "<" of a later line
        CForwardScan name;        // ">", CR, LF or 0x01 of a later line's tag
        CForwardScan value;       // a later line's line end
        /// The farthest "<" at which a block of this walk was abandoned, and where that block began:
        /// a later block that began after it reaches the same broken tag by the same lines.
        const char* abandonedAt = nullptr;
        const char* abandonedBlock = nullptr;
    };

    /// Forgets the searches: at the start and the end of a walk, and for a parser called alone.
    void ResetScans();
    /// Ends the walk of ProcessIncoming, which returns the position given.
    char* EndWalk(char* resume);
    /// The searches for a parser's data: kept inside a walk, fresh for a parser called alone.
    StreamScans& ScansAt();
    /// Appends the dispatcher's text run that waits for the parser's verdict, if one waits. A "<" that
    /// starts no tag is shown as text, so the run goes on through it without being cut there.
    void FlushRun();
    /// The block has no end mark after its begin mark, in the data being walked.
    bool LacksEndMark(const char* afterBegin, const char* end);
    /// The "<" of the next block line from a position, or NULL; first selects the first line's scan.
    char* NextBlockTag(char* from, const char* end, CForwardScan& scan);
    /// A block without its end in the data: kept for the next read (incomplete, its start) while it
    /// is within CHAT_MAX_KEPT_BYTES, else dropped with a line that says so, as SkipDroppedBlock.
    char* KeepOrDropBlock(char* position, char* afterBegin, char* end, int* incomplete);
    /// Passes over the lines of a dropped block up to its end line, or up to a line that is no tag
    /// line (returned, to be read as ordinary stream); a line cut by the data's end is returned as
    /// incomplete. Time linear in the data, nothing kept but a cut line.
    char* SkipDroppedBlock(char* from, char* end, int* incomplete);

    /// A dropped block's lines are still arriving: passed over until it ends.
    bool m_droppingBlock = false;

    StreamScans m_scans;
    char* m_runBegin = nullptr;
    char* m_runEnd = nullptr;
};
