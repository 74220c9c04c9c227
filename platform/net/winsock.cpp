// Error numbers, start-up and the resolver of the sockets layer.
#include "platform/net/winsock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/app/bounded_copy.h"

namespace {

// One value for the whole process, not one per thread. Successful calls here do not reset it, so
// it means something only right after a failure.
int g_lastError = 0;

struct ErrnoMapping {
    int posixError;
    int wsaError;
};

// EINPROGRESS is a non-blocking connect under way, which the code knows as would-block; its own
// in-progress error means another blocking call is running. EPIPE is a send after the connection
// broke.
constexpr ErrnoMapping kErrnoTable[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EAGAIN, WSAEWOULDBLOCK},  // also EWOULDBLOCK
    {EINPROGRESS, WSAEWOULDBLOCK},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EPFNOSUPPORT, WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETOOMANYREFS, WSAETOOMANYREFS},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {ELOOP, WSAELOOP},
    {ENAMETOOLONG, WSAENAMETOOLONG},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

constexpr WORD kHighestVersion = 0x0101;  // 1.1: minor version in the high byte
constexpr char kDescription[] = "zelto sockets over POSIX";
constexpr char kSystemStatus[] = "Running";

// The resolver's one answer buffer.
constexpr int kMaxAddresses = 16;
constexpr int kMaxNameLength = 255;
// The pointers in entry, aliases and addressList lead into this same struct, so a copy of it would
// still point into the one it was copied from. The extra slot in addressList leaves room for the
// null that ends the list.
struct HostAnswer {
    HOSTENT entry;
    char name[kMaxNameLength + 1];
    char* aliases[1];
    in_addr addresses[kMaxAddresses];
    char* addressList[kMaxAddresses + 1];
};
HostAnswer g_answer;
// While this is empty, GetHostByName asks SystemLookup.
HostLookup g_lookup;

// The system's resolver: the IPv4 addresses of the name, or a getaddrinfo status.
int SystemLookup(const char* name, std::vector<in_addr>& addresses) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type, getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    const int status = getaddrinfo(name, nullptr, &hints, &results);
    // On failure there is no result list to free.
    if (status != 0) return status;
    for (const addrinfo* item = results; item; item = item->ai_next) {
        if (item->ai_family != AF_INET || !item->ai_addr) continue;
        // Copied out by value, since freeaddrinfo releases the list. The bytes stay in network
        // order.
        addresses.push_back(reinterpret_cast<const sockaddr_in*>(item->ai_addr)->sin_addr);
    }
    freeaddrinfo(results);
    return 0;
}

// Expects a getaddrinfo status other than 0, from SystemLookup or from an installed lookup, which
// must therefore use the same codes.
int ResolverError(int gaiError) {
    switch (gaiError) {
        case EAI_AGAIN:
            return WSATRY_AGAIN;
        case EAI_NONAME:
            return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
        case EAI_NODATA:
            return WSANO_DATA;
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY:
            return WSANO_DATA;
#endif
        case EAI_MEMORY:
            return WSAENOBUFS;
        case EAI_SYSTEM:
            // The status only says that the reason is in errno, so no call that could change errno
            // may come between the lookup and this line.
            return WSAErrorFromErrno(errno);
        default:
            return WSANO_RECOVERY;
    }
}

}  // namespace

int WSAGetLastError() {
    return g_lastError;
}

void WSASetLastError(int error) {
    g_lastError = error;
}

int WSAErrorFromErrno(int posixError) {
    for (const ErrnoMapping& mapping : kErrnoTable) {
        if (mapping.posixError == posixError) return mapping.wsaError;
    }
    // A number missing from the table, 0 included, becomes WSAEINVAL, so the result is never 0 and
    // cannot be taken for success.
    return WSAEINVAL;
}

int WSAStartup(WORD versionRequested, LPWSADATA data) {
    // The error is returned directly; WSAGetLastError does not report it.
    if (!data) return WSAEFAULT;
    *data = WSADATA{};
    data->wVersion = versionRequested < kHighestVersion ? versionRequested : kHighestVersion;
    data->wHighVersion = kHighestVersion;
    CopyBounded(data->szDescription, sizeof(data->szDescription), kDescription);
    CopyBounded(data->szSystemStatus, sizeof(data->szSystemStatus), kSystemStatus);
    return 0;
}

int WSACleanup() {
    // WSAStartup only fills the caller's struct and keeps no count, so there is nothing to release
    // or balance.
    return 0;
}

BOOL AfxSocketInit(WSADATA* data) {
    // The result can be ignored because WSAStartup fails only on null, which is ruled out here.
    if (data) WSAStartup(kHighestVersion, data);
    return TRUE;
}

void SetHostLookup(HostLookup lookup) {
    // Replaces the lookup for all later calls; an empty one brings the system's resolver back.
    g_lookup = std::move(lookup);
}

// The answer lies in the one static buffer: the next successful call overwrites it, so a caller
// must copy what it wants to keep. A failed call returns before the buffer is touched and leaves
// the earlier answer intact.
HOSTENT* GetHostByName(const char* name) {
    if (!name) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    std::vector<in_addr> addresses;
    const int status = g_lookup ? g_lookup(name, addresses) : SystemLookup(name, addresses);
    if (status != 0) {
        WSASetLastError(ResolverError(status));
        return nullptr;
    }
    // A lookup may succeed without giving an address. Failing here means that a returned entry has
    // at least one, so its first list item is not null.
    if (addresses.empty()) {
        WSASetLastError(WSANO_DATA);
        return nullptr;
    }
    HostAnswer& answer = g_answer;
    // Clearing the buffer also sets the null pointers that end the lists: aliases[0], and the
    // addressList slot after the last address.
    answer = HostAnswer{};
    CopyBounded(answer.name, sizeof(answer.name), name);
    int count = 0;
    for (const in_addr& address : addresses) {
        // Further addresses are dropped: of 20, the first 16 are kept and addressList[16] remains
        // null.
        if (count == kMaxAddresses) break;
        answer.addresses[count] = address;
        // The list holds char pointers by the HOSTENT convention, but each leads to the 4 raw
        // bytes of an in_addr, not to text.
        answer.addressList[count] = reinterpret_cast<char*>(&answer.addresses[count]);
        ++count;
    }
    answer.entry.h_name = answer.name;
    answer.entry.h_aliases = answer.aliases;
    answer.entry.h_addrtype = AF_INET;
    answer.entry.h_length = sizeof(in_addr);
    answer.entry.h_addr_list = answer.addressList;
    return &answer.entry;
}
