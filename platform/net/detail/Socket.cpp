/*
 * Gives blocking calls on a non-blocking TCP descriptor: when the kernel would block, the call
 * waits in WaitFor, which polls the descriptor together with an eventfd that Close writes to. The
 * order is Open, Connect, then Send and Receive; a secure socket shakes hands inside Connect or,
 * when deferred, in a later Handshake call. Once m_tlsReady is set, both directions go through the
 * TlsStream instead of the plain paths. Time limits run on the kernel clock in PollOnKernelClock,
 * which PollSockets uses too.
 */
#include "platform/net/detail/Socket.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/net/detail/TlsStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tovix::net
{
namespace
{

// How long one real-time poll lasts while a time limit runs on the kernel clock.
constexpr int kClockSliceMs = 20;

// Several errno values share one SocketError, and an unlisted one becomes NetworkDown, so a
// failure is never reported as None.
SocketError FromErrno(int number)
{
    switch (number)
    {
    case ECONNREFUSED:
        return SocketError::Refused;
    case ETIMEDOUT:
        return SocketError::TimedOut;
    case ENETUNREACH:
    case EHOSTUNREACH:
        return SocketError::Unreachable;
    case EADDRNOTAVAIL:
    case EADDRINUSE:
        return SocketError::AddressUnavailable;
    case ECONNRESET:
    case EPIPE:
    case ECONNABORTED:
        return SocketError::Reset;
    case ENOTCONN:
        return SocketError::NotConnected;
    case EISCONN:
        return SocketError::AlreadyConnected;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
        return SocketError::NoResources;
    case EINVAL:
    case EFAULT:
        return SocketError::Invalid;
    default:
        return SocketError::NetworkDown;
    }
}

// EINTR counts as well: the callers wait for readiness and repeat the call, so a signal does not
// surface as a socket error.
bool IsTryAgain(int number)
{
    return number == EAGAIN || number == EWOULDBLOCK || number == EINTR;
}

} // namespace

int PollOnKernelClock(::pollfd* fds, unsigned long count, int timeout)
{
    if (timeout < 0)
    {
        for (;;)
        {
            const int ready = ::poll(fds, count, -1);
            if (ready >= 0 || errno != EINTR)
                return ready;
        }
    }
    kernel::Clock& clock = kernel::CurrentClock();
    // The deadline is fixed once, so neither the slices nor an interrupted poll can stretch the
    // limit.
    const ULONGLONG deadline = clock.Ticks() + static_cast<ULONGLONG>(timeout);
    for (;;)
    {
        const ULONGLONG now = clock.Ticks();
        // Comparing before subtracting avoids an unsigned wrap, and the cap keeps the difference
        // within int. With timeout 50 and a clock at normal speed the slices are about 20, 20 and
        // 10 ms; if the clock jumps past the deadline during a slice, the next round polls with 0
        // and ends.
        const int remaining =
            now >= deadline ? 0 : static_cast<int>(std::min<ULONGLONG>(deadline - now, 1 << 30));
        const int ready = ::poll(fds, count, std::min(remaining, kClockSliceMs));
        if (ready < 0 && errno != EINTR)
            return ready;
        // remaining was taken before the poll, so the descriptors get one last look after the
        // deadline. max turns an interrupted last poll (-1) into the 0 of a timeout.
        if (ready > 0 || remaining == 0)
            return std::max(ready, 0);
    }
}

std::shared_ptr<Socket> Socket::Open(SocketError& error)
{
    // Non-blocking, so that waiting happens in WaitFor, where Close can end it, and not inside
    // connect, send or recv.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
    {
        error = FromErrno(errno);
        return nullptr;
    }
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0)
    {
        // errno is translated before close, which may overwrite it.
        error = FromErrno(errno);
        ::close(fd);
        return nullptr;
    }
    // Requests go out as one write; waiting for more to coalesce only delays them.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    try
    {
        return std::shared_ptr<Socket>(new Socket(fd, wake));
    }
    catch (...)
    {
        ::close(fd);
        ::close(wake);
        error = SocketError::NoResources;
        return nullptr;
    }
}

Socket::Socket(int fd, int wake) : m_fd(fd), m_wake(wake) {}

Socket::~Socket()
{
    // The TLS stream refers to this socket and its descriptor, so it goes while both are still
    // valid.
    m_tls.reset();
    ::close(m_fd);
    ::close(m_wake);
}

void Socket::Close()
{
    // Only the first call gets past the exchange. The flag is set before the wake-up, so a woken
    // wait already sees it.
    if (m_closed.exchange(true))
        return;
    // shutdown wakes a peer waiting for our answer too; the wake-up descriptor ends our own waits.
    ::shutdown(m_fd, SHUT_RDWR);
    // Nothing here reads the eventfd's counter back, so it stays readable and ends every waiting
    // thread's poll, not just one. An eventfd write takes exactly eight bytes.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t wrote = ::write(m_wake, &one, sizeof(one));
}

