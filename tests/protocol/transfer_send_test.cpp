// The engine as the sending side, against a listening peer of our own: the offer it builds, the
// chunks and their marks, the answers that end a transfer, resend requests and cancels.
#include <dirent.h>
#include <unistd.h>

#include "platform/net/winsock.h"
#include "tests/protocol/transfer_engine_fixture.h"

namespace transfer_test {
namespace {

using peers::TransferPeer;
using peers::TransferPeerPacket;
namespace wire = peers::wire;

/// True when this process holds the file open.
bool HoldsOpen(const std::string& path) {
    // The links under /proc/self/fd name resolved paths, so the wanted path has to be resolved
    // too, or a symbolic link in it would spoil the comparison. For a file that does not exist
    // realpath fails and the answer is false.
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return false;
    DIR* fds = opendir("/proc/self/fd");
    bool found = false;
    // If the directory could not be opened, the null handle ends the loop before the first entry
    // and nothing is found.
    while (dirent* entry = fds ? readdir(fds) : nullptr) {
        char target[PATH_MAX] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        // readlink does not end its result with a null byte; the zeroed buffer and the one byte
        // held back take care of that. For the entries . and .. it returns -1, as they are not
        // links, and they are passed over.
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target) == resolved)
            found = true;
    }
    if (fds) closedir(fds);
    return found;
}

// Plays the receiver by hand: the peer listens and the engine connects to it. A usual test calls
// Start, then GrantAndTakeOffer, sends the accept itself and lets TakeChunks ack up to the last
// chunk, after which WaitEnd gives the end code. That is the order of the protocol: grant, offer,
// accept, chunks. The engine's own port stays open meanwhile, and some tests connect to it to turn
// the engine into a receiver.
class TransferSend : public TransferEngineTest {
protected:
    void SetUp() override {
        TransferEngineTest::SetUp();
        ASSERT_TRUE(peer.Listen());
    }
    /// Starts sending the content from a file named name; the peer takes the connection.
    std::string Start(const QByteArray& content, const std::string& name = "report.txt") {
        const std::string path = home.path(name);
        EXPECT_TRUE(WriteBytes(path, content));
        // The call returns before anything is connected: it marks the engine as sending and queues
        // the work. The file has to be written before, because one of the queued steps opens it.
        EXPECT_TRUE(SendFileToPeer("127.0.0.1", peer.Port(), path.c_str(), "bob"));
        EXPECT_TRUE(IsFileTransferSending());
        EXPECT_TRUE(peer.WaitConnection());
        return path;
    }
    /// Grants the connection and takes the offer.
    TransferPeerPacket GrantAndTakeOffer() {
        // The engine holds its offer back until it has the grant, so waiting for the offer first
        // would fail.
        peer.Send(wire::Packet(wire::kGrant));
        TransferPeerPacket offer;
        EXPECT_TRUE(peer.Next(&offer));
        EXPECT_EQ(offer.type, wire::kOffer);
        return offer;
    }
    /// Takes every chunk, acking each; the content they carried.
    QByteArray TakeChunks(std::vector<std::uint32_t>* types = nullptr) {
        QByteArray content;
        for (;;) {
            TransferPeerPacket chunk;
            if (!peer.Next(&chunk)) {
                // ASSERT cannot be used in a function that returns a value. The failure is
                // recorded and the content so far returned, so the loop does not go on waiting.
                ADD_FAILURE() << "a chunk did not come";
                return content;
            }
            if (types) types->push_back(chunk.type);
            content += chunk.payload;
            const bool last = chunk.type == wire::kLastData;
            // The ack repeats the payload, as the engine's own acks do when it receives. The last
            // chunk has an ack type of its own.
            peer.Send(wire::Packet(last ? wire::kLastAck : wire::kAck, chunk.payload));
            if (last) return content;
        }
    }

    TransferPeer peer;
};

