// The chat connection: name resolution, the port list, connecting port by port, sending with
// retries, draining what has arrived, and the notifications to the owner window.
#include "protocol/chat_socket.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/wnd/message_pump.h"
#include "platform/wnd/wnd.h"

namespace {

/// How often a name lookup that fails temporarily is asked again at once before giving up.
constexpr int kLookupRetries = 3;
/// Sends that find the connection full are tried again this often, each after waiting for room
/// this long with the event loop running (a peer that never reads would hold a send for good).
constexpr int kSendRetries = 10;
constexpr int kSendRetryPauseMs = 500;
/// The sockets layer asked for at start-up: version 1.1 (minor version in the high byte).
constexpr WORD kSocketsVersion = 0x0101;
/// The receive buffer holds a 0 after the data and one spare byte.
constexpr int kBufferExtra = 2;

/// Sockets alive in the module; the first one starts the sockets layer.
int g_socketCount = 0;

/// The text GetErrorText returns, shared by all sockets and calls.
char g_errorText[128];

struct ErrorText {
    int code;
    const char* text;
    bool carriesError;  // the text has a "%d" for the last socket error
};

constexpr ErrorText kErrorTexts[] = {
    {CHATSOCK_OK, "Successful Completion", false},
    {CHATSOCK_NO_WINSOCK, "Could not find winsock.dll or network not ready", false},
    {CHATSOCK_BAD_VERSION, "Unsupported winsock version", false},
    {CHATSOCK_NO_HOST, "Could not resolve host name", false},
    {CHATSOCK_NO_SOCKET, "Could not open communication connection. Socket error (%d)", true},
    {CHATSOCK_CONNECT_FAILED, "Could not connect to remote host", false},
    {CHATSOCK_NOT_CONNECTED, "No current connection", false},
    {CHATSOCK_WRITE_FAILED, "Unsucessful write to network connection. Socket error (%d)", true},
    {CHATSOCK_PENDING_FAILED, "Could not read from network connection. Socket error (%d)", true},
    {CHATSOCK_READ_FAILED, "Could not read from network connection. Socket error (%d)", true},
    {CHATSOCK_SELECT_FAILED, "Select on socket failed", false},
    {CHATSOCK_TIMEOUT, "Communication timeout", false},
    {CHATSOCK_CANCELLED, "Operation cancelled by user", false},
};
constexpr char kUnknownError[] = "Unknown error";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Reads the decimal number at text (at least one digit) as a 16-bit port and moves text past it.
std::uint16_t ReadPort(const char*& text) {
    std::uint32_t value = 0;  // wraps instead of overflowing; only the low 16 bits count
    while (IsDigit(*text)) value = value * 10 + static_cast<std::uint32_t>(*text++ - '0');
    return static_cast<std::uint16_t>(value);
}

const char* SkipNonDigits(const char* text) {
    while (*text != '\0' && !IsDigit(*text)) ++text;
    return text;
}

/// True when the text starts with four decimal numbers separated by dots, as a "%d.%d.%d.%d" scan
/// reads them (blanks and a sign before each number allowed), without converting them.
bool ReadsAsFourNumbers(const char* text) {
    constexpr int kParts = 4;
    for (int part = 0; part < kParts; ++part) {
        if (part > 0 && *text++ != '.') return false;
        while (std::isspace(static_cast<unsigned char>(*text))) ++text;
        if (*text == '+' || *text == '-') ++text;
        if (!IsDigit(*text)) return false;
        while (IsDigit(*text)) ++text;
    }
    return true;
}

}  // namespace

CChatSocket::CChatSocket(int withBuffer) {
    m_nSendTimeOut = kSendRetryPauseMs;
    if (g_socketCount++ == 0) {
        WSADATA data;
        WSAStartup(kSocketsVersion, &data);
    }
    if (withBuffer) {
        m_buffer = new char[CHATSOCK_BUFFER_SIZE + kBufferExtra];
        m_buffer[0] = '\0';
        m_bufferSize = CHATSOCK_BUFFER_SIZE;
    }
}

