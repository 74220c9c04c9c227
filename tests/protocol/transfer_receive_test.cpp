// The engine as the receiving side, against a peer of our own that sends what a test builds:
// the grant at once, the offer and its answer, chunks and acks, and the faults of a peer that
// cannot be trusted.
#include "tests/protocol/transfer_engine_fixture.h"

namespace transfer_test {
namespace {

using peers::TransferPeer;
using peers::TransferPeerPacket;
namespace wire = peers::wire;

// Plays the sender by hand against the running engine. A test scripts the answer to the offer with
// AcceptInto, takes the grant with ConnectAndGrant, sends the offer with Offer and the content
// with SendChunks, then reads the end code with WaitEnd. The order matters: the answer has to be
// scripted before the offer goes out, and a packet left unread would be taken for the answer to
// the next step. Tests that loop over rows connect a fresh sender per row instead of the shared
// peer, because a connection serves one transfer.
class TransferReceive : public TransferEngineTest {
protected:
    /// Connects the peer and takes the grant.
    void ConnectAndGrant() {
        // The grant comes unasked: nothing is sent between Connect and Next. A failed ASSERT
        // leaves this helper but not the test that called it.
        ASSERT_TRUE(peer.Connect(static_cast<quint16>(port)));
        TransferPeerPacket grant;
        ASSERT_TRUE(peer.Next(&grant));
        EXPECT_EQ(grant.type, wire::kGrant);
        EXPECT_EQ(grant.headerLength, 16u);
        EXPECT_EQ(grant.payloadLength, 0u);
        EXPECT_TRUE(IsFileTransferReceiving()) << "receiving starts with the connection";
    }
    /// Offers a file of the size under the name and expects the answer's type.
    QByteArray Offer(const QByteArray& name, std::uint32_t size, std::uint32_t wantType) {
        // The chunk count is rounded up: 2033 bytes give (2033 + 2031) / 2032 = 2, and 5 bytes
        // give 1.
        const QByteArray payload =
            wire::OfferPayload(name, "alice", size, (size + wire::kChunk - 1) / wire::kChunk);
        peer.Send(wire::Packet(wire::kOffer, payload));
        // This helper returns a value, so it has to use EXPECT: the ASSERT macros compile only in
        // functions that return void.
        TransferPeerPacket answer;
        EXPECT_TRUE(peer.Next(&answer));
        EXPECT_EQ(answer.type, wantType);
        EXPECT_EQ(answer.payload, payload) << "the answer repeats the offer";
        return payload;
    }
    /// Sends the file's chunks and checks each ack.
    void SendChunks(const QByteArray& content) {
        int offset = 0;
        // The body runs before the offset is tested, so empty content still sends one packet:
        // offset 0 >= size 0 marks it as the last. With 2033 bytes the first pass sends 2032 as
        // kData and the second sends 1 as kLastData.
        do {
            const QByteArray chunk = content.mid(offset, wire::kChunk);
            offset += static_cast<int>(chunk.size());
            const bool last = offset >= content.size();
            peer.Send(wire::Packet(last ? wire::kLastData : wire::kData, chunk));
            TransferPeerPacket ack;
            ASSERT_TRUE(peer.Next(&ack)) << "ack at " << offset;
            EXPECT_EQ(ack.type, last ? wire::kLastAck : wire::kAck);
            EXPECT_EQ(ack.payload, chunk) << "the ack carries the chunk back";
        } while (offset < content.size());
    }
    void AcceptInto(const std::string& path) {
        // The path is captured by value because the lambda stays in the script and runs after this
        // call has returned. Returning a path accepts the offer; tests that script no answer get a
        // refusal.
        Script().answerOffer = [path](const TransferOfferRecord&) { return path; };
    }

