// The non-blocking socket: POSIX calls, with readiness watched by one Qt socket notifier per
// condition (read, write, exception) and turned into one-at-a-time notifications.
#include "platform/net/async_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>

namespace {

// Wraps one IPv4 stream or datagram descriptor and reports its conditions through handler calls
// made from the Qt event loop. A channel is watched while its state, its chosen events and its
// armed flag allow it; UpdateNotifiers applies that rule and has to follow each change to them. An
// activation disarms its channel and runs one handler, and the matching call (Accept, Receive, or
// a Send that would block) arms it again. Failures leave their code in the WSA last error.
// Handlers may close or delete the socket, which Dispatch detects through a lifetime token and a
// generation count.
constexpr UINT kMaxPort = 0xFFFF;
constexpr int kPollNow = 0;

// Outcomes of a connect: when one is known at once it is still reported as a connect that ended.
bool IsConnectOutcome(int error) {
    switch (error) {
        case WSAECONNREFUSED:
        case WSAETIMEDOUT:
        case WSAENETUNREACH:
        case WSAEHOSTUNREACH:
        case WSAECONNRESET:
        case WSAECONNABORTED:
            return true;
        default:
            return false;
    }
}

// Returns FALSE in every case, so a caller can record the error and leave in one statement.
BOOL Fail(int error) {
    WSASetLastError(error);
    return FALSE;
}

// Has to come straight after the failed system call, before anything else can overwrite errno.
BOOL FailFromErrno() {
    return Fail(WSAErrorFromErrno(errno));
}

int SocketError(int error) {
    WSASetLastError(error);
    return SOCKET_ERROR;
}

// The dotted address and port of an IPv4 socket address, the text in a bounded buffer.
BOOL FormatAddress(const sockaddr_in& address, char* text, int textSize, UINT& port) {
    if (address.sin_family != AF_INET) return Fail(WSAEAFNOSUPPORT);
    char dotted[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof(dotted))) return FailFromErrno();
    const size_t length = std::strlen(dotted);
    if (!text || textSize <= 0 || length >= static_cast<size_t>(textSize)) return Fail(WSAEFAULT);
    std::memcpy(text, dotted, length + 1);
    port = ntohs(address.sin_port);
    return TRUE;
}

}  // namespace

// The token has no content of interest; Dispatch keeps a weak reference to it, which expires when
// the object is destroyed.
CAsyncSocket::CAsyncSocket() : m_lifetime(std::make_shared<int>(0)) {}

