// Data cut by the end of a read: an unfinished item waits with the incomplete flag and its first
// byte returned, and the receive loop's next call, with the kept bytes in front, shows the same as
// the whole data in one piece would have.
#include "shell/chat_dlg.h"
#include "tests/protocol/room_protocol_fixture.h"

namespace {

// Checks that the place where a read ends does not change what is shown. A table gives cut
// beginnings together with the bytes that must wait and the text already visible. The cut tests
// then feed one mixed stream whole, take a Snapshot of the display, and compare it with snapshots
// taken after feeding the same stream in pieces, calling Restart between runs so that nothing
// carries over.
const std::string kEsc = "\x1b";

struct WaitCase {
    const char* name;
    std::string bytes;
    std::string kept;  // the tail the caller keeps; empty when nothing waits
    QString shown;     // what is shown by then
};

// Bytes wait only while they can still grow into something the protocol handles. Small differences
// decide: "<U" waits but "<S" is text although "<s" waits, and blanks may stand before the slash,
// as in "< /i ", but not after it, as in "</ b".
const std::vector<WaitCase> kWaitCases = {
    {"a < and blanks", "ab<  ", "<  ", "ab"},
    {"<b", "ab<b", "<b", "ab"},
    {"<i and blanks", "<i  ", "<i  ", ""},
    {"closing </B", "x</B", "</B", "x"},
    {"closing with blanks", "x< /i ", "< /i ", "x"},
    {"a user tag name", "x<user", "<user", "x"},
    {"an avatar tag without its >", "x<user avatar=p.gif name=Bob", "<user avatar=p.gif name=Bob", "x"},
    {"a link's opening tag", "x<a href=http://h/", "<a href=http://h/", "x"},
    {"a link after its >", "x<a href=http://h/>the text", "<a href=http://h/>the text", "x"},
    {"a link before its closing tag", "<a href=u>t< /A ", "<a href=u>t< /A ", ""},
    {"a sound tag", "x<snd=ding", "<snd=ding", "x"},
    {"a rule tag", "x<hr ", "<hr ", "x"},
    {"ESC [ and a digit", "red" + kEsc + "[3", kEsc + "[3", "red"},
    {"an ESC", "x" + kEsc, kEsc, "x"},
    {"an IAC", "x\xff", "\xff", "x"},
    {"a block byte", "x\x01", "\x01", "x"},
    {"a cut begin mark", "x\x01<BEG", "\x01<BEG", "x"},
    {"a begin mark alone", "x\x01<begin>", "\x01<begin>", "x"},
    {"a block without its end", "x\x01<begin>\n<user> bob\n", "\x01<begin>\n<user> bob\n", "x"},
    {"a cut end mark", "\x01<begin>\n<user> bob\n<EN", "\x01<begin>\n<user> bob\n<EN", ""},
    {"an end mark without its line end", "\x01<begin>\n<end>", "\x01<begin>\n<end>", ""},
    // Tag words cut short may still become tags, so they wait too.
    {"<a", "x<a", "<a", "x"},
    {"<u", "x<U", "<U", "x"},
    {"<us", "x<us", "<us", "x"},
    {"<h", "x<h", "<h", "x"},
    {"<s", "x<s", "<s", "x"},
    {"<sn", "x<sn", "<sn", "x"},
    {"</", "x</", "</", "x"},
    // Beginnings that can become no tag are text at once.
    {"<x", "a<x", "", "a<x"},
    {"</h", "a</h", "", "a</h"},
    {"<S", "a<S", "", "a<S"},
    {"<hx", "a<hx", "", "a<hx"},
    {"</ b", "a</ b", "", "a</ b"},
};

TEST_F(RoomProtocolTest, WhatWaitsForMoreData) {
    for (const WaitCase& c : kWaitCases) {
        SCOPED_TRACE(c.name);
        control->clear();
        // Most cases leave bytes waiting, which would otherwise be put in front of the next case's
        // data.
        tail.clear();
        // An empty kept stands for a finished read, so the expected flag follows from it.
        EXPECT_EQ(Feed(c.bytes), c.kept.empty() ? 0 : 1);
        EXPECT_EQ(tail, c.kept);
        EXPECT_EQ(Text(), c.shown);
    }
}

// The whole link waits from its "<", so the half text "the pa" is not shown early. The link item
// holds the address, not the visible text.
TEST_F(RoomProtocolTest, CutLinkIsShownWhenTheRestArrives) {
    EXPECT_EQ(Feed("see <a href=\"http://x.org/\">the pa"), 1);
    EXPECT_EQ(Text().toStdString(), "see ");
    EXPECT_EQ(Feed("ge</a> ok"), 0);
    EXPECT_EQ(Text().toStdString(), "see the page ok");
    ASSERT_EQ(display.m_linkItems.size(), 1u);
    EXPECT_EQ(display.m_linkItems.front().m_text, "http://x.org/");
}

/// What the display shows, character by character, with its looks.
struct Snapshot {
    QString text;
    // One entry for each character of text: bold, italic, underline and foreground colour.
    std::vector<std::tuple<bool, bool, bool, QRgb>> looks;
    std::vector<std::string> links;
    std::vector<std::string> users;
    bool operator==(const Snapshot&) const = default;
};

class RoomCutTest : public RoomProtocolTest {
protected:
    // A new engine alone is not enough: the text, the link and user items and the default style
    // and colour live outside it and would leak into the next snapshot. The avatar setting in
    // state is left as the test set it.
    void Restart() {
        engine = std::make_unique<CRoomProtocol>();
        control->clear();
        display.FreeItemNodes();
        display.m_defaultStyle = 0;
        display.m_defaultColor = RGB(0, 0, 0);
        tail.clear();
    }

