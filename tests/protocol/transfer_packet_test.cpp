// The peer-transfer packets on the wire: byte layout against hand-written packets, the reading
// rule with its rejections, the offer payload, the chunking of real files and the scrambling.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "protocol/transfer_file.h"
#include "protocol/transfer_header.h"
#include "protocol/transfer_offer.h"
#include "tests/support/temp_home.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using PacketBuffer = std::array<std::uint8_t, TRANSFER_PACKET_SIZE>;

// The string's length decides the size, so no terminator is added: Text("abc") is three bytes.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Joins the parts in the order given, which lets a packet be written as fields, text and filler.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A packet buffer filled with a pattern, so that stray writes and missing zero bytes show.
PacketBuffer DirtyBuffer() {
    PacketBuffer buffer;
    // 0xAA differs from the zero filler and from the bytes the tests expect at the checked places,
    // so a byte that was never written can't pass for a correct one.
    buffer.fill(0xAA);
    return buffer;
}

// Copies the first size bytes into a vector, so that they compare with a hand-written packet. The
// size must not exceed the buffer, because the iterators aren't checked.
Bytes Head(const PacketBuffer& buffer, std::size_t size) {
    return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
}

// Compares complete packets with bytes written out by hand. The layout is three little-endian
// fields of four bytes (type, header length, payload length), then the payload, then four zero
// bytes. The header length is 16 whatever the payload, since it counts the 12 field bytes and the
// 4 bytes of filler.
TEST(TransferPacket, PacketsAreBuiltByteForByte) {
    // One packet: the type and payload that go in, and the exact bytes that must come out.
    struct Row {
        const char* what;
        std::uint32_t type;
        Bytes payload;
        Bytes wire;
    };
    // The four zero bytes that close a packet. They follow the payload directly, without
    // alignment: three payload bytes put them at offsets 15 to 18.
    const Bytes noFiller = {0, 0, 0, 0};
    const Row rows[] = {
        {"grant", XFER_PACKET_GRANT, {}, {0x80, 0x22, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"busy", XFER_PACKET_BUSY, {}, {0x00, 0x23, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"cancel", XFER_PACKET_CANCEL, {}, {0x08, 0x20, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"empty last data",
         XFER_PACKET_LAST_DATA,
         {},
         {0x04, 0x10, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"ack of three bytes", XFER_PACKET_ACK, Text("abc"),
         Concat({{0x01, 0x20, 0, 0, 16, 0, 0, 0, 3, 0, 0, 0}, Text("abc"), noFiller})},
        {"last ack of one byte",
         XFER_PACKET_LAST_ACK,
         {0x7F},
         Concat({{0x00, 0x28, 0, 0, 16, 0, 0, 0, 1, 0, 0, 0, 0x7F}, noFiller})},
        {"every type byte differs",
         XFER_SCRAMBLED | XFER_PACKET_DATA | XFER_REQUEST,
         {0x01, 0x02},
         Concat({{0x40, 0x10, 0x00, 0x10, 16, 0, 0, 0, 2, 0, 0, 0, 0x01, 0x02}, noFiller})},
    };
    for (const Row& row : rows) {
        // A fresh pattern for each row, so that zeros left by the previous packet can't stand in
        // for filler this one failed to write.
        PacketBuffer buffer = DirtyBuffer();
        // The result is the whole packet's size, 12 + payload + 4. The ack of "abc" gives 19.
        const std::size_t size = BuildTransferPacket(buffer, row.type, row.payload);
        EXPECT_EQ(size, row.wire.size()) << row.what;
        EXPECT_EQ(Head(buffer, row.wire.size()), row.wire) << row.what;
        // The longest row is 19 bytes, so this index stays well inside the 2048-byte buffer.
        EXPECT_EQ(buffer[row.wire.size()], 0xAA) << row.what << ": wrote past the packet";
    }
}

// The largest payload leaves no spare byte: 12 + 2032 + 4 = 2048.
TEST(TransferPacket, AFullChunkFillsTheBufferExactly) {
    const Bytes chunk(TRANSFER_CHUNK_SIZE, 0x5C);
    PacketBuffer buffer = DirtyBuffer();
    ASSERT_EQ(BuildTransferPacket(buffer, XFER_PACKET_DATA, chunk), 2048u);
    // 0xF0, 0x07 is 0x07F0 in little-endian order, which is 2032.
    EXPECT_EQ(Head(buffer, 12), Bytes({0x00, 0x10, 0, 0, 16, 0, 0, 0, 0xF0, 0x07, 0, 0}));
    EXPECT_EQ(Bytes(buffer.begin() + 12, buffer.begin() + 2044), chunk);
    // The filler takes the last four bytes, from 12 + 2032 = 2044 to the end of the buffer.
    EXPECT_EQ(Bytes(buffer.begin() + 2044, buffer.end()), Bytes({0, 0, 0, 0}));
}

// A payload of 2033 bytes would need 2049. Both writers must refuse it with size 0 before they
// touch the buffer, so that a refused call leaves the earlier contents whole.
TEST(TransferPacket, APayloadLongerThanAChunkIsNotWritten) {
    const PacketBuffer untouched = DirtyBuffer();
    PacketBuffer buffer = untouched;
    EXPECT_EQ(BuildTransferPacket(buffer, XFER_PACKET_DATA, Bytes(TRANSFER_CHUNK_SIZE + 1)), 0u);
    EXPECT_EQ(WriteTransferHeader(buffer, {XFER_PACKET_ACK, TRANSFER_HEADER_LENGTH, TRANSFER_CHUNK_SIZE + 1}),
              0u);
    EXPECT_EQ(buffer, untouched);

    // A length read in from the peer that exceeds a chunk gives no payload to work on.
    PutTransferField(buffer.data() + 8, TRANSFER_CHUNK_SIZE + 1);
    // The other header bytes still hold the pattern here, so the payload length at offset 8 alone
    // decides what is returned.
    EXPECT_TRUE(GetTransferPayload(buffer).empty());
    // The limit is inclusive: exactly 2032 is still a valid length.
    PutTransferField(buffer.data() + 8, TRANSFER_CHUNK_SIZE);
    EXPECT_EQ(GetTransferPayload(buffer).size(), TRANSFER_CHUNK_SIZE);
}

// Answers reuse the buffer the packet arrived in. The source and the destination of the payload
// are then the same memory, and the bytes must survive that.
TEST(TransferPacket, AnAnswerRepeatsThePayloadInPlace) {
    PacketBuffer buffer = DirtyBuffer();
    // The name is "notes.txt", so the payload is 16 + 9 + 3 = 28 bytes and the packet 44.
    const std::size_t offerSize = BuildTransferOffer(buffer, "/home/me/notes.txt", "bob", 10);
    // A copy taken before the buffer is rewritten. It leaves out the 12 field bytes in front and
    // the 4 filler bytes behind.
    const Bytes offered(buffer.begin() + 12, buffer.begin() + static_cast<std::ptrdiff_t>(offerSize) - 4);

    // The accept is built from the payload that sits in the buffer already.
    EXPECT_EQ(BuildTransferPacket(buffer, XFER_PACKET_ACCEPT, GetTransferPayload(buffer)), offerSize);
    EXPECT_EQ(Head(buffer, 4), Bytes({0x80, 0x24, 0, 0}));
    EXPECT_EQ(Bytes(buffer.begin() + 12, buffer.begin() + static_cast<std::ptrdiff_t>(offerSize) - 4),
              offered);

    // An ack of fewer bytes than the chunk keeps the payload and puts the filler behind its length.
    EXPECT_EQ(WriteTransferHeader(buffer, {XFER_PACKET_ACK, TRANSFER_HEADER_LENGTH, 2}), 18u);
    EXPECT_EQ(Bytes(buffer.begin() + 12, buffer.begin() + 18), Bytes({offered[0], offered[1], 0, 0, 0, 0}));
    // The payload is measured by the length field just written, not by the 28 bytes that were
    // there before.
    EXPECT_EQ(GetTransferPayload(buffer).size(), 2u);
}

// The lowest byte comes first, so 0x04, 0x10, 0x00, 0x10 reads as 0x10001004.
TEST(TransferPacket, HeaderFieldsAreReadLittleEndian) {
    const Bytes bytes = {0x04, 0x10, 0x00, 0x10, 0x10, 0x00, 0x00, 0x00, 0xF0, 0x07, 0x00, 0x00};
    TransferHeader header;
    ASSERT_TRUE(ReadTransferHeader(bytes, &header));
    EXPECT_EQ(header.type, XFER_SCRAMBLED | XFER_PACKET_LAST_DATA);
    EXPECT_EQ(header.headerLength, TRANSFER_HEADER_LENGTH);
    EXPECT_EQ(header.payloadLength, TRANSFER_CHUNK_SIZE);
    // The three fields need 12 bytes. With 11 the last field would be read past the end, so the
    // read is refused.
    EXPECT_FALSE(ReadTransferHeader(std::span(bytes).first(11), &header));
}

// Each case's bytes sit in a vector of exactly their size, so that a read past them is caught by
// the address sanitizer.
TEST(TransferPacket, GatheredBytesAreCheckedBeforeTheyAreRead) {
    const Bytes ack3 = Concat({{0x01, 0x20, 0, 0, 16, 0, 0, 0, 3, 0, 0, 0}, Text("xyz"), {0, 0, 0, 0}});
    const Bytes grant = {0x80, 0x22, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes full(TRANSFER_PACKET_SIZE, 0);
    // Makes the zeroed buffer a full data packet: type 0x1000, header length 16, payload length
    // 0x07F0. Its remaining bytes, payload and filler, stay zero.
    full[1] = 0x10, full[4] = 16, full[8] = 0xF0, full[9] = 0x07;
    // The size is what the check reports for the packet at the front of the bytes. It is 0 for
    // Incomplete and Oversized, while BadHeader still reports the packet's full extent.
    struct Row {
        const char* what;
        Bytes bytes;
        TransferPacketStatus status;
        std::size_t size;
    };
    // The rows also fix the order of the checks. An oversized length is reported first, even with
    // a bad header length; then missing bytes; the header length is judged once the packet is
    // whole. Testing the length before adding to it matters: 0xFFFFFFFF + 16 is 15 in 32 bits,
    // which would look like a packet that has fully arrived. Bytes behind a complete packet don't
    // change the result: 19 + 16 gathered bytes still give 19.
    const Row rows[] = {
        {"a packet without payload", grant, TransferPacketStatus::Complete, 16},
        {"no payload, one byte short", Bytes(grant.begin(), grant.end() - 1),
         TransferPacketStatus::Incomplete, 0},
        {"nothing yet", {}, TransferPacketStatus::Incomplete, 0},
        {"a packet with payload", ack3, TransferPacketStatus::Complete, 19},
        {"the next packet has begun", Concat({ack3, grant}), TransferPacketStatus::Complete, 19},
        {"truncated in the filler", Bytes(ack3.begin(), ack3.end() - 1), TransferPacketStatus::Incomplete, 0},
        {"truncated in the payload", Bytes(ack3.begin(), ack3.begin() + 16), TransferPacketStatus::Incomplete,
         0},
        {"a full chunk", full, TransferPacketStatus::Complete, 2048},
        {"a full chunk, one byte short", Bytes(full.begin(), full.end() - 1),
         TransferPacketStatus::Incomplete, 0},
        {"one byte over a chunk",
         {0x00, 0x10, 0, 0, 16, 0, 0, 0, 0xF1, 0x07, 0, 0, 0, 0, 0, 0},
         TransferPacketStatus::Oversized,
         0},
        {"a length that would wrap",
         {0x00, 0x10, 0, 0, 16, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
         TransferPacketStatus::Oversized,
         0},
        {"header length 12",
         {0x80, 0x22, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         TransferPacketStatus::BadHeader,
         16},
        {"header length 20 with payload",
         Concat({{0x01, 0x20, 0, 0, 20, 0, 0, 0, 3, 0, 0, 0}, Text("xyz"), {0, 0, 0, 0}}),
         TransferPacketStatus::BadHeader, 19},
        {"header length 20, truncated",
         {0x01, 0x20, 0, 0, 20, 0, 0, 0, 3, 0, 0, 0, 'x', 'y', 'z', 0, 0, 0},
         TransferPacketStatus::Incomplete,
         0},
        {"oversized and a bad header",
         {0x00, 0x10, 0, 0, 99, 0, 0, 0, 0x00, 0x08, 0, 0, 0, 0, 0, 0},
         TransferPacketStatus::Oversized,
         0},
    };
    for (const Row& row : rows) {
        TransferHeader header;
        // 99 is no row's expected size, so a result of 0 shows that the check wrote it.
        std::size_t size = 99;
        const Bytes bytes = row.bytes;  // an allocation of exactly the case's size
        EXPECT_EQ(CheckTransferPacket(bytes, &header, &size), row.status) << row.what;
        EXPECT_EQ(size, row.size) << row.what;
    }
}

// A type can carry several bits, and the kind comes from the first rule that fits. Request with
// accept and file is an offer; without file the request rule still decides, and the packet is
// ignored instead of falling through to accept. The scrambled bit doesn't change the kind, so
// whoever handles the payload has to test it separately.
TEST(TransferPacket, TypesAreInterpretedByTheFirstMatchingBit) {
    struct Row {
        std::uint32_t type;
        TransferPacketKind kind;
    };
    const Row rows[] = {
        {XFER_PACKET_GRANT, TransferPacketKind::Granted},
        {XFER_PACKET_BUSY, TransferPacketKind::Busy},
        {XFER_PACKET_OFFER, TransferPacketKind::Offer},
        {XFER_PACKET_ACCEPT, TransferPacketKind::Accepted},
        {XFER_PACKET_REFUSE, TransferPacketKind::Refused},
        {XFER_PACKET_DATA, TransferPacketKind::Data},
        {XFER_PACKET_LAST_DATA, TransferPacketKind::LastData},
        {XFER_PACKET_ACK, TransferPacketKind::Acked},
        {XFER_PACKET_LAST_ACK, TransferPacketKind::Done},
        {XFER_PACKET_RESEND, TransferPacketKind::Resend},
        {XFER_PACKET_CANCEL, TransferPacketKind::Cancelled},
        {XFER_SCRAMBLED | XFER_PACKET_DATA, TransferPacketKind::Data},
        {XFER_SCRAMBLED | XFER_PACKET_LAST_DATA, TransferPacketKind::LastData},
        // Control packets that match nothing get no answer.
        {XFER_CONTROL, TransferPacketKind::Ignored},
        {XFER_CONTROL | XFER_REQUEST, TransferPacketKind::Ignored},
        {XFER_CONTROL | XFER_ACCEPT, TransferPacketKind::Ignored},
        {XFER_CONTROL | XFER_REFUSE, TransferPacketKind::Ignored},
        {XFER_CONTROL | XFER_FILE | XFER_LAST, TransferPacketKind::Ignored},
        // Several bits: the earlier row decides, even when it decides to ignore.
        {XFER_PACKET_OFFER | XFER_ACK, TransferPacketKind::Offer},
        {XFER_CONTROL | XFER_REQUEST | XFER_ACCEPT | XFER_FILE, TransferPacketKind::Offer},
        {XFER_CONTROL | XFER_REQUEST | XFER_ACCEPT, TransferPacketKind::Ignored},
        {XFER_CONTROL | XFER_ACCEPT | XFER_FILE | XFER_CONNECTION, TransferPacketKind::Accepted},
        {XFER_CONTROL | XFER_DONE | XFER_CANCEL | XFER_ACK, TransferPacketKind::Done},
        {XFER_CONTROL | XFER_RESEND | XFER_CANCEL, TransferPacketKind::Resend},
        {XFER_CONTROL | XFER_CANCEL | XFER_ACK, TransferPacketKind::Cancelled},
        {XFER_CONTROL | XFER_DATA | XFER_ACK, TransferPacketKind::Acked},
    };
    // The type is printed in hex, so that a failing row can be matched with its bits.
    for (const Row& row : rows)
        EXPECT_EQ(GetTransferPacketKind(row.type), row.kind) << std::hex << "type 0x" << row.type;
}

TEST(TransferOffer, AnOfferIsBuiltByteForByte) {
    PacketBuffer buffer = DirtyBuffer();
    // "/tmp/ab" gives the name "ab". Name and info follow the four fields back to back without
    // terminators, so their lengths are the only way to split them. 4065 is 0x0FE1, one byte more
    // than two chunks of 2032, hence 3 chunks. The packet is 12 + 20 + 4 = 36 bytes.
    const Bytes wire = Concat({
        {0x40, 0x24, 0, 0, 16, 0, 0, 0, 20, 0, 0, 0},            // offer, payload 16 + 2 + 2
        {2, 0, 0, 0, 2, 0, 0, 0, 0xE1, 0x0F, 0, 0, 3, 0, 0, 0},  // N, I, 4065 bytes, 3 chunks
        Text("abme"),
        {0, 0, 0, 0},
    });
    ASSERT_EQ(BuildTransferOffer(buffer, "/tmp/ab", "me", 4065), wire.size());
    EXPECT_EQ(Head(buffer, wire.size()), wire);
}

// Builds an offer, checks it as a received packet and reads it back, so the two sides are held to
// the same cuts and lengths.
TEST(TransferOffer, OffersComeBackAsTheyWereBuilt) {
    const std::string longName(200, 'n');
    const std::string longInfo(40, 'i');
    struct Row {
        std::string path;
        std::string info;
        std::uint32_t fileSize;
        std::string name;  // kept on both sides
        std::string keptInfo;
        std::uint32_t chunks;
    };
    // The name is what follows the last forward slash. A path that ends in a slash has an empty
    // name, and a backslash doesn't separate, so "C:\dir\x.txt" stays whole. Names are cut to 127
    // bytes and infos to 29, and both exact limits pass uncut. The largest size, 0xFFFFFFFF, is
    // 2113665 full chunks and 15 bytes, so 2113666 chunks.
    const Row rows[] = {
        {"/home/u/pics/cat.gif", "alice", 5000, "cat.gif", "alice", 3},
        {"cat.gif", "alice", 1, "cat.gif", "alice", 1},
        {"/srv/dir/", "x", 2032, "", "x", 1},
        {"C:\\dir\\x.txt", "", 2033, "C:\\dir\\x.txt", "", 2},
        {"/empty", "bob", 0, "empty", "bob", 0},
        {"/a/" + longName, longInfo, 4064, longName.substr(0, 127), longInfo.substr(0, 29), 2},
        {"/a/" + longName.substr(0, 127), longInfo.substr(0, 29), 0xFFFFFFFF, longName.substr(0, 127),
         longInfo.substr(0, 29), 2113666},
    };
    for (const Row& row : rows) {
        PacketBuffer buffer = DirtyBuffer();
        const std::size_t size = BuildTransferOffer(buffer, row.path.c_str(), row.info.c_str(), row.fileSize);
        // The lengths after cutting count, not those passed in: the longest offer carries 16 + 127
        // + 29 = 172 bytes.
        const std::size_t payloadLength = 16 + row.name.size() + row.keptInfo.size();
        EXPECT_EQ(size, payloadLength + 16) << row.path;

        TransferHeader header;
        std::size_t packetSize = 0;
        // The check gets exactly as many bytes as the builder reported. A length field that
        // claimed more would come back as Incomplete.
        ASSERT_EQ(CheckTransferPacket(Head(buffer, size), &header, &packetSize),
                  TransferPacketStatus::Complete);
        EXPECT_EQ(GetTransferPacketKind(header.type), TransferPacketKind::Offer);
        TransferOffer offer;
        ASSERT_TRUE(ReadTransferOffer(GetTransferPayload(buffer), &offer)) << row.path;
        EXPECT_EQ(offer.nameLength, row.name.size()) << row.path;
        EXPECT_EQ(offer.infoLength, row.keptInfo.size()) << row.path;
        // A string comparison needs a terminator. The payload carries none, so the reader has to
        // add it.
        EXPECT_STREQ(offer.name, row.name.c_str());
        EXPECT_STREQ(offer.info, row.keptInfo.c_str());
        EXPECT_EQ(offer.fileSize, row.fileSize);
        EXPECT_EQ(offer.chunkCount, row.chunks) << row.path;
    }
    PacketBuffer buffer = DirtyBuffer();
    // A null path and a null info count as empty text: 12 + 16 + 4 = 32 bytes.
    EXPECT_EQ(BuildTransferOffer(buffer, nullptr, nullptr, 0), 32u);
}

// Writes the announced lengths as given, without comparing them with the text, so that a test can
// make an offer that claims more than it holds.
Bytes OfferPayload(std::uint32_t nameLength, std::uint32_t infoLength, const Bytes& text) {
    Bytes payload(16, 0);
    PutTransferField(payload.data(), nameLength);
    PutTransferField(payload.data() + 4, infoLength);
    // A file size of 77 in one chunk. The test below looks for 77 to see whether the fields were
    // taken over.
    PutTransferField(payload.data() + 8, 77);
    PutTransferField(payload.data() + 12, 1);
    payload.insert(payload.end(), text.begin(), text.end());
    return payload;
}

// Offers from the peer: the lengths it announces are checked against the payload, and the fields
// keep at most 127 and 29 bytes.
TEST(TransferOffer, ReceivedOffersStayInsideTheirPayloadAndFields) {
    const Bytes longText = Concat({Bytes(200, 'n'), Bytes(40, 'i')});
    struct Row {
        const char* what;
        Bytes payload;
        bool read;
        std::string name;
        std::string info;
    };
    // 0xFFFFFFF0 + 0x20 wraps to 16 in 32 bits, so the lengths can't be added at that width before
    // they are compared with the payload. In the row with long fields the info begins at the
    // announced name length, 200, not at the 127 bytes that are kept; otherwise it would read as
    // more of the name. The same holds for a zero byte inside the name: it shortens the string to
    // "a", but the info still starts at byte 3 and is "c".
    const Row rows[] = {
        {"short fields", Bytes(15, 0), false, "", ""},
        {"nothing but the fields", OfferPayload(0, 0, {}), true, "", ""},
        {"name and info", OfferPayload(3, 2, Text("dogme")), true, "dog", "me"},
        {"bytes beyond the text", OfferPayload(3, 2, Text("dogme??")), true, "dog", "me"},
        {"the info runs past the payload", OfferPayload(3, 3, Text("dogme")), false, "", ""},
        {"the name runs past the payload", OfferPayload(100, 0, Text("dog")), false, "", ""},
        {"lengths whose 32-bit sum wraps", OfferPayload(0xFFFFFFF0, 0x20, Text("x")), false, "", ""},
        {"the largest lengths", OfferPayload(0xFFFFFFFF, 0xFFFFFFFF, Text("x")), false, "", ""},
        {"long fields are cut", OfferPayload(200, 40, longText), true, std::string(127, 'n'),
         std::string(29, 'i')},
        {"a terminator inside the name", OfferPayload(3, 1, Bytes({'a', 0, 'b', 'c'})), true, "a", "c"},
    };
    for (const Row& row : rows) {
        TransferOffer offer;
        // A mark that differs from the 77 in the payload. A refused offer must leave it as it is.
        offer.fileSize = 5;
        const Bytes payload = row.payload;  // exactly the case's size
        EXPECT_EQ(ReadTransferOffer(payload, &offer) != FALSE, row.read) << row.what;
        // Name and info must be valid, empty strings even when the offer is refused.
        EXPECT_STREQ(offer.name, row.name.c_str()) << row.what;
        EXPECT_STREQ(offer.info, row.info.c_str()) << row.what;
        EXPECT_EQ(offer.fileSize, row.read ? 77u : 5u) << row.what;
    }
}

TEST(TransferChunk, ChunkCountsRoundUp) {
    // 2032 is the last size that fits one chunk. The largest size guards the rounding: adding 2031
    // first would wrap to 2030 in 32 bits and give 0 chunks.
    const std::pair<std::uint32_t, std::uint32_t> rows[] = {
        {0, 0}, {1, 1}, {2031, 1}, {2032, 1}, {2033, 2}, {4064, 2}, {4065, 3}, {0xFFFFFFFF, 2113666},
    };
    for (const auto& [size, chunks] : rows) EXPECT_EQ(GetTransferChunkCount(size), chunks) << size;
}

// The fixture supplies the temporary directory in which the source files are written.
class TransferChunkFile : public TempHomeTest {};

// The sender's loop over a real file: read up to a chunk into the packet, mark the chunk last when
// the read reached the end of the file.
TEST_F(TransferChunkFile, FilesAreSentInChunksWithTheLastMarked) {
    struct Row {
        std::uint32_t fileSize;
        std::vector<std::uint32_t> chunks;  // payload lengths; the last one is marked
    };
    // An empty file still sends one packet, without payload and marked last, because the receiver
    // learns the end from that mark. A file of exactly 2032 bytes gets no empty packet behind it,
    // so the end must be known once the last byte is read, not after a further read that returns
    // nothing.
    const Row rows[] = {
        {0, {0}},
        {1, {1}},
        {2031, {2031}},
        {2032, {2032}},
        {2033, {2032, 1}},
        {2 * 2032, {2032, 2032}},
        {2 * 2032 + 1, {2032, 2032, 1}},
    };
    for (const Row& row : rows) {
        const std::string path = home.path("source-" + std::to_string(row.fileSize));
        std::string content(row.fileSize, '\0');
        // The pattern repeats after 256 bytes, which doesn't divide 2032, so chunks start
        // differently: byte 0 is 3, byte 2032 is 147. Swapped or repeated chunks would show in the
        // comparison.
        for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + 3);
        // The temporary stream is destroyed at the end of the statement, so the content is flushed
        // and the file closed before it is opened below.
        std::ofstream(path, std::ios::binary) << content;

        CTransferFile file;
        ASSERT_TRUE(file.Open(path.c_str(), OF_READ | OF_SHARE_DENY_READ));
        std::vector<std::uint32_t> lengths;
        std::string received;
        PacketBuffer buffer = DirtyBuffer();
        // The mark ends the loop. The second condition allows one packet more than expected, so a
        // missing mark fails the test instead of looping without end.
        for (std::uint32_t type = 0; !(type & XFER_LAST) && lengths.size() <= row.chunks.size();) {
            // Reads straight into the payload's place, so the chunk needs no copy.
            const int n = file.Read(buffer.data() + TRANSFER_PAYLOAD_OFFSET, TRANSFER_CHUNK_SIZE);
            // A failed read must stop here: cast to an unsigned length, a negative count would
            // become huge.
            ASSERT_GE(n, 0);
            // Has to follow the read, since it asks whether that read reached the end.
            type = GetTransferDataType(file.IsEOF());
            // The header comes after the read because the byte count isn't known earlier. This
            // call also puts the filler behind the payload.
            const std::size_t size =
                WriteTransferHeader(buffer, {type, TRANSFER_HEADER_LENGTH, static_cast<std::uint32_t>(n)});
            ASSERT_EQ(size, static_cast<std::size_t>(n) + 16);
            EXPECT_EQ(GetTransferPacketKind(type), lengths.size() + 1 == row.chunks.size()
                                                       ? TransferPacketKind::LastData
                                                       : TransferPacketKind::Data);
            lengths.push_back(static_cast<std::uint32_t>(n));
            // Taken through the header's length, as a receiver would, so a wrong length spoils the
            // received content too.
            const std::span<std::uint8_t> payload = GetTransferPayload(buffer);
            received.append(payload.begin(), payload.end());
        }
        EXPECT_EQ(lengths, row.chunks) << row.fileSize;
        EXPECT_EQ(received, content) << row.fileSize;
        // The empty file is the exception: it sends one packet, but its chunk count is 0.
        EXPECT_EQ(GetTransferChunkCount(row.fileSize), row.fileSize ? row.chunks.size() : 0u);
    }
}

TEST(TransferScramble, KeyBytesFollowTheLogarithmRule) {
    // index, key: (index + floor(ln index)) mod 256, worked out by hand at each step of the logarithm.
    const std::pair<std::size_t, int> rows[] = {
        {0, 0},     {1, 1},     {2, 2},     {3, 4},     {7, 8},      {8, 10},  {20, 22},
        {21, 24},   {54, 57},   {55, 59},   {148, 152}, {149, 154},  {255, 4}, {256, 5},
        {403, 152}, {404, 154}, {1096, 78}, {1097, 80}, {2031, 246},
    };
    for (const auto& [index, key] : rows) EXPECT_EQ(GetTransferScrambleKey(index), key) << index;
}

TEST(TransferScramble, KnownBytesScrambleAndComeBack) {
    // byte 0 is only inverted, byte 3 is inverted and XORed with 4.
    const Bytes plain = {0x00, 0x00, 0x00, 0x41, 0xFF};
    // Byte 3 traced: 0x41 inverted is 0xBE, and XOR 4 gives 0xBA. Byte 4: 0xFF inverted is 0x00,
    // and XOR 5 gives 0x05.
    const Bytes scrambled = {0xFF, 0xFE, 0xFD, 0xBA, 0x05};  // k(4) = 4 + 1
    Bytes bytes = plain;
    ScrambleTransferPayload(bytes);
    EXPECT_EQ(bytes, scrambled);
    UnscrambleTransferPayload(bytes);
    EXPECT_EQ(bytes, plain);
}

TEST(TransferScramble, AFullChunkComesBackWhole) {
    Bytes chunk(TRANSFER_CHUNK_SIZE);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<std::uint8_t>(i * 31 + 7);
    Bytes bytes = chunk;
    ScrambleTransferPayload(bytes);
    EXPECT_NE(bytes, chunk);
    // A spot check where the logarithm has just stepped to 7, so the key is 80. The inversion
    // works on an int, and the cast drops the upper bits it sets.
    EXPECT_EQ(bytes[1097], static_cast<std::uint8_t>(~chunk[1097] ^ 80));
    UnscrambleTransferPayload(bytes);
    EXPECT_EQ(bytes, chunk);
}

TEST(TransferScramble, AScrambledDataPacketReadsAsItsPlainBytes) {
    Bytes wire = {0x00, 0x10, 0x00, 0x10, 16, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFE, 0xFD, 0xBA, 0, 0, 0, 0};
    TransferHeader header;
    std::size_t size = 0;
    ASSERT_EQ(CheckTransferPacket(wire, &header, &size), TransferPacketStatus::Complete);
    EXPECT_EQ(GetTransferPacketKind(header.type), TransferPacketKind::Data);
    // The kind is plain Data, so this bit is the sole sign that the payload must be unscrambled.
    ASSERT_TRUE(header.type & XFER_SCRAMBLED);
    // The span starts at the payload, because key indexes count from its first byte. Starting at
    // the packet's first byte would shift the keys by 12 and alter the fields.
    UnscrambleTransferPayload(std::span(wire).subspan(TRANSFER_PAYLOAD_OFFSET, header.payloadLength));
    EXPECT_EQ(Bytes(wire.begin() + 12, wire.begin() + 16), Bytes({0x00, 0x00, 0x00, 0x41}));
    // The fields and the filler are left alone.
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 12),
              Bytes({0x00, 0x10, 0x00, 0x10, 16, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(Bytes(wire.begin() + 16, wire.end()), Bytes({0, 0, 0, 0}));
}

}  // namespace