CAsyncSocket::~CAsyncSocket() {
    CAsyncSocket::Close();
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent, const char* lpszSocketAddress) {
    // One object holds one descriptor at a time; opening another over it would lose the first
    // without closing it.
    if (m_hSocket != INVALID_SOCKET) return Fail(WSAEINVAL);
    const SOCKET s = ::socket(AF_INET, nSocketType | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return FailFromErrno();
    m_hSocket = s;
    m_state = State::kCreated;
    if (!Bind(nSocketPort, lpszSocketAddress) || !MakeNotifiers()) {
        // Kept across the clean-up and set again, so the caller learns why the set-up failed and
        // not what closing left behind.
        const int error = WSAGetLastError();
        Close();
        return Fail(error);
    }
    return AsyncSelect(lEvent);
}

// Takes over an open descriptor and works out its state from the system. On failure the descriptor
// is not closed and stays with the caller, which is why Accept closes it itself.
BOOL CAsyncSocket::Attach(SOCKET hSocket, long lEvent) {
    if (m_hSocket != INVALID_SOCKET || hSocket < 0) return Fail(WSAEINVAL);
    const int flags = ::fcntl(hSocket, F_GETFL);
    if (flags < 0 || ::fcntl(hSocket, F_SETFL, flags | O_NONBLOCK) < 0) return FailFromErrno();
    m_hSocket = hSocket;
    int listening = 0;
    socklen_t length = sizeof(listening);
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof(peer);
    // Listening is tested first, then the presence of a peer. A descriptor whose connect is still
    // under way has no peer yet, so it counts as merely created.
    if (::getsockopt(hSocket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening) {
        m_state = State::kListening;
    } else if (::getpeername(hSocket, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0) {
        m_state = State::kConnected;
    } else {
        m_state = State::kCreated;
    }
    if (!MakeNotifiers()) {
        const int error = WSAGetLastError();
        Detach();
        return Fail(error);
    }
    return AsyncSelect(lEvent);
}

// Gives up the descriptor without closing it, still in non-blocking mode; the caller owns it from
// here. Returns INVALID_SOCKET when none was held.
SOCKET CAsyncSocket::Detach() {
    const SOCKET s = m_hSocket;
    DropNotifiers();
    m_hSocket = INVALID_SOCKET;
    ResetState();
    return s;
}

// Replaces the whole event mask rather than adding to it. With 0 the handlers fall silent, though
// a connect under way is still followed to its end.
BOOL CAsyncSocket::AsyncSelect(long lEvent) {
    if (m_hSocket == INVALID_SOCKET) return Fail(WSAENOTSOCK);
    m_lEvent = lEvent;
    // Choosing events looks at the conditions afresh, so each one that holds is reported again.
    for (bool& armed : m_armed) armed = true;
    UpdateNotifiers();
    return TRUE;
}

BOOL CAsyncSocket::Bind(UINT nSocketPort, const char* lpszSocketAddress) {
    if (m_hSocket == INVALID_SOCKET) return Fail(WSAENOTSOCK);
    // The check protects the narrowing below: 65536 cast to 16 bits would become 0, which asks the
    // system to pick a port. Port 0 itself is allowed for that purpose.
    if (nSocketPort > kMaxPort) return Fail(WSAEINVAL);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(nSocketPort));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (lpszSocketAddress) {
        address.sin_addr.s_addr = inet_addr(lpszSocketAddress);
        if (address.sin_addr.s_addr == INADDR_NONE) return Fail(WSAEINVAL);
    }
    if (nSocketPort != 0) {
        // A listener's port stays usable while connections of an earlier run linger on it.
        const int on = 1;
        ::setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    }
    if (::bind(m_hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0) {
        return FailFromErrno();
    }
    return TRUE;
}

BOOL CAsyncSocket::Connect(const char* lpszHostAddress, UINT nHostPort) {
    if (!lpszHostAddress) return Fail(WSAEFAULT);
    if (nHostPort > kMaxPort) return Fail(WSAEINVAL);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(nHostPort));
    address.sin_addr.s_addr = inet_addr(lpszHostAddress);
    // Text that is not a dotted address is looked up as a host name, and the first address found
    // is used. When the lookup fails, no error is set here.
    if (address.sin_addr.s_addr == INADDR_NONE) {
        const HOSTENT* host = GetHostByName(lpszHostAddress);
        if (!host) return FALSE;
        std::memcpy(&address.sin_addr, host->h_addr_list[0], sizeof(address.sin_addr));
    }
    return Connect(reinterpret_cast<const SOCKADDR*>(&address), sizeof(address));
}

BOOL CAsyncSocket::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
    return ConnectHelper(lpSockAddr, nSockAddrLen);
}

// Returns FALSE on every path. WSAEWOULDBLOCK means the attempt is under way and OnConnect will
// tell the outcome, if FD_CONNECT is chosen; other codes mean it never started.
BOOL CAsyncSocket::ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
    const int error = BeginConnect(lpSockAddr, nSockAddrLen);
    if (error != 0 && !IsConnectOutcome(error)) return Fail(error);
    if (error != 0) {
        // Refused at once: reported like any other end of a connect, from the event loop.
        m_state = State::kConnecting;
        // Example: a refusal known at once is stored here while the state says connecting. The
        // stored error keeps the write notifier off, so the timer alone delivers it: CheckConnect
        // takes the error out and returns the state to created. The timer is tied to m_context, so
        // closing the socket first cancels it.
        m_connectError = error;
        QTimer::singleShot(0, m_context.get(), [this] { DispatchConnect(); });
    }
    UpdateNotifiers();
    return Fail(WSAEWOULDBLOCK);
}