TEST_F(TransferSend, TheOfferAndTheChunksFollowTheFile) {
    struct Row {
        int size;
        std::vector<std::uint32_t> types;
    };
    // A file that ends on a chunk boundary gets no empty packet after it: 4064 bytes are two
    // packets, and the second, though full, is marked last. An empty file still takes one packet.
    const Row rows[] = {
        {0, {wire::kLastData}},
        {1, {wire::kLastData}},
        {2032, {wire::kLastData}},
        {4064, {wire::kData, wire::kLastData}},
        {4065, {wire::kData, wire::kData, wire::kLastData}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        Script().events.clear();
        const QByteArray content = Pattern(row.size, row.size);
        Start(content, "file-" + std::to_string(row.size) + ".bin");
        const TransferPeerPacket offer = GrantAndTakeOffer();
        // The offer is expected to carry the bare file name, though the engine was given the whole
        // path.
        const QByteArray name = QByteArray("file-") + QByteArray::number(row.size) + ".bin";
        // The last argument is the chunk count, rounded up: (4065 + 2031) / 2032 = 3, as many as
        // the types in that row. For the empty file it is 0, while one packet is sent.
        EXPECT_EQ(offer.payload, wire::OfferPayload(name, "bob", static_cast<std::uint32_t>(row.size),
                                                    static_cast<std::uint32_t>((row.size + wire::kChunk - 1) /
                                                                               wire::kChunk)));
        peer.Send(wire::Packet(wire::kAccept, offer.payload));
        std::vector<std::uint32_t> types;
        EXPECT_EQ(TakeChunks(&types), content);
        EXPECT_EQ(types, row.types);
        EXPECT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
        EXPECT_TRUE(peer.WaitClosed());
        EXPECT_FALSE(IsFileTransferSending());
    }
}

TEST_F(TransferSend, EventsComeInTheirOrder) {
    Start(Pattern(2033));
    const TransferPeerPacket offer = GrantAndTakeOffer();
    peer.Send(wire::Packet(wire::kAccept, offer.payload));
    TakeChunks();
    ASSERT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    // The accepted event carries the 2 chunks to come, and a sent event with the count so far
    // follows each read. The last value of the granted event is 1 here and 0 when receiving. Both
    // reads report 2032, though 2033 bytes leave 1 for the second.
    const std::vector<Event> want = {
        {TRANSFER_NOTIFY_OPEN_SOURCE, 0, 0}, {TRANSFER_NOTIFY_CONNECTED, 0, 0},
        {TRANSFER_NOTIFY_GRANTED, 0, 1},     {TRANSFER_NOTIFY_OFFERING, 0, 0},
        {TRANSFER_NOTIFY_ACCEPTED, 2, 1},    {TRANSFER_NOTIFY_READ_CHUNK, 0, 2032},
        {TRANSFER_NOTIFY_SENT, 1, 2},        {TRANSFER_NOTIFY_READ_CHUNK, 0, 2032},
        {TRANSFER_NOTIFY_SENT, 2, 2},        {TRANSFER_NOTIFY_ENDED, 0, 0},
    };
    EXPECT_EQ(Script().events, want);
}

TEST_F(TransferSend, AnEmptyFileIsReportedAndStillSent) {
    Start(QByteArray());
    const TransferPeerPacket offer = GrantAndTakeOffer();
    // The report is already there when the offer arrives. Unlike a missing source, an empty one
    // does not end the transfer.
    EXPECT_EQ(EventsOf({TRANSFER_NOTIFY_PROBLEM}),
              (std::vector<Event>{{TRANSFER_NOTIFY_PROBLEM, TRANSFER_PROBLEM_EMPTY_SOURCE, 0}}));
    peer.Send(wire::Packet(wire::kAccept, offer.payload));
    EXPECT_EQ(TakeChunks(), QByteArray());
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
}

TEST_F(TransferSend, BusyAndRefusalEndWithNine) {
    struct Row {
        const char* what;
        bool offerFirst;
        std::uint32_t answer;
        Event reported;
    };
    // Busy takes the place of the grant, so no offer has been made; a refusal answers the offer
    // and repeats it. Both end with the same code, so the event is what tells them apart.
    const Row rows[] = {
        {"busy", false, wire::kBusy, {TRANSFER_NOTIFY_BUSY, 0, 1}},
        {"refused", true, wire::kRefuse, {TRANSFER_NOTIFY_REFUSED, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Script().events.clear();
        const std::string path = Start(Pattern(10));
        if (row.offerFirst) {
            const TransferPeerPacket offer = GrantAndTakeOffer();
            peer.Send(wire::Packet(row.answer, offer.payload));
        } else {
            peer.Send(wire::Packet(row.answer));
        }
        EXPECT_EQ(WaitEnd(), TRANSFER_STOP_REFUSED);
        EXPECT_EQ(EventsOf({row.reported.event}), std::vector<Event>{row.reported});
        EXPECT_TRUE(peer.WaitClosed());
        EXPECT_FALSE(HoldsOpen(path)) << "the source is closed";
    }
}

TEST_F(TransferSend, AResendRequestGetsTheLastPacketSentFiveTimesAtMost) {
    Start(Pattern(5000));
    const TransferPeerPacket offer = GrantAndTakeOffer();
    peer.Send(wire::Packet(wire::kAccept, offer.payload));
    TransferPeerPacket first;
    ASSERT_TRUE(peer.Next(&first));
    ASSERT_EQ(first.type, wire::kData);
    // Five requests are served; the sixth, after the loop, ends the transfer although the
    // connection still works.
    for (int request = 1; request <= 5; ++request) {
        SCOPED_TRACE(request);
        // the request carries what this side read: something else than the chunk
        peer.Send(wire::Packet(wire::kResend, "garbled"));
        TransferPeerPacket again;
        ASSERT_TRUE(peer.Next(&again));
        EXPECT_EQ(again.type, first.type);
        // This would catch a sender that keeps one buffer for both directions: the request just
        // read would have overwritten the chunk, and "garbled" would come back.
        EXPECT_EQ(again.payload, first.payload) << "the chunk itself is sent again";
    }
    peer.Send(wire::Packet(wire::kResend, "garbled"));
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_RESENDS);
    EXPECT_TRUE(peer.WaitClosed());
}

// The limit holds for a chunk and starts anew with the next one: 4065 bytes are three chunks, so
// 15 resends pass here, though a sixth for the same chunk would end the transfer.
TEST_F(TransferSend, EveryChunkMayBeResentFiveTimes) {
    const QByteArray content = Pattern(4065, 2);
    Start(content);
    const TransferPeerPacket offer = GrantAndTakeOffer();
    peer.Send(wire::Packet(wire::kAccept, offer.payload));
    QByteArray received;
    for (;;) {
        TransferPeerPacket chunk;
        ASSERT_TRUE(peer.Next(&chunk));
        for (int request = 0; request < 5; ++request) {
            peer.Send(wire::Packet(wire::kResend));
            // The copy is read into the same variable, so after five requests it holds the last
            // copy and is added to the content once.
            ASSERT_TRUE(peer.Next(&chunk));
        }
        received += chunk.payload;
        const bool last = chunk.type == wire::kLastData;
        peer.Send(wire::Packet(last ? wire::kLastAck : wire::kAck, chunk.payload));
        if (last) break;
    }
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    EXPECT_EQ(received, content);
}

TEST_F(TransferSend, ABadHeaderLengthIsAnsweredWithAResendRequest) {
    Start(Pattern(10));
    // The header length 12 makes the grant unreadable, though its type is right. The engine must
    // not make its offer yet; it asks for the packet again and returns the payload it read.
    peer.Send(wire::Packet(wire::kGrant, "xyz", 12));
    TransferPeerPacket request;
    ASSERT_TRUE(peer.Next(&request));
    EXPECT_EQ(request.type, wire::kResend);
    EXPECT_EQ(request.headerLength, 16u);
    EXPECT_EQ(request.payload, QByteArray("xyz"));
    // the grant again, readable this time
    const TransferPeerPacket offer = GrantAndTakeOffer();
    // The file size stands at offset 8 of the offer. Finding 10 there shows that the transfer goes
    // on as usual after the repeated grant.
    EXPECT_EQ(wire::Field(offer.payload, 8), 10u);
    CancelFileTransfer();
    TransferPeerPacket cancel;
    ASSERT_TRUE(peer.Next(&cancel));
    EXPECT_EQ(cancel.type, wire::kCancel);
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
}

TEST_F(TransferSend, ThePeerDyingEndsWithSixteenAndClosesTheFile) {
    // 20000 bytes make 10 chunks, so most of the file is still unsent when the peer goes away
    // after the first.
    const std::string path = Start(Pattern(20000));
    const TransferPeerPacket offer = GrantAndTakeOffer();
    peer.Send(wire::Packet(wire::kAccept, offer.payload));
    TransferPeerPacket chunk;
    ASSERT_TRUE(peer.Next(&chunk));
    // Shows that HoldsOpen does find the file while it is in use; without this, the false below
    // could come from a check that finds nothing at all.
    EXPECT_TRUE(HoldsOpen(path));
    peer.Close();
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_SOCKET);
    EXPECT_FALSE(HoldsOpen(path));
    EXPECT_FALSE(IsFileTransferSending());
}

TEST_F(TransferSend, ThePeerCancelling) {
    Start(Pattern(20000));
    const TransferPeerPacket offer = GrantAndTakeOffer();
    peer.Send(wire::Packet(wire::kAccept, offer.payload));
    TransferPeerPacket chunk;
    ASSERT_TRUE(peer.Next(&chunk));
    // The cancel comes where the ack of the first chunk is due, so the engine has to accept it
    // while it waits for an ack.
    peer.Send(wire::Packet(wire::kCancel));
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_DONE);
    EXPECT_TRUE(peer.WaitClosed());
}

