#pragma once
// The sockets layer's names as the module's code uses them: handle and address types, event flags,
// error numbers with their Windows Sockets values, the last-error slot, start-up, the resolver and
// the byte-order and dotted-quad conversions (the POSIX ones, which behave the same).

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <functional>
#include <vector>

#include "platform/wnd/win_types.h"

/// A socket handle: the POSIX descriptor.
using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;
/// The result of a failed socket call; WSAGetLastError tells why.
inline constexpr int SOCKET_ERROR = -1;

using SOCKADDR = sockaddr;
using LPSOCKADDR = sockaddr*;
using SOCKADDR_IN = sockaddr_in;
using LPSOCKADDR_IN = sockaddr_in*;
using IN_ADDR = in_addr;
using HOSTENT = hostent;
using LPHOSTENT = hostent*;

/// Events a socket reports (CAsyncSocket::AsyncSelect).
inline constexpr long FD_READ = 0x01;
inline constexpr long FD_WRITE = 0x02;
inline constexpr long FD_OOB = 0x04;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CONNECT = 0x10;
inline constexpr long FD_CLOSE = 0x20;

/// Error numbers, with the values the code compares and shows.
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEDESTADDRREQ = 10039;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTOTYPE = 10041;
inline constexpr int WSAENOPROTOOPT = 10042;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAESOCKTNOSUPPORT = 10044;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEPFNOSUPPORT = 10046;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAENETRESET = 10052;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETOOMANYREFS = 10059;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAELOOP = 10062;
inline constexpr int WSAENAMETOOLONG = 10063;
inline constexpr int WSAEHOSTDOWN = 10064;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSASYSNOTREADY = 10091;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
/// Resolver errors (GetHostByName).
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

/// The error number of the last failed socket call on this thread.
int WSAGetLastError();
/// Sets the error number WSAGetLastError reports.
void WSASetLastError(int error);
/// The error number for a POSIX errno value (one table for the whole layer); WSAEINVAL for values
/// the table does not know.
int WSAErrorFromErrno(int posixError);

/// What WSAStartup reports about the sockets layer.
struct WSADATA {
    WORD wVersion = 0;
    WORD wHighVersion = 0;
    char szDescription[257] = {};
    char szSystemStatus[129] = {};
};
using LPWSADATA = WSADATA*;

/// Starts the sockets layer. Nothing needs starting here: reports the asked version (as far as 1.1
/// and above are asked for) and returns 0.
int WSAStartup(WORD versionRequested, LPWSADATA data);
/// Ends a WSAStartup; returns 0.
int WSACleanup();
/// The class library's start-up of the sockets layer; always succeeds.
BOOL AfxSocketInit(WSADATA* data = nullptr);

/// Looks up the IPv4 addresses of a host name (or dotted address). Blocks without dispatching any
/// message. Returns an answer in one buffer that the next call overwrites, or NULL with the reason
/// in WSAGetLastError: WSAHOST_NOT_FOUND, WSATRY_AGAIN (a temporary failure; asking again may
/// work), WSANO_RECOVERY or WSANO_DATA.
HOSTENT* GetHostByName(const char* name);

/// A name lookup that answers GetHostByName in place of the system's resolver (for tests): it
/// fills the IPv4 addresses of the name and returns 0, or returns a getaddrinfo status (EAI_AGAIN,
/// EAI_NONAME...) that GetHostByName reports as it reports the system's.
using HostLookup = std::function<int(const char* name, std::vector<in_addr>& addresses)>;
/// Makes GetHostByName ask the given lookup; an empty one brings back the system's resolver.
void SetHostLookup(HostLookup lookup);