// Starts a connect and returns 0 once it is under way, or a WSA error. It leaves the last error
// alone, so the caller decides how to report.
int CAsyncSocket::BeginConnect(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
    if (m_hSocket == INVALID_SOCKET) return WSAENOTSOCK;
    switch (m_state) {
        case State::kConnecting:
            return WSAEALREADY;
        case State::kConnected:
            return WSAEISCONN;
        case State::kListening:
            return WSAEINVAL;
        default:
            break;
    }
    if (!lpSockAddr || nSockAddrLen <= 0) return WSAEFAULT;
    m_connectError = 0;
    if (::connect(m_hSocket, lpSockAddr, static_cast<socklen_t>(nSockAddrLen)) == 0 || errno == EINPROGRESS) {
        // Even a connect that completed immediately is only marked as connecting; CheckConnect
        // alone moves it to connected, so success takes the same path however fast it came.
        m_state = State::kConnecting;
        return 0;
    }
    // Translated before AbortConnect, whose own connect call can change errno.
    const int error = WSAErrorFromErrno(errno);
    AbortConnect();
    return error;
}

// Returns 0 when connected, kConnectPending while undecided, or the WSA error that ended the
// attempt. After an error the state is back to created and a new connect may follow.
int CAsyncSocket::CheckConnect() {
    if (m_state == State::kConnected) return 0;
    if (m_state != State::kConnecting) return WSAENOTCONN;
    if (m_connectError != 0) {
        const int error = m_connectError;
        AbortConnect();
        return error;
    }
    // Reading SO_ERROR also clears it, so the value has to be acted on now; a second read would
    // show 0.
    int socketError = 0;
    socklen_t length = sizeof(socketError);
    if (::getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, &socketError, &length) < 0) socketError = errno;
    if (socketError != 0) {
        AbortConnect();
        return WSAErrorFromErrno(socketError);
    }
    // No pending error does not prove success, since a connect in progress shows none either. Only
    // a connected socket has a peer name, so a failure here means wait longer.
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof(peer);
    if (::getpeername(m_hSocket, reinterpret_cast<sockaddr*>(&peer), &peerLength) < 0) return kConnectPending;
    m_state = State::kConnected;
    // A fresh connection starts with each channel armed, so that room to send or data already
    // waiting is reported without a prior Send or Receive.
    for (bool& armed : m_armed) armed = true;
    return 0;
}