TEST_F(TransferSend, ASecondSendIsRefusedWhileOneRuns) {
    Start(Pattern(10));
    // The first transfer has no grant yet and is still waiting, but it already counts as running.
    EXPECT_FALSE(SendFileToPeer("127.0.0.1", peer.Port(), home.path("report.txt").c_str(), "bob"));
    EXPECT_EQ(GetFileTransferLastCode(), TRANSFER_BUSY_SENDING);
    CancelFileTransfer();
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_DONE);

    // while receiving
    TransferPeer sender;
    // This connects to the engine's own port and makes it the receiver. Reading the grant makes
    // sure that the connection has been taken before the send is tried.
    ASSERT_TRUE(sender.Connect(static_cast<quint16>(port)));
    TransferPeerPacket grant;
    ASSERT_TRUE(sender.Next(&grant));
    EXPECT_FALSE(SendFileToPeer("127.0.0.1", peer.Port(), home.path("report.txt").c_str(), "bob"));
    EXPECT_EQ(GetFileTransferLastCode(), TRANSFER_BUSY_RECEIVING);
    const int queued = GetFileTransferEventCount();
    EXPECT_FALSE(SendFileToPeer("127.0.0.1", peer.Port(), home.path("report.txt").c_str(), "bob"));
    EXPECT_EQ(GetFileTransferEventCount(), queued) << "nothing queued";
}

