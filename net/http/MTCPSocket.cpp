/*
 * Wraps one blocking socket whose handle sits in an atomic, where 0 means that none is open.
 * SetSecure comes before Connect, and on a secure socket PerformHandshake comes between Connect
 * and the first Send or Recv. Close swaps the handle for 0 and passes it to a work object, which
 * closes it on the pool or, at the latest, in its own destructor.
 */
#include "net/http/MTCPSocket.h"

#include "base/thread/MWorkCompany.h"
#include "base/thread/RefPtr.h"

#include <algorithm>
#include <new>
#include <utility>

namespace
{
constexpr int kCloseWorker = 1;
}

MTCPSocket::MTCPSocket() = default;

MTCPSocket::~MTCPSocket()
{
    Close();
}

void MTCPSocket::SetSecure(bool secure, const std::string& host)
{
    m_secure = secure;
    m_host = host;
}

bool MTCPSocket::Connect(const char* address, int port)
{
    if (!address || port < 1 || port > 0xFFFF)
        return false;
    // Lets go of an earlier socket first, so that a repeated Connect does not leak its handle.
    Close();
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET)
        return false;
    // Stored before connecting, so that a Close from another thread can reach the handle while
    // connect still waits.
    m_socket = socket;
    if (m_secure && !SetupSecure(socket))
        return false; // the socket stays open until closed
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<WORD>(port));
    // Only numeric addresses are read here, so a host name has to be resolved beforehand.
    target.sin_addr.s_addr = inet_addr(address);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0)
        return true;
    // A socket that never connected has nothing to wait for: closed here, not on the pool.
    if (m_socket.exchange(0) == socket)
        closesocket(socket);
    return false;
}

bool MTCPSocket::SetupSecure(SOCKET socket)
{
    const DWORD secure = SO_SEC_SSL;
    if (setsockopt(socket, SOL_SOCKET, SO_SECURE, reinterpret_cast<const char*>(&secure), sizeof(secure)) !=
        0)
        return false;
    // The hook gets this object as its context, so the object must outlive the handshake that
    // calls it.
    SSLVALIDATECERTHOOK hook{ValidateCertificate, this};
    if (WSAIoctl(socket, SO_SSL_SET_VALIDATE_CERT_HOOK, &hook, sizeof(hook), nullptr, 0, nullptr, nullptr,
                 nullptr) != 0)
        return false;
    DWORD flags = SSL_FLAG_DEFER_HANDSHAKE;
    if (WSAIoctl(socket, SO_SSL_SET_FLAGS, &flags, sizeof(flags), nullptr, 0, nullptr, nullptr, nullptr) != 0)
        return false;
    std::string host = m_host;
    // The length counts the terminating zero: a host of 11 characters passes 12 bytes.
    return WSAIoctl(socket, SO_SSL_SET_PEERNAME, host.data(), static_cast<DWORD>(host.size() + 1), nullptr, 0,
                    nullptr, nullptr, nullptr) == 0;
}

int MTCPSocket::ValidateCertificate(DWORD type, LPVOID context, DWORD chainLength, LPBLOB chain, DWORD flags)
{
    // The time flag is tested first, so a certificate that is out of date and has other flags too
    // is reported as expired. Any other flag gives the unknown verdict, and only flags of 0 are
    // accepted.
    const int verdict = type != SSL_CERT_X59 || chainLength < 1 || !chain ? SSL_ERR_BAD_DATA
                        : flags & SSL_CERT_FLAG_TIME_INVALID              ? SSL_ERR_CERT_EXPIRED
                        : flags == 0                                      ? SSL_ERR_OKAY
                                                                          : SSL_ERR_CERT_UNKNOWN;
    if (verdict != SSL_ERR_OKAY && context)
        static_cast<MTCPSocket*>(context)->m_certificateRefused = true;
    return verdict;
}

int MTCPSocket::Send(const unsigned char* bytes, int n)
{
    const SOCKET socket = m_socket.load();
    if (socket == 0 || n <= 0 || !bytes)
        return -1;
    int sent = 0;
    while (sent < n)
    {
        // One send may accept only part of the bytes, so the loop goes on from where it stopped.
        // If 600 of 1000 bytes go out before an error, the result is 600, and the caller must
        // compare it with n.
        const int count = ::send(socket, reinterpret_cast<const char*>(bytes) + sent, n - sent, 0);
        if (count <= 0)
            break;
        sent += count;
    }
    return sent > 0 ? sent : -1;
}

int MTCPSocket::Recv(unsigned char* buffer, int n)
{
    const SOCKET socket = m_socket.load();
    if (socket == 0)
        return -1;
    const int count = ::recv(socket, reinterpret_cast<char*>(buffer), n, 0);
    return count == SOCKET_ERROR ? -1 : count;
}

bool MTCPSocket::WaitReadable(int seconds)
{
    const SOCKET socket = m_socket.load();
    if (socket == 0)
        return false;
    WSAPOLLFD entry{socket, POLLRDNORM, 0};
    // A poll can also return 1 for an error or hang-up alone, hence the test of revents. Negative
    // seconds count as 0, which checks without waiting.
    return WSAPoll(&entry, 1, std::max(seconds, 0) * 1000) == 1 && (entry.revents & POLLRDNORM) != 0;
}

bool MTCPSocket::PerformHandshake()
{
    const SOCKET socket = m_socket.load();
    if (socket == 0)
        return false;
    std::string host = m_host;
    return WSAIoctl(socket, SO_SSL_PERFORM_HANDSHAKE, host.data(), static_cast<DWORD>(host.size() + 1),
                    nullptr, 0, nullptr, nullptr, nullptr) == 0;
}

void MTCPSocket::Close()
{
    // The exchange gives the handle to one caller only, so two threads closing at once cannot
    // close it twice.
    const SOCKET socket = m_socket.exchange(0);
    if (socket == 0)
        return;
    zentlib::MWorkCompany* pool = zentlib::MWorkCompany::GetInstance();
    const auto work =
        zentlib::RefPtr<MTCPCloseWork>::Adopt(pool ? new (std::nothrow) MTCPCloseWork(socket) : nullptr);
    // A failed allocation takes this path too, just as a missing pool does.
    if (!work)
    {
        closesocket(socket); // no pool to hand it to: closed here rather than never
        return;
    }
    pool->AddWork(work.Get());
}

MTCPCloseWork::MTCPCloseWork(SOCKET socket) : m_socket(socket) {}

MTCPCloseWork::~MTCPCloseWork()
{
    Run();
}

void MTCPCloseWork::Run()
{
    // The handle becomes 0 as it is closed, so the destructor's call after a run on the pool does
    // nothing.
    if (m_socket != 0)
        closesocket(std::exchange(m_socket, 0));
}

int MTCPCloseWork::WorkerIndex()
{
    return kCloseWorker;
}