    Snapshot Take() const {
        Snapshot snapshot;
        snapshot.text = Text();
        for (int i = 0; i < snapshot.text.size(); ++i) {
            const QTextCharFormat format = FormatAt(i);
            snapshot.looks.emplace_back(IsBold(format), format.fontItalic(), format.fontUnderline(),
                                        format.foreground().color().rgb());
        }
        for (const CPGItemNode& node : display.m_linkItems) snapshot.links.push_back(node.m_text);
        for (const CPGItemNode& node : display.m_userItems) snapshot.users.push_back(node.m_text);
        return snapshot;
    }
};

// Puts tags, colour sequences, a block, a link, an avatar and a sound next to near misses such as
// "< x" and "<beg x>", so that cuts fall inside both kinds.
const std::string kMixed =
    "hi <b>bold</B> <i>it</i><u>un</u> < x\r\n" + kEsc + "[1;31mred" + kEsc +
    "[0m <a href=\"http://x.org/\">link</a>< hr >\r\n" + "\x01<begin>\n<user> bob\n<END>\n" +
    "<user avatar=p.gif name=Bob> said <snd=ding>(ding) \xff\xfb\x01tail" + kEsc + "[2J\x01<beg x>\r\n";

TEST_F(RoomCutTest, EveryCutShowsWhatTheWholeDataShows) {
    state->m_showAvatars = 1;
    Restart();
    ASSERT_EQ(Feed(kMixed), 0);
    const Snapshot whole = Take();
    // These checks pin the reference itself; without them an empty display would equal another
    // empty one and every cut would pass.
    ASSERT_TRUE(whole.text.startsWith(QStringLiteral("hi bold itun < x\nred link\n")));
    ASSERT_EQ(whole.links, std::vector<std::string>{"http://x.org/"});
    ASSERT_EQ(whole.users, std::vector<std::string>{"Bob"});

    // Both ends are included, so the first or the second piece is empty once each.
    for (std::size_t cut = 0; cut <= kMixed.size(); ++cut) {
        SCOPED_TRACE(cut);
        Restart();
        // The result is not checked because it depends on whether this cut falls inside an item;
        // the second call must finish with 0.
        Feed(kMixed.substr(0, cut));
        EXPECT_EQ(Feed(kMixed.substr(cut)), 0);
        // A failure prints only the text, which can look right when the difference is in looks,
        // links or users.
        EXPECT_TRUE(Take() == whole) << Text().toStdString();
    }
}

TEST_F(RoomCutTest, OneByteAtATimeShowsWhatTheWholeDataShows) {
    state->m_showAvatars = 1;
    Restart();
    Feed(kMixed);
    const Snapshot whole = Take();
    Restart();
    // An item now grows over many calls, with tail carrying it from one to the next, so unfinished
    // results are expected on the way and only the end state is compared.
    for (char byte : kMixed) Feed(std::string(1, byte));
    EXPECT_EQ(tail, "");
    EXPECT_TRUE(Take() == whole) << Text().toStdString();
}

// A block that outgrows what the receive loop keeps is dropped, and its lines that come after are
// passed over however the reads cut them: up to its end line, or up to a line that is no tag line,
// where the stream goes on as usual.
TEST_F(RoomCutTest, DroppedBlockEndsWhereverItsRestIsCut) {
    std::string big = "\x01<begin>\n";
    while (big.size() <= CHAT_MAX_KEPT_BYTES) big += "<user> someone\n";
    big += "<use";
    const std::string dropped =
        "\n...the server sent an item that did not end: more than 4 MB of it were dropped\n";
    const struct {
        const char* name;
        std::string rest;
        std::string shown;
    } cases[] = {
        {"its end line", "r> more\n\x01x <user> a\r\n<END>\nafter <b>bold</b>\r\n", "after bold\n"},
        {"a line that is no tag line", "r> more\n<user> a\n<broken\r\nafter\r\n", "<broken\nafter\n"},
    };
    for (const auto& c : cases) {
        for (std::size_t cut = 0; cut <= c.rest.size(); ++cut) {
            SCOPED_TRACE(std::string(c.name) + ", cut at " + std::to_string(cut));
            Restart();
            ASSERT_EQ(Feed(big), 1);
            EXPECT_EQ(tail, "<use") << "nothing but the cut line is kept";
            Feed(c.rest.substr(0, cut));
            EXPECT_EQ(Feed(c.rest.substr(cut)), 0);
            EXPECT_EQ(tail, "");
            EXPECT_EQ(Shown(), dropped + c.shown);
            EXPECT_TRUE(display.m_userItems.empty());
        }
    }
}

}  // namespace