    TransferPeer peer;
};

TEST_F(TransferReceive, FilesOfEverySizeArriveWhole) {
    // The sizes lie around the chunk of 2032 bytes: empty, one byte, one full chunk, two full
    // chunks, and 4065 = 2032 + 2032 + 1, which needs a third packet.
    const int sizes[] = {0, 1, 2032, 4064, 4065};
    for (int size : sizes) {
        SCOPED_TRACE(size);
        // The record outlives a round, so without this the ended event of the size before would
        // still be in it.
        Script().events.clear();
        TransferPeer sender;
        const std::string target = home.path("received-" + std::to_string(size));
        AcceptInto(target);
        ASSERT_TRUE(sender.Connect(static_cast<quint16>(port)));
        TransferPeerPacket packet;
        ASSERT_TRUE(sender.Next(&packet));
        ASSERT_EQ(packet.type, wire::kGrant);
        const QByteArray content = Pattern(size, size);
        // For size 0 this announces 0 chunks, yet the loop below sends one empty last packet and
        // expects its ack.
        const QByteArray offer = wire::OfferPayload("notes.bin", "alice", static_cast<std::uint32_t>(size),
                                                    (size + wire::kChunk - 1) / wire::kChunk);
        sender.Send(wire::Packet(wire::kOffer, offer));
        ASSERT_TRUE(sender.Next(&packet));
        ASSERT_EQ(packet.type, wire::kAccept);
        int offset = 0;
        do {
            const QByteArray chunk = content.mid(offset, wire::kChunk);
            offset += static_cast<int>(chunk.size());
            const bool last = offset >= content.size();
            sender.Send(wire::Packet(last ? wire::kLastData : wire::kData, chunk));
            ASSERT_TRUE(sender.Next(&packet));
            ASSERT_EQ(packet.type, last ? wire::kLastAck : wire::kAck);
            ASSERT_EQ(packet.payloadLength, static_cast<std::uint32_t>(chunk.size()));
        } while (offset < content.size());
        EXPECT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
        EXPECT_TRUE(sender.WaitClosed()) << "the receiver closes after the last ack";
        EXPECT_EQ(FileBytes(target), content);
        EXPECT_FALSE(IsFileTransferReceiving());
        // One entry is right because the list is emptied at the end of the round; otherwise the
        // second size would find two.
        ASSERT_EQ(Script().offers.size(), 1u);
        EXPECT_STREQ(Script().offers[0].name, "notes.bin");
        EXPECT_STREQ(Script().offers[0].info, "alice");
        EXPECT_EQ(Script().offers[0].fileSize, static_cast<std::uint32_t>(size));
        Script().offers.clear();
    }
}

TEST_F(TransferReceive, EventsComeInTheirOrder) {
    AcceptInto(home.path("ordered.bin"));
    ConnectAndGrant();
    // One byte over a chunk is the smallest size that shows both kinds of data packet: 2032 bytes
    // as kData, then 1 byte as kLastData.
    Offer("ordered.bin", 2033, wire::kAccept);
    SendChunks(Pattern(2033));
    ASSERT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    // The progress event comes before the write it belongs to and counts 1 of 2, then 2 of 2. The
    // write event reports 2032 for the second chunk too, though that one carries 1 byte, so the
    // number cannot be used as the amount of data.
    const std::vector<Event> want = {
        {TRANSFER_NOTIFY_GRANTED, 0, 0},        {TRANSFER_NOTIFY_OFFER, 0, 168},
        {TRANSFER_NOTIFY_OPEN_TARGET, 0, 0},    {TRANSFER_NOTIFY_RECEIVED, 1, 2},
        {TRANSFER_NOTIFY_WRITE_CHUNK, 0, 2032}, {TRANSFER_NOTIFY_RECEIVED, 2, 2},
        {TRANSFER_NOTIFY_WRITE_CHUNK, 0, 2032}, {TRANSFER_NOTIFY_ENDED, 0, 0},
    };
    EXPECT_EQ(Script().events, want);
}

TEST_F(TransferReceive, TheOfferedNameIsProposedAsASafeBaseName) {
    struct Row {
        QByteArray offered;
        const char* proposed;
    };
    // Both kinds of slash end a directory part, control characters are dropped, and a remaining
    // ".." becomes empty, while a leading dot as in ".bashrc" stays. The literal with \x01 is
    // split because a hex escape would swallow the following b as another digit. The one with \0
    // gives its length, 9, so that the bytes behind the null are really sent; the name ends at the
    // null and is "cut", not "x".
    const Row rows[] = {
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"C:\\Users\\bob\\report.txt", "report.txt"},
        {"dir/..", ""},
        {"..", ""},
        {"a\x01"
         "b\x7f"
         "c\td.txt",
         "abcd.txt"},
        {QByteArray("cut\0/../x", 9), "cut"},
        {"folder/", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proposed);
        // The checks below count the offers and read entry 0, so the entry of the row before has
        // to go.
        Script().offers.clear();
        Script().events.clear();
        TransferPeer sender;
        ASSERT_TRUE(sender.Connect(static_cast<quint16>(port)));
        TransferPeerPacket packet;
        ASSERT_TRUE(sender.Next(&packet));
        // No answer is scripted in this test, so the callback declines and the proposed name can
        // be checked without creating a file.
        sender.Send(wire::Packet(wire::kOffer, wire::OfferPayload(row.offered, "mallory", 10, 1)));
        ASSERT_TRUE(sender.Next(&packet));
        EXPECT_EQ(packet.type, wire::kRefuse) << "the callback answered no";
        // The callback is asked even when nothing is left of the name: an empty proposal still
        // reaches it.
        ASSERT_EQ(Script().offers.size(), 1u);
        EXPECT_STREQ(Script().offers[0].name, row.proposed);
        // The sender may close before the end is read; the end code is still the refusal and not a
        // socket error.
        sender.Close();
        EXPECT_EQ(WaitEnd(), TRANSFER_STOP_REFUSED);
    }
}

TEST_F(TransferReceive, ARefusedOfferEndsWithNineAndCreatesNothing) {
    ConnectAndGrant();
    // No AcceptInto comes before this, which is what makes the answer a refusal.
    Offer("wanted.txt", 5, wire::kRefuse);
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_REFUSED);
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.path("wanted.txt"))));
    // The missing file alone would prove little, as the callback chose no path. The absent event
    // shows that the open step was not reached.
    EXPECT_FALSE(Saw(TRANSFER_NOTIFY_OPEN_TARGET));
}

