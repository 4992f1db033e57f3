// The phone's names (hostent, in_addr, AF_INET) clash with the host's socket headers, so this file never
// includes them: the host's resolver is reached through HostResolver.h.
#include "platform/net/Winsock.h"

#include "platform/kernel/LastError.h"
#include "platform/net/detail/HostResolver.h"
#include "platform/net/detail/Socket.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

using tovix::net::Socket;
using tovix::net::SocketError;

// SetHook passes the failed-check bits to the program's hook without translating them, so both
// sets of constants must have the same values.
static_assert(tovix::net::kCertIssuerUnknown == SSL_CERT_FLAG_ISSUER_UNKNOWN &&
              tovix::net::kCertTimeInvalid == SSL_CERT_FLAG_TIME_INVALID &&
              tovix::net::kCertNameInvalid == SSL_CERT_FLAG_NAME_INVALID);

// Handles count up from 1 and are never given out again, so a stale handle can only miss.
class SocketTable
{
public:
    static SocketTable& Instance()
    {
        // Never deleted, so no destructor runs at exit while another thread may still be using the
        // table.
        static SocketTable* table = new SocketTable; // lives until the process ends
        return *table;
    }

    SOCKET Add(std::shared_ptr<Socket> socket)
    {
        // The lock covers both the counter and the map, so two threads opening sockets cannot get
        // the same handle.
        std::lock_guard guard(m_lock);
        const SOCKET handle = m_next++;
        m_sockets.emplace(handle, std::move(socket));
        return handle;
    }

    // A shared owner of the socket for the length of one call, or null.
    std::shared_ptr<Socket> Find(SOCKET handle)
    {
        std::lock_guard guard(m_lock);
        const auto found = m_sockets.find(handle);
        return found == m_sockets.end() ? nullptr : found->second;
    }

    // Hands the table's ownership to the caller, which can then close the socket without holding
    // the lock. Of two threads closing the same handle, only one gets the socket; the other gets
    // null.
    std::shared_ptr<Socket> Remove(SOCKET handle)
    {
        std::lock_guard guard(m_lock);
        const auto found = m_sockets.find(handle);
        if (found == m_sockets.end())
            return nullptr;
        std::shared_ptr<Socket> socket = std::move(found->second);
        m_sockets.erase(found);
        return socket;
    }

private:
    std::mutex m_lock;
    std::unordered_map<SOCKET, std::shared_ptr<Socket>> m_sockets;
    SOCKET m_next = 1;
};

// The case labels cover the named errors and the last return catches values outside them. Closed
// maps to WSAENOTSOCK, the code FindOrFail gives for a missing handle, so a call that overlaps
// closesocket can report the same error as a later one.
DWORD ToWsaError(SocketError error)
{
    switch (error)
    {
    case SocketError::None:
        return 0;
    case SocketError::Closed:
        return WSAENOTSOCK;
    case SocketError::Refused:
        return WSAECONNREFUSED;
    case SocketError::TimedOut:
        return WSAETIMEDOUT;
    case SocketError::Unreachable:
        return WSAEHOSTUNREACH;
    case SocketError::AddressUnavailable:
        return WSAEADDRNOTAVAIL;
    case SocketError::Reset:
        return WSAECONNRESET;
    case SocketError::NotConnected:
        return WSAENOTCONN;
    case SocketError::AlreadyConnected:
        return WSAEISCONN;
    case SocketError::NoResources:
        return WSAENOBUFS;
    case SocketError::HandshakeFailed:
        return WSAECONNABORTED;
    case SocketError::Invalid:
        return WSAEINVAL;
    case SocketError::NetworkDown:
        return WSAENETDOWN;
    }
    return WSAENETDOWN;
}

// Sets the error and yields the failure value in one step, so callers can write "return
// Failed(...)". NoSocket does the same for calls that return a handle.
int Failed(DWORD error)
{
    SetLastError(error);
    return SOCKET_ERROR;
}

int Failed(SocketError error)
{
    return Failed(ToWsaError(error));
}

SOCKET NoSocket(DWORD error)
{
    SetLastError(error);
    return INVALID_SOCKET;
}

// The error is already set when this returns null, so callers just return SOCKET_ERROR.
std::shared_ptr<Socket> FindOrFail(SOCKET handle)
{
    std::shared_ptr<Socket> socket = SocketTable::Instance().Find(handle);
    if (!socket)
        SetLastError(WSAENOTSOCK);
    return socket;
}

