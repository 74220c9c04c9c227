#include "protocol/transfer_socket.h"

#include <cstdio>

namespace {

/// Room for a port number as decimal text.
constexpr int kPortTextSize = 16;

}  // namespace

CTransferSocket::CTransferSocket(int withBuffer) : CChatSocket(withBuffer) {}

CTransferSocket::~CTransferSocket() = default;

BOOL CTransferSocket::AcceptConnection(CTransferSocket& target) {
    if (!Accept(target)) return FALSE;
    // the accepted socket is closed by the chat socket's close like one it made itself
    target.m_created = 1;
    return TRUE;
}

int CTransferSocket::ConnectToPeer(const char* host, int port) {
    char portText[kPortTextSize];
    std::snprintf(portText, sizeof portText, "%d", port);
    const int result = OpenConnection(host, portText);
    m_isConnected = result == CHATSOCK_OK ? 1 : 0;
    return result;
}

// The engine looks at the listener on every idle run instead.
void CTransferSocket::OnAccept(int) {}

void CTransferSocket::OnClose(int) {
    m_isConnected = 0;
}

// The engine counts what is readable itself; it is only told that something came.
void CTransferSocket::OnReceive(int) {
    if (m_onData) m_onData();
}