TEST_F(TransferReceive, AMalformedOfferIsRefusedWithoutAsking) {
    struct Row {
        const char* what;
        // Signed 64 bits hold a 32-bit length such as 0xFFFFFFF0 as well as -1, which the rows use
        // for a length that is not falsified.
        std::int64_t nameLength;
        std::int64_t infoLength;
    };
    // The last row is about the sum: 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits. A check that adds the
    // two lengths in 32 bits would see 16 bytes and let the offer through.
    const Row rows[] = {
        {"name longer than the payload", 200, -1},
        {"sender text longer than the payload", -1, 100},
        {"lengths that wrap around", 0xFFFFFFF0, 0x20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Script().events.clear();
        TransferPeer sender;
        ASSERT_TRUE(sender.Connect(static_cast<quint16>(port)));
        TransferPeerPacket packet;
        ASSERT_TRUE(sender.Next(&packet));
        const QByteArray payload = wire::OfferPayload("x.txt", "eve", 1, 1, row.nameLength, row.infoLength);
        sender.Send(wire::Packet(wire::kOffer, payload));
        ASSERT_TRUE(sender.Next(&packet));
        EXPECT_EQ(packet.type, wire::kRefuse);
        // The refusal repeats the payload byte for byte, false lengths included.
        EXPECT_EQ(packet.payload, payload);
        // Checked after the refusal has come, when the decision has been made; earlier, a missing
        // event would prove nothing.
        EXPECT_FALSE(Saw(TRANSFER_NOTIFY_OFFER));
        EXPECT_EQ(WaitEnd(), TRANSFER_STOP_REFUSED);
    }
    // an offer too short for its four fields
    Script().events.clear();
    TransferPeer sender;
    ASSERT_TRUE(sender.Connect(static_cast<quint16>(port)));
    TransferPeerPacket packet;
    ASSERT_TRUE(sender.Next(&packet));
    sender.Send(wire::Packet(wire::kOffer, "short"));
    ASSERT_TRUE(sender.Next(&packet));
    EXPECT_EQ(packet.type, wire::kRefuse);
    EXPECT_FALSE(Saw(TRANSFER_NOTIFY_OFFER));
}

TEST_F(TransferReceive, AScrambledChunkIsWrittenUnscrambled) {
    const std::string target = home.path("scrambled.bin");
    AcceptInto(target);
    ConnectAndGrant();
    Offer("scrambled.bin", 2100, wire::kAccept);
    const QByteArray content = Pattern(2100, 7);
    // 2100 bytes split into 2032 and 68, so a full and a short chunk are both unscrambled.
    const QByteArray first = content.left(wire::kChunk);
    const QByteArray rest = content.mid(wire::kChunk);
    // The flag is or-ed into the packet type. The ack expected below has the plain type without
    // it.
    peer.Send(wire::Packet(wire::kData | wire::kScrambled, wire::Scrambled(first)));
    TransferPeerPacket ack;
    ASSERT_TRUE(peer.Next(&ack));
    EXPECT_EQ(ack.type, wire::kAck);
    EXPECT_EQ(ack.payload, first) << "the ack carries the chunk as written";
    peer.Send(wire::Packet(wire::kLastData | wire::kScrambled, wire::Scrambled(rest)));
    ASSERT_TRUE(peer.Next(&ack));
    EXPECT_EQ(ack.type, wire::kLastAck);
    ASSERT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    EXPECT_EQ(FileBytes(target), content);
}

TEST_F(TransferReceive, ABadHeaderLengthIsAnsweredWithAResendRequest) {
    const std::string target = home.path("resent.bin");
    AcceptInto(target);
    ConnectAndGrant();
    Offer("resent.bin", 10, wire::kAccept);
    const QByteArray content = Pattern(10, 3);
    // The third argument puts 20 into the header length, where the engine's own packets have 16.
    // Type and content are those of a good packet.
    peer.Send(wire::Packet(wire::kLastData, content, 20));
    TransferPeerPacket request;
    ASSERT_TRUE(peer.Next(&request));
    EXPECT_EQ(request.type, wire::kResend);
    EXPECT_EQ(request.headerLength, 16u);
    EXPECT_EQ(request.payload, content) << "the request carries the packet as it was read";
    EXPECT_EQ(FileBytes(target), QByteArray()) << "the unreadable packet is not written";
    // The same packet with the right header length is acked as the last one, so the bad packet
    // neither advanced nor ended the transfer.
    peer.Send(wire::Packet(wire::kLastData, content));
    TransferPeerPacket ack;
    ASSERT_TRUE(peer.Next(&ack));
    EXPECT_EQ(ack.type, wire::kLastAck);
    ASSERT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    EXPECT_EQ(FileBytes(target), content);
}

TEST_F(TransferReceive, APayloadOverAChunkEndsTheTransfer) {
    const std::string target = home.path("oversized.bin");
    AcceptInto(target);
    ConnectAndGrant();
    // 5000 bytes are offered so that 2033 would fit into the file: what is broken is the limit of
    // a packet, not the announced size.
    Offer("oversized.bin", 5000, wire::kAccept);
    // announced 2033 bytes: one more than any packet carries; all of it is sent
    peer.Send(wire::Packet(wire::kData, Pattern(2033), 16));
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_SOCKET);
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_FALSE(IsFileTransferReceiving());
    // a length far beyond the buffer, with few bytes behind it
    Script().events.clear();
    TransferPeer other;
    ASSERT_TRUE(other.Connect(static_cast<quint16>(port)));
    TransferPeerPacket grant;
    ASSERT_TRUE(other.Next(&grant));
    // The header announces 2147483647 bytes and none follow. The engine has to judge by the header
    // alone: a wait for the payload would not end, and adding the 16 header bytes to this length
    // overflows a signed 32-bit number.
    other.Send(wire::Packet(wire::kOffer, "", 16, 0x7FFFFFFF));
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_SOCKET);
    EXPECT_FALSE(Saw(TRANSFER_NOTIFY_OFFER));
}

