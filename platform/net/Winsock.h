#pragma once

// The phone's Winsock name resolution: IPv4 only, as the program uses it. Safe on any thread: each thread has
// its own hostent and its own inet_ntoa text, valid until that thread's next call of the same function.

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
constexpr DWORD WSAHOST_NOT_FOUND = 11001;

// The address of a dotted-quad text ("127.0.0.1") in network byte order; INADDR_NONE for anything else
// (names, short forms, a null text), as for "255.255.255.255" itself.
ULONG inet_addr(const char* text);
// "a.b.c.d" of the address.
char* inet_ntoa(in_addr address);
// The IPv4 addresses of a host name or dotted quad; null with WSAHOST_NOT_FOUND (SetLastError) when it does
// not resolve.
hostent* gethostbyname(const char* name);
