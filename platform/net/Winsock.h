#pragma once

// The phone's Winsock: IPv4 name resolution and TCP stream sockets, with the phone's secure-socket option for
// TLS. Safe on any thread. A socket handle is never 0 and never given out twice in a run; the calls answer
// SOCKET_ERROR (or INVALID_SOCKET) and leave the reason for WSAGetLastError.
//
// Edges the program relies on:
// - send never raises SIGPIPE; a send to a peer that has gone answers SOCKET_ERROR.
// - closesocket from any thread wakes every call blocked on the socket (it fails with WSAENOTSOCK) and the
//   socket's descriptor stays the socket's own until the last such call has returned.
// - Waits with a time-out follow the kernel clock (see platform/kernel/Kernel.h).

#include "platform/win/WinTypes.h"

// An IPv4 address in network byte order.
struct in_addr
{
    ULONG s_addr;
};

struct hostent
{
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;     // 4
    char** h_addr_list; // null-terminated list of 4-byte addresses
};

constexpr ULONG INADDR_NONE = 0xFFFFFFFF;
constexpr short AF_INET = 2;

// The address of a dotted-quad text ("127.0.0.1") in network byte order; INADDR_NONE for anything else
// (names, short forms, a null text), as for "255.255.255.255" itself.
ULONG inet_addr(const char* text);
// "a.b.c.d" of the address.
char* inet_ntoa(in_addr address);
// The IPv4 addresses of a host name or dotted quad: the name's entry in the [hosts] section of the device
// profile (name=address) first, then the system's resolver. Null with WSAHOST_NOT_FOUND (SetLastError) when
// it does not resolve. Each thread has its own answer, valid until its next call.
hostent* gethostbyname(const char* name);

// Sockets.

using SOCKET = UINT_PTR;
constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
constexpr int SOCKET_ERROR = -1;

constexpr int SOCK_STREAM = 1;
constexpr int IPPROTO_TCP = 6;
constexpr int SOL_SOCKET = 0xFFFF;
constexpr int MSG_PEEK = 0x2;

struct sockaddr
{
    WORD sa_family;
    char sa_data[14];
};

