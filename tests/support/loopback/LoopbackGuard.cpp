// Preloaded (LD_PRELOAD) into the programs the end-to-end tests run: a connect() or a datagram sent to an
// address outside the loopback range (127.0.0.0/8, ::1) is refused with ENETUNREACH, so that nothing leaves
// the machine, and recorded as one line ("connect 10.0.0.172:80") in the file that TOVIX_OUTSIDE_CONNECTS
// names, for the test to fail on. Every other call goes on to the C library unchanged.

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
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

// Appends "CALL ADDRESS:PORT" to the record; only calls that are safe in any thread and signal handler.
void Record(const char* call, const sockaddr* address)
{
    const char* path = std::getenv("TOVIX_OUTSIDE_CONNECTS");
    if (!path || !*path)
        return;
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
    const int saved = errno;
    const int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file >= 0)
    {
        const ssize_t written = write(file, text, static_cast<size_t>(end - text));
        (void)written;
        close(file);
    }
    errno = saved;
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
