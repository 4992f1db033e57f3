// Preloaded (LD_PRELOAD) into the programs the end-to-end tests run: a connect() or a datagram sent to an
// address outside the loopback range (127.0.0.0/8, ::1) is refused with ENETUNREACH, so that nothing leaves
// the machine, and recorded as one line ("connect 10.0.0.172:80") in the file that TOVIX_OUTSIDE_CONNECTS
// names, for the test to fail on. So is a name look-up that the hosts file does not answer with loopback
// addresses alone ("getaddrinfo example.com"), which the C library would send to the name server from
// inside itself, where no preloaded connect() sees it; it fails as for an unknown name. Address texts need
// no look-up and pass. Every other call goes on to the C library unchanged.

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

bool IsOutside(const sockaddr* address, socklen_t length)
{
    if (!address)
        return false;
    if (address->sa_family == AF_INET && length >= sizeof(sockaddr_in))
    {
        const auto* inet = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(inet->sin_addr.s_addr) >> 24) != 127;
    }
    if (address->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6))
    {
        const in6_addr& inet6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        const bool mappedLoopback = IN6_IS_ADDR_V4MAPPED(&inet6) && inet6.s6_addr[12] == 127;
        return !IN6_IS_ADDR_LOOPBACK(&inet6) && !mappedLoopback;
    }
    return false; // Unix sockets, netlink, AF_UNSPEC (dissolving a datagram socket's peer)
}

// Appends the line to the record; only calls that are safe in any thread and signal handler.
void AppendToRecord(const char* line, size_t length)
{
    const char* path = std::getenv("TOVIX_OUTSIDE_CONNECTS");
    if (!path || !*path)
        return;
    const int saved = errno;
    const int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file >= 0)
    {
        const ssize_t written = write(file, line, length);
        (void)written;
        close(file);
    }
    errno = saved;
}

// Appends "CALL ADDRESS:PORT" to the record.
void Record(const char* call, const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN + 64] = {};
    std::strcat(text, call);
    std::strcat(text, " ");
    unsigned port = 0;
    char* end = text + std::strlen(text);
    if (address->sa_family == AF_INET)
    {
        const auto* inet = reinterpret_cast<const sockaddr_in*>(address);
        inet_ntop(AF_INET, &inet->sin_addr, end, INET6_ADDRSTRLEN);
        port = ntohs(inet->sin_port);
    }
    else
    {
        const auto* inet6 = reinterpret_cast<const sockaddr_in6*>(address);
        inet_ntop(AF_INET6, &inet6->sin6_addr, end, INET6_ADDRSTRLEN);
        port = ntohs(inet6->sin6_port);
    }
    end = text + std::strlen(text);
    *end++ = ':';
    char digits[8];
    int count = 0;
    do
        digits[count++] = static_cast<char>('0' + port % 10);
    while ((port /= 10) != 0);
    while (count > 0)
        *end++ = digits[--count];
    *end++ = '\n';
    AppendToRecord(text, static_cast<size_t>(end - text));
}

// Appends "CALL NAME" to the record, the name cut at 255 characters.
void RecordName(const char* call, const char* name)
{
    char text[320] = {};
    const int length = std::snprintf(text, sizeof text, "%s %.255s\n", call, name);
    if (length > 0)
        AppendToRecord(text, static_cast<size_t>(length));
}

// The address text's bytes when it is one of the family (AF_UNSPEC: either); its family, or AF_UNSPEC.
int ParseAddress(const char* text, int family, unsigned char (&bytes)[sizeof(in6_addr)])
{
    if (family != AF_INET6 && inet_pton(AF_INET, text, bytes) == 1)
        return AF_INET;
    if (family != AF_INET && inet_pton(AF_INET6, text, bytes) == 1)
        return AF_INET6;
    return AF_UNSPEC;
}

bool IsAddressText(const char* name)
{
    unsigned char bytes[sizeof(in6_addr)];
    return ParseAddress(name, AF_UNSPEC, bytes) != AF_UNSPEC;
}