void CAsyncSocket::AbortConnect() {
    m_connectError = 0;
    if (m_hSocket == INVALID_SOCKET) return;
    // Dissolving the association leaves the socket free for the next connect.
    sockaddr none{};
    none.sa_family = AF_UNSPEC;
    ::connect(m_hSocket, &none, sizeof(none));
    // Only a connect under way falls back. When BeginConnect fails at once the state was never
    // moved on, so nothing changes here.
    if (m_state == State::kConnecting) m_state = State::kCreated;
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog) {
    if (m_hSocket == INVALID_SOCKET) return Fail(WSAENOTSOCK);
    if (::listen(m_hSocket, nConnectionBacklog) < 0) return FailFromErrno();
    m_state = State::kListening;
    // On a listening socket, readable means a connection is waiting, so the read channel is the
    // one that leads to OnAccept.
    m_armed[kReadChannel] = true;
    UpdateNotifiers();
    return TRUE;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
    if (m_hSocket == INVALID_SOCKET) return Fail(WSAENOTSOCK);
    // The receiving object must be a different one and hold no descriptor, which is checked before
    // accepting so that no connection is taken off the queue in vain.
    if (&rConnectedSocket == this || rConnectedSocket.m_hSocket != INVALID_SOCKET) return Fail(WSAEINVAL);
    if (lpSockAddr && !lpSockAddrLen) return Fail(WSAEFAULT);
    socklen_t length = lpSockAddrLen ? static_cast<socklen_t>(*lpSockAddrLen) : 0;
    const SOCKET s =
        ::accept4(m_hSocket, lpSockAddr, lpSockAddr ? &length : nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // Saved because updating the notifiers below can make system calls that change errno.
    const int acceptError = errno;
    // Accepting renews the accept notification; a socket made listening by a direct call is one.
    if (s >= 0 || acceptError == EAGAIN) {
        // EAGAIN proves as much as success does: accept on a socket that is not listening fails
        // with another error, while here the queue is just empty.
        if (m_state == State::kCreated) m_state = State::kListening;
    }
    m_armed[kReadChannel] = true;
    UpdateNotifiers();
    if (s < 0) return Fail(WSAErrorFromErrno(acceptError));
    if (lpSockAddrLen) *lpSockAddrLen = static_cast<int>(length);
    // The new socket starts with the listener's event mask, and Attach finds its peer and marks it
    // as connected.
    if (!rConnectedSocket.Attach(s, m_lEvent)) {
        const int error = WSAGetLastError();
        ::close(s);
        return Fail(error);
    }
    return TRUE;
}

// May take only part of the data. If 4000 of 10000 bytes fit, it returns 4000 and does not arm the
// write channel; the caller sends the rest until a call would block, and that call asks for
// OnSend.
int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags) {
    if (m_hSocket == INVALID_SOCKET) return SocketError(WSAENOTSOCK);
    if (m_state != State::kConnected) return SocketError(WSAENOTCONN);
    if (m_sendShutDown) return SocketError(WSAESHUTDOWN);
    if (nBufLen < 0 || (!lpBuf && nBufLen > 0)) return SocketError(WSAEFAULT);
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // ends the process by default; with it the call fails with an error code instead.
    const ssize_t sent =
        ::send(m_hSocket, lpBuf, static_cast<size_t>(nBufLen), nFlags | MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        const int error = errno;
        if (error == EAGAIN) {
            // Would block: OnSend tells when there is room again.
            m_armed[kWriteChannel] = true;
            UpdateNotifiers();
        }
        return SocketError(WSAErrorFromErrno(error));
    }
    return static_cast<int>(sent);
}

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags) {
    if (m_hSocket == INVALID_SOCKET) return SocketError(WSAENOTSOCK);
    if (m_state != State::kConnected) return SocketError(WSAENOTCONN);
    if (nBufLen < 0 || (!lpBuf && nBufLen > 0)) return SocketError(WSAEFAULT);
    const ssize_t received = ::recv(m_hSocket, lpBuf, static_cast<size_t>(nBufLen), nFlags | MSG_DONTWAIT);
    // Taken before the notifiers are touched, and meaningful only if the call failed. A result of
    // 0 on a stream is no error: the peer has finished sending.
    const int error = errno;
    // Receiving renews the notification it answers.
    m_armed[(nFlags & MSG_OOB) ? kExceptionChannel : kReadChannel] = true;
    UpdateNotifiers();
    if (received < 0) {
        // The failed call uses up the socket's pending error, so a later peek would see an
        // ordinary end. The flag lets DispatchRead still pass the reset to OnClose.
        if (error == ECONNRESET) m_resetSeen = true;
        return SocketError(WSAErrorFromErrno(error));
    }
    return static_cast<int>(received);
}

BOOL CAsyncSocket::IOCtl(long lCommand, DWORD* lpArgument) {
    if (m_hSocket == INVALID_SOCKET) return Fail(WSAENOTSOCK);
    if (!lpArgument) return Fail(WSAEFAULT);
    if (lCommand != static_cast<long>(FIONREAD)) return Fail(WSAEINVAL);
    // FIONREAD writes an int, so it is given one and the result is converted, whatever the width
    // of DWORD.
    int pending = 0;
    if (::ioctl(m_hSocket, FIONREAD, &pending) < 0) return FailFromErrno();
    *lpArgument = static_cast<DWORD>(pending);
    return TRUE;
}

BOOL CAsyncSocket::ShutDown(int nHow) {
    if (m_hSocket == INVALID_SOCKET) return Fail(WSAENOTSOCK);
    int how = SHUT_RDWR;
    switch (nHow) {
        case receives:
            how = SHUT_RD;
            break;
        case sends:
            how = SHUT_WR;
            break;
        case both:
            how = SHUT_RDWR;
            break;
        default:
            return Fail(WSAEINVAL);
    }
    if (::shutdown(m_hSocket, how) < 0) return FailFromErrno();
    // Lets Send refuse at once from now on. Shutting down only the receiving side leaves sending
    // usable.
    if (nHow != receives) m_sendShutDown = true;
    return TRUE;
}