// The zero-terminated 8-bit name of an ioctl's input, or false.
bool NameOf(LPVOID in, DWORD length, std::string& name)
{
    const char* text = static_cast<const char*>(in);
    // The search stays within the given length, so the terminator must be counted in it: "host"
    // passes with length 5 and fails with 4.
    const void* end = text ? std::memchr(text, 0, length) : nullptr;
    if (!end)
        return false;
    name.assign(text, static_cast<const char*>(end));
    return true;
}

int SetHook(Socket& socket, LPVOID in, DWORD length)
{
    if (!in || length < sizeof(SSLVALIDATECERTHOOK))
        return Failed(WSAEFAULT);
    SSLVALIDATECERTHOOK hook{};
    std::memcpy(&hook, in, sizeof(hook));
    // A null function removes the hook set earlier and is not an error.
    if (!hook.HookFunc)
    {
        socket.SetCertificateHook(nullptr);
        return 0;
    }
    // The structure is captured by value, so the caller's copy may go away after the ioctl. What
    // pvArg points to is not copied and must stay valid as long as the hook can be called.
    socket.SetCertificateHook(
        [hook](const std::string& der, unsigned failedChecks)
        {
            // The hook's BLOB wants writable bytes, so the certificate is copied. The copy lasts
            // only for this call, and a hook that wants to keep the data must copy it.
            std::vector<BYTE> bytes(der.begin(), der.end());
            BLOB chain{static_cast<ULONG>(bytes.size()), bytes.data()};
            // The hook always gets a chain of one certificate. Only SSL_ERR_OKAY accepts it; any
            // other result counts as a refusal.
            return hook.HookFunc(SSL_CERT_X59, hook.pvArg, 1, &chain, failedChecks) == SSL_ERR_OKAY;
        });
    return 0;
}

// One thread's answer of gethostbyname, kept until its next call.
struct ThreadHostEntry
{
    // The entry holds raw pointers into the members below, so they have to live, and stay
    // unchanged, as long as the program reads the entry.
    hostent entry{};
    std::string name;
    std::vector<std::uint32_t> addresses;
    std::vector<char*> addressPointers;
    char* noAliases = nullptr;
};

} // namespace

ULONG inet_addr(const char* text)
{
    // Text that does not parse gives INADDR_NONE, and no error code is set here.
    std::uint32_t address = 0;
    if (!tovix::net::ParseDottedQuad(text, address))
        return INADDR_NONE;
    return address;
}

char* inet_ntoa(in_addr address)
{
    // The result points into this thread's own buffer. The next call on the same thread overwrites
    // it, so callers must copy what they want to keep.
    thread_local std::string text;
    text = tovix::net::FormatDottedQuad(address.s_addr);
    return text.data();
}

hostent* gethostbyname(const char* name)
{
    thread_local ThreadHostEntry answer;
    try
    {
        std::string canonical;
        std::vector<std::uint32_t> addresses = tovix::net::ResolveIPv4(name, canonical);
        // The stored answer is touched only when there is an address, so a name that resolves to
        // nothing leaves the thread's previous answer as it was.
        if (!addresses.empty())
        {
            answer.name = canonical;
            answer.addresses = std::move(addresses);
            answer.addressPointers.clear();
            // The pointers are taken after the addresses have moved into their final place, and by
            // reference; the address of a loop copy would dangle. Two addresses give three
            // entries, the last one null.
            for (std::uint32_t& address : answer.addresses)
                answer.addressPointers.push_back(reinterpret_cast<char*>(&address));
            answer.addressPointers.push_back(nullptr);
            answer.entry.h_name = answer.name.data();
            // Points at a null entry, which makes an empty alias list that a program can walk,
            // rather than a null list.
            answer.entry.h_aliases = &answer.noAliases;
            answer.entry.h_addrtype = AF_INET;
            answer.entry.h_length = 4;
            answer.entry.h_addr_list = answer.addressPointers.data();
            return &answer.entry;
        }
    }
    catch (...)
    {
        // out of memory: answered as a name that does not resolve
    }
    SetLastError(WSAHOST_NOT_FOUND);
    return nullptr;
}

WORD htons(WORD value)
{
    // The operands are widened to int, and the cast drops what the shift pushes past 16 bits.
    // 0x1234 becomes 0x3412, and port 80 (0x0050) becomes 0x5000.
    return static_cast<WORD>((value << 8) | (value >> 8));
}

WORD ntohs(WORD value)
{
    // Swapping two bytes is its own inverse, so one function serves both directions; ntohl relies
    // on the same for four bytes.
    return htons(value);
}