TEST_F(TransferReceive, ASecondConnectionGetsBusyAndTheTransferGoesOn) {
    const std::string target = home.path("busy.bin");
    AcceptInto(target);
    ConnectAndGrant();
    Offer("busy.bin", 3000, wire::kAccept);
    TransferPeer third;
    ASSERT_TRUE(third.Connect(static_cast<quint16>(port)));
    // the waiting read keeps the head until the next chunk comes; then the idle event answers
    const QByteArray content = Pattern(3000, 9);
    SendChunks(content);
    TransferPeerPacket busy;
    ASSERT_TRUE(third.Next(&busy));
    EXPECT_EQ(busy.type, wire::kBusy);
    EXPECT_EQ(busy.payloadLength, 0u);
    EXPECT_TRUE(third.WaitClosed());
    // The last value is 0 on the receiving side; a sender that is told busy records 1.
    EXPECT_EQ(EventsOf({TRANSFER_NOTIFY_BUSY}), (std::vector<Event>{{TRANSFER_NOTIFY_BUSY, 0, 0}}));
    ASSERT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    EXPECT_EQ(FileBytes(target), content);
    // idle again: the next connection is granted
    TransferPeer next;
    ASSERT_TRUE(next.Connect(static_cast<quint16>(port)));
    TransferPeerPacket grant;
    ASSERT_TRUE(next.Next(&grant));
    EXPECT_EQ(grant.type, wire::kGrant);
}

