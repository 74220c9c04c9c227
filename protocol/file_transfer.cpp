#include "protocol/file_transfer.h"

namespace {

int g_flags = 0;
int g_ready = 0;
int g_port = 0;
TransferCallback g_callback = nullptr;

}  // namespace

int StartFileTransfer(int port, TransferCallback callback) {
    if (g_ready) return 0;
    g_port = port;
    g_callback = callback;
    g_ready = 1;
    return 1;
}

void StopFileTransfer() {
    g_ready = 0;
    g_port = 0;
    g_callback = nullptr;
}

int IsFileTransferReady() {
    return g_ready;
}

int RunFileTransferEvent() {
    return 0;
}

int GetFileTransferEventCount() {
    return 0;
}

int SendFileToPeer(const char*, int, const char*, const char*) {
    return 0;
}

void CancelFileTransfer() {}

int IsFileTransferSending() {
    return 0;
}

int IsFileTransferReceiving() {
    return 0;
}

const char* GetFileTransferPath() {
    return "";
}

std::uint32_t GetFileTransferSize() {
    return 0;
}

std::uint32_t GetFileTransferBytesMoved() {
    return 0;
}

int& FileTransferFlags() {
    return g_flags;
}

int GetFileTransferPort() {
    return g_port;
}

TransferCallback GetFileTransferCallback() {
    return g_callback;
}
