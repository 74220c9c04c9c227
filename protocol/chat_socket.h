#pragma once
// The connection to the chat server. For now a blocking socket that connects to the first port of
// the port text and sends; the port list, the bounded send retries, the receive buffer and the
// error texts come with the full connection socket.

#include "platform/socket.h"

/// The socket's events sent to its notify window (lParam: SOCKEVT_*; wParam 0).
inline constexpr UINT WM_CHAT_SOCKET_EVENT = WM_USER + 101;
enum : int { SOCKEVT_CONNECTED = 1, SOCKEVT_DATA = 2, SOCKEVT_CLOSED = 3 };

/// Result codes of the socket's operations.
enum : int {
    CHATSOCK_OK = 0,
    CHATSOCK_NO_SOCKET = 4,
    CHATSOCK_CONNECT_FAILED = 5,
    CHATSOCK_NOT_CONNECTED = 6,
    CHATSOCK_WRITE_FAILED = 7,
};

class CChatSocket : public CSocket {
public:
    /// withBuffer: the socket will read into a buffer of its own (kept for the full socket).
    explicit CChatSocket(int withBuffer = 0);
    ~CChatSocket() override;

    /// The window that receives WM_CHAT_SOCKET_EVENT; returns 0.
    virtual int SetNotifyWindow(HWND window);
    /// Connects to the host on the first port of the port text; 0 when connected.
    virtual int OpenConnection(const char* host, const char* portText);
    /// Cancels a blocking call, closes the socket and clears m_connected; returns 0.
    virtual int CloseConnection();
    /// SendBytes of the text.
    virtual int SendString(const char* text);
    /// Sends every byte; 0 when sent, CHATSOCK_NOT_CONNECTED or CHATSOCK_WRITE_FAILED.
    virtual int SendBytes(const char* buffer, int length);

    /// A connection is established; read directly by its users.
    int m_connected = 0;
    HWND m_notifyWnd = nullptr;
    int m_created = 0;

protected:
    void OnReceive(int errorCode) override;
    void OnClose(int errorCode) override;

private:
    void Notify(int event);
};
