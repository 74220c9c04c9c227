#pragma once
// The TCP connection to the chat server: it looks the server's name up, walks a port list until a
// port answers, retries a failed send a few times, delivers all data received so far as one buffer, and
// tells its owner window about connection, data and closing with WM_CHAT_SOCKET_EVENT.

#include <cstdint>

#include "platform/net/socket.h"

/// The socket's events sent to its notify window (lParam: SOCKEVT_*; wParam 0).
inline constexpr UINT WM_CHAT_SOCKET_EVENT = WM_USER + 101;
enum : int { SOCKEVT_CONNECTED = 1, SOCKEVT_DATA = 2, SOCKEVT_CLOSED = 3 };

/// Result codes of the socket's operations; GetErrorText gives their texts.
enum : int {
    CHATSOCK_OK = 0,
    CHATSOCK_NO_WINSOCK = 1,
    CHATSOCK_BAD_VERSION = 2,
    CHATSOCK_NO_HOST = 3,
    CHATSOCK_NO_SOCKET = 4,
    CHATSOCK_CONNECT_FAILED = 5,
    CHATSOCK_NOT_CONNECTED = 6,
    CHATSOCK_WRITE_FAILED = 7,
    CHATSOCK_PENDING_FAILED = 8,
    CHATSOCK_READ_FAILED = 9,
    CHATSOCK_SELECT_FAILED = 10,
    CHATSOCK_TIMEOUT = 11,
    CHATSOCK_CANCELLED = 12,
};

/// At most this many ports of a port list are tried.
inline constexpr int CHATSOCK_MAX_PORTS = 20;
/// The receive buffer made at construction holds this many data bytes (plus a 0 and a spare byte).
inline constexpr int CHATSOCK_BUFFER_SIZE = 1024;

class CChatSocket : public CSocket {
public:
    /// withBuffer nonzero: makes the receive buffer of CHATSOCK_BUFFER_SIZE + 2 bytes.
    explicit CChatSocket(int withBuffer = 0);
    ~CChatSocket() override;

    /// Sets where WM_CHAT_SOCKET_EVENT goes; returns 0.
    virtual int SetNotifyWindow(HWND window);
    /// Resolves the host and connects to the first port of the port list that accepts, pumping
    /// messages while it waits; 0 when connected (SOCKEVT_CONNECTED has been sent by then).
    virtual int OpenConnection(const char* host, const char* portText);
    /// Cancels a blocking call, closes the socket and clears m_connected; returns 0.
    virtual int CloseConnection();
    /// SendBytes of the text.
    virtual int SendString(const char* text);
    /// Sends every byte: 0, CHATSOCK_NOT_CONNECTED or CHATSOCK_WRITE_FAILED. While the connection
    /// is full it waits for room, 500 ms at a time with the event loop running, up to 10 times more;
    /// any other failure ends it at once. A failed send breaks the connection: the owner hears
    /// SOCKEVT_CLOSED, and until the connection is closed every send fails at once.
    virtual int SendBytes(const char* buffer, int length);
    /// Receives everything pending (at most maximum bytes when nonzero) into the socket's buffer,
    /// followed by a 0 byte and one spare byte. *buffer is NULL and *length 0 when nothing is
    /// pending. The data stays valid until the next call.
    virtual int ReadPending(char** buffer, int* length, int maximum);
    /// Cancels a blocking call; closes the socket when a connect is running; returns 0.
    virtual int CancelConnect();
    /// The text of a result code; "%d" texts carry the last socket error. One shared buffer.
    virtual const char* GetErrorText(int code);
    /// 1 when bytes wait to be read, else 0.
    virtual int HasPendingData();

    char* m_buffer = nullptr;
    int m_bufferSize = 0;
    /// A connection is established; read directly by its users.
    int m_connected = 0;
    HWND m_notifyWnd = nullptr;
    int m_created = 0;
    int m_connecting = 0;
    std::uint16_t m_ports[CHATSOCK_MAX_PORTS + 2] = {};
    int m_portCount = 0;
    int m_portIndex = 0;
    SOCKADDR_IN m_address = {};
    /// A send has failed on this connection: no later one waits again.
    int m_sendFailed = 0;

protected:
    void OnReceive(int errorCode) override;
    void OnClose(int errorCode) override;
    BOOL OnMessagePending() override;

private:
    /// Fills m_address with the host's address (a dotted quad directly, else the resolver's).
    bool ResolveHost(const char* host);
    /// Reads the port list text into m_ports and m_portCount.
    void ParsePorts(const char* text);
    /// Connects to the ports from m_portIndex on: 0, CHATSOCK_CONNECT_FAILED or CHATSOCK_CANCELLED.
    int ConnectToPorts();
    void Notify(int event);
    /// Marks the connection broken and tells the owner; CHATSOCK_WRITE_FAILED, the socket's error
    /// kept for the error text.
    int SendFailed();
};
