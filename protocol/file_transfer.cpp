// The peer file-transfer engine: module globals, the entry points and one handler per event.
#include "protocol/file_transfer.h"

#include <cstring>
#include <memory>

#include "platform/app/bounded_copy.h"
#include "platform/wnd/message_box.h"
#include "protocol/event_queue.h"
#include "protocol/transfer_file.h"
#include "protocol/transfer_header.h"
#include "protocol/transfer_offer.h"
#include "protocol/transfer_socket.h"

namespace {

/// The listener's backlog of connections not yet accepted.
constexpr int kListenBacklog = 5;
/// Resend requests answered for one chunk before the transfer is given up.
constexpr int kMaxResends = 5;
/// The largest port number.
constexpr int kMaxPort = 65535;
/// The packets without payload: the three fields and four zero bytes.
constexpr int kBarePacketSize = static_cast<int>(TRANSFER_HEADER_LENGTH);

// ---- the engine's state ----

int g_started = 0;
int g_inHandler = 0;
int g_resendCount = 0;
std::uint8_t* g_packet = nullptr;
/// A copy of the last packet sent: what a resend request asks for, whatever was read since.
std::uint8_t* g_lastSent = nullptr;
std::size_t g_lastSentSize = 0;
char* g_peerAddress = nullptr;
char* g_path = nullptr;
char* g_info = nullptr;
int g_peerPort = 0;
int g_listenPort = 0;
TransferCallback g_callback = nullptr;
int g_socketIndex = 0;
CTransferSocket* g_dataSockets[2] = {};
CTransferSocket* g_peerSocket = nullptr;
CTransferSocket* g_listener = nullptr;
CEventQueue* g_queue = nullptr;
CTransferFile* g_file = nullptr;
constexpr std::uint32_t g_chunkSize = TRANSFER_CHUNK_SIZE;
int g_sending = 0;
int g_receiving = 0;
int g_flags = 0;
std::uint32_t g_fileSize = 0;
std::uint32_t g_bytesMoved = 0;
std::uint32_t g_chunkTotal = 0;
std::uint32_t g_chunksDone = 0;
int g_lastCode = 0;

// Sockets, callbacks and message boxes dispatch messages while they wait, so the engine may be
// stopped, or its queue cleared by a cancel, in the middle of a handler. These counters tell a
// handler that its step no longer stands when it comes back.
unsigned g_stopCount = 0;
unsigned g_clearCount = 0;
/// Set by a step that found nothing to do yet (no whole packet, a connect under way).
bool g_waiting = false;

struct HandlerToken {
    unsigned stops = g_stopCount;
    unsigned clears = g_clearCount;
};

bool Stopped(const HandlerToken& token) {
    return token.stops != g_stopCount;
}

/// The step was overtaken: the engine stopped, or the queue it would change was cleared.
bool Interrupted(const HandlerToken& token) {
    return Stopped(token) || token.clears != g_clearCount;
}

/// What an overtaken handler returns.
int InterruptedResult() {
    return g_started ? 1 : 0;
}

TransferPacket Packet() {
    return TransferPacket(g_packet, TRANSFER_PACKET_SIZE);
}

TransferHeader PacketHeader() {
    TransferHeader header;
    ReadTransferHeader(Packet(), &header);
    return header;
}

void SetPacketField(std::size_t offset, std::uint32_t value) {
    PutTransferField(g_packet + offset, value);
}

constexpr std::size_t kTypeOffset = 0;
constexpr std::size_t kHeaderLengthOffset = 4;
constexpr std::size_t kPayloadLengthOffset = 8;

void SetPacketType(std::uint32_t type) {
    SetPacketField(kTypeOffset, type);
}

void SetPayloadLength(std::uint32_t length) {
    SetPacketField(kPayloadLengthOffset, length);
}

std::uint8_t* PayloadBytes() {
    return g_packet + TRANSFER_PAYLOAD_OFFSET;
}

void ClearQueue() {
    g_queue->Clear();
    ++g_clearCount;
}

int Notify(int event, std::intptr_t n, std::intptr_t arg) {
    if (!(g_flags & TRANSFER_FLAG_NOTIFY) || g_callback == nullptr) return 0;
    return g_callback(event, n, arg);
}

std::intptr_t AsArg(const void* pointer) {
    return reinterpret_cast<std::intptr_t>(pointer);
}

struct ErrorName {
    int error;
    const char* name;
};

constexpr ErrorName kErrorNames[] = {
    {WSAEACCES, "WSAEACCESS"},
    {WSAEFAULT, "WSAEFAULT"},
    {WSAEINVAL, "WSAEINVAL"},
    {WSAEMFILE, "WSAEMFILE"},
    {WSAEWOULDBLOCK, "WSAEWOULDBLOCK"},
    {WSAEINPROGRESS, "WSAEINPROGRESS"},
    {WSAENOTSOCK, "WSAENOTSOCK"},
    {WSAEDESTADDRREQ, "WSAEDESTADDREQ"},
    {WSAEMSGSIZE, "WSAEMSGSIZE"},
    {WSAEOPNOTSUPP, "WSAEOPNOTSUPP"},
    {WSAEAFNOSUPPORT, "WSAEAFNOSUPPORT"},
    {WSAEADDRINUSE, "WSAEADDRINUSE"},
    {WSAEADDRNOTAVAIL, "WSAEADDRNOTAVAIL"},
    {WSAENETDOWN, "WSAENETDOWN"},
    {WSAENETUNREACH, "WSAENETUNREACH"},
    {WSAENETRESET, "WSAENETRESET"},
    {WSAECONNABORTED, "WSAECONNABORTED"},
    {WSAECONNRESET, "WSAECONNRESET"},
    {WSAENOBUFS, "WSAENOBUFS"},
    {WSAEISCONN, "WSAEISCONN"},
    {WSAENOTCONN, "WSAENOTCONN"},
    {WSAESHUTDOWN, "WSAESHUTDOWN"},
    {WSAETIMEDOUT, "WSAETIMEDOUT"},
    {WSAECONNREFUSED, "WSAECONNREFUSED"},
    {WSANOTINITIALISED, "WSANOTINITIALISED"},
};

void OnPeerData();

/// Frees everything a start made; what was never made is skipped.
void ReleaseEngine() {
    delete g_queue;
    g_queue = nullptr;
    for (CTransferSocket*& socket : g_dataSockets) {
        if (socket) socket->CloseConnection();
        delete socket;
        socket = nullptr;
    }
    g_peerSocket = nullptr;
    if (g_listener) g_listener->Close();
    delete g_listener;
    g_listener = nullptr;
    if (g_file && g_file->IsOpen()) g_file->Close();
    delete g_file;
    g_file = nullptr;
    delete[] g_packet;
    g_packet = nullptr;
    delete[] g_lastSent;
    g_lastSent = nullptr;
    g_lastSentSize = 0;
    delete[] g_path;
    g_path = nullptr;
    delete[] g_peerAddress;
    g_peerAddress = nullptr;
    delete[] g_info;
    g_info = nullptr;
}

bool MakeListener(int port) {
    if (port < 1 || port > kMaxPort) return false;  // a wrapped number would listen elsewhere
    g_listener = new CTransferSocket(0);
    if (!g_listener->Create(static_cast<UINT>(port), SOCK_STREAM, CAsyncSocket::kAllEvents, nullptr))
        return false;
    return g_listener->Listen(kListenBacklog) != FALSE;
}

void MakeBuffers() {
    g_file = new CTransferFile;
    g_packet = new std::uint8_t[TRANSFER_PACKET_SIZE]();
    SetPacketField(kHeaderLengthOffset, TRANSFER_HEADER_LENGTH);
    g_lastSent = new std::uint8_t[TRANSFER_PACKET_SIZE]();
    g_lastSentSize = 0;
    g_info = new char[TRANSFER_SENDER_SIZE]();
    g_path = new char[TRANSFER_PATH_SIZE]();
    g_peerAddress = new char[TRANSFER_ADDRESS_SIZE]();
    g_queue = new CEventQueue;
    g_queue->Push(TRANSFER_EVENT_ACCEPT_CONNECTION);
    for (CTransferSocket*& socket : g_dataSockets) {
        socket = new CTransferSocket(1);
        socket->SetDataHandler(OnPeerData);
    }
}

/// Sends all of the bytes on the socket; false when a send fails or the engine was overtaken.
bool SendAll(CTransferSocket* socket, const std::uint8_t* bytes, int length, const HandlerToken& token) {
    while (length > 0) {
        const int sent = socket->Send(bytes, length);
        if (Interrupted(token)) return false;
        if (sent <= 0) return false;
        bytes += sent;
        length -= sent;
    }
    return true;
}

/// Receives exactly length bytes that are known to be there; false when a read fails.
bool ReceiveAll(std::uint8_t* bytes, int length, const HandlerToken& token) {
    while (length > 0) {
        const int received = g_peerSocket->Receive(bytes, length);
        if (Interrupted(token)) return false;
        if (received <= 0) return false;
        bytes += received;
        length -= received;
    }
    return true;
}

void MakeBarePacket(std::uint8_t* bytes, std::uint32_t type) {
    std::memset(bytes, 0, kBarePacketSize);
    PutTransferField(bytes + kTypeOffset, type);
    PutTransferField(bytes + kHeaderLengthOffset, TRANSFER_HEADER_LENGTH);
}

void KeepSentCopy(const std::uint8_t* bytes, std::size_t size) {
    std::memcpy(g_lastSent, bytes, size);
    g_lastSentSize = size;
}

void ShowSocketError(int error) {
    if (const char* name = GetTransferSocketErrorName(error))
        MessageBox(nullptr, name, "Socket Error", MB_OK);
}

// ---- the handlers ----

int EndTransfer(int code) {
    if (g_peerSocket) g_peerSocket->CloseConnection();
    g_peerSocket = nullptr;
    if (g_file->IsOpen()) g_file->Close();
    ClearQueue();
    g_queue->Push(TRANSFER_EVENT_ACCEPT_CONNECTION);
    g_lastCode = code;
    g_sending = 0;
    g_receiving = 0;
    g_chunksDone = 0;
    g_bytesMoved = 0;
    g_fileSize = 0;
    g_chunkTotal = 0;
    g_lastSentSize = 0;
    Notify(TRANSFER_NOTIFY_ENDED, code, 0);
    return 0;
}

int RefuseAsBusy(CTransferSocket* spare, const HandlerToken& token) {
    std::uint8_t busy[kBarePacketSize];
    MakeBarePacket(busy, XFER_PACKET_BUSY);
    const bool sent = SendAll(spare, busy, kBarePacketSize, token);
    if (Stopped(token)) return 0;
    spare->CloseConnection();
    if (sent) Notify(TRANSFER_NOTIFY_BUSY, 0, 0);
    return 1;
}

int GrantConnection(CTransferSocket* spare, const HandlerToken& token) {
    // The transfer is marked as running before the grant goes out, so that nothing started while
    // the send waits can take the engine as idle.
    g_peerSocket = spare;
    spare->m_isConnected = 1;
    g_receiving = 1;
    g_resendCount = 0;
    g_socketIndex = 1 - g_socketIndex;
    std::uint8_t grant[kBarePacketSize];
    MakeBarePacket(grant, XFER_PACKET_GRANT);
    const bool sent = SendAll(spare, grant, kBarePacketSize, token);
    if (Interrupted(token)) return InterruptedResult();
    if (!sent) {
        ShowSocketError(WSAGetLastError());
        if (Stopped(token)) return 0;
        return EndTransfer(TRANSFER_STOP_SOCKET);
    }
    KeepSentCopy(grant, kBarePacketSize);
    g_queue->Push(TRANSFER_EVENT_RECEIVE_PACKET);
    Notify(TRANSFER_NOTIFY_GRANTED, AsArg(g_peerSocket), 0);
    return 1;
}

int AcceptTransferConnection() {
    const HandlerToken token;
    g_queue->Pop();
    g_queue->Push(TRANSFER_EVENT_ACCEPT_CONNECTION);
    CTransferSocket* spare = g_dataSockets[1 - g_socketIndex];
    if (spare->m_hSocket != INVALID_SOCKET) spare->CloseConnection();
    if (!g_listener->AcceptConnection(*spare)) return 1;
    if (g_sending || g_receiving) return RefuseAsBusy(spare, token);
    return GrantConnection(spare, token);
}

int OpenSourceFile() {
    const HandlerToken token;
    if (g_file->IsOpen()) g_file->Close();
    g_queue->Pop();
    const int done = Notify(TRANSFER_NOTIFY_OPEN_SOURCE, AsArg(g_path), AsArg(g_file));
    if (Interrupted(token)) return InterruptedResult();
    if (!done) {
        const bool opened = g_file->Open(g_path, OF_READ | OF_SHARE_DENY_READ);
        const std::int64_t length = opened ? g_file->GetLength() : TRANSFER_FILE_FAILED;
        // the offer carries the size in 32 bits: a larger file cannot be announced
        if (length < 0 || length > static_cast<std::int64_t>(UINT32_MAX)) {
            Notify(TRANSFER_NOTIFY_PROBLEM, TRANSFER_PROBLEM_NO_SOURCE, AsArg(g_path));
            if (Stopped(token)) return 0;
            return EndTransfer(TRANSFER_STOP_FILE);
        }
        g_fileSize = static_cast<std::uint32_t>(length);
        if (g_fileSize == 0) {
            Notify(TRANSFER_NOTIFY_PROBLEM, TRANSFER_PROBLEM_EMPTY_SOURCE, 0);
            if (Interrupted(token)) return InterruptedResult();
        }
        g_chunkTotal = GetTransferChunkCount(g_fileSize);
    }
    g_queue->Push(TRANSFER_EVENT_CONNECT_PEER);
    return 1;
}

int ConnectTransferPeer() {
    const HandlerToken token;
    g_peerSocket = g_dataSockets[g_socketIndex];
    WSASetLastError(0);
    const int result = g_peerSocket->ConnectToPeer(g_peerAddress, g_peerPort);
    if (Interrupted(token)) return InterruptedResult();
    if (result == CHATSOCK_OK) {
        Notify(TRANSFER_NOTIFY_CONNECTED, 0, 0);
        if (Interrupted(token)) return InterruptedResult();
        g_queue->Pop();
        g_queue->Push(TRANSFER_EVENT_RECEIVE_PACKET);
        return 1;
    }
    // a connect still under way is tried again on the next run, without telling the user again
    if (WSAGetLastError() == WSAEWOULDBLOCK) {
        g_waiting = true;
        return 1;
    }
    Notify(TRANSFER_NOTIFY_PROBLEM, TRANSFER_PROBLEM_NO_PEER, 0);
    if (Stopped(token)) return 0;
    return EndTransfer(TRANSFER_STOP_SOCKET);
}

int BuildFileOffer() {
    const HandlerToken token;
    BuildTransferOffer(Packet(), g_path, g_info, g_fileSize);
    Notify(TRANSFER_NOTIFY_OFFERING, 0, 0);
    if (Interrupted(token)) return InterruptedResult();
    g_queue->Pop();
    g_queue->Push(TRANSFER_EVENT_SEND_PACKET);
    return 1;
}

int SendTransferPacket() {
    const HandlerToken token;
    if (g_peerSocket == nullptr || !g_peerSocket->m_isConnected) return EndTransfer(TRANSFER_STOP_SOCKET);
    const std::uint32_t payloadLength = PacketHeader().payloadLength;
    if (payloadLength > g_chunkSize) return EndTransfer(TRANSFER_STOP_SOCKET);
    const int size = static_cast<int>(GetTransferPacketSize(payloadLength));
    const bool sent = SendAll(g_peerSocket, g_packet, size, token);
    if (Interrupted(token)) return InterruptedResult();
    if (!sent) return EndTransfer(TRANSFER_STOP_SOCKET);
    KeepSentCopy(g_packet, static_cast<std::size_t>(size));
    // a declined offer is the end of this side's transfer: nothing more is wanted from the peer
    if (PacketHeader().type == XFER_PACKET_REFUSE) return EndTransfer(TRANSFER_STOP_REFUSED);
    g_queue->Pop();
    g_queue->Push(TRANSFER_EVENT_RECEIVE_PACKET);
    return 1;
}

/// Takes one whole packet off the connection into the packet buffer: 1 taken, 0 not there yet,
/// -1 the transfer has ended (or was overtaken).
int TakePacket(const HandlerToken& token) {
    DWORD available = 0;
    if (!g_peerSocket->IOCtl(FIONREAD, &available)) {
        EndTransfer(TRANSFER_STOP_SOCKET);
        return -1;
    }
    if (available < TRANSFER_HEADER_LENGTH) return 0;
    const int peek = available < TRANSFER_PACKET_SIZE ? static_cast<int>(available)
                                                      : static_cast<int>(TRANSFER_PACKET_SIZE);
    const int peeked = g_peerSocket->Receive(g_packet, peek, MSG_PEEK);
    if (Interrupted(token)) return -1;
    if (peeked < static_cast<int>(TRANSFER_HEADER_LENGTH)) {
        EndTransfer(TRANSFER_STOP_SOCKET);
        return -1;
    }
    const std::uint32_t payloadLength = PacketHeader().payloadLength;
    // a payload that cannot fit the buffer leaves the stream unreadable: give the transfer up
    if (payloadLength > g_chunkSize) {
        EndTransfer(TRANSFER_STOP_SOCKET);
        return -1;
    }
    const std::size_t size = GetTransferPacketSize(payloadLength);
    if (available < size) return 0;
    if (!ReceiveAll(g_packet, static_cast<int>(size), token)) {
        if (Interrupted(token)) return -1;
        EndTransfer(TRANSFER_STOP_SOCKET);
        return -1;
    }
    return 1;
}

int ReceiveTransferPacket() {
    const HandlerToken token;
    if (g_peerSocket == nullptr || !g_peerSocket->m_isConnected) return EndTransfer(TRANSFER_STOP_SOCKET);
    const int taken = TakePacket(token);
    if (taken < 0) return Interrupted(token) ? InterruptedResult() : 0;
    if (taken == 0) {
        g_waiting = true;
        return 1;
    }
    g_queue->Pop();
    const TransferHeader header = PacketHeader();
    if (header.headerLength != TRANSFER_HEADER_LENGTH) {
        SetPacketField(kHeaderLengthOffset, TRANSFER_HEADER_LENGTH);
        SetPacketType(XFER_PACKET_RESEND);
        g_queue->Push(TRANSFER_EVENT_SEND_PACKET);
        return 1;
    }
    if (header.type & XFER_CONTROL) {
        g_queue->Push(TRANSFER_EVENT_CONTROL_PACKET);
        return 1;
    }
    ++g_chunksDone;
    Notify(TRANSFER_NOTIFY_RECEIVED, g_chunksDone, g_chunkTotal);
    if (Interrupted(token)) return InterruptedResult();
    g_queue->Push(TRANSFER_EVENT_WRITE_CHUNK);
    return 1;
}

int AnswerResendRequest() {
    if (g_resendCount >= kMaxResends) return EndTransfer(TRANSFER_STOP_RESENDS);
    ++g_resendCount;
    // nothing was sent on this connection yet: there is nothing to send again
    if (g_lastSentSize == 0) return 1;
    std::memcpy(g_packet, g_lastSent, g_lastSentSize);
    g_queue->Push(TRANSFER_EVENT_SEND_PACKET);
    return 1;
}

int OnControlPacket() {
    const HandlerToken token;
    g_queue->Pop();
    switch (GetTransferPacketKind(PacketHeader().type)) {
        case TransferPacketKind::Offer:
            g_queue->Push(TRANSFER_EVENT_FILE_OFFER);
            return 1;
        case TransferPacketKind::Accepted:
            Notify(TRANSFER_NOTIFY_ACCEPTED, g_chunkTotal, 1);
            if (Interrupted(token)) return InterruptedResult();
            g_queue->Push(TRANSFER_EVENT_READ_CHUNK);
            return 1;
        case TransferPacketKind::Granted:
            Notify(TRANSFER_NOTIFY_GRANTED, AsArg(g_peerSocket), 1);
            if (Interrupted(token)) return InterruptedResult();
            g_queue->Push(TRANSFER_EVENT_BUILD_OFFER);
            return 1;
        case TransferPacketKind::Refused:
            Notify(TRANSFER_NOTIFY_REFUSED, 0, 1);
            if (Stopped(token)) return 0;
            return EndTransfer(TRANSFER_STOP_REFUSED);
        case TransferPacketKind::Busy:
            Notify(TRANSFER_NOTIFY_BUSY, 0, 1);
            if (Stopped(token)) return 0;
            return EndTransfer(TRANSFER_STOP_REFUSED);
        case TransferPacketKind::Done:
            g_queue->Push(TRANSFER_EVENT_END);
            return 1;
        case TransferPacketKind::Resend:
            return AnswerResendRequest();
        case TransferPacketKind::Cancelled:
            g_queue->Push(TRANSFER_EVENT_END);
            return 0;
        case TransferPacketKind::Acked:
            g_queue->Push(TRANSFER_EVENT_READ_CHUNK);
            return 1;
        default:
            return 1;  // dropped: the transfer waits for the user to cancel it
    }
}

/// Reads the offer in the packet into the record, its name made safe to propose for saving.
bool ReadOfferRecord(TransferOfferRecord* record) {
    TransferOffer offer;
    const TransferHeader header = PacketHeader();
    if (!ReadTransferOffer(std::span<const std::uint8_t>(PayloadBytes(), header.payloadLength), &offer))
        return false;
    std::memset(record, 0, sizeof *record);
    GetSafeTransferName(offer.name, record->name, sizeof record->name);
    CopyBounded(record->info, sizeof record->info, offer.info);
    record->fileSize = offer.fileSize;
    record->chunkCount = offer.chunkCount;
    CopyBounded(g_path, TRANSFER_PATH_SIZE, record->name);
    CopyBounded(g_info, TRANSFER_SENDER_SIZE, record->info);
    return true;
}

int OnFileOffer() {
    const HandlerToken token;
    g_path[0] = '\0';
    g_info[0] = '\0';
    TransferOfferRecord record;
    int accepted = 0;
    // an offer whose lengths do not fit its payload is declined without asking
    if (ReadOfferRecord(&record)) {
        accepted = Notify(TRANSFER_NOTIFY_OFFER, AsArg(&record), sizeof record);
        if (Interrupted(token)) return InterruptedResult();
        if (accepted) {
            record.name[sizeof record.name - 1] = '\0';
            CopyBounded(g_path, TRANSFER_PATH_SIZE, record.name);
        }
        g_fileSize = record.fileSize;
        g_chunkTotal = record.chunkCount;
    }
    g_queue->Pop();
    if (accepted) {
        SetPacketType(XFER_PACKET_ACCEPT);
        g_queue->Push(TRANSFER_EVENT_OPEN_TARGET);
    } else {
        SetPacketType(XFER_PACKET_REFUSE);
    }
    g_queue->Push(TRANSFER_EVENT_SEND_PACKET);
    return 1;
}

int OpenTargetFile() {
    const HandlerToken token;
    if (g_file->IsOpen()) g_file->Close();
    g_queue->Pop();
    g_chunksDone = 0;
    const int done = Notify(TRANSFER_NOTIFY_OPEN_TARGET, AsArg(g_path), AsArg(g_file));
    if (Interrupted(token)) return InterruptedResult();
    if (!done && !g_file->Create(g_path, 0)) return EndTransfer(TRANSFER_STOP_FILE);
    return 1;
}

int ReadFileChunk() {
    const HandlerToken token;
    const int done = Notify(TRANSFER_NOTIFY_READ_CHUNK, AsArg(g_packet), g_chunkSize);
    if (Interrupted(token)) return InterruptedResult();
    if (!done) {
        const int count = g_file->Read(PayloadBytes(), static_cast<int>(g_chunkSize));
        if (count < 0) return EndTransfer(TRANSFER_STOP_FILE);
        g_resendCount = 0;
        // a short read is the end as well: a file cut while it is sent still ends its transfer
        const BOOL reachedEnd = g_file->IsEOF() || static_cast<std::uint32_t>(count) < g_chunkSize;
        SetPacketType(GetTransferDataType(reachedEnd));
        SetPacketField(kHeaderLengthOffset, TRANSFER_HEADER_LENGTH);
        SetPayloadLength(static_cast<std::uint32_t>(count));
        g_bytesMoved += static_cast<std::uint32_t>(count);
    }
    g_queue->Pop();
    g_queue->Push(TRANSFER_EVENT_SEND_PACKET);
    ++g_chunksDone;
    Notify(TRANSFER_NOTIFY_SENT, g_chunksDone, g_chunkTotal);
    return Stopped(token) ? 0 : 1;
}

int WriteFileChunk() {
    const HandlerToken token;
    g_queue->Pop();
    const TransferHeader header = PacketHeader();
    if (header.type & XFER_SCRAMBLED) UnscrambleTransferPayload(GetTransferPayload(Packet()));
    const int done = Notify(TRANSFER_NOTIFY_WRITE_CHUNK, AsArg(g_packet), g_chunkSize);
    if (Interrupted(token)) return InterruptedResult();
    std::uint32_t written = 0;
    if (!done && (header.type & XFER_DATA)) {
        const int count = g_file->Write(PayloadBytes(), static_cast<int>(header.payloadLength));
        // a failed or short write loses data: the ack would tell the sender otherwise
        if (count != static_cast<int>(header.payloadLength)) return EndTransfer(TRANSFER_STOP_FILE);
        written = header.payloadLength;
        g_bytesMoved += written;
    }
    g_resendCount = 0;
    SetPayloadLength(written);
    if (header.type & XFER_LAST) {
        SetPacketType(XFER_PACKET_LAST_ACK);
        g_queue->Push(TRANSFER_EVENT_SEND_PACKET);
        g_queue->Push(TRANSFER_EVENT_END);
    } else {
        SetPacketType(XFER_PACKET_ACK);
        g_queue->Push(TRANSFER_EVENT_SEND_PACKET);
    }
    return 1;
}

int SendCancel() {
    ClearQueue();
    SetPacketType(XFER_PACKET_CANCEL);
    SetPayloadLength(0);
    g_queue->Push(TRANSFER_EVENT_SEND_PACKET);
    g_queue->Push(TRANSFER_EVENT_END);
    return 0;
}

int RunHandler(int code) {
    switch (code) {
        case TRANSFER_EVENT_CONTROL_PACKET:
            return OnControlPacket();
        case TRANSFER_EVENT_SEND_PACKET:
            return SendTransferPacket();
        case TRANSFER_EVENT_RECEIVE_PACKET:
            return ReceiveTransferPacket();
        case TRANSFER_EVENT_READ_CHUNK:
            return ReadFileChunk();
        case TRANSFER_EVENT_WRITE_CHUNK:
            return WriteFileChunk();
        case TRANSFER_EVENT_CONNECT_PEER:
            return ConnectTransferPeer();
        case TRANSFER_EVENT_END:
            return EndTransfer(TRANSFER_STOP_DONE);
        case TRANSFER_EVENT_BUILD_OFFER:
            return BuildFileOffer();
        case TRANSFER_EVENT_FILE_OFFER:
            return OnFileOffer();
        case TRANSFER_EVENT_SEND_CANCEL:
            return SendCancel();
        case TRANSFER_EVENT_OPEN_SOURCE:
            return OpenSourceFile();
        case TRANSFER_EVENT_OPEN_TARGET:
            return OpenTargetFile();
        case TRANSFER_EVENT_ACCEPT_CONNECTION:
            return AcceptTransferConnection();
        default:
            return 0;  // no event, or a code without a handler
    }
}

/// A packet arrived: the steps run at once, as far as they can without waiting, instead of on the
/// next timer tick; so a transfer moves at the pace of the connection, not of the timer.
void OnPeerData() {
    constexpr int kMaxSteps = 1000;
    if (!g_started || g_inHandler) return;
    g_waiting = false;
    for (int step = 0; step < kMaxSteps && g_started && !g_waiting && g_queue->GetCount() >= 2; ++step)
        RunFileTransferEvent();
}

}  // namespace