bool IsLoopbackBytes(int family, const void* bytes)
{
    if (family == AF_INET)
        return static_cast<const unsigned char*>(bytes)[0] == 127;
    return family == AF_INET6 && IN6_IS_ADDR_LOOPBACK(static_cast<const in6_addr*>(bytes));
}

// Calls visit(address text, name) for every name of the hosts file.
template <class Visit> void ForEachHostsName(Visit visit)
{
    std::FILE* hosts = std::fopen("/etc/hosts", "re");
    if (!hosts)
        return;
    char line[1024];
    while (std::fgets(line, sizeof line, hosts))
    {
        line[std::strcspn(line, "#\n")] = '\0';
        char* rest = nullptr;
        const char* address = strtok_r(line, " \t", &rest);
        for (const char* name = address ? strtok_r(nullptr, " \t", &rest) : nullptr; name;
             name = strtok_r(nullptr, " \t", &rest))
            visit(address, name);
    }
    std::fclose(hosts);
}

// Whether the hosts file answers the name, for the family, with loopback addresses alone: the resolver then
// asks no name server.
bool HostsMapToLoopback(const char* name, int family)
{
    bool found = false, outside = false;
    ForEachHostsName(
        [&](const char* address, const char* alias)
        {
            unsigned char bytes[sizeof(in6_addr)];
            const int listed = ParseAddress(address, family, bytes);
            if (listed == AF_UNSPEC || strcasecmp(alias, name) != 0)
                return;
            found = true;
            outside = outside || !IsLoopbackBytes(listed, bytes);
        });
    return found && !outside;
}

// Whether the hosts file names the loopback address (of the family), so that its reverse look-up asks no
// name server.
bool HostsNameLoopback(const void* address, int family)
{
    if (!IsLoopbackBytes(family, address))
        return false;
    const size_t size = family == AF_INET ? sizeof(in_addr) : sizeof(in6_addr);
    bool found = false;
    ForEachHostsName(
        [&](const char* listed, const char*)
        {
            unsigned char bytes[sizeof(in6_addr)];
            found = found ||
                    (ParseAddress(listed, family, bytes) == family && std::memcmp(bytes, address, size) == 0);
        });
    return found;
}

// Whether a look-up of the name may go on: no name, an address text, or a name of the hosts file's loopback.
// Records the rest.
bool MayLookUp(const char* call, const char* name, int family)
{
    if (!name || IsAddressText(name) || HostsMapToLoopback(name, family))
        return true;
    RecordName(call, name);
    return false;
}

// Whether a reverse look-up of the address (of the family) may go on; records the rest.
bool MayLookUpAddress(const char* call, const void* address, int family)
{
    if (!address || (family != AF_INET && family != AF_INET6))
        return true; // the C library refuses it by itself
    if (HostsNameLoopback(address, family))
        return true;
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(family, address, text, sizeof text);
    RecordName(call, text);
    return false;
}

// The answers of a look-up of a name or address that no resolver knows, the reentrant one's and the other's.
int NotFound(hostent** result, int* error)
{
    *result = nullptr;
    *error = HOST_NOT_FOUND;
    return ENOENT;
}

hostent* NotFound()
{
    h_errno = HOST_NOT_FOUND;
    return nullptr;
}

template <class Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int connect(int socket, const sockaddr* address, socklen_t length)
{
    if (IsOutside(address, length))
    {
        Record("connect", address);
        errno = ENETUNREACH;
        return -1;
    }
    static const auto next = Next<int (*)(int, const sockaddr*, socklen_t)>("connect");
    return next(socket, address, length);
}

extern "C" ssize_t sendto(int socket, const void* data, size_t size, int flags, const sockaddr* address,
                          socklen_t length)
{
    if (IsOutside(address, length))
    {
        Record("sendto", address);
        errno = ENETUNREACH;
        return -1;
    }
    static const auto next =
        Next<ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t)>("sendto");
    return next(socket, data, size, flags, address, length);
}

