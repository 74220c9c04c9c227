#pragma once
// The transfer engine's sockets: the listener and the two data sockets. A chat socket without a
// notification window; the engine polls it, and a close only clears the connected flag.

#include "protocol/chat_socket.h"

class CTransferSocket : public CChatSocket {
public:
    /// withBuffer nonzero: with the chat socket's receive buffer (the data sockets).
    explicit CTransferSocket(int withBuffer = 0);
    ~CTransferSocket() override;

    /// Accepts one waiting connection into target without asking for the peer's address. FALSE
    /// when none waits or the accept fails; target is then left without a socket.
    BOOL AcceptConnection(CTransferSocket& target);
    /// Connects to port on host (a dotted address or a name), pumping messages while it waits; the
    /// chat socket's result code (CHATSOCK_OK when connected, and only then is m_isConnected 1).
    int ConnectToPeer(const char* host, int port);

    /// Called when data arrives (NULL: nothing is called); the engine runs its steps from it.
    void SetDataHandler(void (*handler)()) { m_onData = handler; }

    /// 1 while the connection stands; cleared when the peer closes.
    int m_isConnected = 0;

protected:
    void OnAccept(int errorCode) override;
    void OnClose(int errorCode) override;
    void OnReceive(int errorCode) override;

private:
    void (*m_onData)() = nullptr;
};
