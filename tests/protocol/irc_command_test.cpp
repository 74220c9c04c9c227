// What the IRC client sends for typed lines: the matching of command words against the command
// table, the line of each command, the hints for missing arguments, the private-message shortcuts,
// the ignore list, the debug view, the login and logout, and the operations other parts call.
#include <QApplication>
#include <QMessageBox>
#include <fstream>
#include <sstream>

#include "platform/app/file_system.h"
#include "platform/app/np_plugin.h"
#include "shell/browser_services.h"
#include "tests/protocol/irc_protocol_fixture.h"
#include "tests/support/modal_answerer.h"
#include "tests/support/param_name.h"
#include "views/text_types.h"

namespace {

// Both outputs are compared in full, so an empty string is a claim too: the line must send
// nothing, or show nothing.
struct CommandCase {
    const char* typed;
    const char* sent;   ///< what goes to the server ("" for nothing)
    const char* shown;  ///< what the display shows ("" for nothing)
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.typed;
}

// The current channel is #home, the last sender and recipient are empty.
const CommandCase kCommandCases[] = {
    // command words: prefixes, ambiguity, exact names
    {"/w bob\r\n", "", "Ambiguous command: w\n"},
    {"/who bob\r\n", "WHO bob\r\n", ""},
    {"/whoi bob\r\n", "WHOIS bob\r\n", ""},
    {"/WhoWas bob\r\n", "WHOWAS bob\r\n", ""},
    {"/l\r\n", "", "Ambiguous command: l\n"},
    {"/m x\r\n", "", "Ambiguous command: m\n"},
    {"/q\r\n", "", "Ambiguous command: q\n"},
    {"/s\r\n", "", "Ambiguous command: s\n"},
    {"/\r\n", "", "Ambiguous command: \n"},
    {"/e\r\n", "QUIT\r\n", ""},
    {"/p\r\n", "PART #home\r\n", ""},
    {"/j foo\r\n", "JOIN #foo\r\n", ""},
    {"/me waves\r\n",
     "PRIVMSG #home :\x01"
     "ACTION waves\x01\r\n",
     "me waves\n"},
    // not in the table: raw, in the case typed, with the rest of the line
    {"/privmsg bob :hi there\r\n", "privmsg bob :hi there\r\n", ""},
    {"/VERSION\r\n", "VERSION \r\n", ""},
    // each command's line
    {"/nick newme\r\n", "NICK newme\r\n", ""},
    {"/list\r\n", "LIST\r\n", ""},
    {"/flush\r\n", "", ""},
    {"/names\r\n", "NAMES\r\n", ""},
    {"/names #x\r\n", "NAMES #x\r\n", ""},
    {"/join #foo s3cret\r\n", "JOIN #foo s3cret\r\n", ""},
    {"/kick #home bob\r\n", "KICK #home bob\r\n", ""},
    {"/mode #home +o bob\r\n", "MODE #home +o\r\n", ""},
    {"/topic #home\r\n", "TOPIC #home\r\n", ""},
    {"/topic #home new topic here\r\n", "TOPIC #home :new topic here\r\n", ""},
    {"/who *\r\n", "WHO #home\r\n", ""},
    {"/query bob\r\n", "", ""},
    {"/invite bob\r\n", "INVITE bob :#home\r\n", ""},
    {"/invite bob #other\r\n", "INVITE bob :#other\r\n", ""},
    {"/summon root@host.example\r\n", "SUMMON root host.example\r\n", ""},
    {"/summon a@b@c\r\n", "SUMMON a@b c\r\n", ""},
    {"/summon root\r\n", "SUMMON root\r\n", ""},
    {"/leave #other\r\n", "PART #other\r\n", ""},
    {"/part other\r\n", "PART #other\r\n", ""},
    {"/away\r\n", "AWAY\r\n", ""},
    {"/away gone fishing\r\n", "AWAY :gone fishing\r\n", ""},
    {"/quit see you\r\n", "QUIT :see you\r\n", ""},
    {"/bye\r\n", "QUIT\r\n", ""},
    {"/signoff\r\n", "QUIT\r\n", ""},
    {"   /exit\r\n", "QUIT\r\n", ""},
    {"/msg bob hello there\r\n", "PRIVMSG bob :hello there\r\n", "> bob: hello there\n"},
    {"/msg #HOME hello\r\n", "PRIVMSG #HOME :hello\r\n", "> hello\n"},
    // plain text
    {"hello\r\n", "PRIVMSG #home :hello\r\n", "> hello\n"},
    {"  two words\r\n", "PRIVMSG #home :two words\r\n", "> two words\n"},
    // missing arguments: a hint after a line break, nothing sent
    {"/nick\r\n", "", "\nPlease specify a nickname\n"},
    {"/join\r\n", "", "\nPlease specify a channel to join\n"},
    {"/kick\r\n", "", "\nPlease specify a channel name\n"},
    {"/kick #home\r\n", "", "\nPlease specify a nickname to kick\n"},
    {"/mode\r\n", "", "\nPlease specify a channel name\n"},
    {"/mode #home\r\n", "", "\nPlease specify a mode option\n"},
    {"/topic\r\n", "", "\nPlease specify a channel\n"},
    {"/who\r\n", "", "\nPlease specify a nickname or channel\n"},
    {"/whois\r\n", "", "\nPlease specify a nickname\n"},
    {"/whowas\r\n", "", "\nPlease specify a nickname\n"},
    {"/msg\r\n", "", "\nPlease specify a recipient and message\n"},
    {"/msg bob\r\n", "", "\nPlease specify a message\n"},
    {"/msg , hi\r\n", "", "\nNo previous incoming message\n"},
    {"/msg . hi\r\n", "", "\nNo previous outgoing message\n"},
    {"/invite\r\n", "", "\nPlease specify a nickname to invite\n"},
    {"/summon\r\n", "", "\nPlease specify an address to summon\n"},
};

class IrcCommandTest : public IrcProtocolTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(IrcCommandTest, SendsTheLineOrShowsWhy) {
    const CommandCase& c = GetParam();
    Connect();
    Join("#home");
    // The mark is taken after the join, so whatever joining put on the display stays out of the
    // comparison.
    const std::size_t before = Shown().size();
    client->SendInput(c.typed);
    EXPECT_EQ(Sent(), c.sent);
    const std::string shown = ShownSince(before);
    EXPECT_EQ(shown, c.shown);
    const std::string expected = c.shown;
    const bool hint = expected.find("Please") != std::string::npos ||
                      expected.find("Ambiguous") != std::string::npos ||
                      expected.find("No previous") != std::string::npos;
    if (hint) {
        // Starting at 1 steps over the line break that opens the missing-argument hints: "\nPlease
        // specify" gives "Pleas". The ambiguity message has no such break and gives "mbigu", which
        // lies in the same text.
        EXPECT_EQ(ColourOf(expected.substr(1, 5)), Colour(kErrorColour));
    }
}

// Each row becomes a test with a freshly built fixture. The row for "/msg ." depends on that:
// after "/msg bob hello there" on the same client the dot would find a recipient instead of
// showing the hint.
INSTANTIATE_TEST_SUITE_P(Table, IrcCommandTest, ::testing::ValuesIn(kCommandCases),
                         testsupport::NumberedPrintedName());

// The first line has text but no channel, the empty one has neither, and the blanks have a channel
// but no text, since leading blanks do not count.
TEST_F(IrcProtocolTest, PlainTextWithoutAChannelOrTextIsDropped) {
    Connect();
    client->SendInput("hello\r\n");
    client->SendInput("");
    Join("#home");
    client->SendInput("   ");
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(Shown().find("> "), std::string::npos);
}

// No reply is fed before the check: the nick in the state changes when the line is typed, without
// waiting for the server to confirm it.
TEST_F(IrcProtocolTest, NickChangesTheOwnNickAtOnce) {
    Connect();
    client->SendInput("/nick other\r\n");
    EXPECT_STREQ(state->m_nickname, "other");
    EXPECT_EQ(Sent(), "NICK other\r\n");
}

// The two shortcuts read different memories: a received private message sets the name for the
// comma, a sent /msg the one for the dot. Sent() hands over what has gone out since its last call,
// so the second check no longer sees the line to carol.
TEST_F(IrcProtocolTest, TheCommaAnswersTheLastSenderAndTheDotTheLastRecipient) {
    Connect();
    Join("#home");
    Feed(":carol!c@h PRIVMSG me :psst\r\n");
    client->SendInput("/msg , hi carol\r\n");
    EXPECT_EQ(Sent(), "PRIVMSG carol :hi carol\r\n");
    client->SendInput("/msg dave hello\r\n");
    client->SendInput("/msg . again\r\n");
    EXPECT_EQ(Sent(), "PRIVMSG dave :hello\r\nPRIVMSG dave :again\r\n");
    EXPECT_STREQ(client->m_lastRecipient, "dave");
}

// The remembered names are cut to their field size less one for the closing zero, but the line to
// the server is built from what was typed, so all 40 letters go out.
TEST_F(IrcProtocolTest, RecipientsAndSendersLongerThanTheirFieldsAreCut) {
    Connect();
    const std::string longNick(40, 'n');
    Feed(":" + longNick + "!u@h PRIVMSG me :hi\r\n");
    EXPECT_EQ(std::string(client->m_lastSender), longNick.substr(0, IRC_NAME_SIZE - 1));
    const std::string longRecipient(40, 'r');
    client->SendInput(("/msg " + longRecipient + " hi\r\n").c_str());
    EXPECT_EQ(std::string(client->m_lastRecipient), longRecipient.substr(0, IRC_RECIPIENT_SIZE - 1));
    EXPECT_EQ(Sent(), "PRIVMSG " + longRecipient + " :hi\r\n");
}

// The server gets a plain LIST; the minimum stays in the client and is applied to the 322 replies
// as they come in. It is inclusive: with min=5 the channel of 4 users is left out and the one of 5
// is shown.
TEST_F(IrcProtocolTest, AListMinimumKeepsSmallChannelsOutUntilTheNextList) {
    Connect();
    client->SendInput("/list min=5\r\n");
    EXPECT_EQ(Sent(), "LIST\r\n");
    EXPECT_EQ(client->m_listMinimum, 5);
    std::size_t before = Shown().size();
    Feed(":srv 322 me #small 4 :few\r\n:srv 322 me #big 5 :many\r\n");
    EXPECT_EQ(ShownSince(before), "#big            5     many\n");
    client->SendInput("/list\r\n");
    EXPECT_EQ(client->m_listMinimum, 0);
    before = Shown().size();
    Feed(":srv 322 me #small 4 :few\r\n");
    EXPECT_EQ(ShownSince(before), "#small          4     few\n");
    struct Row {
        const char* word;
        int minimum;
    };
    // The word has to begin with min, in either case, and the first run of digits after it counts:
    // minimum=x3y skips to 3 and stops at y. The order of the rows matters: min follows a 12 and
    // max=7 follows a 3, so a value left over from the row before would fail.
    for (const Row& row : {Row{"MIN12", 12}, Row{"min", 0}, Row{"minimum=x3y", 3}, Row{"max=7", 0}}) {
        client->SendInput((std::string("/list ") + row.word + "\r\n").c_str());
        EXPECT_EQ(client->m_listMinimum, row.minimum) << row.word;
    }
}

// There is no Connect() here, as the typed command works on the client's own list without a
// connection. The same nick typed twice is stored and listed twice.
TEST_F(IrcProtocolTest, IgnoreListsAddsTwiceAndEmptiesWithNone) {
    client->SendInput("/ignore\r\n");
    EXPECT_EQ(Shown(), "No users currently ignored\n");
    client->SendInput("/ignore Bob\r\n");
    client->SendInput("/ignore Bob\r\n");
    EXPECT_EQ(ptrCount(client->m_ignoreList), 2);
    std::size_t before = Shown().size();
    client->SendInput("/ignore\r\n");
    EXPECT_EQ(ShownSince(before), "Currently ignored:\n  Bob\n  Bob\n");
    client->SendInput("/ignore NONE\r\n");
    EXPECT_EQ(ptrCount(client->m_ignoreList), 0);
    before = Shown().size();
    client->SendInput("/ignore\r\n");
    EXPECT_EQ(ShownSince(before), "No users currently ignored\n");
}

// The command flips the switch, so typing it again turns debug off, and another word after /set
// leaves it alone. The displayed copy differs from the line sent: the seven letters of the key
// become four asterisks, which do not give away its length.
TEST_F(IrcProtocolTest, DebugShowsEverySentLineWithTheChannelKeyMasked) {
    Connect();
    client->SendInput("/set debug\r\n");
    EXPECT_EQ(IrcDebugSwitch(), 1);
    EXPECT_EQ(Shown(), "\nDebug is on\n");
    std::size_t before = Shown().size();
    client->SendInput("/join #vault hunter2\r\n");
    EXPECT_EQ(Sent(), "JOIN #vault hunter2\r\n");
    EXPECT_EQ(ShownSince(before), "\nJOIN #vault ****\n");
    EXPECT_EQ(Shown().find("hunter2"), std::string::npos);
    EXPECT_EQ(ColourOf("JOIN #vault"), Colour(kDebugColour));
    before = Shown().size();
    client->SendInput("/whois bob\r\n");
    EXPECT_EQ(ShownSince(before), "\nWHOIS bob\n");
    client->SendInput("/set other\r\n");
    EXPECT_EQ(IrcDebugSwitch(), 1);
    client->SendInput("/SET DEBUG\r\n");
    EXPECT_EQ(IrcDebugSwitch(), 0);
    before = Shown().size();
    client->SendInput("/whois bob\r\n");
    EXPECT_EQ(ShownSince(before), "");
}

// The raw line goes to the display before the text it leads to, and it begins without the line
// break that precedes a sent line.
TEST_F(IrcProtocolTest, DebugShowsReceivedLines) {
    IrcDebugSwitch() = 1;
    Feed(":srv NOTICE me :hello\r\n");
    EXPECT_EQ(Shown(), ":srv NOTICE me :hello\nhello\n");
    EXPECT_EQ(ColourOf(":srv NOTICE"), Colour(kDebugColour));
}

// With no channel in the state Login() sends two lines. With one it adds the JOIN, puts the
// missing # in front and appends the password as the channel key: engines and k3y give "JOIN
// #engines k3y".
TEST_F(IrcProtocolTest, LoginSendsNickUserAndTheDocumentsChannel) {
    Connect();
    CopyBounded(state->m_nickname, CHAT_FIELD_SIZE, "ada");
    CopyBounded(state->m_userId, CHAT_FIELD_SIZE, "lovelace");
    CopyBounded(state->m_realName, CHAT_FIELD_SIZE, "Ada L.");
    EXPECT_EQ(client->Login(), 1);
    EXPECT_EQ(Sent(), "NICK ada\r\nUSER lovelace xxx xxx :Ada L.\r\n");
    CopyBounded(state->m_channel, CHAT_FIELD_SIZE, "engines");
    CopyBounded(state->m_password, CHAT_FIELD_SIZE, "k3y");
    client->Login();
    EXPECT_EQ(Sent(), "NICK ada\r\nUSER lovelace xxx xxx :Ada L.\r\nJOIN #engines k3y\r\n");
}

TEST_F(IrcProtocolTest, LogoutQuitsAndForgetsChannelsIgnoredAndTheUserList) {
    Connect();
    Join("#home", "bob carol");
    client->SendInput("/ignore bob\r\n");
    // The rows are checked first so that the empty list after Logout() means something: it had
    // three names to lose.
    ASSERT_EQ(Rows(), (Names{"me", "bob", "carol"}));
    client->Logout();
    EXPECT_EQ(Sent(), "QUIT\r\n");
    EXPECT_TRUE(client->m_channels.empty());
    EXPECT_STREQ(client->m_currentChannel, "");
    EXPECT_EQ(ptrCount(client->m_ignoreList), 0);
    EXPECT_EQ(userList.GetCount(), 0);
}

TEST_F(IrcProtocolTest, ALoginAfterAConnectionTheServerClosedStartsClean) {
    Connect();
    Join("#home", "bob");
    Feed(":bob!b@h PRIVMSG #home :half a li");
    // the server closed without a logout; the next connection logs in
    tail.clear();
    // Login() itself has to clear what the lost connection left, because no Logout() ran. If the
    // old record of #home survived, the rows after the new join would still hold bob.
    client->Login();
    EXPECT_TRUE(client->m_channels.empty());
    EXPECT_STREQ(client->m_currentChannel, "");
    EXPECT_EQ(userList.GetCount(), 0);
    Join("#home", "carol");
    EXPECT_EQ(Rows(), (Names{"me", "carol"}));
}

// The first five calls must change nothing, and they are not kept for later: the lines expected
// after Connect() begin with newer, not nobody. SetIgnore needs the connection too, although it
// sends nothing, so the first ignored name is carol and not bob.
TEST_F(IrcProtocolTest, OperationsSendOneSlashLineOnlyWhileConnected) {
    client->ChangeNick("nobody");
    client->JoinChannel("x", "");
    client->RequestWhois("bob");
    client->SendPrivateMessage("bob", "hi");
    client->SetIgnore("bob", 0);
    EXPECT_EQ(ptrCount(client->m_ignoreList), 0);
    EXPECT_STREQ(state->m_nickname, "me");
    Connect();
    client->ChangeNick("newer");
    client->JoinChannel("x", "");
    client->JoinChannel("#y", "key");
    client->RequestWhois("bob");
    client->SendPrivateMessage("bob", "hi there");
    client->SetIgnore("carol", 0);
    EXPECT_EQ(Sent(), "NICK newer\r\nJOIN #x\r\nJOIN #y key\r\nWHOIS bob\r\nPRIVMSG bob :hi there\r\n");
    EXPECT_STREQ(client->m_ignoreList[0], "carol");
}

// The JOIN still goes to the server, but the switch does not wait for an answer: the recorded
// members of #a fill the user list again. The 2 users are bob and the own nick.
TEST_F(IrcProtocolTest, JoinOfAJoinedChannelMakesItCurrent) {
    Connect();
    Join("#a", "bob");
    Join("#b", "carol");
    ASSERT_STREQ(client->m_currentChannel, "#b");
    const std::size_t before = Shown().size();
    client->SendInput("/join a\r\n");
    EXPECT_EQ(Sent(), "JOIN #a\r\n");
    EXPECT_STREQ(client->m_currentChannel, "#a");
    EXPECT_EQ(ShownSince(before), "Current channel: #a - 2 users");
    EXPECT_EQ(Rows(), (Names{"me", "bob"}));
}

// Without an argument the current channel is left, and its record goes before the server has
// confirmed it. The remaining channel becomes current and its members replace those of #b in the
// user list.
TEST_F(IrcProtocolTest, PartLeavesTheChannelAtOnce) {
    Connect();
    Join("#a", "bob");
    Join("#b", "carol");
    client->SendInput("/part\r\n");
    EXPECT_EQ(Sent(), "PART #b\r\n");
    EXPECT_EQ(Channels(), (Names{"#a"}));
    EXPECT_STREQ(client->m_currentChannel, "#a");
    EXPECT_EQ(Rows(), (Names{"me", "bob"}));
}

// The text is cut, not the line end, without which the server would run this line into the next.
// The limit covers everything: 15 characters of "PRIVMSG #home :", 2 of line end, and what is left
// of IRC_LINE_SIZE for the text.
TEST_F(IrcProtocolTest, SentLinesLongerThanAnIrcLineKeepTheirLineEnd) {
    Connect();
    Join("#home");
    const std::string text(2000, 'x');
    client->SendInput((text + "\r\n").c_str());
    const std::string sent = Sent();
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(IRC_LINE_SIZE));
    EXPECT_EQ(sent.substr(0, 15), "PRIVMSG #home :");
    EXPECT_EQ(sent.substr(sent.size() - 2), "\r\n");
    EXPECT_EQ(sent.find('\r'), sent.size() - 2);
}

