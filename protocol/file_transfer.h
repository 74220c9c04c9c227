#pragma once
// Moving a file straight between two clients, in either direction, one step after another. Each
// step waits as an event in a small queue, and each tick of the chat window's timer runs the
// oldest, so nothing ever blocks on the peer. A single transfer runs at a time; whoever else
// connects meanwhile is told the client is busy.

#include <cstdint>

/// The notify bit of the engine's flags word: the callback is called only while it is set.
inline constexpr int TRANSFER_FLAG_NOTIFY = 0x2;

/// What the engine tells its owner: event, and two values that may carry pointers. The answer
/// counts only where an event says so.
using TransferCallback = int (*)(int event, std::intptr_t n, std::intptr_t arg);

/// The engine's events, the codes of its queue.
enum : int {
    TRANSFER_EVENT_CONTROL_PACKET = 1,
    TRANSFER_EVENT_SEND_PACKET = 2,
    TRANSFER_EVENT_RECEIVE_PACKET = 4,
    TRANSFER_EVENT_READ_CHUNK = 5,
    TRANSFER_EVENT_WRITE_CHUNK = 6,
    TRANSFER_EVENT_CONNECT_PEER = 8,
    TRANSFER_EVENT_END = 9,
    TRANSFER_EVENT_BUILD_OFFER = 10,
    TRANSFER_EVENT_FILE_OFFER = 11,
    TRANSFER_EVENT_SEND_CANCEL = 12,
    TRANSFER_EVENT_OPEN_SOURCE = 13,
    TRANSFER_EVENT_OPEN_TARGET = 14,
    TRANSFER_EVENT_ACCEPT_CONNECTION = 15,
};

/// How a transfer ended (the last code), and why SendFileToPeer refused.
enum : int {
    TRANSFER_STOP_DONE = 0,       ///< complete, or one side cancelled
    TRANSFER_STOP_RESENDS = 4,    ///< more resend requests than are answered for one chunk
    TRANSFER_STOP_REFUSED = 9,    ///< the peer was busy or declined the offer
    TRANSFER_STOP_SOCKET = 16,    ///< listening failed, a send or receive failed, or the peer hung up
    TRANSFER_STOP_FILE = 17,      ///< the source or target file cannot be opened, read or written
    TRANSFER_BUSY_SENDING = 7,    ///< SendFileToPeer during a send
    TRANSFER_BUSY_RECEIVING = 8,  ///< SendFileToPeer during a receive
};

/// The callback's events (event, n, arg).
enum : int {
    TRANSFER_NOTIFY_SENT = 2,          ///< chunks sent so far, chunk total
    TRANSFER_NOTIFY_RECEIVED = 4,      ///< chunks received so far, chunk total
    TRANSFER_NOTIFY_READ_CHUNK = 5,    ///< packet buffer, 2032; nonzero: the callback filled it
    TRANSFER_NOTIFY_WRITE_CHUNK = 6,   ///< packet buffer, 2032; nonzero: the callback wrote it
    TRANSFER_NOTIFY_ENDED = 9,         ///< stop code, 0
    TRANSFER_NOTIFY_OFFER = 11,        ///< TransferOfferRecord*, its size; nonzero accepts
    TRANSFER_NOTIFY_OPEN_SOURCE = 13,  ///< path, CTransferFile*; nonzero: the callback opened it
    TRANSFER_NOTIFY_OPEN_TARGET = 14,  ///< path, CTransferFile*; nonzero: the callback created it
    TRANSFER_NOTIFY_BUSY = 17,         ///< 0, 0: this side answered busy; 0, 1: the peer did
    TRANSFER_NOTIFY_GRANTED = 18,      ///< peer socket, 0: this side granted; 1: the peer did
    TRANSFER_NOTIFY_REFUSED = 19,      ///< 0, 1: the peer declined the offer
    TRANSFER_NOTIFY_ACCEPTED = 20,     ///< chunk total, 1: the peer accepted the offer
    TRANSFER_NOTIFY_PROBLEM = 21,      ///< one of TRANSFER_PROBLEM_*, a path or 0
    TRANSFER_NOTIFY_OFFERING = 22,     ///< the offer is about to go out
    TRANSFER_NOTIFY_CONNECTED = 23,    ///< connected to the peer
};

/// The n of TRANSFER_NOTIFY_PROBLEM.
enum : int {
    TRANSFER_PROBLEM_NO_SOURCE = 17,     ///< arg: the path that cannot be opened
    TRANSFER_PROBLEM_EMPTY_SOURCE = 19,  ///< the file is empty (it is still sent)
    TRANSFER_PROBLEM_NO_PEER = 20,       ///< the connection to the peer failed
};

/// The fields of the engine's texts, terminator included.
inline constexpr int TRANSFER_PATH_SIZE = 128;
inline constexpr int TRANSFER_SENDER_SIZE = 30;
inline constexpr int TRANSFER_ADDRESS_SIZE = 16;

/// An offer as the callback sees it with TRANSFER_NOTIFY_OFFER: name holds the offered base name
/// and, when the callback accepts, the full path to save to.
struct TransferOfferRecord {
    char name[128];
    char info[32];
    std::uint32_t fileSize;
    std::uint32_t chunkCount;
};

/// Starts listening on the port of every local address; FALSE (0) when already started or the
/// listener fails (the last code is then 16).
int StartFileTransfer(int port, TransferCallback callback);
/// Ends any transfer without notice or packet and releases the engine.
void StopFileTransfer();
/// 1 between a successful start and the stop.
int IsFileTransferReady();
/// Sends the file at path to the client at address (dotted or a name), port: TRUE when the
/// transfer was queued. FALSE when the engine is not started, a transfer runs (the last code is 7
/// sending, 8 receiving), or the address, port or path do not fit.
int SendFileToPeer(const char* address, int port, const char* path, const char* info);
/// Gives up the running transfer: the peer gets a cancel. Nothing while idle.
void CancelFileTransfer();
/// Handles the oldest queued event: 1 while there is more to do, 0 once stopped or idle.
int RunFileTransferEvent();
/// The number of events waiting in the engine's queue.
int GetFileTransferEventCount();

/// The engine's state that other parts read.
int IsFileTransferSending();
int IsFileTransferReceiving();
/// The file being sent or received into; "" when none.
const char* GetFileTransferPath();
std::uint32_t GetFileTransferSize();
std::uint32_t GetFileTransferBytesMoved();
/// The stop code of the last transfer, or why SendFileToPeer refused.
int GetFileTransferLastCode();
/// The flags word (TRANSFER_FLAG_NOTIFY); the chat window sets the notify bit before the start.
int& FileTransferFlags();
/// The port of the listener while the engine is ready, else 0.
int GetFileTransferPort();
/// The callback given to the start while the engine is ready, else NULL.
TransferCallback GetFileTransferCallback();
/// The text of a socket error number for the "Socket Error" box; NULL for a number it has no name for.
const char* GetTransferSocketErrorName(int error);