// Can be called repeatedly, and from inside a handler: ResetState changes the generation, by which
// Dispatch sees that its socket is gone.
void CAsyncSocket::Close() {
    if (m_hSocket == INVALID_SOCKET) return;
    // The notifiers go first, so that nothing watches the descriptor once it is closed.
    DropNotifiers();
    ::close(m_hSocket);
    m_hSocket = INVALID_SOCKET;
    ResetState();
}

BOOL CAsyncSocket::GetPeerName(char* lpszAddress, int nAddressSize, UINT& rPeerPort) {
    sockaddr_in address{};
    int length = sizeof(address);
    if (!GetPeerName(reinterpret_cast<SOCKADDR*>(&address), &length)) return FALSE;
    return FormatAddress(address, lpszAddress, nAddressSize, rPeerPort);
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
    if (m_hSocket == INVALID_SOCKET) return Fail(WSAENOTSOCK);
    if (!lpSockAddr || !lpSockAddrLen) return Fail(WSAEFAULT);
    // The length goes in as the buffer's size and comes out as the address's real size; a larger
    // value than was passed in means the address was cut short.
    socklen_t length = static_cast<socklen_t>(*lpSockAddrLen);
    if (::getpeername(m_hSocket, lpSockAddr, &length) < 0) return FailFromErrno();
    *lpSockAddrLen = static_cast<int>(length);
    return TRUE;
}

// After a bind to port 0, this is how to learn which port the system picked.
BOOL CAsyncSocket::GetSockName(char* lpszAddress, int nAddressSize, UINT& rSocketPort) {
    sockaddr_in address{};
    int length = sizeof(address);
    if (!GetSockName(reinterpret_cast<SOCKADDR*>(&address), &length)) return FALSE;
    return FormatAddress(address, lpszAddress, nAddressSize, rSocketPort);
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
    if (m_hSocket == INVALID_SOCKET) return Fail(WSAENOTSOCK);
    if (!lpSockAddr || !lpSockAddrLen) return Fail(WSAEFAULT);
    socklen_t length = static_cast<socklen_t>(*lpSockAddrLen);
    if (::getsockname(m_hSocket, lpSockAddr, &length) < 0) return FailFromErrno();
    *lpSockAddrLen = static_cast<int>(length);
    return TRUE;
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel) {
    if (m_hSocket == INVALID_SOCKET) return Fail(WSAENOTSOCK);
    // socklen_t is unsigned, so a negative length would turn into a huge one.
    if (nOptionLen < 0) return Fail(WSAEFAULT);
    if (::setsockopt(m_hSocket, nLevel, nOptionName, lpOptionValue, static_cast<socklen_t>(nOptionLen)) < 0) {
        return FailFromErrno();
    }
    return TRUE;
}

BOOL CAsyncSocket::GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel) {
    if (m_hSocket == INVALID_SOCKET) return Fail(WSAENOTSOCK);
    if (!lpOptionLen || *lpOptionLen < 0) return Fail(WSAEFAULT);
    socklen_t length = static_cast<socklen_t>(*lpOptionLen);
    if (::getsockopt(m_hSocket, nLevel, nOptionName, lpOptionValue, &length) < 0) return FailFromErrno();
    *lpOptionLen = static_cast<int>(length);
    return TRUE;
}

// These defaults ignore the notification. A handler that does not make the matching call leaves
// its channel disarmed: without a Receive, no further OnReceive comes until AsyncSelect arms it
// again.
void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}

// Asks the system directly and ignores the armed flags and the event mask. A poll that fails
// counts as not ready.
BOOL CAsyncSocket::IsReady(Channel channel) const {
    if (m_hSocket == INVALID_SOCKET) return FALSE;
    static constexpr short kEvents[kChannelCount] = {POLLIN, POLLOUT, POLLPRI};
    pollfd entry{m_hSocket, kEvents[channel], 0};
    if (::poll(&entry, 1, kPollNow) <= 0) return FALSE;
    // An error or hang-up ends any wait: the next call reports it.
    return (entry.revents & (kEvents[channel] | POLLERR | POLLHUP | POLLNVAL)) != 0;
}