ULONG htonl(ULONG value)
{
    // Each term moves one byte to its mirrored place: 0x0A000001 becomes 0x0100000A.
    return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

ULONG ntohl(ULONG value)
{
    return htonl(value);
}

int WSAStartup(WORD version, WSADATA* data)
{
    if (!data)
        return static_cast<int>(WSAEFAULT);
    *data = WSADATA{};
    const WORD highest = 0x0202;
    // The low byte is the major version and the high byte the minor. 0x0101 (1.1) is granted as
    // asked, while 0x0302 (2.3) and 0x0003 (3.0) come down to 2.2.
    data->wVersion =
        (version & 0xFF) > 2 || ((version & 0xFF) == 2 && (version >> 8) > 2) ? highest : version;
    data->wHighVersion = highest;
    std::strcpy(data->szDescription, "TOVIX Winsock");
    std::strcpy(data->szSystemStatus, "Running");
    data->iMaxSockets = 0xFFFF;
    return 0;
}

int WSACleanup()
{
    // WSAStartup keeps no count or other state, so there is nothing to undo. Sockets still open
    // stay in the table until closesocket.
    return 0;
}

int WSAGetLastError()
{
    // Socket errors share one slot with the other platform calls, so a program must read the code
    // before another call replaces it.
    return static_cast<int>(GetLastError());
}

void WSASetLastError(int error)
{
    SetLastError(static_cast<DWORD>(error));
}

SOCKET socket(int family, int type, int protocol)
{
    if (family != AF_INET)
        return NoSocket(WSAEAFNOSUPPORT);
    if (type != SOCK_STREAM || (protocol != 0 && protocol != IPPROTO_TCP))
        return NoSocket(WSAEPROTONOSUPPORT);
    SocketError error = SocketError::None;
    std::shared_ptr<Socket> made = Socket::Open(error);
    if (!made)
        return NoSocket(ToWsaError(error));
    try
    {
        // Adding to the table can run out of memory; the shared_ptr then lets go of the new socket
        // and the program sees WSAENOBUFS.
        return SocketTable::Instance().Add(std::move(made));
    }
    catch (...)
    {
        return NoSocket(WSAENOBUFS);
    }
}

int connect(SOCKET handle, const sockaddr* address, int length)
{
    std::shared_ptr<Socket> socket = FindOrFail(handle);
    if (!socket)
        return SOCKET_ERROR;
    sockaddr_in target{};
    if (!address || length < static_cast<int>(sizeof(target)))
        return Failed(WSAEFAULT);
    // Copied out because the caller's sockaddr need not be aligned for sockaddr_in. Address and
    // port go on to Connect unswapped, as the structure holds them.
    std::memcpy(&target, address, sizeof(target));
    if (target.sin_family != AF_INET)
        return Failed(WSAEAFNOSUPPORT);
    SocketError error = SocketError::None;
    return socket->Connect(target.sin_addr.s_addr, target.sin_port, error) ? 0 : Failed(error);
}

int send(SOCKET handle, const char* buffer, int length, int flags)
{
    std::shared_ptr<Socket> socket = FindOrFail(handle);
    if (!socket)
        return SOCKET_ERROR;
    if (flags != 0)
        return Failed(WSAEOPNOTSUPP);
    if (length < 0 || (!buffer && length > 0))
        return Failed(WSAEFAULT);
    // An empty send succeeds without reaching the socket, whatever state that is in.
    if (length == 0)
        return 0;
    SocketError error = SocketError::None;
    const int sent = socket->Send(buffer, length, error);
    return sent >= 0 ? sent : Failed(error);
}

int recv(SOCKET handle, char* buffer, int length, int flags)
{
    std::shared_ptr<Socket> socket = FindOrFail(handle);
    if (!socket)
        return SOCKET_ERROR;
    if ((flags & ~MSG_PEEK) != 0)
        return Failed(WSAEOPNOTSUPP);
    if (length < 0 || (!buffer && length > 0))
        return Failed(WSAEFAULT);
    SocketError error = SocketError::None;
    const int got = socket->Receive(buffer, length, (flags & MSG_PEEK) != 0, error);
    // Zero is passed on as a result, not an error; in Winsock it tells the program that the peer
    // has closed its side.
    return got >= 0 ? got : Failed(error);
}

int closesocket(SOCKET handle)
{
    // Taken out of the table first, so new calls miss the handle while Close runs. Calls that
    // already found the socket keep it alive until they return.
    std::shared_ptr<Socket> socket = SocketTable::Instance().Remove(handle);
    if (!socket)
        return Failed(WSAENOTSOCK);
    socket->Close();
    return 0;
}

int setsockopt(SOCKET handle, int level, int name, const char* value, int length)
{
    std::shared_ptr<Socket> socket = FindOrFail(handle);
    if (!socket)
        return SOCKET_ERROR;
    // The one option taken is SO_SECURE, and its one accepted mode is SO_SEC_SSL, which turns the
    // socket into a secure one.
    if (level != SOL_SOCKET || name != SO_SECURE)
        return Failed(WSAENOPROTOOPT);
    DWORD mode = 0;
    if (!value || length < static_cast<int>(sizeof(mode)))
        return Failed(WSAEFAULT);
    std::memcpy(&mode, value, sizeof(mode));
    if (mode != SO_SEC_SSL)
        return Failed(WSAEINVAL);
    socket->MakeSecure();
    return 0;
}

int WSAPoll(WSAPOLLFD* fds, ULONG count, int timeout)
{
    if (!fds || count == 0)
        return Failed(WSAEINVAL);
    std::vector<std::shared_ptr<Socket>> sockets(count);
    std::vector<unsigned> wanted(count);
    std::vector<unsigned> ready(count);
    for (ULONG i = 0; i < count; ++i)
    {
        // The vector owns the sockets for the whole wait, so a close on another thread cannot free
        // them. An unknown handle leaves a null slot, which keeps the indexes in step with fds.
        sockets[i] = SocketTable::Instance().Find(fds[i].fd);
        wanted[i] = ((fds[i].events & POLLRDNORM) ? tovix::net::kReadable : 0) |
                    ((fds[i].events & POLLWRNORM) ? tovix::net::kWritable : 0);
    }
    const int found = tovix::net::PollSockets(sockets.data(), wanted.data(), ready.data(),
                                              static_cast<int>(count), timeout);
    if (found < 0)
        return Failed(WSAENETDOWN);
    // This also runs when the wait times out with 0 found, so revents is rewritten and does not
    // keep flags from an earlier poll.
    for (ULONG i = 0; i < count; ++i)
    {
        const auto flagIf = [&](unsigned state, short flag) { return (ready[i] & state) ? flag : short{0}; };
        fds[i].revents = static_cast<short>(
            flagIf(tovix::net::kReadable, POLLRDNORM) | flagIf(tovix::net::kWritable, POLLWRNORM) |
            flagIf(tovix::net::kFailed, POLLERR) | flagIf(tovix::net::kHungUp, POLLHUP) |
            flagIf(tovix::net::kInvalid, POLLNVAL));
    }
    return found;
}

int WSAIoctl(SOCKET handle, DWORD code, LPVOID in, DWORD inLength, LPVOID out, DWORD outLength,
             LPDWORD bytesReturned, LPVOID overlapped, LPVOID completion)
{
    std::shared_ptr<Socket> socket = FindOrFail(handle);
    if (!socket)
        return SOCKET_ERROR;
    if (overlapped || completion)
        return Failed(WSAEINVAL);
    // Zeroed up front, so the paths that produce no output report 0 bytes; only SO_SSL_GET_FLAGS
    // raises it, to 4.
    if (bytesReturned)
        *bytesReturned = 0;
    std::string name;
    switch (code)
    {
    case SO_SSL_SET_VALIDATE_CERT_HOOK:
        return SetHook(*socket, in, inLength);
    case SO_SSL_SET_FLAGS:
    {
        DWORD flags = 0;
        if (!in || inLength < sizeof(flags))
            return Failed(WSAEFAULT);
        std::memcpy(&flags, in, sizeof(flags));
        // The flags replace the earlier setting: a value without the defer bit turns deferral off
        // again. Other bits are ignored, and SO_SSL_GET_FLAGS does not give them back.
        socket->SetDeferred((flags & SSL_FLAG_DEFER_HANDSHAKE) != 0);
        return 0;
    }
    case SO_SSL_GET_FLAGS:
    {
        const DWORD flags = socket->IsDeferred() ? SSL_FLAG_DEFER_HANDSHAKE : 0;
        if (!out || outLength < sizeof(flags))
            return Failed(WSAEFAULT);
        std::memcpy(out, &flags, sizeof(flags));
        if (bytesReturned)
            *bytesReturned = sizeof(flags);
        return 0;
    }
    case SO_SSL_SET_PEERNAME:
        if (!NameOf(in, inLength, name))
            return Failed(WSAEFAULT);
        socket->SetPeerName(name);
        return 0;
    case SO_SSL_PERFORM_HANDSHAKE:
    {
        // The name is optional here. Null input keeps the peer name already set, but input without
        // a terminator inside its length fails before the handshake starts.
        if (in && !NameOf(in, inLength, name))
            return Failed(WSAEFAULT);
        // The name must be set before Handshake runs, or that handshake would still use the old
        // one.
        if (in)
            socket->SetPeerName(name);
        SocketError error = SocketError::None;
        return socket->Handshake(error) ? 0 : Failed(error);
    }
    default:
        return Failed(WSAEOPNOTSUPP);
    }
}
