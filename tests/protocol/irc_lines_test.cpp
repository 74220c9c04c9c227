// How the IRC client reads the server's lines: the cutting into lines across reads, the numeric and
// command tables, PING, the display rules of private and channel messages, CTCP actions, bold runs,
// the list, names and who formatters, and the channel and member lists with the user list.
#include <QApplication>
#include <QLabel>
#include <cstdlib>

#include "dialogs/irc_who_is_dlg.h"
#include "protocol/string_list.h"
#include "res/irc_dialog_templates.h"
#include "tests/protocol/irc_protocol_fixture.h"
#include "tests/support/modal_answerer.h"
#include "tests/support/param_name.h"

namespace {

// Feed() gives 1 while an unfinished line is kept in the tail and 0 when none is. The CR alone
// finishes "second", so the LF that comes with the next read merely ends an empty line and must
// not show the text again.
TEST_F(IrcProtocolTest, ALineCutByTheEndOfABufferIsKeptForTheNext) {
    EXPECT_EQ(Feed(":srv NOTICE me :first\r\n:srv NOTICE me :sec"), 1);
    EXPECT_EQ(tail, ":srv NOTICE me :sec");
    EXPECT_EQ(Shown(), "first\n");
    EXPECT_EQ(Feed("ond\r"), 0);
    EXPECT_EQ(Feed("\n"), 0);
    EXPECT_EQ(Shown(), "first\nsecond\n");
    // an empty buffer consumes nothing and leaves nothing
    EXPECT_EQ(Feed(""), 0);
}

TEST_F(IrcProtocolTest, EveryCrAndLfEndsALineAndEmptyLinesShowNothing) {
    Feed(":srv NOTICE me :a\r:srv NOTICE me :b\n\r\n\n\r:srv NOTICE me :c\r\n");
    EXPECT_EQ(Shown(), "a\nb\nc\n");
}

// The token 12345 plays no part in the answer: PONG carries the source named in the line's prefix,
// or the server's host when there is no prefix.
TEST_F(IrcProtocolTest, PingIsAnsweredWithItsSourceOrTheServerHost) {
    Connect();
    Feed("PING :12345\r\n");
    EXPECT_EQ(Sent(), "PONG irc.example\r\n");
    Feed(":hub.example PING :12345\r\n");
    EXPECT_EQ(Sent(), "PONG hub.example\r\n");
    EXPECT_EQ(Shown(), "");
}

TEST_F(IrcProtocolTest, MessagesFromIgnoredNicksAreDroppedSilently) {
    Join("#home", "Bob carol");
    client->SendInput("/ignore bob\r\n");
    const std::size_t before = Shown().size();
    Feed(":BOB!b@h PRIVMSG me :psst\r\n:bob!b@h PRIVMSG #home :hi all\r\n");
    EXPECT_EQ(ShownSince(before), "");
    // An ignored private message does not set the last sender either, so the comma of /msg cannot
    // pick up a nick the user has shut out.
    EXPECT_STREQ(client->m_lastSender, "");
    Feed(":carol!c@h PRIVMSG #home :hello\r\n");
    EXPECT_EQ(ShownSince(before), "<carol> hello\n");
}

TEST_F(IrcProtocolTest, MessagesShowTheirChannelWhenNotFromTheCurrentOne) {
    Join("#a", "alice");
    Feed(":alice!a@h PRIVMSG #a :one channel\r\n");
    Join("#b", "bob");
    const std::size_t before = Shown().size();
    // Three senders, three forms. alice speaks in #a while #b is current, so the channel is put
    // before her name; bob speaks in the current channel and needs none; a line from the own nick
    // gets the bare ">" used for typed messages.
    Feed(":alice!a@h PRIVMSG #a :from a\r\n:bob!b@h PRIVMSG #b :from b\r\n:me!u@h PRIVMSG #b :mine\r\n");
    EXPECT_EQ(ShownSince(before), "<#a:alice> from a\n<bob> from b\n> mine\n");
    EXPECT_NE(Shown().find("<alice> one channel\n"), std::string::npos);
    // the one case-sensitive comparison: the current channel typed in another case is another channel
    client->SetCurrentChannel("#B");
    const std::size_t later = Shown().size();
    Feed(":bob!b@h PRIVMSG #b :again\r\n");
    EXPECT_EQ(ShownSince(later), "<#b:bob> again\n");
}

// The message is addressed to ME while the own nick is me, so the target is compared without
// regard to case. Bold marks the private message; the one to the channel stays plain.
TEST_F(IrcProtocolTest, APrivateMessageIsPersonalAndRemembersItsSender) {
    Join("#home", "carol");
    Feed(":carol!c@h PRIVMSG ME :just for you\r\n");
    EXPECT_STREQ(client->m_lastSender, "carol");
    EXPECT_TRUE(IsBold(FormatOf("just for you")));
    Feed(":carol!c@h PRIVMSG #home :for all\r\n");
    EXPECT_FALSE(IsBold(FormatOf("for all")));
}

// The literals are split after \x01 because a hex escape takes in the hex digits that follow: in
// "\x01ACTION" the A and the C would be read as part of the number. The V of VERSION is no hex
// digit, so that line can stay whole.
TEST_F(IrcProtocolTest, CtcpActionsBecomeTheSendersNameAndQuotesNeverShow) {
    Join("#home", "bob");
    Feed(
        ":bob!b@h PRIVMSG #home :\x01"
        "ACTION waves\x01\r\n");
    Feed(
        ":bob!b@h PRIVMSG #home :\x01"
        "action nods\x01\r\n");
    Feed(":bob!b@h PRIVMSG #home :\x01VERSION\x01\r\n");
    Feed(":bob!b@h PRIVMSG #home :ACTION outside quotes\r\n");
    EXPECT_EQ(Shown(), "bob waves\nbob nods\n<bob> VERSION\n<bob> ACTION outside quotes\n");
    std::string text =
        "\x01"
        "ACTION x\x01 and \x01"
        "ACTION y";
    // The text is changed in place, and the result tells whether an action was replaced. The last
    // action has no closing quote and is converted all the same. Two quotes with nothing between
    // them give 0, yet are removed.
    EXPECT_EQ(client->ConvertCtcpAction(text, "al"), 1);
    EXPECT_EQ(text, "al x and al y");
    text = "\x01\x01";
    EXPECT_EQ(client->ConvertCtcpAction(text, "al"), 0);
    EXPECT_EQ(text, "");
}

// A 2 byte turns bold on or off and takes no place in the text, so the formats are asked for at 0,
// 1 and 2 of "abc", and a string of such bytes alone adds nothing.
TEST_F(IrcProtocolTest, BoldRunsSwitchAtEveryTwoByte) {
    client->ShowText(
        "a\x02"
        "b\x02"
        "c",
        0);
    EXPECT_EQ(Shown(), "abc");
    EXPECT_FALSE(IsBold(FormatAt(0)));
    EXPECT_TRUE(IsBold(FormatAt(1)));
    EXPECT_FALSE(IsBold(FormatAt(2)));
    client->ShowText("\x02\x02\x02", static_cast<int>(TEXT_SYSTEM));
    EXPECT_EQ(Shown(), "abc");
}

// The colour is compared at the first character shown. In rows that show nothing it is a filler
// that is not looked at.
struct LineCase {
    const char* line;
    const char* shown;
    COLORREF colour;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.line;
}

// What a line shows with system messages on, in the current channel #home, members me and bob.
const LineCase kLineCases[] = {
    {":srv 001 me :Welcome to the network me", "Welcome to the network me\n", kBlackColour},
    {":srv 002 me :Your host is srv", "Your host is srv\n", kBlackColour},
    {":srv 251 me :There are 2 users", "There are 2 users\n", kBlackColour},
    {":srv 254 me 1 :channels formed", "1\n", kBlackColour},
    {":srv 372 me :- the message of the day", "- the message of the day\n", kBlackColour},
    {":srv 004 me srv ngircd-26 abc", "", kBlackColour},
    {":srv 375 me :- srv message of the day", "", kBlackColour},
    {":srv 318 me bob :End of WHOIS list", "", kBlackColour},
    {":srv 433 me bob :Nickname already in use", "*** bob :Nickname already in use (433)\n", kBlackColour},
    {":srv 321 me Channel :Users  Name", "Channel       Users   Topic\n", kListingColour},
    {":srv 323 me :End of LIST", "End of list\n", kListingColour},
    {":srv 352 me #home ~u host srv bob H :0 Bob B.", "#home ~u host srv bob H :0 Bob B.\n", kListingColour},
    {":srv 322 me #averyveryverylongchannel 12 :"  // channel cut to 15, topic to 50
     "a topic that is longer than fifty characters, which is cut there",
     "#averyveryveryl 12    a topic that is longer than fifty characters, whic\n", kListingColour},
    {":srv 353 me = #elsewhere :@op +voiced plain", "#elsewhere  @op +voiced plain\n", kBlackColour},
    {":srv 353 me = #averylongchannel :x y", "#averylongchx y\n", kBlackColour},
    {":carol!c@h JOIN :#home", "*** carol has joined #home\n", kSystemColour},
    {":bob!b@h PART #home :bye", "*** bob has left #home\n", kSystemColour},
    {":bob!b@h QUIT :gone", "*** bob has quit\n", kSystemColour},
    {":op!o@h KICK #home bob :out", "*** bob has been kicked from #home\n", kSystemColour},
    {":bob!b@h NICK :robert", "*** bob has new nick robert\n", kSystemColour},
    {":op!o@h MODE #home +o bob", "*** mode: +o bob\n", kSystemColour},
    {":srv NOTICE me :*** Looking up your hostname", "*** Looking up your hostname\n", kBlackColour},
    {":srv WALLOPS :hello operators", "*** (WALLOPS :hello operators)\n", kSystemColour},
    {"ERROR :Closing link", "*** (ERROR :Closing link)\n", kSystemColour},
    {":srv", "", kBlackColour},
};

class IrcLineTest : public IrcProtocolTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(IrcLineTest, ShowsWhatTheLineSays) {
    const LineCase& c = GetParam();
    Join("#home", "bob");
    Feed(std::string(c.line) + "\r\n");
    EXPECT_EQ(Shown(), c.shown);
    if (c.shown[0] != '\0') {
        EXPECT_EQ(FormatAt(0).foreground().color(), Colour(c.colour));
    }
}

// Rows that remove or rename bob do not disturb the next ones, as each row gets a new fixture and
// joins #home again.
INSTANTIATE_TEST_SUITE_P(Table, IrcLineTest, ::testing::ValuesIn(kLineCases),
                         testsupport::NumberedPrintedName());

// Hiding concerns the display; the lists go on being kept. carol joins and parts, bob becomes rob
// and rob quits, which leaves me. The quit finds its member just because the hidden rename was
// recorded.
TEST_F(IrcProtocolTest, SystemLinesAreHiddenWhenSystemMessagesAreOff) {
    state->m_showSystemMessages = 0;
    Join("#home", "bob");
    Feed(
        ":carol!c@h JOIN :#home\r\n:bob!b@h NICK :rob\r\n:op!o@h MODE #home +v rob\r\n"
        ":carol!c@h PART #home\r\n:rob!b@h QUIT :x\r\n:srv NOTICE me :still shown\r\n");
    EXPECT_EQ(Shown(), "still shown\n");
    EXPECT_EQ(Rows(), (Names{"me"}));
}

// The own JOIN opens the channel and sets m_joining, the 353 replies add members while it is set,
// and 366 clears it. The same 353 therefore means two things, depending on whether a join is under
// way.
TEST_F(IrcProtocolTest, AJoinBuildsTheChannelFromTheNamesReplies) {
    Feed(":me!u@h JOIN :#home\r\n");
    EXPECT_EQ(client->m_joining, 1);
    EXPECT_STREQ(client->m_currentChannel, "#home");
    EXPECT_EQ(Rows(), (Names{"me"}));
    // names: the own nick skipped, "@" and "+" dropped, the last name too, whatever channel is named
    Feed(":srv 353 me = #home :@me +bob @carol dave\r\n:srv 353 me = #other :erin\r\n");
    Feed(":srv 366 me #home :End of NAMES list\r\n");
    EXPECT_EQ(client->m_joining, 0);
    EXPECT_EQ(Members("#home"), (Names{"me", "bob", "carol", "dave", "erin"}));
    EXPECT_EQ(Rows(), (Names{"me", "bob", "carol", "dave", "erin"}));
    EXPECT_EQ(Shown(), "");
    // after the end of names a names reply is shown, not recorded
    Feed(":srv 353 me = #home :@me +frank\r\n");
    EXPECT_EQ(Shown(), "#home       @me +frank\n");
    EXPECT_EQ(Members("#home").size(), 5u);
}

// A repeated JOIN adds no second entry. A renamed member moves to the end: bob stood before carol,
// robert stands after her. Nicks are compared without regard to case, so the KICK of ROBERT
// removes robert.
TEST_F(IrcProtocolTest, MembersFollowJoinPartNickAndKick) {
    Join("#home", "bob");
    Feed(":carol!c@h JOIN :#home\r\n:carol!c@h JOIN :#home\r\n");
    EXPECT_EQ(Rows(), (Names{"me", "bob", "carol"}));
    Feed(":bob!b@h NICK :robert\r\n");
    EXPECT_EQ(Rows(), (Names{"me", "carol", "robert"}));
    Feed(":carol!c@h PART #home :bye\r\n");
    EXPECT_EQ(Rows(), (Names{"me", "robert"}));
    Feed(":op!o@h KICK #home ROBERT :out\r\n");
    EXPECT_EQ(Rows(), (Names{"me"}));
    // nobody that is not there, no channel that does not exist: nothing changes
    Feed(":zed!z@h PART #home\r\n:zed!z@h JOIN :#nowhere\r\n:op!o@h KICK #nowhere me\r\n");
    EXPECT_EQ(Rows(), (Names{"me"}));
    EXPECT_EQ(Channels(), (Names{"#home"}));
}

// The user list shows the current channel #b, so the removal from #a can be seen in its member
// record alone; both records are checked.
TEST_F(IrcProtocolTest, AQuitLeavesEveryChannelAndTheUserList) {
    Join("#a", "bob carol");
    Join("#b", "bob");
    ASSERT_EQ(Rows(), (Names{"me", "bob"}));
    Feed(":bob!b@h QUIT :gone\r\n");
    EXPECT_EQ(Members("#a"), (Names{"me", "carol"}));
    EXPECT_EQ(Members("#b"), (Names{"me"}));
    EXPECT_EQ(Rows(), (Names{"me"}));
}

TEST_F(IrcProtocolTest, AKickOfTheOwnNickLeavesTheChannelAndSaysSoAlways) {
    state->m_showSystemMessages = 0;
    Join("#a", "alice");
    Join("#b", "bob");
    const std::size_t before = Shown().size();
    Feed(":op!o@h KICK #b me :behave\r\n");
    EXPECT_EQ(Channels(), (Names{"#a"}));
    EXPECT_STREQ(client->m_currentChannel, "#a");
    EXPECT_EQ(Rows(), (Names{"me", "alice"}));
    // The switch to #a comes first and shows its line without a line end, so the kick notice
    // follows directly behind it. The notice appears although system messages are off.
    EXPECT_EQ(ShownSince(before), "Current channel: #a - 2 users*** you have been kicked from #b ***\n");
    Feed(":op!o@h KICK #a me\r\n");
    EXPECT_TRUE(client->m_channels.empty());
    EXPECT_STREQ(client->m_currentChannel, "");
    EXPECT_EQ(userList.GetCount(), 0);
}

TEST_F(IrcProtocolTest, TheOwnNickChangeRenamesItInTheLists) {
    Join("#home", "bob");
    Feed(":me!u@h NICK :newme\r\n");
    EXPECT_EQ(Rows(), (Names{"bob", "newme"}));
}

// Two fields of different size hold the name: the record keeps IRC_NAME_SIZE - 1 of these 61
// characters, the current channel all of them. Finding the record by the full name has to allow
// for the cut, or the user list would stay empty.
TEST_F(IrcProtocolTest, NamesLongerThanTheirFieldsAreCut) {
    const std::string channel = "#" + std::string(60, 'c');
    Join(channel, "bob");
    ASSERT_EQ(client->m_channels.size(), 1u);
    EXPECT_EQ(std::string(client->m_channels[0]->name), channel.substr(0, IRC_NAME_SIZE - 1));
    EXPECT_EQ(std::string(client->m_currentChannel), channel);
    // the cut record still is the current channel's
    EXPECT_EQ(Rows(), (Names{"me", "bob"}));
    const std::string huge = "#" + std::string(300, 'h');
    Feed(":me!u@h JOIN :" + huge + "\r\n");
    EXPECT_EQ(std::string(client->m_currentChannel), huge.substr(0, IRC_CHANNEL_SIZE - 1));
    Feed(":bob!b@h PRIVMSG " + huge + " :" + std::string(3000, 'm') + "\r\n");
    EXPECT_LE(Shown().size(), static_cast<std::size_t>(IRC_LINE_SIZE));
}

TEST_F(IrcProtocolTest, WhatTheServerCanMakeTheClientKeepIsBounded) {
    // a nick longer than a user list name is kept cut, and found again by its whole form
    Join("#home");
    const std::string longNick(80, 'n');
    Feed(":" + longNick + "!u@h JOIN :#home\r\n");
    EXPECT_EQ(Rows(), (Names{"me", longNick.substr(0, IRC_MEMBER_NAME_SIZE - 1)}));
    Feed(":" + longNick + "!u@h PART #home\r\n");
    EXPECT_EQ(Rows(), (Names{"me"}));
    // joins beyond the bounds are not recorded
    state->m_userList = nullptr;
    for (int i = 0; i < IRC_MAX_CHANNELS + 5; ++i) Join("#c" + std::to_string(i));
    EXPECT_EQ(client->m_channels.size(), static_cast<std::size_t>(IRC_MAX_CHANNELS));
    // Names replies are recorded while a join is under way, so #c0 is joined again to open it for
    // them. It already has a record, so the full channel table does not stand in the way.
    Feed(":me!u@h JOIN :#c0\r\n");
    std::string names;
    for (int i = 0; i < IRC_MAX_MEMBERS + 50; ++i) {
        names += "u" + std::to_string(i) + " ";
        // The names are fed in replies of a little over 8000 characters rather than in one, since
        // a line that grows too long is cut and the names behind the cut would be lost.
        if (names.size() > 8000) {
            Feed(":srv 353 me = #c0 :" + names + "\r\n");
            names.clear();
        }
    }
    Feed(":srv 353 me = #c0 :" + names + "\r\n:srv 366 me #c0 :End\r\n");
    EXPECT_EQ(Members("#c0").size(), static_cast<std::size_t>(IRC_MAX_MEMBERS));
    Feed(":latecomer!l@h JOIN :#c0\r\n");
    EXPECT_EQ(Members("#c0").size(), static_cast<std::size_t>(IRC_MAX_MEMBERS));
    // a departure makes room again
    Feed(":u0!u@h PART #c0\r\n:latecomer!l@h JOIN :#c0\r\n");
    EXPECT_EQ(Members("#c0").back(), "latecomer");
}

// A line that outgrows its bound is handled at once instead of waiting in the tail, so Feed()
// gives 0. What follows up to the next line end still belongs to it and has to be skipped,
// otherwise the y's would be taken for a line of their own.
TEST_F(IrcProtocolTest, AnEndlessLineIsHandledCutAndTheRestDropped) {
    const std::string start = ":srv NOTICE me :";
    EXPECT_EQ(Feed(start + std::string(20000, 'x')), 0);
    EXPECT_TRUE(tail.empty());
    EXPECT_EQ(Feed(std::string(5000, 'y') + "\r\n:srv NOTICE me :next\r\n"), 0);
    const std::string shown = Shown();
    EXPECT_EQ(shown.find('y'), std::string::npos);
    EXPECT_NE(shown.find("\nnext\n"), std::string::npos);
}

TEST_F(IrcProtocolTest, AWhoisReplyShowsTheWhoIsDialog) {
    std::string nick;
    std::string user;
    std::string address;
    std::string description;
    std::string caption;
    // The dialog is modal and opens inside Feed(), so the answer has to be ready beforehand and
    // has to close it with IDOK, or Feed() would not return. The texts are copied while the
    // controls still exist.
    modal_test::AnswerNextModal([&](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        CWnd* dialog = CWnd::FromHandle(reinterpret_cast<HWND>(modal));
        nick = dialog->GetDlgItem(IDC_WHO_IS_NICK)->GetWindowText();
        user = dialog->GetDlgItem(IDC_WHO_IS_USER)->GetWindowText();
        address = dialog->GetDlgItem(IDC_WHO_IS_ADDRESS)->GetWindowText();
        description = dialog->GetDlgItem(IDC_WHO_IS_DESCRIPTION)->GetWindowText();
        // A picture of the dialog is saved when the variable names a directory; with it unset or
        // empty the test runs without one.
        if (const char* dir = std::getenv("ZELTO_SCREENSHOT_DIR"); dir != nullptr && *dir != '\0')
            modal->grab().save(QString::fromLocal8Bit(dir) + "/irc_who_is_dlg.png");
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    });
    Feed(":srv 311 me bob ~bobby host.example * :Bob the Builder & co\r\n");
    EXPECT_EQ(caption, "Who is...");
    EXPECT_EQ(nick, "bob");
    EXPECT_EQ(user, "~bobby");
    EXPECT_EQ(address, "host.example");
    EXPECT_EQ(description, "Bob the Builder & co");
    EXPECT_EQ(Shown(), "");
}

// The own nick and bob are both in #a and #b. For the own nick the current channel #b is answered;
// for bob it is #a, the one joined first, even though #b is current. An unknown nick gives an
// empty string.
TEST_F(IrcProtocolTest, ChannelOfNickPrefersTheCurrentChannelForTheOwnNick) {
    Join("#a", "bob");
    Join("#b", "bob carol");
    EXPECT_EQ(client->ChannelOfNick("me"), "#b");
    EXPECT_EQ(client->ChannelOfNick("BOB"), "#a");
    EXPECT_EQ(client->ChannelOfNick("carol"), "#b");
    EXPECT_EQ(client->ChannelOfNick("zed"), "");
}

}  // namespace
