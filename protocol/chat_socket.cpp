#include "protocol/chat_socket.h"

#include <cstdlib>
#include <cstring>

#include "platform/wnd.h"

CChatSocket::CChatSocket(int) {}

CChatSocket::~CChatSocket() {
    if (m_connected) CloseConnection();
}

int CChatSocket::SetNotifyWindow(HWND window) {
    m_notifyWnd = window;
    return CHATSOCK_OK;
}

int CChatSocket::OpenConnection(const char* host, const char* portText) {
    if (m_connected) CloseConnection();
    const char* digits = portText;
    while (*digits != '\0' && (*digits < '0' || *digits > '9')) ++digits;
    if (*digits == '\0') return CHATSOCK_CONNECT_FAILED;
    const UINT port = static_cast<UINT>(std::strtoul(digits, nullptr, 10));
    if (!m_created) {
        if (!Create()) return CHATSOCK_NO_SOCKET;
        m_created = 1;
    }
    if (!Connect(host, port) && GetLastError() != WSAEWOULDBLOCK) return CHATSOCK_CONNECT_FAILED;
    m_connected = 1;
    Notify(SOCKEVT_CONNECTED);
    return CHATSOCK_OK;
}

int CChatSocket::CloseConnection() {
    CancelBlockingCall();
    if (m_created) Close();
    m_created = 0;
    m_connected = 0;
    return CHATSOCK_OK;
}

int CChatSocket::SendString(const char* text) {
    return SendBytes(text, static_cast<int>(std::strlen(text)));
}

int CChatSocket::SendBytes(const char* buffer, int length) {
    if (!m_connected) return CHATSOCK_NOT_CONNECTED;
    if (length == 0) return CHATSOCK_OK;
    return Send(buffer, length) == SOCKET_ERROR ? CHATSOCK_WRITE_FAILED : CHATSOCK_OK;
}

void CChatSocket::OnReceive(int) {
    Notify(SOCKEVT_DATA);
}

void CChatSocket::OnClose(int) {
    Notify(SOCKEVT_CLOSED);
}

void CChatSocket::Notify(int event) {
    if (m_notifyWnd != nullptr) ::SendMessage(m_notifyWnd, WM_CHAT_SOCKET_EVENT, 0, event);
}

int CChatSocket::ReadPending(char** buffer, int* length, int) {
    *buffer = nullptr;
    *length = 0;
    return m_connected ? CHATSOCK_OK : CHATSOCK_NOT_CONNECTED;
}

int CChatSocket::CancelConnect() {
    CancelBlockingCall();
    return CHATSOCK_OK;
}

const char* CChatSocket::GetErrorText(int code) {
    return code == CHATSOCK_OK ? "Successful Completion" : "Unknown error";
}

int CChatSocket::HasPendingData() {
    return 0;
}

BOOL CChatSocket::OnMessagePending() {
    return CSocket::OnMessagePending();
}
