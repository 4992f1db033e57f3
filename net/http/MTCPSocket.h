#pragma once

#include "base/thread/MWork.h"
#include "platform/net/Winsock.h"

#include <atomic>
#include <string>

// A TCP socket with the phone's secure-socket option. Its close is handed to the work pool, so that it never
// blocks the thread that uses the socket; Close may come from any thread.
class MTCPSocket
{
public:
    MTCPSocket();
    // Closes the socket (MTCPSocket::Close).
    virtual ~MTCPSocket();
    MTCPSocket(const MTCPSocket&) = delete;
    MTCPSocket& operator=(const MTCPSocket&) = delete;

    // Before Connect: the next connect sets up TLS, for a server whose certificate must name host.
    void SetSecure(bool secure, const std::string& host);
    // Connects to a dotted IPv4 address and a port of 1 to 65535; a secure socket defers its handshake to
    // PerformHandshake. A socket that does not connect is closed at once and forgotten; false.
    bool Connect(const char* address, int port);
    // Sends all n bytes: the count, what went before a failure, or -1 when the first send fails (also for n
    // of 0 and without a socket).
    int Send(const unsigned char* bytes, int n);
    // One receive: the count, 0 when the peer closed, -1 on an error or without a socket.
    int Recv(unsigned char* buffer, int n);
    // True when the socket becomes readable within that many seconds.
    bool WaitReadable(int seconds);
    // The deferred TLS handshake; true when it succeeded and the certificate was accepted.
    bool PerformHandshake();
    // True after a handshake that failed because the server's certificate was refused.
    bool CertificateRefused() const { return m_certificateRefused; }
    // Hands the socket to the work pool (worker 1) to be closed and forgets it; nothing when none is open.
    void Close();

    bool IsOpen() const { return m_socket.load() != 0; }

private:
    // Secure option, certificate hook, deferred handshake, peer name; false when any fails.
    bool SetupSecure(SOCKET socket);
    // Accepts the server's certificate only when the platform found it issued by a trusted root, within its
    // validity period and naming the host.
    static int ValidateCertificate(DWORD type, LPVOID context, DWORD chainLength, LPBLOB chain, DWORD flags);

    std::atomic<SOCKET> m_socket{0};
    bool m_secure = false;
    bool m_certificateRefused = false;
    std::string m_host;
};

// Closes one socket handle on the work pool; a close the pool drops (it has ended) is made as it goes.
class MTCPCloseWork : public zentlib::MWork
{
public:
    explicit MTCPCloseWork(SOCKET socket);
    ~MTCPCloseWork() override;

    void Run() override;
    // All closes run on worker 1, one after the other.
    int WorkerIndex() override;

private:
    SOCKET m_socket; // 0 once closed
};