void CAsyncSocket::UpdateNotifiers() {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        QSocketNotifier* notifier = m_notifiers[channel].get();
        if (!notifier) continue;
        // While a blocking call is in progress its own list of wanted channels takes over
        // entirely, so the usual rules cannot start a handler in the middle of it.
        const bool wanted = m_pBlocking ? m_pBlocking->wanted[channel]
                                        : WantsNotification(static_cast<Channel>(channel)) != FALSE;
        if (notifier->isEnabled() != wanted) notifier->setEnabled(wanted);
    }
}

BOOL CAsyncSocket::MakeNotifiers() {
    static constexpr QSocketNotifier::Type kTypes[kChannelCount] = {
        QSocketNotifier::Read, QSocketNotifier::Write, QSocketNotifier::Exception};
    m_context = std::make_unique<QObject>();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        auto notifier = std::make_unique<QSocketNotifier>(m_hSocket, kTypes[channel]);
        // A QSocketNotifier is enabled from construction; it is switched off until UpdateNotifiers
        // has a state and a mask to judge by.
        notifier->setEnabled(false);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                         [this, channel] { OnNotifierActivated(static_cast<Channel>(channel)); });
        m_notifiers[channel] = std::move(notifier);
    }
    return TRUE;
}

void CAsyncSocket::DropNotifiers() {
    for (auto& notifier : m_notifiers) {
        if (notifier) notifier->setEnabled(false);
        notifier.reset();
    }
    m_context.reset();  // drops notifications posted for this socket
}

void CAsyncSocket::ResetState() {
    m_state = State::kNone;
    m_lEvent = 0;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        m_armed[channel] = false;
        m_inHandler[channel] = false;
    }
    m_closeReported = false;
    m_sendShutDown = false;
    m_resetSeen = false;
    m_connectError = 0;
    // Marks everything begun for the old descriptor as outdated. It is the one member that is
    // advanced and not cleared, since a repeated value would hide the change from a Dispatch in
    // progress.
    ++m_generation;
}

// Example: connected, armed, with a mask of FD_WRITE alone gives TRUE for the write channel and
// FALSE for the other two.
BOOL CAsyncSocket::WantsNotification(Channel channel) const {
    // Keeps a handler from being entered again on its own channel, for instance when it runs a
    // nested event loop.
    if (m_inHandler[channel]) return FALSE;
    const bool armed = m_armed[channel];
    switch (channel) {
        case kReadChannel:
            if (m_state == State::kListening) return armed && (m_lEvent & FD_ACCEPT);
            // FD_CLOSE alone is reason enough to watch for reading, because the end of a stream
            // shows up as readability. Once the close is reported the channel stays quiet, as the
            // socket would remain readable for good.
            return m_state == State::kConnected && armed && !m_closeReported &&
                   (m_lEvent & (FD_READ | FD_CLOSE));
        case kWriteChannel:
            // A connect under way is watched whatever the events, so that it ends.
            if (m_state == State::kConnecting) return m_connectError == 0;
            return m_state == State::kConnected && armed && (m_lEvent & FD_WRITE);
        case kExceptionChannel:
            return m_state == State::kConnected && armed && !m_closeReported && (m_lEvent & FD_OOB);
        default:
            return FALSE;
    }
}

