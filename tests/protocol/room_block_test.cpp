// The framing of the server's blocks: a block is taken whole once its end line has arrived, and
// what is not a block, or is broken inside a tag name, goes on as ordinary stream.
#include "tests/protocol/room_protocol_fixture.h"

namespace {

// Feeds server bytes holding blocks to the room protocol and checks three results: the returned
// incomplete flag, the bytes kept in tail and the text shown. The table covers data that settles
// in one call, so nothing may be left waiting. The later tests cut a block short, where the kept
// bytes go in front of the next Feed.
struct BlockCase {
    const char* name;
    std::string bytes;
    QString shown;
};

// A block that is taken shows nothing, while an abandoned one loses its 0x01 bytes and shows the
// rest, tags and line ends included. The literal with 0x01 inside the tag name is split in two
// because the e of "er" would otherwise be read as another hex digit.
const std::vector<BlockCase> kBlockCases = {
    {"a block between texts", "before\x01<begin>\n<user> bob\n<leave> carol\n<end>\nafter", "beforeafter"},
    {"capitals", "a\x01<BEGIN>\n<USER> bob\n<End>\nb", "ab"},
    {"CR LF line ends and blanks before values", "a\x01<begin>\r\n<user>    bob\r\n\r\n<end>\r\nb", "ab"},
    {"every line end after the end line", "a\x01<begin>\n<end>\r\n\n\r\r\nb", "ab"},
    {"text between item lines is skipped", "a\x01<begin>\njunk<user> bob\nmore junk\n<end>\nb", "ab"},
    {"a value after end", "a\x01<begin>\n<end> whatever\nb", "ab"},
    {"an empty value", "a\x01<begin>\n<newroom>\n<end>\nb", "ab"},
    {"a 0x01 in a value", "a\x01<begin>\n<user> b\x01x\n<end>\nb", "ab"},
    {"long tag and value",
     "a\x01<begin>\n<" + std::string(400, 't') + "> " + std::string(400, 'v') + "\n<end>\nb", "ab"},
    {"not a begin mark: only the 0x01 goes", "a\x01<bigin>x", "a<bigin>x"},
    {"a 0x01 before text", "a\x01hello", "ahello"},
    {"a line end in a tag name abandons the block", "\x01<begin>\n<us\ner> bob\n<end>\nz",
     "<begin>\n<us\ner> bob\n<end>\nz"},
    {"a 0x01 in a tag name abandons the block",
     "\x01<begin>\n<us\x01"
     "er> bob\n<end>\nz",
     "<begin>\n<user> bob\n<end>\nz"},
    {"two blocks", "\x01<begin>\n<user> a\n<end>\n\x01<begin>\n<user> b\n<end>\nz", "z"},
};

TEST_F(RoomProtocolTest, BlocksAreConsumedWhole) {
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE(c.name);
        // Only the shown text is cleared; tail is not, so each case relies on the one before
        // having kept nothing.
        control->clear();
        EXPECT_EQ(Feed(c.bytes), 0);
        EXPECT_EQ(tail, "");
        EXPECT_EQ(Text(), c.shown);
    }
}

TEST_F(RoomProtocolTest, BlockWithoutItsEndWaitsWhole) {
    const std::string start = "\x01<begin>\n<user> bob\n<enter> carol\n";
    EXPECT_EQ(Feed("text " + start), 1);
    // The text before the block is shown at once and is not part of what is kept.
    EXPECT_EQ(tail, start);
    EXPECT_EQ(Text().toStdString(), "text ");
    // The end mark without its line end still waits, the whole block kept.
    EXPECT_EQ(Feed("<end>"), 1);
    EXPECT_EQ(tail, start + "<end>");
    EXPECT_EQ(Feed("\nmore"), 0);
    EXPECT_EQ(Text().toStdString(), "text more");
}

TEST_F(RoomProtocolTest, BlockCutAnywhereIsTakenWhenTheRestArrives) {
    const std::string block = "\x01<begin>\n<user> bob\n<end>\n";
    // Starts at 1 because with a cut at 0 the first piece would be just "a" and nothing would
    // wait. The block has 26 bytes, so the last cut, 25, withholds only the line end after the end
    // mark.
    for (std::size_t cut = 1; cut < block.size(); ++cut) {
        SCOPED_TRACE(cut);
        control->clear();
        EXPECT_EQ(Feed("a" + block.substr(0, cut)), 1);
        EXPECT_EQ(tail, block.substr(0, cut));
        EXPECT_EQ(Feed(block.substr(cut) + "b"), 0);
        EXPECT_EQ(Text().toStdString(), "ab");
    }
}

}  // namespace
