// The blocking socket: each call retries the non-blocking operation and, while it would block,
// runs the event loop until the socket is ready, the call is cancelled or its time is up.
#include "platform/net/socket.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace {

BOOL Failure(int error) {
    WSASetLastError(error);
    return FALSE;
}

// The counterpart of Failure for calls that return a count, where 0 already has a meaning of its
// own.
int SocketError(int error) {
    WSASetLastError(error);
    return SOCKET_ERROR;
}

}  // namespace

CSocket::CSocket() = default;

// A call still waiting on the stack finds the object gone through its lifetime token.
CSocket::~CSocket() = default;

void CSocket::CancelBlockingCall() {
    // Only marks the call. Its BlockingCall lives on the stack of the waiting function, and
    // WaitFor sees the mark once control comes back to it.
    if (m_pBlocking) m_pBlocking->cancelled = true;
}

void CSocket::Close() {
    // The mark is needed besides the closed descriptor: if a handler closes the socket and creates
    // it anew before the wait resumes, m_hSocket is valid again and only the mark ends the old
    // call.
    CancelBlockingCall();
    CAsyncSocket::Close();
}

BOOL CSocket::OnMessagePending() {
    return FALSE;
}

BOOL CSocket::ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
    if (m_pBlocking) return Failure(WSAEINPROGRESS);
    const int error = BeginConnect(lpSockAddr, nSockAddrLen);
    if (error != 0) return Failure(error);
    BlockingCall call;
    BeginBlocking(call);
    // One deadline bounds the whole connect, however often the wait wakes up; Send starts a new
    // one for each wait.
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nConnectTimeOut);
    for (;;) {
        const int result = CheckConnect();
        if (result != kConnectPending) {
            EndBlocking();
            if (result == 0) return TRUE;
            return Failure(result);
        }
        // A socket turns writable when its connect ends, whether it succeeded or failed, so the
        // next turn asks CheckConnect which it was.
        const WaitResult wait = WaitFor(kWriteChannel, deadline);
        // The object is gone, so no member may be touched, EndBlocking included; this holds for
        // each kDestroyed branch.
        if (wait == WaitResult::kDestroyed) return Failure(WSAEINTR);
        if (wait == WaitResult::kCancelled || wait == WaitResult::kTimedOut) {
            AbortConnect();
            EndBlocking();
            return Failure(wait == WaitResult::kCancelled ? WSAEINTR : WSAETIMEDOUT);
        }
    }
}

int CSocket::Send(const void* lpBuf, int nBufLen, int nFlags) {
    if (m_pBlocking) return Failure(WSAEINPROGRESS);  // another call waits: 0 bytes
    if (nBufLen <= 0) return CAsyncSocket::Send(lpBuf, nBufLen, nFlags);
    const char* bytes = static_cast<const char*>(lpBuf);
    BlockingCall call;
    BeginBlocking(call);
    int sent = 0;
    // With 10000 bytes to send and room for 4000, the first turn sets sent to 4000, the next finds
    // no room and waits, and a later one offers the remaining 6000.
    while (sent < nBufLen) {
        const int count = CAsyncSocket::Send(bytes + sent, nBufLen - sent, nFlags);
        if (count > 0) {
            sent += count;
            continue;
        }
        if (count == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) {
            EndBlocking();
            return SOCKET_ERROR;
        }
        // Left empty, the deadline never passes. It is set anew for each wait, so with a time-out
        // of 5000 a peer that makes room every 4 seconds never ends the call.
        Deadline deadline;
        if (m_nSendTimeOut > 0)
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nSendTimeOut);
        const WaitResult wait = WaitFor(kWriteChannel, deadline);
        if (wait == WaitResult::kDestroyed) return SocketError(WSAEINTR);
        if (wait == WaitResult::kTimedOut) {
            EndBlocking();
            return sent > 0 ? sent : SocketError(WSAEWOULDBLOCK);
        }
        // What is left is cancellation. Unlike a time-out, it reports failure even when part of
        // the data has gone out.
        if (wait != WaitResult::kReady) {
            EndBlocking();
            return SocketError(WSAEINTR);
        }
    }
    EndBlocking();
    return sent;
}