void CAsyncSocket::OnNotifierActivated(Channel channel) {
    if (m_pBlocking) {
        // A blocking call waits for this: wake it; it looks at the socket itself.
        m_pBlocking->wanted[channel] = false;
        UpdateNotifiers();
        return;
    }
    // The state may have changed between the notifier firing and this call, for example through
    // another channel's handler, so the rule is checked again.
    if (!WantsNotification(channel)) {
        UpdateNotifiers();
        return;
    }
    switch (channel) {
        case kReadChannel:
            if (m_state == State::kListening) {
                // Disarmed before the handler and not after it, so that an Accept made inside arms
                // the channel again and that lasts.
                m_armed[kReadChannel] = false;
                Dispatch(kReadChannel, &CAsyncSocket::OnAccept, 0);
            } else {
                DispatchRead();
            }
            break;
        case kWriteChannel:
            if (m_state == State::kConnecting) {
                DispatchConnect();
            } else {
                m_armed[kWriteChannel] = false;
                Dispatch(kWriteChannel, &CAsyncSocket::OnSend, 0);
            }
            break;
        case kExceptionChannel:
            m_armed[kExceptionChannel] = false;
            Dispatch(kExceptionChannel, &CAsyncSocket::OnOutOfBandData, 0);
            break;
        default:
            break;
    }
}

// Runs one handler with its channel held back, then lets the channel go. After the call no member
// may be touched until the token shows that the object still exists.
void CAsyncSocket::Dispatch(Channel channel, void (CAsyncSocket::*handler)(int), int nErrorCode) {
    m_inHandler[channel] = true;
    UpdateNotifiers();
    const std::weak_ptr<int> alive = m_lifetime;
    const unsigned generation = m_generation;
    (this->*handler)(nErrorCode);
    if (alive.expired()) return;  // the handler deleted the socket
    // If the handler closed the socket and opened another, say going from generation 3 to 4, the
    // flag now belongs to the new one, which may have a handler of its own running.
    if (generation == m_generation) m_inHandler[channel] = false;
    UpdateNotifiers();
}

// Decides between data and the end of the stream, which both show up as readable. With 120 bytes
// pending it goes straight to OnReceive; with 0 it peeks, and a peek of 0 bytes leads to OnClose.
void CAsyncSocket::DispatchRead() {
    m_armed[kReadChannel] = false;
    int pending = 0;
    const bool counted = ::ioctl(m_hSocket, FIONREAD, &pending) == 0;
    char probe = 0;
    // Starts as 1 to stand for data present, so the peek can be skipped when the byte count has
    // already settled it.
    ssize_t peeked = 1;
    if (!counted || pending == 0) peeked = ::recv(m_hSocket, &probe, sizeof(probe), MSG_PEEK | MSG_DONTWAIT);
    if (peeked > 0) {
        if (m_lEvent & FD_READ) {
            Dispatch(kReadChannel, &CAsyncSocket::OnReceive, 0);
        } else {
            // Unread data hides any end behind it, and nobody asked to hear of data, so the
            // channel stays disarmed until a Receive or AsyncSelect.
            UpdateNotifiers();
        }
        return;
    }
    if (peeked < 0 && errno == EAGAIN) {
        m_armed[kReadChannel] = true;  // nothing there after all
        UpdateNotifiers();
        return;
    }
    // The end of the stream: reported once.
    int error = peeked == 0 ? 0 : WSAErrorFromErrno(errno);
    if (error == 0 && m_resetSeen) error = WSAECONNRESET;
    // Set before the handler runs, so that a Receive inside OnClose, which arms the channel,
    // cannot cause a second report.
    m_closeReported = true;
    if (m_lEvent & FD_CLOSE) {
        Dispatch(kReadChannel, &CAsyncSocket::OnClose, error);
    } else {
        UpdateNotifiers();
    }
}

// Reached from the write notifier and from the timer of an immediate failure. The state check
// drops a call that comes after the connect has ended, and a pending result leaves the notifier on
// to try again.
void CAsyncSocket::DispatchConnect() {
    if (m_state != State::kConnecting) return;
    const int result = CheckConnect();
    if (result == kConnectPending) return;
    ReportConnect(result);
}

void CAsyncSocket::ReportConnect(int nErrorCode) {
    if (m_lEvent & FD_CONNECT) {
        // Borrows the write channel, so OnSend cannot begin while OnConnect runs. After a success
        // the channel is still armed and OnSend can follow once the handler returns.
        Dispatch(kWriteChannel, &CAsyncSocket::OnConnect, nErrorCode);
    } else {
        UpdateNotifiers();
    }
}
