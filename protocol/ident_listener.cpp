/*
 * Keeps one ident listening socket open: Start hands a socket to m_listener once it really
 * listens, so a null m_listener means not started, and the destructor stops one still running.
 */
#include "protocol/ident_listener.h"

#include <new>

#include "platform/net/winsock.h"
#include "protocol/ident_socket.h"

namespace {

/// Version 1.1 of the sockets layer, as the chat socket asks for it.
constexpr WORD kSocketsVersion = 0x0101;
constexpr int kBacklog = 1;

}  // namespace

CIdentListener*& IdentListenerOfProcess() {
    static CIdentListener* listener = nullptr;
    return listener;
}

CIdentListener::CIdentListener() {
    WSADATA data;
    WSAStartup(kSocketsVersion, &data);
}

CIdentListener::~CIdentListener() {
    if (m_listener != nullptr) Stop();
}

int CIdentListener::Start() {
    if (m_listener != nullptr) return 1;
    CIdentSocket* listener = new (std::nothrow) CIdentSocket;
    if (listener == nullptr) {
        m_lastError = WSAENOBUFS;
        return 0;
    }
    if (!listener->Create(IDENT_PORT, SOCK_STREAM, CAsyncSocket::kAllEvents)) {
        m_lastError = WSAGetLastError();
        delete listener;
        return 0;
    }
    if (!listener->Listen(kBacklog)) {
        // The error number is read before Close and delete, since a later socket call may replace
        // it.
        m_lastError = WSAGetLastError();
        listener->Close();
        delete listener;
        return 0;
    }
    m_listener = listener;
    return 1;
}

int CIdentListener::Stop() {
    // Needs a started listener; the destructor tests m_listener before it calls Stop.
    m_listener->ShutDown(CAsyncSocket::sends);
    delete m_listener;
    m_listener = nullptr;
    return 1;
}