TEST_F(TransferReceive, CancelEndsBothSidesWithZero) {
    // this side cancels
    AcceptInto(home.path("cancelled.bin"));
    ConnectAndGrant();
    Offer("cancelled.bin", 5000, wire::kAccept);
    peer.Send(wire::Packet(wire::kData, Pattern(wire::kChunk)));
    TransferPeerPacket ack;
    // Taking the ack first keeps the stream in step, so that the next packet read must be the
    // cancel.
    ASSERT_TRUE(peer.Next(&ack));
    CancelFileTransfer();
    TransferPeerPacket cancel;
    ASSERT_TRUE(peer.Next(&cancel));
    EXPECT_EQ(cancel.type, wire::kCancel);
    EXPECT_EQ(cancel.payloadLength, 0u);
    // A cancel ends with the same code as a completed transfer, so the code alone does not tell
    // whether the file is whole.
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    EXPECT_TRUE(peer.WaitClosed());

    // the peer cancels
    Script().events.clear();
    TransferPeer other;
    ASSERT_TRUE(other.Connect(static_cast<quint16>(port)));
    TransferPeerPacket grant;
    ASSERT_TRUE(other.Next(&grant));
    // Sent right after the grant with no offer before it: a cancel counts at this early stage as
    // well.
    other.Send(wire::Packet(wire::kCancel));
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    EXPECT_TRUE(other.WaitClosed());
}

TEST_F(TransferReceive, APeerThatDiesLeavesThePartAndEndsWithSixteen) {
    const std::string target = home.path("partial.bin");
    AcceptInto(target);
    ConnectAndGrant();
    Offer("partial.bin", 9000, wire::kAccept);
    const QByteArray first = Pattern(wire::kChunk, 4);
    peer.Send(wire::Packet(wire::kData, first));
    TransferPeerPacket ack;
    // The ack shows that the chunk was written. Closing before it came would leave open whether
    // the file holds 2032 bytes or none.
    ASSERT_TRUE(peer.Next(&ack));
    peer.Close();
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_SOCKET);
    EXPECT_FALSE(IsFileTransferReceiving());
    EXPECT_EQ(FileBytes(target), first) << "what arrived stays where the user saved it";
}