CChatSocket::~CChatSocket() {
    if (m_connected) CloseConnection();
    delete[] m_buffer;
    m_buffer = nullptr;
    --g_socketCount;  // nothing is torn down at 0
}

int CChatSocket::SetNotifyWindow(HWND window) {
    m_notifyWnd = window;
    return CHATSOCK_OK;
}

int CChatSocket::OpenConnection(const char* host, const char* portText) {
    if (m_connected) CloseConnection();
    m_sendFailed = 0;
    if (!ResolveHost(host)) return CHATSOCK_NO_HOST;
    if (!m_created) {
        if (!Create(0, SOCK_STREAM, kAllEvents)) return CHATSOCK_NO_SOCKET;
        m_created = 1;
    }
    ParsePorts(portText);
    m_portIndex = 0;
    if (m_portCount == 0) return CHATSOCK_CONNECT_FAILED;
    const int result = ConnectToPorts();
    if (result != CHATSOCK_OK) return result;
    m_connected = 1;
    Notify(SOCKEVT_CONNECTED);
    return CHATSOCK_OK;
}

bool CChatSocket::ResolveHost(const char* host) {
    m_address = SOCKADDR_IN{};
    m_address.sin_family = AF_INET;
    if (host == nullptr) return false;
    if (ReadsAsFourNumbers(host)) {
        const in_addr_t address = inet_addr(host);
        // A text that only begins like an address ("10.0.0.1.example", "300.1.1.1") would
        // convert to the broadcast address; the resolver decides about it instead.
        if (address != INADDR_NONE || std::strcmp(host, "255.255.255.255") == 0) {
            m_address.sin_addr.s_addr = address;
            return true;
        }
    }
    for (int attempt = 0; attempt <= kLookupRetries; ++attempt) {
        const HOSTENT* answer = GetHostByName(host);
        if (answer != nullptr) {
            std::memcpy(&m_address.sin_addr, answer->h_addr_list[0], sizeof(m_address.sin_addr));
            return true;
        }
        if (WSAGetLastError() != WSATRY_AGAIN) return false;
    }
    return false;
}

void CChatSocket::ParsePorts(const char* text) {
    m_portCount = 0;
    if (text == nullptr) return;
    while (m_portCount < CHATSOCK_MAX_PORTS) {
        text = SkipNonDigits(text);
        if (*text == '\0') break;
        const std::uint16_t low = ReadPort(text);
        m_ports[m_portCount++] = low;
        while (*text == ' ') ++text;  // blanks are spaces
        if (*text != '-') continue;
        text = SkipNonDigits(text);
        if (*text == '\0') break;
        const std::uint16_t high = ReadPort(text);
        for (int port = low + 1; port <= high && m_portCount < CHATSOCK_MAX_PORTS; ++port) {
            m_ports[m_portCount++] = static_cast<std::uint16_t>(port);
        }
    }
}

int CChatSocket::ConnectToPorts() {
    for (; m_portIndex < m_portCount; ++m_portIndex) {
        m_address.sin_port = htons(m_ports[m_portIndex]);
        m_connecting = 1;
        const std::weak_ptr<int> alive = LifetimeToken();
        const BOOL connected = Connect(reinterpret_cast<const SOCKADDR*>(&m_address), sizeof(m_address));
        if (alive.expired()) return CHATSOCK_CANCELLED;  // deleted by a handler during the wait
        m_connecting = 0;
        const int error = connected ? 0 : GetLastError();
        if (connected || error == WSAEWOULDBLOCK) return CHATSOCK_OK;
        if (error == WSAEINTR) return CHATSOCK_CANCELLED;
    }
    return CHATSOCK_CONNECT_FAILED;
}

int CChatSocket::CloseConnection() {
    CancelBlockingCall();
    if (m_created) Close();
    m_created = 0;
    m_connected = 0;
    m_sendFailed = 0;
    return CHATSOCK_OK;
}

int CChatSocket::SendString(const char* text) {
    return SendBytes(text, static_cast<int>(std::strlen(text)));
}