TEST_F(TransferSend, WhatCannotBeSentEndsOrIsRefused) {
    // a source that does not exist
    const std::string missing = home.path("missing.txt");
    // The call succeeds because the file is opened later, in a queued step. A missing source
    // therefore shows up as an event and an end code, not as the return value.
    ASSERT_TRUE(SendFileToPeer("127.0.0.1", peer.Port(), missing.c_str(), "bob"));
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_FILE);
    EXPECT_EQ(EventsOf({TRANSFER_NOTIFY_PROBLEM}),
              (std::vector<Event>{{TRANSFER_NOTIFY_PROBLEM, TRANSFER_PROBLEM_NO_SOURCE, 0}}));

    // nobody listens at the port
    Script().events.clear();
    const std::string path = home.path("here.txt");
    ASSERT_TRUE(WriteBytes(path, "abc"));
    // A failed connection also comes after the call has returned true, with a problem code of its
    // own and the socket end code.
    ASSERT_TRUE(SendFileToPeer("127.0.0.1", FreePort(), path.c_str(), "bob"));
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_SOCKET);
    EXPECT_EQ(EventsOf({TRANSFER_NOTIFY_PROBLEM}),
              (std::vector<Event>{{TRANSFER_NOTIFY_PROBLEM, TRANSFER_PROBLEM_NO_PEER, 0}}));

    // input that does not fit its field is refused, not cut
    const std::string longPath = home.path(std::string(130, 'p'));
    // No file is created at this path: the call has to refuse it for its length, before an open is
    // tried. A path cut to fit would name another file.
    EXPECT_FALSE(SendFileToPeer("127.0.0.1", peer.Port(), longPath.c_str(), "bob"));
    EXPECT_FALSE(SendFileToPeer("host.with.a.long.name", peer.Port(), path.c_str(), "bob"));
    // 70000 does not fit into 16 bits; cut, it would become 4464 and reach a different port.
    EXPECT_FALSE(SendFileToPeer("127.0.0.1", 70000, path.c_str(), "bob"));
    EXPECT_FALSE(SendFileToPeer("127.0.0.1", 0, path.c_str(), "bob"));
    EXPECT_FALSE(IsFileTransferSending());
}

