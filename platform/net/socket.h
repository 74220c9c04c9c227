#pragma once
// CSocket: the blocking socket over CAsyncSocket; its waits keep the event loop running.

#include <chrono>
#include <optional>

#include "platform/net/async_socket.h"

/// A socket whose Connect, Send and Receive block the caller until they are done, while every
/// pending window message and Qt event is dispatched (so timers, commands and other sockets'
/// notifications run inside the call). OnMessagePending is called on each turn of the wait.
/// A waiting call ends with WSAEINTR when CancelBlockingCall (or Close) is called from something
/// that runs during the wait, and a connect ends with WSAETIMEDOUT after m_nConnectTimeOut.
/// One blocking call at a time per socket: another one started during the wait does nothing and
/// returns 0 (FALSE) with WSAEINPROGRESS. The socket's own notifications (OnReceive, OnClose...)
/// are held while it blocks and delivered when it does not. Accept stays non-blocking.
class CSocket : public CAsyncSocket {
public:
    /// The usual bound on a blocking connect, in milliseconds (that of common TCP stacks).
    static constexpr int kDefaultConnectTimeOut = 75000;

    CSocket();
    ~CSocket() override;

    /// True while a blocking call of this socket waits.
    BOOL IsBlocking() const { return m_pBlocking != nullptr; }
    /// Ends the waiting call: it returns failure with WSAEINTR. Does nothing when none waits.
    void CancelBlockingCall();

    /// Sends all the bytes, waiting for room as needed: nBufLen, or SOCKET_ERROR. With a send
    /// time-out, a wait for room that lasts that long ends the call: the count sent so far, or
    /// SOCKET_ERROR with WSAEWOULDBLOCK when nothing went out.
    int Send(const void* lpBuf, int nBufLen, int nFlags = 0) override;
    /// Waits until some data has arrived or the peer has closed: the count received, 0 when the
    /// peer has closed, or SOCKET_ERROR.
    int Receive(void* lpBuf, int nBufLen, int nFlags = 0) override;
    /// Cancels a waiting call, then closes.
    void Close() override;

protected:
    /// Connects, waiting until connected or failed.
    BOOL ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen) override;
    /// Called on each turn of a blocking wait, before the wait dispatches what is pending and
    /// sleeps until the next event. It may run the event loop itself (the wait looks at the
    /// socket again before it sleeps). Nonzero: it did some work; the wait looks at the socket
    /// again at once. FALSE (the default): keep waiting normally.
    virtual BOOL OnMessagePending();

    /// The bound on a blocking connect, in milliseconds; a derived class may set its own.
    int m_nConnectTimeOut = kDefaultConnectTimeOut;
    /// The bound on one wait of a blocking send for room, in milliseconds; 0 waits as long as it
    /// takes.
    int m_nSendTimeOut = 0;

private:
    enum class WaitResult { kReady, kCancelled, kTimedOut, kDestroyed };

    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    /// Waits until the channel's condition holds, the call is cancelled or the deadline passes.
    WaitResult WaitFor(Channel channel, const Deadline& deadline);
    void BeginBlocking(BlockingCall& call);
    void EndBlocking();
};