struct sockaddr_in
{
    short sin_family;
    WORD sin_port; // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};

// Host and network byte order.
WORD htons(WORD value);
WORD ntohs(WORD value);
ULONG htonl(ULONG value);
ULONG ntohl(ULONG value);

struct WSADATA
{
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    WORD iMaxSockets;
    WORD iMaxUdpDg;
    char* lpVendorInfo;
};

constexpr DWORD WSAEINTR = 10004;
constexpr DWORD WSAEFAULT = 10014;
constexpr DWORD WSAEINVAL = 10022;
constexpr DWORD WSAEMFILE = 10024;
constexpr DWORD WSAEWOULDBLOCK = 10035;
constexpr DWORD WSAENOTSOCK = 10038;
constexpr DWORD WSAENOPROTOOPT = 10042;
constexpr DWORD WSAEPROTONOSUPPORT = 10043;
constexpr DWORD WSAEOPNOTSUPP = 10045;
constexpr DWORD WSAEAFNOSUPPORT = 10047;
constexpr DWORD WSAEADDRNOTAVAIL = 10049;
constexpr DWORD WSAENETDOWN = 10050;
constexpr DWORD WSAENETUNREACH = 10051;
constexpr DWORD WSAECONNABORTED = 10053;
constexpr DWORD WSAECONNRESET = 10054;
constexpr DWORD WSAENOBUFS = 10055;
constexpr DWORD WSAEISCONN = 10056;
constexpr DWORD WSAENOTCONN = 10057;
constexpr DWORD WSAETIMEDOUT = 10060;
constexpr DWORD WSAECONNREFUSED = 10061;
constexpr DWORD WSAEHOSTUNREACH = 10065;
constexpr DWORD WSAHOST_NOT_FOUND = 11001;

// Accepts versions up to 2.2 and fills data; sockets work without it too. 0 on success.
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
// The calling thread's last error (the same value as GetLastError).
int WSAGetLastError();
void WSASetLastError(int error);

// A TCP stream socket for AF_INET; INVALID_SOCKET with WSAEAFNOSUPPORT or WSAEPROTONOSUPPORT for anything
// else.
SOCKET socket(int family, int type, int protocol);
// Connects to an IPv4 address and blocks until connected or refused (WSAECONNREFUSED, WSAETIMEDOUT, ...). A
// secure socket then performs its TLS handshake, unless SSL_FLAG_DEFER_HANDSHAKE is set; a failed handshake
// answers SOCKET_ERROR with WSAECONNABORTED.
int connect(SOCKET socket, const sockaddr* address, int length);
// Sends all len bytes, blocking while the peer's window is full; the count, or SOCKET_ERROR when nothing
// could be sent. A secure socket sends through TLS. flags must be 0.
int send(SOCKET socket, const char* buffer, int length, int flags);
// Blocks until bytes arrive: their count (at most len), 0 once the peer has closed, SOCKET_ERROR on an error
// or when the socket is closed meanwhile. MSG_PEEK leaves the bytes to be received again.
int recv(SOCKET socket, char* buffer, int length, int flags);
// Frees the handle at once and wakes the calls blocked on it; the descriptor is released when the last of
// them has returned.
int closesocket(SOCKET socket);
// SOL_SOCKET options: SO_SECURE with the DWORD SO_SEC_SSL makes the socket a TLS socket (before connect).
// Other options answer SOCKET_ERROR with WSAENOPROTOOPT.
int setsockopt(SOCKET socket, int level, int name, const char* value, int length);

// Readiness.

struct WSAPOLLFD
{
    SOCKET fd;
    short events;
    short revents;
};

constexpr short POLLRDNORM = 0x0100;
constexpr short POLLWRNORM = 0x0010;
constexpr short POLLERR = 0x0001;
constexpr short POLLHUP = 0x0002;
constexpr short POLLNVAL = 0x0004;

// Waits up to timeout ms (-1: no limit) until a socket can be read without blocking (POLLRDNORM: bytes, the
// peer's close, or bytes that TLS holds already) or written (POLLWRNORM); POLLERR, POLLHUP and POLLNVAL (an
// unknown or closed handle) come whether asked for or not. Answers the count of entries with revents set, 0
// on time-out.
// NOTE: the phone's select is not offered: the C library's fd_set, timeval and select are visible in every
// translation unit here and cannot be declared again with the phone's layout.
int WSAPoll(WSAPOLLFD* fds, ULONG count, int timeout);

// The secure-socket option and its controls.

constexpr int SO_SECURE = 0x2001;
constexpr DWORD SO_SEC_SSL = 0x2004;

struct BLOB
{
    ULONG cbSize;
    BYTE* pBlobData;
};
using LPBLOB = BLOB*;

constexpr DWORD SSL_CERT_X59 = 1;

// What the platform found when it checked the server's certificate, for the hook.
constexpr DWORD SSL_CERT_FLAG_ISSUER_UNKNOWN = 0x0001; // the chain does not lead to a trusted root
// This phone also reports the other two checks, so that the hook need not parse the certificate itself:
constexpr DWORD SSL_CERT_FLAG_TIME_INVALID = 0x0100; // outside its validity period (by the kernel clock)
constexpr DWORD SSL_CERT_FLAG_NAME_INVALID = 0x0200; // does not name the host given as the peer name

constexpr int SSL_ERR_OKAY = 0;
constexpr int SSL_ERR_BAD_DATA = 1;
constexpr int SSL_ERR_CERT_EXPIRED = 5;
constexpr int SSL_ERR_CERT_UNKNOWN = 7;

// Called on the thread that runs the handshake once the server's certificate has been checked: chain holds
// the server's certificate (DER) and flags what the checks found. SSL_ERR_OKAY accepts it; any other answer
// fails the handshake.
using SSLVALIDATECERTFUNC = int (*)(DWORD type, LPVOID context, DWORD chainLength, LPBLOB chain, DWORD flags);

struct SSLVALIDATECERTHOOK
{
    SSLVALIDATECERTFUNC HookFunc;
    LPVOID pvArg;
};

constexpr DWORD SSL_FLAG_DEFER_HANDSHAKE = 0x0008;

// WSAIoctl controls of a secure socket:
// - SO_SSL_SET_VALIDATE_CERT_HOOK (in: SSLVALIDATECERTHOOK): the hook. Without one, a certificate is accepted
//   only when every check passed.
// - SO_SSL_SET_FLAGS (in: DWORD) and SO_SSL_GET_FLAGS (out: DWORD): SSL_FLAG_DEFER_HANDSHAKE lets
//   connect leave the handshake to SO_SSL_PERFORM_HANDSHAKE, so that a proxy tunnel can be opened in clear
//   first.
// - SO_SSL_SET_PEERNAME (in: the host name, 8-bit, zero-terminated): the name sent in the handshake and that
//   the certificate must carry.
// - SO_SSL_PERFORM_HANDSHAKE (in: the host name as for SO_SSL_SET_PEERNAME, or nothing to keep the one set):
//   runs the handshake on the connected socket; SOCKET_ERROR with WSAECONNABORTED when it fails or the
//   certificate is refused.
// The chain is checked against the system's trusted roots and, when the profile's [tls] section names one
// (ca= a PEM file, absolute or under the device folder), a test CA beside them.
constexpr DWORD SO_SSL_GET_FLAGS = 0x48730001;
constexpr DWORD SO_SSL_SET_FLAGS = 0x88730001;
constexpr DWORD SO_SSL_SET_PEERNAME = 0x88730003;
constexpr DWORD SO_SSL_SET_VALIDATE_CERT_HOOK = 0x88730008;
constexpr DWORD SO_SSL_PERFORM_HANDSHAKE = 0x8873000D;

// The controls above; overlapped calls are not supported (WSAEINVAL). Other codes answer SOCKET_ERROR with
// WSAEOPNOTSUPP.
int WSAIoctl(SOCKET socket, DWORD code, LPVOID in, DWORD inLength, LPVOID out, DWORD outLength,
             LPDWORD bytesReturned, LPVOID overlapped, LPVOID completion);