TEST_F(IrcProtocolTest, AFailedSendShowsTheNetworkSendErrorBox) {
    Connect();
    Join("#home");
    socket.CloseConnection();
    std::string title;
    std::string text;
    // The answer is set up before the line is typed because the error box is modal: SendInput does
    // not come back until accept() has closed the box. Title and text are copied out while it
    // still exists.
    modal_test::AnswerNextModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            title = box->windowTitle().toStdString();
            text = box->text().toStdString();
            box->accept();
        }
    });
    client->SendInput("hello\r\n");
    EXPECT_EQ(title, "Network Send Error");
    EXPECT_EQ(text, socket.GetErrorText(CHATSOCK_NOT_CONNECTED));
}

// ---- help ----

struct HelpRequest {
    std::string url;
    std::string target;
};
// The browser callback is a plain function pointer without room for a context, so the requests are
// gathered in a global. It outlives a test, hence the clear() before use.
std::vector<HelpRequest> g_helpRequests;

// Both strings are copied, as the pointers belong to the caller. A null target is recorded as
// "(none)", so that it can be told from an empty one.
NPError RecordHelpRequest(NPP, const char* url, const char* target) {
    g_helpRequests.push_back({url ? url : "", target ? target : "(none)"});
    return NPERR_NO_ERROR;
}