TEST_F(TransferReceive, ATargetThatCannotBeCreatedIsNeverAccepted) {
    AcceptInto(home.path("no-such-dir/file.bin"));
    ConnectAndGrant();
    // The Offer helper does not fit here, as it waits for an answer. The target is opened before
    // the answer is sent, so a failed open ends the transfer without one.
    peer.Send(wire::Packet(wire::kOffer, wire::OfferPayload("file.bin", "alice", 3, 1)));
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_FILE);
    EXPECT_TRUE(peer.WaitClosed());
    // Counted after the close, when nothing more can arrive. The grant has been read already, so
    // zero means that no packet followed it.
    EXPECT_EQ(peer.Pending(), 0) << "no accept was sent";
}

TEST_F(TransferReceive, AFailedWriteEndsWithSeventeen) {
    // the device is always full: every write fails
    AcceptInto("/dev/full");
    // Opening this Linux device succeeds, so the offer is still accepted and the failure comes
    // with the write.
    ConnectAndGrant();
    Offer("full.bin", 100, wire::kAccept);
    peer.Send(wire::Packet(wire::kLastData, Pattern(100)));
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_FILE);
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_EQ(peer.Pending(), 0) << "no ack for a chunk that was not written";
}

TEST_F(TransferReceive, AnUnknownControlPacketGetsNoAnswer) {
    const std::uint32_t types[] = {0x2000, 0x2040, 0x2080, 0x2100};
    for (std::uint32_t type : types) {
        SCOPED_TRACE(type);
        Script().events.clear();
        TransferPeer sender;
        ASSERT_TRUE(sender.Connect(static_cast<quint16>(port)));
        TransferPeerPacket grant;
        ASSERT_TRUE(sender.Next(&grant));
        sender.Send(wire::Packet(type));
        // once read, nothing is queued but the idle event: the transfer waits for a cancel
        ASSERT_TRUE(testsupport::WaitUntil([] { return GetFileTransferEventCount() == 1; }));
        EXPECT_TRUE(IsFileTransferReceiving());
        EXPECT_EQ(sender.Pending(), 0);
        // Nothing else would end this transfer, and the next round needs an idle engine to get its
        // grant.
        CancelFileTransfer();
        TransferPeerPacket cancel;
        ASSERT_TRUE(sender.Next(&cancel));
        EXPECT_EQ(cancel.type, wire::kCancel) << "the first answer is the cancel";
        EXPECT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    }
}

TEST_F(TransferReceive, StoppedWhileTheUserIsAskedTouchesNothingAfterwards) {
    // Stops the engine from inside its own callback and still returns a path, as if the offer were
    // accepted. The transfer is gone when the callback returns, so the engine has to look at its
    // state again before it uses the answer.
    Script().answerOffer = [](const TransferOfferRecord&) {
        StopFileTransfer();
        return std::string("/tmp/never-written");
    };
    ConnectAndGrant();
    peer.Send(wire::Packet(wire::kOffer, wire::OfferPayload("x", "y", 1, 1)));
    // Waiting for the close first makes sure that the stop has been reached before the state is
    // read.
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_FALSE(IsFileTransferReady());
    // A stopped engine returns 0 here, while a running one returns 1 for a step.
    EXPECT_EQ(RunFileTransferEvent(), 0);
    // and the engine starts again
    ASSERT_TRUE(StartFileTransfer(port, RecordingCallback));
    TransferPeer again;
    ASSERT_TRUE(again.Connect(static_cast<quint16>(port)));
    TransferPeerPacket grant;
    ASSERT_TRUE(again.Next(&grant));
    EXPECT_EQ(grant.type, wire::kGrant);
}

}  // namespace
}  // namespace transfer_test