int StartFileTransfer(int port, TransferCallback callback) {
    if (g_started) return 0;
    ReleaseEngine();
    g_listenPort = port;
    g_callback = callback;
    g_resendCount = 0;
    if (!MakeListener(port)) {
        ReleaseEngine();
        g_lastCode = TRANSFER_STOP_SOCKET;
        return 0;
    }
    MakeBuffers();
    g_started = 1;
    return 1;
}

void StopFileTransfer() {
    g_started = 0;
    g_sending = 0;
    g_receiving = 0;
    g_callback = nullptr;
    g_resendCount = 0;
    // a transfer cut off here leaves no counts behind for the next start
    g_chunksDone = 0;
    g_bytesMoved = 0;
    g_fileSize = 0;
    g_chunkTotal = 0;
    ++g_stopCount;
    ReleaseEngine();
}

int IsFileTransferReady() {
    return g_started;
}

int SendFileToPeer(const char* address, int port, const char* path, const char* info) {
    if (!g_started) return 0;
    g_lastCode = 0;
    if (g_sending) {
        g_lastCode = TRANSFER_BUSY_SENDING;
        return 0;
    }
    if (g_receiving) {
        g_lastCode = TRANSFER_BUSY_RECEIVING;
        return 0;
    }
    // a cut address or path would reach another host or send another file
    if (address == nullptr || path == nullptr || port < 1 || port > kMaxPort) return 0;
    if (std::strlen(address) >= TRANSFER_ADDRESS_SIZE || std::strlen(path) >= TRANSFER_PATH_SIZE) return 0;
    g_path[0] = '\0';
    g_info[0] = '\0';
    g_peerAddress[0] = '\0';
    g_peerPort = port;
    CopyBounded(g_peerAddress, TRANSFER_ADDRESS_SIZE, address);
    CopyBounded(g_path, TRANSFER_PATH_SIZE, path);
    CopyBounded(g_info, TRANSFER_SENDER_SIZE, info);
    g_sending = 1;
    g_resendCount = 0;
    g_queue->Push(TRANSFER_EVENT_OPEN_SOURCE);
    return 1;
}

