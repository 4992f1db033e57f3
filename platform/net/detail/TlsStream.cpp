/*
 * Runs a TLS client over a Socket's descriptor with OpenSSL functions reached through OpenSsl(). A
 * small BIO carries the bytes with send and recv and marks a would-block as a retry, so that Drive
 * can wait in Socket::WaitFor, where Close ends the wait. Handshake comes first: it makes the SSL
 * object from a cached context, gathers the failed certificate checks and lets the hook decide.
 * Read and Write then pass their SSL calls through Drive, which holds m_lock only during the call.
 */
#include "platform/net/detail/TlsStream.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/kernel/detail/OpenSslLibrary.h"
#include "platform/net/detail/TestCa.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>

namespace tovix::net
{
namespace
{

// A read that OpenSSL left waiting looks at the SSL object again after this long even without new bytes: the
// sender may have taken in a record meanwhile.
constexpr int kReadRecheckMs = 100;

// The library once a handshake has found it loaded: everything after the handshake's start runs with it.
const kernel::OpenSslLibrary& OpenSsl()
{
    return *kernel::LoadOpenSsl();
}

// The BIO's data pointer holds the descriptor number itself, not an address, so there is nothing
// to free with it.
int DescriptorOf(BIO* bio)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(OpenSsl().BIO_get_data(bio)));
}

