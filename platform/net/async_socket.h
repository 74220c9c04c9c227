#pragma once
// CAsyncSocket: a non-blocking socket whose events arrive as notifications from the event loop.

#include <memory>

#include "platform/net/winsock.h"
#include "platform/wnd/win_types.h"

class QObject;
class QSocketNotifier;

/// A non-blocking socket (TCP in this module) that reports its events through the virtual
/// notifications OnConnect, OnAccept, OnReceive, OnSend, OnOutOfBandData and OnClose, each with an
/// error number (0 for none). Notifications are dispatched from the Qt event loop, one at a time:
/// while a handler runs, that notification is not delivered again, even when the handler pumps
/// messages. As with a message-based socket, a notification comes once and is renewed by the call
/// that answers it: OnReceive by Receive, OnAccept by Accept, OnOutOfBandData by Receive with
/// MSG_OOB, OnSend by a Send that would block. A peer that closes is reported once by OnClose(0),
/// a reset by OnClose(WSAECONNRESET). After Close no notification arrives.
///
/// Failed calls return FALSE or SOCKET_ERROR and leave the reason in WSAGetLastError.
class CAsyncSocket {
public:
    /// How ShutDown ends the connection.
    enum { receives = 0, sends = 1, both = 2 };
    /// Every event a socket can report.
    static constexpr long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

    CAsyncSocket();
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    /// Makes the socket and binds it to the port (0: any free port) on the dotted address (NULL:
    /// any). A fixed port may be bound again while old connections on it linger.
    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, long lEvent = kAllEvents,
                const char* lpszSocketAddress = nullptr);
    /// Takes over an open descriptor (made non-blocking) and reports the given events for it.
    BOOL Attach(SOCKET hSocket, long lEvent = kAllEvents);
    /// Gives up the descriptor without closing it; the object is left without a socket.
    SOCKET Detach();
    /// Chooses the events that are reported; 0 reports none.
    BOOL AsyncSelect(long lEvent = kAllEvents);
    /// Binds to a local port and dotted address (NULL: any).
    BOOL Bind(UINT nSocketPort, const char* lpszSocketAddress = nullptr);

    /// Starts connecting to a host (a dotted address or a name, looked up without dispatching
    /// messages). Returns FALSE with WSAEWOULDBLOCK while the connect is under way; OnConnect
    /// reports the outcome (0, or for example WSAECONNREFUSED).
    BOOL Connect(const char* lpszHostAddress, UINT nHostPort);
    BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    /// Listens for connections; OnAccept reports each waiting one.
    BOOL Listen(int nConnectionBacklog = 5);
    /// Accepts one waiting connection into a socket object that has no socket yet; the new socket
    /// reports the listener's events. FALSE with WSAEWOULDBLOCK when none waits.
    virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = nullptr,
                        int* lpSockAddrLen = nullptr);

    /// Sends what fits now; the count sent, or SOCKET_ERROR (WSAEWOULDBLOCK when nothing fits).
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
    /// Receives what has arrived: the count, 0 when the peer has closed, or SOCKET_ERROR
    /// (WSAEWOULDBLOCK when nothing has arrived).
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    /// FIONREAD: the number of bytes that can be received now.
    BOOL IOCtl(long lCommand, DWORD* lpArgument);
    /// Ends sending, receiving or both (receives, sends, both).
    BOOL ShutDown(int nHow = sends);
    /// Closes the socket. Closing a closed socket does nothing.
    virtual void Close();

    /// The peer's dotted address (in a buffer of the given size) and port.
    BOOL GetPeerName(char* lpszAddress, int nAddressSize, UINT& rPeerPort);
    BOOL GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);
    /// The local dotted address and port.
    BOOL GetSockName(char* lpszAddress, int nAddressSize, UINT& rSocketPort);
    BOOL GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);
    BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel = SOL_SOCKET);
    BOOL GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel = SOL_SOCKET);

    /// The error number of the last failed call.
    static int GetLastError() { return WSAGetLastError(); }

    /// The descriptor, INVALID_SOCKET when there is none.
    SOCKET m_hSocket = INVALID_SOCKET;

    /// Data has arrived (the next Receive will not block).
    virtual void OnReceive(int nErrorCode);
    /// Sending is possible again.
    virtual void OnSend(int nErrorCode);
    /// Urgent data has arrived (Receive with MSG_OOB reads it).
    virtual void OnOutOfBandData(int nErrorCode);
    /// A connection waits to be accepted.
    virtual void OnAccept(int nErrorCode);
    /// A connect started by Connect has ended: 0 connected, else the reason.
    virtual void OnConnect(int nErrorCode);
    /// The peer closed (0) or the connection broke (for example WSAECONNRESET).
    virtual void OnClose(int nErrorCode);

protected:
    /// The socket's three readiness conditions.
    enum Channel { kReadChannel, kWriteChannel, kExceptionChannel, kChannelCount };

    /// A blocking call of a derived class in progress on this socket. While one is set, the
    /// socket's own notifications are held and its readiness only wakes the waiting call.
    struct BlockingCall {
        bool wanted[kChannelCount] = {};
        bool cancelled = false;
    };

    /// Starts (or with a connect outcome known at once, ends) a connect; the non-blocking
    /// Connect reports through OnConnect, a blocking one waits.
    virtual BOOL ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    /// Starts connecting: 0 when the connect is under way, else the reason it could not start or
    /// failed at once (the socket is then free for another connect).
    int BeginConnect(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    /// The state of a connect under way: kConnectPending, 0 connected, or the reason it failed.
    int CheckConnect();
    /// Gives up a connect under way, leaving the socket free for another connect.
    void AbortConnect();
    /// True when the channel's condition holds now.
    BOOL IsReady(Channel channel) const;
    /// Enables each notifier for what is wanted now: the blocking call's wishes, else the
    /// notifications that may be delivered.
    void UpdateNotifiers();
    /// A token that expires when the object is destroyed.
    std::weak_ptr<int> LifetimeToken() const { return m_lifetime; }

    static constexpr int kConnectPending = -1;

    BlockingCall* m_pBlocking = nullptr;

private:
    enum class State { kNone, kCreated, kConnecting, kConnected, kListening };

    BOOL MakeNotifiers();
    void DropNotifiers();
    void ResetState();
    BOOL WantsNotification(Channel channel) const;
    void OnNotifierActivated(Channel channel);
    void Dispatch(Channel channel, void (CAsyncSocket::*handler)(int), int nErrorCode);
    void DispatchRead();
    void DispatchConnect();
    void ReportConnect(int nErrorCode);

    State m_state = State::kNone;
    long m_lEvent = 0;
    bool m_armed[kChannelCount] = {};
    bool m_inHandler[kChannelCount] = {};
    bool m_closeReported = false;
    bool m_sendShutDown = false;
    bool m_resetSeen = false;
    int m_connectError = 0;  // a connect outcome known at once, reported from the event loop
    unsigned m_generation = 0;
    std::unique_ptr<QSocketNotifier> m_notifiers[kChannelCount];
    std::unique_ptr<QObject> m_context;  // owns posted notifications; dropped at Close
    std::shared_ptr<int> m_lifetime;
};
