#include "protocol/file_transfer.h"

namespace {
int g_flags = 0;
}  // namespace

int StartFileTransfer(int, TransferCallback) {
    return 0;
}

void StopFileTransfer() {}

int IsFileTransferReady() {
    return 0;
}

int RunFileTransferEvent() {
    return 0;
}

int GetFileTransferEventCount() {
    return 0;
}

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
