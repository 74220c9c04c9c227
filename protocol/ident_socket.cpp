#include "protocol/ident_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kComma = ',';
constexpr char kReplyFormat[] = "%ld, %ld : USERID : UNIX :zelto\r\n";
constexpr int kReplySize = 128;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// Reads "number , number" from the start of the text the way the scan format "%ld , %ld" does,
/// except that a number too large for a long is held at the long's limit.
bool ReadPortPair(const char* text, long* first, long* second) {
    char* end = nullptr;
    errno = 0;
    *first = std::strtol(text, &end, 10);
    if (end == text) return false;
    const char* at = end;
    while (IsSpace(*at)) ++at;
    if (*at != kComma) return false;
    ++at;
    const char* start = at;
    *second = std::strtol(start, &end, 10);
    return end != start;
}

}  // namespace

CIdentSocket::CIdentSocket() : m_request(static_cast<char*>(std::malloc(IDENT_READ_SIZE))) {}

CIdentSocket::~CIdentSocket() {
    std::free(m_request);
    delete m_connection;
}

void CIdentSocket::OnAccept(int) {
    delete m_connection;
    m_connection = new (std::nothrow) CIdentSocket;
    if (m_connection == nullptr) return;
    if (!Accept(*m_connection)) {
        delete m_connection;
        m_connection = nullptr;
    }
}

void CIdentSocket::OnReceive(int) {
    char bytes[IDENT_READ_SIZE];
    const int count = Receive(bytes, IDENT_READ_SIZE);
    if (count <= 0) return;
    if (!Collect(bytes, count)) return;
    AnswerWhenComplete();
}

bool CIdentSocket::Collect(const char* bytes, int count) {
    // a query that never ends would grow without limit: such a peer is not an ident client
    if (m_requestLength + count > IDENT_MAX_QUERY) {
        m_requestLength = 0;
        Close();
        return false;
    }
    // one byte more than the bytes, for the NUL the number scan needs
    const int needed = m_requestLength + count + 1;
    if (m_request == nullptr || needed > m_requestSize) {
        char* grown = static_cast<char*>(std::realloc(m_request, static_cast<std::size_t>(needed)));
        if (grown == nullptr) return false;
        m_request = grown;
        m_requestSize = needed;
    }
    std::memcpy(m_request + m_requestLength, bytes, static_cast<std::size_t>(count));
    m_requestLength += count;
    m_request[m_requestLength] = '\0';
    return true;
}

void CIdentSocket::AnswerWhenComplete() {
    // queries that came together are answered in turn: what follows a CR LF is the next query
    for (;;) {
        const char* cr =
            static_cast<const char*>(std::memchr(m_request, kCr, static_cast<std::size_t>(m_requestLength)));
        if (cr == nullptr || cr + 1 >= m_request + m_requestLength || cr[1] != kLf) return;
        long first = 0;
        long second = 0;
        // the numbers are read from this query's own line only
        const std::string query(static_cast<const char*>(m_request), cr);
        if (ReadPortPair(query.c_str(), &first, &second)) {
            char reply[kReplySize];
            const int length = std::snprintf(reply, sizeof reply, kReplyFormat, first, second);
            if (length > 0 && length < kReplySize) Send(reply, length);
        }
        const int used = static_cast<int>(cr + 2 - m_request);
        m_requestLength -= used;
        std::memmove(m_request, m_request + used, static_cast<std::size_t>(m_requestLength) + 1);
    }
}