TEST_F(TransferSend, AFailedReadEndsWithSeventeen) {
    // the callback opens the source itself: a file that opens but cannot be read
    Script().answer = [](int event, std::intptr_t, std::intptr_t arg) {
        // Returning 0 leaves an event to the engine. Returning 1 for the open says that the
        // callback has opened the file itself, through the object passed in arg.
        if (event != TRANSFER_NOTIFY_OPEN_SOURCE) return 0;
        // On Linux this file opens for reading, but a read at offset 0 fails because no memory is
        // mapped at address 0. So the failure comes with the first chunk and not with the open.
        return reinterpret_cast<CTransferFile*>(arg)->Open("/proc/self/mem", OF_READ) ? 1 : 0;
    };
    // The file named here exists, but its bytes are not what the engine reads, as the callback
    // puts another source in its place.
    Start(QByteArray("unused"));
    const TransferPeerPacket offer = GrantAndTakeOffer();
    peer.Send(wire::Packet(wire::kAccept, offer.payload));
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_FILE);
    EXPECT_TRUE(peer.WaitClosed());
    // Counted after the close and with the offer already read, so a chunk that had been sent would
    // show here.
    EXPECT_EQ(peer.Pending(), 0) << "no chunk was sent";
    EXPECT_EQ(EventsOf({TRANSFER_NOTIFY_SENT}), std::vector<Event>{});
}

TEST(TransferSocketErrorNames, TheBoxNamesTheWinsockError) {
    // The strings are compared literally. The first two are not spelled like their constants, so a
    // macro that turns the constant into text would not pass.
    const std::pair<int, const char*> rows[] = {
        {WSAEACCES, "WSAEACCESS"},
        {WSAEDESTADDRREQ, "WSAEDESTADDREQ"},
        {WSAECONNRESET, "WSAECONNRESET"},
        {WSAECONNREFUSED, "WSAECONNREFUSED"},
        {WSANOTINITIALISED, "WSANOTINITIALISED"},
        {WSAEWOULDBLOCK, "WSAEWOULDBLOCK"},
    };
    for (const auto& [error, name] : rows) EXPECT_STREQ(GetTransferSocketErrorName(error), name) << error;
    // Callers have to be ready for null: it comes for a real error without an entry as well as for
    // 0.
    EXPECT_EQ(GetTransferSocketErrorName(WSAEINTR), nullptr) << "not among the names: no box";
    EXPECT_EQ(GetTransferSocketErrorName(0), nullptr);
}