void CancelFileTransfer() {
    if (!g_started || !(g_sending || g_receiving)) return;
    ClearQueue();
    g_queue->Push(TRANSFER_EVENT_SEND_CANCEL);
}

int RunFileTransferEvent() {
    if (!g_started) return 0;
    if (g_inHandler) return 1;  // a timer tick while a handler waits
    g_inHandler = 1;
    const int result = RunHandler(g_queue->Peek());
    g_inHandler = 0;
    return result;
}

int GetFileTransferEventCount() {
    return g_queue ? g_queue->GetCount() : 0;
}

int IsFileTransferSending() {
    return g_sending;
}

int IsFileTransferReceiving() {
    return g_receiving;
}

const char* GetFileTransferPath() {
    return g_path ? g_path : "";
}

std::uint32_t GetFileTransferSize() {
    return g_fileSize;
}

std::uint32_t GetFileTransferBytesMoved() {
    return g_bytesMoved;
}

int GetFileTransferLastCode() {
    return g_lastCode;
}

int& FileTransferFlags() {
    return g_flags;
}

int GetFileTransferPort() {
    return g_started ? g_listenPort : 0;
}

TransferCallback GetFileTransferCallback() {
    return g_started ? g_callback : nullptr;
}

const char* GetTransferSocketErrorName(int error) {
    for (const ErrorName& entry : kErrorNames) {
        if (entry.error == error) return entry.name;
    }
    return nullptr;
}