TEST_F(IrcProtocolTest, HelpOpensThePageBesideTheModuleAtTheKeywordsAnchor) {
    NPNetscapeFuncs browser{};
    browser.geturl = RecordHelpRequest;
    SetBrowserFunctions(&browser);
    g_helpRequests.clear();
    Connect();
    client->SendInput("/help\r\n");
    // The table is withdrawn before the checks, since a failing ASSERT returns at once and would
    // leave the recorder installed for the tests that follow.
    SetBrowserFunctions(nullptr);
    EXPECT_EQ(Sent(), "");
    ASSERT_EQ(g_helpRequests.size(), 1u);
    EXPECT_EQ(g_helpRequests[0].target, "zeltohelp");
    const std::string page = GetModuleDirectory() + "/zelto.html";
    EXPECT_EQ(g_helpRequests[0].url, "file://" + page + "#internet-relay-chat-irc-controls");
    // the page is there, with the anchor
    std::ifstream file(page);
    ASSERT_TRUE(file.good()) << page;
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_NE(content.str().find("id=\"internet-relay-chat-irc-controls\""), std::string::npos);
}

// The names decide what an abbreviation does: l fits both list and leave and is refused, while p
// fits part alone and is taken, which a new command starting with p would change. who is a whole
// name and wins although whois and whowas begin with it.
TEST(IrcCommandTable, HoldsTheCommandsInTheirSearchOrder) {
    std::string names;
    for (const IrcCommand& command : IrcCommandTable) names += std::string(command.name) + " ";
    EXPECT_EQ(names,
              "help nick list flush names join kick mode topic who whois whowas msg query me set invite "
              "ignore summon leave part away quit bye exit signoff ");
    // Counted from 0 in the list above, 19 is leave, 20 is part and 25 is signoff. A command put
    // in before them shifts these numbers.
    EXPECT_EQ(IrcCommandTable[19].code, IrcCommandTable[20].code);
    EXPECT_EQ(IrcCommandTable[25].code, IRC_CMD_QUIT);
}

}  // namespace