TEST_F(TransferSend, ACancelBeforeTheConnectionEndsWithSixteen) {
    const std::string path = home.path("early.txt");
    ASSERT_TRUE(WriteBytes(path, "abc"));
    // With the timer paused no queued step runs between the two calls, so the cancel is sure to
    // come before the connection. The end code is then the socket one, not the one that a cancel
    // gives once the peers are connected.
    timer.Pause();
    ASSERT_TRUE(SendFileToPeer("127.0.0.1", peer.Port(), path.c_str(), "bob"));
    CancelFileTransfer();
    timer.Resume();
    EXPECT_EQ(WaitEnd(), TRANSFER_STOP_SOCKET);
}

TEST_F(TransferSend, CancelWhileIdleChangesNothing) {
    // A cancel without a transfer must leave nothing in the queue that could hit the next
    // transfer. The grant at the end shows that a new connection is served as usual.
    const int queued = GetFileTransferEventCount();
    CancelFileTransfer();
    EXPECT_EQ(GetFileTransferEventCount(), queued);
    TransferPeer sender;
    ASSERT_TRUE(sender.Connect(static_cast<quint16>(port)));
    TransferPeerPacket grant;
    ASSERT_TRUE(sender.Next(&grant));
    EXPECT_EQ(grant.type, wire::kGrant);
}

TEST_F(TransferSend, AWaitingStepStaysAtTheHead) {
    timer.Pause();
    const std::string path = home.path("waiting.txt");
    ASSERT_TRUE(WriteBytes(path, "abc"));
    ASSERT_TRUE(SendFileToPeer("127.0.0.1", peer.Port(), path.c_str(), "bob"));
    // open, then connect: the grant is awaited from then on
    EXPECT_EQ(RunFileTransferEvent(), 1);  // the idle event
    EXPECT_EQ(RunFileTransferEvent(), 1);  // open
    EXPECT_EQ(RunFileTransferEvent(), 1);  // the idle event
    EXPECT_EQ(RunFileTransferEvent(), 1);  // connect
    ASSERT_TRUE(peer.WaitConnection());
    EXPECT_EQ(EventsOf({TRANSFER_NOTIFY_CONNECTED}), (std::vector<Event>{{TRANSFER_NOTIFY_CONNECTED, 0, 0}}));
    const int queued = GetFileTransferEventCount();
    // The step that waits for the grant may run any number of times without effect. If it queued
    // copies of itself the count would grow, and if it let later steps pass, the offer would go
    // out before the grant.
    for (int run = 0; run < 5; ++run) {
        EXPECT_EQ(RunFileTransferEvent(), 1);
        EXPECT_EQ(GetFileTransferEventCount(), queued);
    }
    EXPECT_EQ(EventsOf({TRANSFER_NOTIFY_OFFERING}), std::vector<Event>{});
    // The steps run from the timer again; without it nobody would read the grant that is sent
    // next.
    timer.Resume();
    GrantAndTakeOffer();
}

TEST_F(TransferSend, AStartWhileStartedOrOnABadPortFails) {
    EXPECT_FALSE(StartFileTransfer(port, RecordingCallback)) << "already started";
    // The failed start above has left the first engine running, so it has to be stopped before the
    // port checks, or they would fail just for being a second start.
    StopFileTransfer();
    EXPECT_FALSE(StartFileTransfer(70000, RecordingCallback));
    EXPECT_EQ(GetFileTransferLastCode(), TRANSFER_STOP_SOCKET);
    EXPECT_FALSE(IsFileTransferReady());
    // A send needs a started engine too, and after the failed start there is none.
    EXPECT_FALSE(SendFileToPeer("127.0.0.1", peer.Port(), "/etc/hostname", "bob"));
    QTcpServer holder;
    // Port 0 lets the system choose a free port, which the holder keeps open so that the start
    // finds it taken.
    ASSERT_TRUE(holder.listen(QHostAddress::AnyIPv4, 0));
    EXPECT_FALSE(StartFileTransfer(holder.serverPort(), RecordingCallback)) << "the port is taken";
    // A failed start does not block the next one. This also puts the engine back into the started
    // state in which the test found it.
    EXPECT_TRUE(StartFileTransfer(port, RecordingCallback));
}

}  // namespace
}  // namespace transfer_test