Socket::Wait Socket::WaitFor(short events, int timeout)
{
    pollfd fds[2] = {{m_fd, events, 0}, {m_wake, POLLIN, 0}};
    for (;;)
    {
        if (m_closed.load())
            return Wait::Closed;
        const int ready = PollOnKernelClock(fds, 2, timeout);
        // Closing wins over readiness: the shutdown in Close also makes m_fd readable, which would
        // otherwise pass for the peer's end.
        if (m_closed.load() || fds[1].revents != 0)
            return Wait::Closed;
        // poll reports POLLERR and POLLHUP unasked, so Ready can also mean a failure; the caller's
        // next call on the descriptor finds out.
        if (ready > 0)
            return Wait::Ready;
        if (ready == 0)
            return Wait::TimedOut;
    }
}

bool Socket::Connect(std::uint32_t address, std::uint16_t port, SocketError& error)
{
    if (m_closed.load())
    {
        error = SocketError::Closed;
        return false;
    }
    if (m_connected.load())
    {
        error = SocketError::AlreadyConnected;
        return false;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = port;
    target.sin_addr.s_addr = address;
    // EINPROGRESS is the usual answer of a non-blocking connect, and after EINTR the attempt goes
    // on in the background too; FinishConnect fetches the outcome of both.
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0 &&
        !(errno == EINPROGRESS || errno == EINTR))
    {
        error = FromErrno(errno);
        return false;
    }
    if (!FinishConnect(error))
        return false;
    // Set before the handshake, which refuses a socket that is not connected.
    m_connected = true;
    // The decision is taken under the lock but acted on outside it, because Handshake locks the
    // same non-recursive mutex.
    bool handshakeNow = false;
    {
        std::lock_guard guard(m_settingsLock);
        handshakeNow = m_secure && !m_deferred;
    }
    return !handshakeNow || Handshake(error);
}

bool Socket::FinishConnect(SocketError& error)
{
    switch (WaitFor(POLLOUT, -1))
    {
    case Wait::Closed:
        error = SocketError::Closed;
        return false;
    case Wait::TimedOut:
        error = SocketError::TimedOut;
        return false;
    case Wait::Ready:
        break;
    }
    // A refused connection makes the descriptor writable just as a successful one does; only
    // SO_ERROR tells them apart. ECONNREFUSED there becomes Refused.
    int failure = 0;
    socklen_t length = sizeof(failure);
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0)
        failure = errno;
    if (failure != 0)
    {
        error = FromErrno(failure);
        return false;
    }
    return true;
}

int Socket::Send(const char* bytes, int length, SocketError& error)
{
    if (m_closed.load())
    {
        error = SocketError::Closed;
        return -1;
    }
    if (!m_connected.load())
    {
        error = SocketError::NotConnected;
        return -1;
    }
    // m_tls is read without the settings lock, which works because m_tlsReady is set only after
    // the handshake has finished with it.
    if (m_tlsReady.load())
        return m_tls->Write(bytes, length, error);
    return SendPlain(bytes, length, error);
}

