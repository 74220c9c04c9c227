#pragma once
// The peer file-transfer engine as the chat window sees it: started by the chat document, driven
// by the chat window's timer, stopped with the chat window. For now the engine only remembers that
// it was started and on which port it would listen; it stays idle, and running an event does
// nothing.

#include <cstdint>

/// The notify bit of the engine's flags word: the callback is called only while it is set.
inline constexpr int TRANSFER_FLAG_NOTIFY = 0x2;

/// What the engine tells its owner: event, and two values that may carry pointers.
using TransferCallback = int (*)(int event, std::intptr_t n, std::intptr_t arg);

/// Starts listening on the port; FALSE (0) when already started or the listener fails.
int StartFileTransfer(int port, TransferCallback callback);
/// Ends any transfer without notice and releases the engine.
void StopFileTransfer();
/// 1 between a successful start and the stop.
int IsFileTransferReady();
/// Runs the event at the head of the queue once: 1 go on, 0 stopped or nothing to do.
int RunFileTransferEvent();
/// The number of events waiting in the engine's queue.
int GetFileTransferEventCount();

/// Sends the file at path to the peer's listener at address and port, with info (the sender) in
/// the offer. For now the engine cannot send and refuses: 0.
int SendFileToPeer(const char* address, int port, const char* path, const char* info);
/// Ends a running transfer; nothing while none runs (and none can run yet).
void CancelFileTransfer();

/// The engine's state that other parts read.
int IsFileTransferSending();
int IsFileTransferReceiving();
/// The file being sent or received into; "" when none.
const char* GetFileTransferPath();
std::uint32_t GetFileTransferSize();
std::uint32_t GetFileTransferBytesMoved();
/// The flags word (TRANSFER_FLAG_NOTIFY); the chat window sets the notify bit before the start.
int& FileTransferFlags();
/// The port of the listener while the engine is ready, else 0.
int GetFileTransferPort();
/// The callback given to the start while the engine is ready, else NULL.
TransferCallback GetFileTransferCallback();