// The socket BIO, with MSG_NOSIGNAL on every send so that a peer that has gone never raises SIGPIPE.
int BioWrite(BIO* bio, const char* bytes, size_t length, size_t* written)
{
    // A retry flag left from an earlier call would make SSL_get_error take a real failure for a
    // wait.
    OpenSsl().BIO_clear_flags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    const ssize_t count = ::send(DescriptorOf(bio), bytes, length, MSG_NOSIGNAL);
    if (count >= 0)
    {
        *written = static_cast<size_t>(count);
        return 1;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        OpenSsl().BIO_set_flags(bio, BIO_FLAGS_WRITE | BIO_FLAGS_SHOULD_RETRY);
    return 0;
}

int BioRead(BIO* bio, char* buffer, size_t length, size_t* got)
{
    OpenSsl().BIO_clear_flags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    const ssize_t count = ::recv(DescriptorOf(bio), buffer, length, 0);
    if (count > 0)
    {
        *got = static_cast<size_t>(count);
        return 1;
    }
    // The flag lets BioControl answer BIO_CTRL_EOF; without it OpenSSL could not tell the peer's
    // close from a failed read.
    if (count == 0)
        OpenSsl().BIO_set_flags(bio, BIO_FLAGS_IN_EOF);
    else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        OpenSsl().BIO_set_flags(bio, BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY);
    return 0;
}

long BioControl(BIO* bio, int command, long, void*)
{
    if (command == BIO_CTRL_EOF)
        return OpenSsl().BIO_test_flags(bio, BIO_FLAGS_IN_EOF) !=
               0; // the peer's close, for the unexpected-EOF rule
    // Nothing is buffered here, so a flush has succeeded at once; answering 0 would fail the
    // handshake, which flushes its messages.
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int BioCreate(BIO* bio)
{
    // OpenSSL refuses reads and writes on a BIO that is not marked as initialised.
    OpenSsl().BIO_set_init(bio, 1);
    return 1;
}

BIO_METHOD* SocketBioMethod()
{
    // Made on first use and shared by all streams. If that fails, the null stays and every
    // Handshake reports NoResources.
    static BIO_METHOD* method = []
    {
        BIO_METHOD* made =
            OpenSsl().BIO_meth_new(OpenSsl().BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "phone socket");
        if (made)
        {
            OpenSsl().BIO_meth_set_write_ex(made, BioWrite);
            OpenSsl().BIO_meth_set_read_ex(made, BioRead);
            OpenSsl().BIO_meth_set_ctrl(made, BioControl);
            OpenSsl().BIO_meth_set_create(made, BioCreate);
        }
        return made;
    }();
    return method;
}

int FailedChecksIndex()
{
    // One slot number for the whole process; in each SSL object the slot points to the
    // failedChecks of the running Handshake.
    static const int index =
        OpenSsl().CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_SSL, 0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

unsigned CheckOf(int verifyError)
{
    switch (verifyError)
    {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
        return kCertTimeInvalid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return kCertNameInvalid;
    // Whatever concerns neither the dates nor the name counts as an issuer problem, so no failure
    // goes without a flag.
    default:
        return kCertIssuerUnknown;
    }
}

// Lets the handshake finish whatever the checks find, noting each failed one; the hook decides afterwards.
int RecordCheck(int passed, X509_STORE_CTX* store)
{
    if (passed)
        return 1;
    // OpenSSL passes only the store context; the SSL object it works for is found in that
    // context's extra data.
    auto* ssl = static_cast<SSL*>(
        OpenSsl().X509_STORE_CTX_get_ex_data(store, OpenSsl().SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* failed =
        ssl ? static_cast<unsigned*>(OpenSsl().SSL_get_ex_data(ssl, FailedChecksIndex())) : nullptr;
    // Flags add up over the calls: an expired certificate for another host gives 0x0100 | 0x0200 =
    // 0x0300.
    if (failed)
        *failed |= CheckOf(OpenSsl().X509_STORE_CTX_get_error(store));
    return 1;
}

// One context per test CA (none: the system's roots only), kept for the whole run.
SSL_CTX* ContextFor(const std::string& caPath)
{
    static std::mutex lock;
    static auto* contexts = new std::map<std::string, SSL_CTX*>; // never destroyed, like the contexts
    // Held until the new context is stored, so two threads with the same path cannot make two. A
    // failed SSL_CTX_new is not stored, and the next handshake tries again.
    std::lock_guard guard(lock);
    const auto found = contexts->find(caPath);
    if (found != contexts->end())
        return found->second;
    SSL_CTX* context = OpenSsl().SSL_CTX_new(OpenSsl().TLS_client_method());
    if (!context)
        return nullptr;
    OpenSsl().SSL_CTX_set_default_verify_paths(context);
    if (!caPath.empty())
        OpenSsl().SSL_CTX_load_verify_locations(context, caPath.c_str(),
                                                nullptr); // a missing file trusts nothing more
    OpenSsl().SSL_CTX_set_verify(context, SSL_VERIFY_PEER, RecordCheck);
    // Servers that close without a close_notify end the body as a close does.
    OpenSsl().SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF);
    contexts->emplace(caPath, context);
    return context;
}

bool IsAddressText(const std::string& name)
{
    in_addr address{};
    return inet_pton(AF_INET, name.c_str(), &address) == 1;
}

} // namespace

TlsStream::TlsStream(Socket& socket) : m_socket(socket) {}

TlsStream::~TlsStream()
{
    // m_ssl is still null if the library could not be loaded, and OpenSsl() must not be used then.
    // SSL_free releases the BIO too.
    if (m_ssl)
        OpenSsl().SSL_free(m_ssl);
}

template <typename Call> int TlsStream::Drive(Call call, bool isRead, SocketError& error)
{
    for (;;)
    {
        int result = 0;
        int code = SSL_ERROR_NONE;
        {
            std::lock_guard guard(m_lock);
            // SSL_get_error also looks at this thread's error queue, so old entries must go first,
            // and it must run before another thread uses the object.
            OpenSsl().ERR_clear_error();
            result = call();
            if (result <= 0)
                code = OpenSsl().SSL_get_error(m_ssl, result);
        }
        Socket::Wait wait = Socket::Wait::Ready;
        switch (code)
        {
        case SSL_ERROR_NONE:
            return result;
        case SSL_ERROR_ZERO_RETURN:
            // The peer's close_notify, which Receive passes on as 0, the orderly end.
            return 0;
        case SSL_ERROR_WANT_READ:
            wait = m_socket.WaitFor(POLLIN, isRead ? kReadRecheckMs : -1);
            break;
        case SSL_ERROR_WANT_WRITE:
            wait = m_socket.WaitFor(POLLOUT, -1);
            break;
        default:
            // Close shuts the descriptor down, which can surface as an SSL error; the flag keeps
            // it from being reported as Reset.
            error = m_socket.m_closed.load() ? SocketError::Closed : SocketError::Reset;
            return -1;
        }
        // Ready and TimedOut both go round and repeat the call, so the recheck interval of a read
        // is not an error.
        if (wait == Socket::Wait::Closed)
        {
            error = SocketError::Closed;
            return -1;
        }
    }
}

bool TlsStream::Handshake(const std::string& peerName, const CertificateHook& hook, SocketError& error)
{
    // Set in advance for the return after a refused certificate; the other exits put in their own
    // value.
    error = SocketError::HandshakeFailed;
    if (!kernel::LoadOpenSsl())
    {
        error = SocketError::NoResources;
        return false;
    }
    SSL_CTX* context = ContextFor(TestCaPath());
    BIO* bio = SocketBioMethod() ? OpenSsl().BIO_new(SocketBioMethod()) : nullptr;
    m_ssl = context ? OpenSsl().SSL_new(context) : nullptr;
    if (!m_ssl || !bio)
    {
        // The BIO still belongs to this function here, while an SSL object already made is left to
        // the destructor. BIO_free accepts null.
        OpenSsl().BIO_free(bio);
        error = SocketError::NoResources;
        return false;
    }
    OpenSsl().BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(m_socket.Descriptor())));
    // The SSL object takes over the BIO, which serves both directions and must not be freed
    // separately from here on.
    OpenSsl().SSL_set_bio(m_ssl, bio, bio);
    unsigned failedChecks = 0;
    OpenSsl().SSL_set_ex_data(m_ssl, FailedChecksIndex(), &failedChecks);
    X509_VERIFY_PARAM* checks = OpenSsl().SSL_get0_param(m_ssl);
    const auto now = kernel::CurrentClock().Now();
    OpenSsl().X509_VERIFY_PARAM_set_time(checks, std::chrono::system_clock::to_time_t(now));
    if (IsAddressText(peerName))
    {
        OpenSsl().X509_VERIFY_PARAM_set1_ip_asc(checks, peerName.c_str());
    }
    else
    {
        if (!peerName.empty())
            OpenSsl().SSL_ctrl(m_ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                               const_cast<char*>(peerName.c_str()));
        // A wildcard must fill its whole label: "*.example.com" can match, "f*.example.com"
        // cannot.
        OpenSsl().X509_VERIFY_PARAM_set_hostflags(checks, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        OpenSsl().X509_VERIFY_PARAM_set1_host(checks, peerName.c_str(), peerName.size());
    }
    OpenSsl().SSL_set_connect_state(m_ssl);
    SocketError driveError = SocketError::None;
    const int result = Drive([this] { return OpenSsl().SSL_connect(m_ssl); }, false, driveError);
    // failedChecks is a local variable and the SSL object outlives it, so the pointer must not
    // stay behind.
    OpenSsl().SSL_set_ex_data(m_ssl, FailedChecksIndex(), nullptr);
    if (result != 1)
    {
        error = driveError == SocketError::Closed ? SocketError::Closed : SocketError::HandshakeFailed;
        return false;
    }
    std::string der;
    if (X509* certificate = OpenSsl().SSL_get1_peer_certificate(m_ssl))
    {
        // With a null pointer i2d_X509 allocates the buffer itself, so it has to be freed with
        // OpenSSL's own function.
        unsigned char* bytes = nullptr;
        const int length = OpenSsl().i2d_X509(certificate, &bytes);
        if (length > 0)
            der.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        OpenSsl().CRYPTO_free(bytes, OPENSSL_FILE, OPENSSL_LINE);
        OpenSsl().X509_free(certificate);
    }
    // With no certificate, or a bad verify result and no flag noted, the hook must not see 0.
    // Flags already noted stay as they are: 0x0100 remains 0x0100.
    if (der.empty() || OpenSsl().SSL_get_verify_result(m_ssl) != X509_V_OK)
        failedChecks |= failedChecks == 0 ? kCertIssuerUnknown : 0;
    // Without a name the host check has nothing to compare and passes, so the flag is set by hand.
    if (peerName.empty())
        failedChecks |= kCertNameInvalid;
    const bool accepted = hook ? hook(der, failedChecks) : failedChecks == 0;
    if (!accepted)
        return false;
    error = SocketError::None;
    return true;
}

int TlsStream::Read(char* buffer, int length, bool peek, SocketError& error)
{
    return Drive(
        [&] {
            return peek ? OpenSsl().SSL_peek(m_ssl, buffer, length)
                        : OpenSsl().SSL_read(m_ssl, buffer, length);
        },
        true, error);
}

int TlsStream::Write(const char* bytes, int length, SocketError& error)
{
    int sent = 0;
    while (sent < length)
    {
        // OpenSSL wants an unfinished write repeated with the same bytes and length. sent changes
        // only after Drive returns, so each repeat matches.
        const int count =
            Drive([&] { return OpenSsl().SSL_write(m_ssl, bytes + sent, length - sent); }, false, error);
        if (count <= 0)
            break;
        sent += count;
    }
    return sent > 0 ? sent : -1;
}

bool TlsStream::HasPending()
{
    std::lock_guard guard(m_lock);
    // Takes the lock because a read or write may be using the SSL object; Drive does not hold it
    // while waiting, so this stays short.
    return OpenSsl().SSL_pending(m_ssl) > 0;
}

} // namespace tovix::net