extern "C" ssize_t sendmsg(int socket, const msghdr* message, int flags)
{
    const auto* address = message ? static_cast<const sockaddr*>(message->msg_name) : nullptr;
    if (IsOutside(address, message ? message->msg_namelen : 0))
    {
        Record("sendmsg", address);
        errno = ENETUNREACH;
        return -1;
    }
    static const auto next = Next<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
    return next(socket, message, flags);
}

extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* hints, addrinfo** results)
{
    if (!MayLookUp("getaddrinfo", name, hints ? hints->ai_family : AF_UNSPEC))
        return EAI_NONAME;
    static const auto next =
        Next<int (*)(const char*, const char*, const addrinfo*, addrinfo**)>("getaddrinfo");
    return next(name, service, hints, results);
}

extern "C" hostent* gethostbyname(const char* name)
{
    if (!MayLookUp("gethostbyname", name, AF_INET))
        return NotFound();
    static const auto next = Next<hostent* (*)(const char*)>("gethostbyname");
    return next(name);
}

extern "C" hostent* gethostbyname2(const char* name, int family)
{
    if (!MayLookUp("gethostbyname2", name, family))
        return NotFound();
    static const auto next = Next<hostent* (*)(const char*, int)>("gethostbyname2");
    return next(name, family);
}

extern "C" int gethostbyname_r(const char* name, hostent* entry, char* buffer, size_t size, hostent** result,
                               int* error)
{
    if (!MayLookUp("gethostbyname_r", name, AF_INET))
        return NotFound(result, error);
    static const auto next =
        Next<int (*)(const char*, hostent*, char*, size_t, hostent**, int*)>("gethostbyname_r");
    return next(name, entry, buffer, size, result, error);
}

extern "C" int gethostbyname2_r(const char* name, int family, hostent* entry, char* buffer, size_t size,
                                hostent** result, int* error)
{
    if (!MayLookUp("gethostbyname2_r", name, family))
        return NotFound(result, error);
    static const auto next =
        Next<int (*)(const char*, int, hostent*, char*, size_t, hostent**, int*)>("gethostbyname2_r");
    return next(name, family, entry, buffer, size, result, error);
}

extern "C" hostent* gethostbyaddr(const void* address, socklen_t length, int family)
{
    if (!MayLookUpAddress("gethostbyaddr", address, family))
        return NotFound();
    static const auto next = Next<hostent* (*)(const void*, socklen_t, int)>("gethostbyaddr");
    return next(address, length, family);
}

extern "C" int gethostbyaddr_r(const void* address, socklen_t length, int family, hostent* entry,
                               char* buffer, size_t size, hostent** result, int* error)
{
    if (!MayLookUpAddress("gethostbyaddr_r", address, family))
        return NotFound(result, error);
    static const auto next =
        Next<int (*)(const void*, socklen_t, int, hostent*, char*, size_t, hostent**, int*)>(
            "gethostbyaddr_r");
    return next(address, length, family, entry, buffer, size, result, error);
}

extern "C" int getnameinfo(const sockaddr* address, socklen_t length, char* host, socklen_t hostSize,
                           char* service, socklen_t serviceSize, int flags)
{
    // Only the host's name is looked up; a service's comes from the services file.
    const void* bytes = nullptr;
    if (host && hostSize > 0 && !(flags & NI_NUMERICHOST) && address)
    {
        if (address->sa_family == AF_INET && length >= sizeof(sockaddr_in))
            bytes = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
        else if (address->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6))
            bytes = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    }
    if (bytes && !MayLookUpAddress("getnameinfo", bytes, address->sa_family))
    {
        // As for an address no name server knows: its text, unless a name is required.
        if (flags & NI_NAMEREQD)
            return EAI_NONAME;
        flags |= NI_NUMERICHOST;
    }
    static const auto next =
        Next<int (*)(const sockaddr*, socklen_t, char*, socklen_t, char*, socklen_t, int)>("getnameinfo");
    return next(address, length, host, hostSize, service, serviceSize, flags);
}