int CChatSocket::SendBytes(const char* buffer, int length) {
    if (!m_connected) return CHATSOCK_NOT_CONNECTED;
    if (length <= 0) return CHATSOCK_OK;
    if (m_sendFailed) return CHATSOCK_WRITE_FAILED;
    int retriesLeft = kSendRetries;
    while (length > 0) {
        // a full connection makes the send wait for room, at most the pause, while events run
        const int sent = Send(buffer, length);
        if (sent == 0) return CHATSOCK_OK;  // another blocking call is waiting: nothing went out
        if (sent > 0) {
            buffer += sent;
            length -= sent;
            continue;
        }
        // only a full connection may take the bytes later; a reset or closed one never will
        if (GetLastError() == WSAEWOULDBLOCK && retriesLeft > 0) {
            --retriesLeft;
            continue;
        }
        return SendFailed();
    }
    return CHATSOCK_OK;
}

int CChatSocket::SendFailed() {
    const int error = WSAGetLastError();
    // a send cancelled because the connection was closed meanwhile breaks nothing more
    if (m_connected) {
        m_sendFailed = 1;
        // the connection is broken: the owner closes it as if the server had
        Notify(SOCKEVT_CLOSED);
    }
    WSASetLastError(error);
    return CHATSOCK_WRITE_FAILED;
}

int CChatSocket::ReadPending(char** buffer, int* length, int maximum) {
    *buffer = nullptr;
    *length = 0;
    if (!m_connected) return CHATSOCK_NOT_CONNECTED;
    DWORD pending = 0;
    if (!IOCtl(FIONREAD, &pending)) return CHATSOCK_PENDING_FAILED;
    if (pending == 0) return CHATSOCK_OK;
    int count = static_cast<int>(pending);
    if (maximum > 0 && maximum < count) count = maximum;
    if (count > m_bufferSize) {
        delete[] m_buffer;
        m_buffer = new char[static_cast<size_t>(count) + kBufferExtra];
        m_bufferSize = count;
    }
    const int received = Receive(m_buffer, count);
    if (received == SOCKET_ERROR) return CHATSOCK_READ_FAILED;
    if (received == 0) return CHATSOCK_NOT_CONNECTED;
    m_buffer[received] = '\0';
    *buffer = m_buffer;
    *length = received;
    return CHATSOCK_OK;
}

int CChatSocket::CancelConnect() {
    CancelBlockingCall();
    if (m_connecting) {
        Close();
        m_created = 0;
    }
    return CHATSOCK_OK;
}

const char* CChatSocket::GetErrorText(int code) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code != code) continue;
        if (entry.carriesError) {
            // The format is one of the fixed texts of the table above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            std::snprintf(g_errorText, sizeof(g_errorText), entry.text, WSAGetLastError());
#pragma GCC diagnostic pop
        } else {
            std::snprintf(g_errorText, sizeof(g_errorText), "%s", entry.text);
        }
        return g_errorText;
    }
    std::snprintf(g_errorText, sizeof(g_errorText), "%s", kUnknownError);
    return g_errorText;
}

int CChatSocket::HasPendingData() {
    DWORD pending = 0;
    if (!IOCtl(FIONREAD, &pending)) return 0;
    return pending > 0 ? 1 : 0;
}

void CChatSocket::OnReceive(int) {
    Notify(SOCKEVT_DATA);
}

void CChatSocket::OnClose(int) {
    Notify(SOCKEVT_CLOSED);
}

// PeekMessage first processes the pending Qt events, which delivers the posted messages whose
// turn has come; a message still queued after that is taken off the queue and dispatched here,
// so none is delivered twice. The wait itself sleeps for new events when this finds nothing.
BOOL CChatSocket::OnMessagePending() {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return FALSE;
    DispatchMessage(&msg);
    return TRUE;
}

void CChatSocket::Notify(int event) {
    if (m_notifyWnd != nullptr) ::SendMessage(m_notifyWnd, WM_CHAT_SOCKET_EVENT, 0, event);
}