int Socket::SendPlain(const char* bytes, int length, SocketError& error)
{
    // If 600 of 1000 bytes go out, the next send starts at bytes + 600 with 400 left. Should that
    // one fail, the answer is 600 and error is set as well.
    int sent = 0;
    while (sent < length)
    {
        // MSG_NOSIGNAL: a peer that has gone gives EPIPE, never SIGPIPE.
        const ssize_t count = ::send(m_fd, bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (count > 0)
        {
            sent += static_cast<int>(count);
            continue;
        }
        if (count < 0 && IsTryAgain(errno))
        {
            // There is no time limit, so anything but Ready means that the socket was closed.
            if (WaitFor(POLLOUT, -1) == Wait::Ready)
                continue;
            error = SocketError::Closed;
        }
        else
        {
            error = FromErrno(count < 0 ? errno : EPIPE);
        }
        break;
    }
    return sent > 0 ? sent : -1;
}

int Socket::Receive(char* buffer, int length, bool peek, SocketError& error)
{
    if (m_closed.load())
    {
        error = SocketError::Closed;
        return -1;
    }
    if (!m_connected.load())
    {
        error = SocketError::NotConnected;
        return -1;
    }
    if (length <= 0)
        return 0;
    if (m_tlsReady.load())
        return m_tls->Read(buffer, length, peek, error);
    return ReceivePlain(buffer, length, peek, error);
}

int Socket::ReceivePlain(char* buffer, int length, bool peek, SocketError& error)
{
    for (;;)
    {
        // Tried before any wait, so bytes that have already arrived cost no poll. A peek leaves
        // them queued for the next call.
        const ssize_t count = ::recv(m_fd, buffer, static_cast<size_t>(length), peek ? MSG_PEEK : 0);
        if (count >= 0 && m_closed.load())
            break; // shutdown by Close, not the peer's end
        if (count >= 0)
            return static_cast<int>(count);
        if (!IsTryAgain(errno))
        {
            error = FromErrno(errno);
            return -1;
        }
        if (WaitFor(POLLIN, -1) != Wait::Ready)
            break;
    }
    error = SocketError::Closed;
    return -1;
}

void Socket::MakeSecure()
{
    std::lock_guard guard(m_settingsLock);
    m_secure = true;
}

bool Socket::IsSecure() const
{
    std::lock_guard guard(m_settingsLock);
    return m_secure;
}

void Socket::SetDeferred(bool deferred)
{
    std::lock_guard guard(m_settingsLock);
    m_deferred = deferred;
}

bool Socket::IsDeferred() const
{
    std::lock_guard guard(m_settingsLock);
    return m_deferred;
}

// Handshake works on a copy of the name, so a change made while it runs has no effect on it.
void Socket::SetPeerName(const std::string& name)
{
    std::lock_guard guard(m_settingsLock);
    m_peerName = name;
}

void Socket::SetCertificateHook(CertificateHook hook)
{
    std::lock_guard guard(m_settingsLock);
    m_hook = std::move(hook);
}

bool Socket::Handshake(SocketError& error)
{
    if (m_closed.load())
    {
        error = SocketError::Closed;
        return false;
    }
    // Copied out so that the network waits and the hook run without the settings lock; the hook
    // may then call the setters without a deadlock.
    std::string peerName;
    CertificateHook hook;
    {
        std::lock_guard guard(m_settingsLock);
        // Testing and creating m_tls under one lock lets only one thread start a handshake. The
        // stream stays after a failed attempt, so a further call gets AlreadyConnected.
        if (!m_secure || !m_connected.load() || m_tls)
        {
            error = m_tls ? SocketError::AlreadyConnected : SocketError::Invalid;
            return false;
        }
        peerName = m_peerName;
        hook = m_hook;
        try
        {
            m_tls = std::make_unique<TlsStream>(*this);
        }
        catch (...)
        {
            error = SocketError::NoResources;
            return false;
        }
    }
    if (!m_tls->Handshake(peerName, hook, error))
        return false;
    m_tlsReady = true;
    return true;
}

unsigned Socket::ReadyWithoutWaiting() const
{
    if (m_closed.load())
        return kInvalid;
    // Bytes that TLS has already decrypted no longer show on the descriptor, so a poll could sleep
    // although Receive would answer at once.
    return m_tlsReady.load() && m_tls->HasPending() ? kReadable : 0;
}

int PollSockets(const std::shared_ptr<Socket>* sockets, const unsigned* wanted, unsigned* ready, int count,
                int timeout)
{
    int readyCount = 0;
    for (int i = 0; i < count; ++i)
    {
        // A missing socket counts as ready (kInvalid), so the descriptors below all exist.
        ready[i] = sockets[i] ? sockets[i]->ReadyWithoutWaiting() : kInvalid;
        // If only kWritable (2) is wanted, pending TLS bytes (1) are masked to 0, while kInvalid
        // (16) always gets through.
        ready[i] &= wanted[i] | kInvalid;
        readyCount += ready[i] != 0 ? 1 : 0;
    }
    // From here on readyCount is 0 and no entry of sockets is null.
    if (readyCount > 0)
        return readyCount;
    std::vector<pollfd> fds;
    fds.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i)
    {
        const short events = static_cast<short>(((wanted[i] & kReadable) ? POLLIN : 0) |
                                                ((wanted[i] & kWritable) ? POLLOUT : 0));
        // Each socket takes two neighbouring entries: socket 1 has its descriptor at index 2 and
        // its wake-up at 3. The loop after the poll relies on this layout.
        fds.push_back({sockets[i]->Descriptor(), events, 0});
        fds.push_back({sockets[i]->WakeDescriptor(), POLLIN, 0});
    }
    if (PollOnKernelClock(fds.data(), fds.size(), timeout) < 0)
        return -1;
    for (int i = 0; i < count; ++i)
    {
        const short got = fds[2 * i].revents;
        unsigned state = 0;
        state |= (got & POLLIN) ? kReadable : 0;
        state |= (got & POLLOUT) ? kWritable : 0;
        // Failure, hang-up and closing are reported whether wanted or not, so a caller cannot
        // sleep through them.
        state |= (got & POLLERR) ? kFailed : 0;
        state |= (got & POLLHUP) ? kHungUp : 0;
        state |= fds[2 * i + 1].revents != 0 ? kInvalid : 0;
        ready[i] = state;
        readyCount += state != 0 ? 1 : 0;
    }
    return readyCount;
}

} // namespace tovix::net
