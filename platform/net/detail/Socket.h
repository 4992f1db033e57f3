#pragma once

// One socket of the phone's Winsock on a host descriptor. Every blocking call is a wait on the descriptor and
// on the socket's own wake-up descriptor, so that Close on any thread ends it; the descriptors are released
// only when the object goes, which its users keep alive while they run (the handle table hands out shared
// owners).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct pollfd;

namespace tovix::net
{

class TlsStream;

// What failed, for the Winsock layer to turn into its error codes.
enum class SocketError
{
    None,
    Closed, // the socket was closed meanwhile
    Refused,
    TimedOut,
    Unreachable,
    AddressUnavailable,
    Reset,
    NotConnected,
    AlreadyConnected,
    NoResources,
    HandshakeFailed,
    Invalid,
    NetworkDown,
};

// The checks of a server certificate that failed (the Winsock layer's SSL_CERT_FLAG_* values).
constexpr unsigned kCertIssuerUnknown = 0x0001;
constexpr unsigned kCertTimeInvalid = 0x0100;
constexpr unsigned kCertNameInvalid = 0x0200;

// Decides on a checked certificate: its DER bytes and the failed checks; true accepts it.
using CertificateHook = std::function<bool(const std::string& der, unsigned failedChecks)>;

// Readiness of a socket.
constexpr unsigned kReadable = 1;
constexpr unsigned kWritable = 2;
constexpr unsigned kFailed = 4;   // an error is pending on the socket
constexpr unsigned kHungUp = 8;   // the peer has closed both ways
constexpr unsigned kInvalid = 16; // the socket was closed

class Socket
{
public:
    // A new TCP socket; null and the reason when none can be made.
    static std::shared_ptr<Socket> Open(SocketError& error);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // address and port in network byte order. A secure socket then shakes hands unless it is deferred.
    bool Connect(std::uint32_t address, std::uint16_t port, SocketError& error);
    // All bytes, or as many as went before an error (-1 when none went).
    int Send(const char* bytes, int length, SocketError& error);
    // Blocks for bytes: their count, 0 at the peer's close, -1 on an error.
    int Receive(char* buffer, int length, bool peek, SocketError& error);
    // Wakes every blocked call; later calls fail with SocketError::Closed. Safe on any thread, more than
    // once.
    void Close();

    // TLS settings, before Connect (or before Handshake for a deferred one).
    void MakeSecure();
    bool IsSecure() const;
    void SetDeferred(bool deferred);
    bool IsDeferred() const;
    void SetPeerName(const std::string& name);
    void SetCertificateHook(CertificateHook hook);
    // Runs the TLS handshake on the connected socket.
    bool Handshake(SocketError& error);

    // For the readiness wait: the descriptors to watch and what is ready already without waiting (bytes that
    // TLS holds, a closed socket).
    int Descriptor() const { return m_fd; }
    int WakeDescriptor() const { return m_wake; }
    unsigned ReadyWithoutWaiting() const;

private:
    Socket(int fd, int wake);

    enum class Wait
    {
        Ready,
        Closed,
        TimedOut,
    };
    // Waits until the descriptor is ready for events (poll's flags) or the socket is closed; timeout in ms on
    // the kernel clock, -1 for none.
    Wait WaitFor(short events, int timeout);
    bool FinishConnect(SocketError& error);
    int SendPlain(const char* bytes, int length, SocketError& error);
    int ReceivePlain(char* buffer, int length, bool peek, SocketError& error);

    friend class TlsStream;

    const int m_fd;
    const int m_wake;
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_connected{false};

    mutable std::mutex m_settingsLock; // the TLS settings below, until the handshake
    bool m_secure = false;
    bool m_deferred = false;
    std::string m_peerName;
    CertificateHook m_hook;
    std::unique_ptr<TlsStream> m_tls; // made by the handshake; read and written under its own lock
    std::atomic<bool> m_tlsReady{false};
};

// Waits up to timeout ms on the kernel clock (-1: no limit) for any of the sockets to become ready for what
// wanted[i] asks (kReadable, kWritable); ready[i] receives what is ready. Answers the count of ready sockets.
int PollSockets(const std::shared_ptr<Socket>* sockets, const unsigned* wanted, unsigned* ready, int count,
                int timeout);

// Waits on poll descriptors up to timeout ms on the kernel clock (-1: no limit), in short real-time slices
// while a limit applies so that a test clock's advance is seen. Answers as poll does.
int PollOnKernelClock(::pollfd* fds, unsigned long count, int timeout);

} // namespace tovix::net
