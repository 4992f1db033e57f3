#pragma once

// TLS on a connected socket, over OpenSSL. Reads (the reader thread) and writes (the sender) may come from
// two threads at once: they never run together on the SSL object, and neither holds it while it waits for the
// descriptor.

#include "platform/net/detail/Socket.h"

#include <mutex>
#include <string>

struct ssl_st;

namespace tovix::net
{

class TlsStream
{
public:
    explicit TlsStream(Socket& socket);
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    // The handshake for peerName (SNI unless it is an address; the certificate must name it), the chain
    // checked against the system's roots and the profile's test CA, the validity period against the kernel
    // clock; the hook (or, without one, a clean result) decides.
    bool Handshake(const std::string& peerName, const CertificateHook& hook, SocketError& error);
    int Read(char* buffer, int length, bool peek, SocketError& error);
    int Write(const char* bytes, int length, SocketError& error);
    // Plain bytes that TLS holds already.
    bool HasPending();

private:
    // Runs one SSL call under the lock and waits, without it, for what the call wants; answers the call's
    // result once it did something, or -1 and the error.
    template <typename Call> int Drive(Call call, bool isRead, SocketError& error);

    Socket& m_socket;
    std::mutex m_lock;
    ssl_st* m_ssl = nullptr;
};

} // namespace tovix::net