int CSocket::Receive(void* lpBuf, int nBufLen, int nFlags) {
    if (m_pBlocking) return Failure(WSAEINPROGRESS);  // another call waits: 0 bytes
    const Channel channel = (nFlags & MSG_OOB) ? kExceptionChannel : kReadChannel;
    BlockingCall call;
    BeginBlocking(call);
    for (;;) {
        // Tried before any wait, so data that is already there is returned without running the
        // event loop. A count of 0 also ends the loop, as does any error but would-block.
        const int count = CAsyncSocket::Receive(lpBuf, nBufLen, nFlags);
        if (count != SOCKET_ERROR || WSAGetLastError() != WSAEWOULDBLOCK) {
            EndBlocking();
            return count;
        }
        const WaitResult wait = WaitFor(channel, std::nullopt);
        if (wait == WaitResult::kDestroyed) return SocketError(WSAEINTR);
        if (wait != WaitResult::kReady) {
            EndBlocking();
            return SocketError(WSAEINTR);
        }
    }
}

// Needs a BlockingCall set by BeginBlocking, since it reads m_pBlocking at once. Cancellation is
// tested before readiness and readiness before the deadline, so a cancelled call fails even if
// data has come, and a socket that is ready at the last moment does not time out.
CSocket::WaitResult CSocket::WaitFor(Channel channel, const Deadline& deadline) {
    const std::weak_ptr<int> alive = LifetimeToken();
    for (;;) {
        if (m_pBlocking->cancelled || m_hSocket == INVALID_SOCKET) return WaitResult::kCancelled;
        if (IsReady(channel)) return WaitResult::kReady;
        const auto now = std::chrono::steady_clock::now();
        if (deadline && now >= *deadline) return WaitResult::kTimedOut;
        m_pBlocking->wanted[channel] = true;
        UpdateNotifiers();
        const BOOL didWork = OnMessagePending();
        // The hook may have deleted this object; the local weak token is the only thing that can
        // still be asked.
        if (alive.expired()) return WaitResult::kDestroyed;
        if (didWork) continue;
        if (m_pBlocking->cancelled || m_hSocket == INVALID_SOCKET) return WaitResult::kCancelled;
        // A hook that ran the event loop may have taken the notifier's wake-up: look again, and
        // watch again, before sleeping.
        if (IsReady(channel)) return WaitResult::kReady;
        m_pBlocking->wanted[channel] = true;
        UpdateNotifiers();
        // The socket's notifier, any other event or the deadline's timer ends the sleep.
        QTimer wake;
        if (deadline) {
            // The cast drops the fraction, so 1 is added to keep the timer from firing early: 0.4
            // ms left gives 0 + 1 = 1 ms.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now).count() + 1;
            wake.setSingleShot(true);
            // QTimer takes an int; a longer time is cut to INT_MAX, and the loop then works out
            // the rest on its next turn.
            wake.start(static_cast<int>(std::min<long long>(left, INT_MAX)));
        }
        // Returns after any event, not just this socket's, so the loop tests everything again. The
        // timer needs no slot, as its firing alone ends the sleep.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (alive.expired()) return WaitResult::kDestroyed;
    }
}

void CSocket::BeginBlocking(BlockingCall& call) {
    // Keeps the address of a local of the caller, so EndBlocking must run before that function
    // returns, unless the object has been destroyed.
    m_pBlocking = &call;
    UpdateNotifiers();
}

void CSocket::EndBlocking() {
    // Cleared before the update, so that UpdateNotifiers goes by the notifications again and those
    // held during the call can be delivered.
    m_pBlocking = nullptr;
    UpdateNotifiers();
}
