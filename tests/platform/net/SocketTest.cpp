/*
 * Drives the Winsock calls against peers on the loopback address: first plain TCP, then the same
 * calls with TLS switched on by options, then one socket used by two threads. A secure socket gets
 * its options in SecureSocket before it connects, because connect does the handshake unless that
 * is deferred. RecordingHook then copies the outcome of the certificate check into the test's
 * HookRecord. Timeouts run on a test clock where a test installs one, and host names and the
 * trusted CA come from profile entries.
 */
#include "platform/net/Winsock.h"

#include "platform/kernel/LastError.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPeer.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{

using tovix::test::OriginPeer;

constexpr const char* kHello = R"({"routes": {"/": [{"body": "hello"}]}})";

sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<WORD>(port));
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    return address;
}

int Connect(SOCKET socket, int port)
{
    const sockaddr_in address = Loopback(port);
    return connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
}

bool SendText(SOCKET socket, const std::string& text)
{
    // A send that took only part of the text counts as a failure; nothing sends the rest.
    return send(socket, text.data(), static_cast<int>(text.size()), 0) == static_cast<int>(text.size());
}

std::string ReceiveAll(SOCKET socket)
{
    std::string all;
    char buffer[4096];
    int count = 0;
    while ((count = recv(socket, buffer, sizeof(buffer), 0)) > 0)
        all.append(buffer, static_cast<size_t>(count));
    // Zero is the peer's orderly end and a negative count an error. On an error the bytes read so
    // far are dropped, so a broken connection cannot pass for a short answer.
    return count == 0 ? all : "<error>";
}

std::string Get(const std::string& path)
{
    // ReceiveAll reads until the peer closes, so the request asks for that; on a connection kept
    // open it would go on waiting.
    return "GET " + path + " HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n";
}

// Moves the test clock on until done is set: the sliced waits of the sockets see each step.
void AdvanceUntil(tovix::kernel::TestClock& clock, const std::atomic<bool>& done)
{
    EXPECT_TRUE(tovix::test::WaitUntil([&] { return done.load(); },
                                       [&]
                                       {
                                           // A wait of 10000 ticks takes at least 100 of these
                                           // steps, and the yield gives the waiting thread a
                                           // chance to notice each one.
                                           clock.Advance(100);
                                           std::this_thread::yield();
                                       }));
}

class WinsockSockets : public tovix::test::DeviceFolderTest
{
};

TEST_F(WinsockSockets, ExchangesBytesWithAPeer)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(kHello));
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(socket, INVALID_SOCKET);
    // INVALID_SOCKET is not zero, so zero needs its own check.
    EXPECT_NE(socket, 0u);
    ASSERT_EQ(Connect(socket, peer.Port()), 0);
    ASSERT_TRUE(SendText(socket, Get("/")));
    char first[4] = {};
    // Peeking leaves the bytes in the queue, which is why the full answer read below still starts
    // with "HTTP".
    ASSERT_EQ(recv(socket, first, 4, MSG_PEEK), 4);
    EXPECT_EQ(std::string(first, 4), "HTTP");
    const std::string answer = ReceiveAll(socket);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_EQ(answer.substr(answer.size() - 5), "hello");
    char more = 0;
    EXPECT_EQ(recv(socket, &more, 1, 0), 0); // the end stays the end
    EXPECT_EQ(closesocket(socket), 0);
    EXPECT_NE(::socket(AF_INET, SOCK_STREAM, 0), socket); // a handle is never given out twice
}

TEST_F(WinsockSockets, FailuresAreAnswers)
{
    // The peer lives only inside the block, so afterwards its port is known but nobody listens on
    // it, and connecting is refused.
    int closedPort = 0;
    {
        OriginPeer peer;
        ASSERT_TRUE(peer.Start(kHello));
        closedPort = peer.Port();
    }
    const SOCKET refused = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(Connect(refused, closedPort), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), static_cast<int>(WSAECONNREFUSED));
    EXPECT_EQ(closesocket(refused), 0);

    struct Row
    {
        const char* what;
        std::function<int()> call;
        DWORD error;
    };
    char byte = 0;
    const DWORD secure = SO_SEC_SSL;
    const SOCKET fresh = ::socket(AF_INET, SOCK_STREAM, 0);
    // Each call reports failure as -1: INVALID_SOCKET cast to int has the same value as
    // SOCKET_ERROR, so one check fits the socket rows too. The socket `refused` was closed above
    // and serves as the dead handle, while `fresh` is open but never connected.
    const Row rows[] = {
        {"another family", [] { return static_cast<int>(::socket(23, SOCK_STREAM, 0)); }, WSAEAFNOSUPPORT},
        {"a datagram socket", [] { return static_cast<int>(::socket(AF_INET, 2, 0)); }, WSAEPROTONOSUPPORT},
        {"send on a closed handle", [&] { return send(refused, &byte, 1, 0); }, WSAENOTSOCK},
        {"recv on a closed handle", [&] { return recv(refused, &byte, 1, 0); }, WSAENOTSOCK},
        {"close twice", [&] { return closesocket(refused); }, WSAENOTSOCK},
        {"send before connect", [&] { return send(fresh, &byte, 1, 0); }, WSAENOTCONN},
        {"an unknown option",
         [&] { return setsockopt(fresh, SOL_SOCKET, 0x1234, reinterpret_cast<const char*>(&secure), 4); },
         WSAENOPROTOOPT},
        {"a handshake on a plain socket",
         [&] {
             return WSAIoctl(fresh, SO_SSL_PERFORM_HANDSHAKE, nullptr, 0, nullptr, 0, nullptr, nullptr,
                             nullptr);
         },
         WSAEINVAL},
        {"an unknown control",
         [&] { return WSAIoctl(fresh, 0x1234, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr); },
         WSAEOPNOTSUPP},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Cleared so that the error of the row before cannot satisfy the check; several
        // neighbouring rows expect the same code.
        SetLastError(0);
        EXPECT_EQ(row.call(), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), static_cast<int>(row.error));
    }
    closesocket(fresh);
}

TEST_F(WinsockSockets, SendToAPeerThatHasGoneNeverRaisesSigpipe)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"drop": true}]}})"));
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(Connect(socket, peer.Port()), 0);
    ASSERT_TRUE(SendText(socket, Get("/")));
    // An empty string means the peer ended the connection in order and without an answer; an error
    // would give "<error>".
    EXPECT_EQ(ReceiveAll(socket), "");
    // The peer's close may trail its FIN while the machine is busy, and until then the kernel takes the
    // bytes; keep sending until the reset arrives.
    const std::string block(1 << 16, 'x');
    int result = 0;
    // The limit of 1000 rounds with 10 ms of sleep gives the reset about ten seconds, after which
    // the check below fails instead of the test hanging.
    for (int i = 0; i < 1000 && result != SOCKET_ERROR; ++i)
    {
        result = send(socket, block.data(), static_cast<int>(block.size()), 0);
        if (result != SOCKET_ERROR)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(result, SOCKET_ERROR); // and the process is still here
    closesocket(socket);
}

TEST_F(WinsockSockets, PollSeesBytesAndTimesOutOnTheKernelClock)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"/stall": [{"stall": "head"}], "/": [{"body": "hello"}]}})"));
    tovix::kernel::TestClock clock;
    // Installed before the polling thread starts, and declared after the clock so that it is
    // destroyed first.
    tovix::kernel::ScopedClock useClock(clock);

    const SOCKET stalled = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(Connect(stalled, peer.Port()), 0);
    ASSERT_TRUE(SendText(stalled, Get("/stall")));
    // Once the peer reports the stall no answer bytes will come, so the polls below can end only
    // by their timeout.
    ASSERT_TRUE(peer.Process().WaitForLine("STALLED"));
    WSAPOLLFD entry{stalled, POLLRDNORM, 0};
    EXPECT_EQ(WSAPoll(&entry, 1, 0), 0);
    std::atomic<bool> done{false};
    int waited = -1;
    // The poll needs a thread of its own because the test thread has to move the clock while it
    // waits.
    std::thread poller(
        [&]
        {
            WSAPOLLFD wait{stalled, POLLRDNORM, 0};
            waited = WSAPoll(&wait, 1, 10000);
            // Set after `waited`, and the test reads `waited` only after the join, so the plain
            // int needs no lock.
            done = true;
        });
    AdvanceUntil(clock, done);
    poller.join();
    EXPECT_EQ(waited, 0);
    // Shows that the poll did not give up before its 10000 ticks had passed on the test clock.
    EXPECT_GE(clock.Ticks(), 10000u);

    const SOCKET answering = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(Connect(answering, peer.Port()), 0);
    ASSERT_TRUE(SendText(answering, Get("/")));
    WSAPOLLFD ready{answering, POLLRDNORM, 0};
    // A timeout of -1 sets no limit. Nothing moves the test clock here, so the answer's bytes have
    // to end the wait.
    EXPECT_EQ(WSAPoll(&ready, 1, -1), 1);
    EXPECT_NE(ready.revents & POLLRDNORM, 0);
    closesocket(answering);
    closesocket(stalled);
    WSAPOLLFD gone{stalled, POLLRDNORM, 0};
    // A closed handle is not a failure of the call: its entry counts as ready, hence the 1, and
    // the reason stands in revents.
    EXPECT_EQ(WSAPoll(&gone, 1, 0), 1);
    EXPECT_EQ(gone.revents, POLLNVAL);
}

TEST_F(WinsockSockets, HostsTableComesBeforeTheResolver)
{
    ASSERT_TRUE(tovix::profile::SetString("hosts", "maker.example", "127.0.0.9"));
    // A broken line is passed over; localhost, in the system's own table, keeps the look-up on the machine.
    ASSERT_TRUE(tovix::profile::SetString("hosts", "localhost", "not-an-address"));
    // The second spelling shows that names in the table match in any letter case.
    for (const char* name : {"maker.example", "MAKER.Example"})
    {
        SCOPED_TRACE(name);
        const hostent* entry = gethostbyname(name);
        ASSERT_NE(entry, nullptr);
        in_addr first{};
        // The list holds raw address bytes behind char pointers, and copying them avoids reading
        // through a cast pointer.
        std::memcpy(&first, entry->h_addr_list[0], sizeof(first));
        EXPECT_STREQ(inet_ntoa(first), "127.0.0.9");
    }
    const hostent* system = gethostbyname("localhost");
    ASSERT_NE(system, nullptr);
    in_addr first{};
    std::memcpy(&first, system->h_addr_list[0], sizeof(first));
    EXPECT_EQ(ntohl(first.s_addr) >> 24, 127u);
}

// What the program's hook does: record what the checks found, accept only a clean result.
struct HookRecord
{
    // Starts at a value that is not 0, since 0 is the clean result and a hook that never ran must
    // not look like one.
    DWORD flags = 0xFFFF;
    ULONG certificateBytes = 0;
};

int RecordingHook(DWORD type, LPVOID context, DWORD chainLength, LPBLOB chain, DWORD flags)
{
    auto* record = static_cast<HookRecord*>(context);
    record->flags = flags;
    // Stays 0 unless exactly one certificate of the expected type was handed over, which makes the
    // size check in the test fail.
    record->certificateBytes = chainLength == 1 && type == SSL_CERT_X59 ? chain->cbSize : 0;
    return flags == 0 ? SSL_ERR_OKAY : SSL_ERR_CERT_UNKNOWN;
}

class WinsockTls : public tovix::test::DeviceFolderTest
{
protected:
    static void SetUpTestSuite()
    {
        // Made once per suite, not once per test. WinsockThreads inherits these functions, so they
        // run for that suite too and give the statics new objects.
        s_folder = new tovix::test::TempDir;
        s_certificates = new tovix::test::TestCertificates;
        ASSERT_TRUE(s_certificates->Make(s_folder->Path(), {"secure.test", "127.0.0.1"}));
    }
    static void TearDownTestSuite()
    {
        delete s_certificates;
        delete s_folder;
    }

    void SetUp() override
    {
        // This override hides the base fixture's SetUp, so it has to be called here, and before
        // the profile entry is written.
        DeviceFolderTest::SetUp();
        ASSERT_TRUE(tovix::profile::SetString("tls", "ca", s_certificates->ca));
    }

    // A secure socket with the hook and the peer name; deferred leaves the handshake for later.
    static SOCKET SecureSocket(HookRecord* record, const std::string& peerName, bool deferred)
    {
        const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        const DWORD secure = SO_SEC_SSL;
        // Comes first because the TLS controls below need a secure socket; on a plain one the
        // handshake control answers WSAEINVAL.
        EXPECT_EQ(
            setsockopt(socket, SOL_SOCKET, SO_SECURE, reinterpret_cast<const char*>(&secure), sizeof(secure)),
            0);
        if (record)
        {
            // The hook writes through this pointer during the handshake, so the caller's record
            // must live until that is over.
            SSLVALIDATECERTHOOK hook{RecordingHook, record};
            EXPECT_EQ(WSAIoctl(socket, SO_SSL_SET_VALIDATE_CERT_HOOK, &hook, sizeof(hook), nullptr, 0,
                               nullptr, nullptr, nullptr),
                      0);
        }
        DWORD flags = deferred ? SSL_FLAG_DEFER_HANDSHAKE : 0;
        EXPECT_EQ(
            WSAIoctl(socket, SO_SSL_SET_FLAGS, &flags, sizeof(flags), nullptr, 0, nullptr, nullptr, nullptr),
            0);
        // A copy, because the call takes a pointer to non-const data; the length passed with it
        // includes the closing zero.
        std::string name = peerName;
        EXPECT_EQ(WSAIoctl(socket, SO_SSL_SET_PEERNAME, name.data(), static_cast<DWORD>(name.size() + 1),
                           nullptr, 0, nullptr, nullptr, nullptr),
                  0);
        return socket;
    }

    static tovix::test::TempDir* s_folder;
    static tovix::test::TestCertificates* s_certificates;
};

tovix::test::TempDir* WinsockTls::s_folder = nullptr;
tovix::test::TestCertificates* WinsockTls::s_certificates = nullptr;

// The tests of sockets used from two threads at once.
class WinsockThreads : public WinsockTls
{
};

TEST_F(WinsockTls, OnlyATrustedCertificateForThePeerNameIsAccepted)
{
    using Pair = tovix::test::TestCertificates::Pair;
    struct Row
    {
        const char* what;
        const Pair* pair;
        const char* peerName;
        bool withTestCa;
        DWORD flags; // 0: accepted
    };
    // Each refused row has a single fault, so the flags can be compared for equality. The valid
    // certificate is used with both names it was made for, then with a foreign name, then without
    // its CA.
    const Row rows[] = {
        {"valid", &s_certificates->valid, "secure.test", true, 0},
        {"valid, by address", &s_certificates->valid, "127.0.0.1", true, 0},
        {"valid, another peer name", &s_certificates->valid, "other.test", true, SSL_CERT_FLAG_NAME_INVALID},
        {"valid, CA not trusted", &s_certificates->valid, "secure.test", false, SSL_CERT_FLAG_ISSUER_UNKNOWN},
        {"wrong host", &s_certificates->wrongHost, "secure.test", true, SSL_CERT_FLAG_NAME_INVALID},
        {"expired", &s_certificates->expired, "secure.test", true, SSL_CERT_FLAG_TIME_INVALID},
        {"self-signed", &s_certificates->selfSigned, "secure.test", true, SSL_CERT_FLAG_ISSUER_UNKNOWN},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Written for every row, so that the row without the CA does not affect those after it.
        ASSERT_TRUE(tovix::profile::SetString("tls", "ca", row.withTestCa ? s_certificates->ca : ""));
        OriginPeer peer;
        ASSERT_TRUE(peer.Start(kHello, row.pair->cert, row.pair->key));
        // The second pass has no hook, and the outcome must be the same: the socket refuses a bad
        // certificate by itself.
        for (bool withHook : {true, false})
        {
            HookRecord record;
            const SOCKET socket = SecureSocket(withHook ? &record : nullptr, row.peerName, false);
            const int connected = Connect(socket, peer.Port());
            if (withHook)
            {
                EXPECT_EQ(record.flags, row.flags);
                // A rough lower bound, enough to show that a certificate arrived and not an empty
                // blob.
                EXPECT_GT(record.certificateBytes, 100u);
            }
            if (row.flags != 0)
            {
                // The handshake is not deferred here, so a refused certificate already shows as a
                // failed connect.
                EXPECT_EQ(connected, SOCKET_ERROR);
                EXPECT_EQ(WSAGetLastError(), static_cast<int>(WSAECONNABORTED));
            }
            else
            {
                ASSERT_EQ(connected, 0);
                ASSERT_TRUE(SendText(socket, Get("/")));
                const std::string answer = ReceiveAll(socket);
                EXPECT_EQ(answer.substr(answer.size() - 5), "hello");
            }
            closesocket(socket);
        }
    }
}

TEST_F(WinsockTls, DeferredHandshakeAfterATunnelNamesTheTargetHost)
{
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(kHello, s_certificates->valid.cert, s_certificates->valid.key));
    tovix::test::GatewayPeer gateway;
    ASSERT_TRUE(gateway.Start({"secure.test=127.0.0.1"}));
    HookRecord record;
    // The certificate was not made for this first name. The clean result after the handshake
    // therefore proves that the name given with the handshake call replaced it.
    const SOCKET socket = SecureSocket(&record, "gateway.invalid", true);
    ASSERT_EQ(Connect(socket, gateway.Port()), 0);
    EXPECT_EQ(record.flags, 0xFFFFu); // nothing checked yet
    // Sent as plain text, since TLS has not started on this socket; the gateway has to open the
    // tunnel to the origin before the handshake can reach it.
    ASSERT_TRUE(
        SendText(socket, "CONNECT secure.test:" + std::to_string(origin.Port()) + " HTTP/1.1\r\n\r\n"));
    char buffer[256] = {};
    // One byte of the zero-filled buffer stays unread, so strstr finds an end.
    ASSERT_GT(recv(socket, buffer, sizeof(buffer) - 1, 0), 0);
    EXPECT_NE(std::strstr(buffer, " 200 "), nullptr);
    std::string host = "secure.test";
    ASSERT_EQ(WSAIoctl(socket, SO_SSL_PERFORM_HANDSHAKE, host.data(), static_cast<DWORD>(host.size() + 1),
                       nullptr, 0, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(record.flags, 0u);
    ASSERT_TRUE(SendText(socket, Get("/")));
    const std::string answer = ReceiveAll(socket);
    EXPECT_EQ(answer.substr(answer.size() - 5), "hello");
    closesocket(socket);
}

TEST_F(WinsockThreads, TlsReaderAndSenderShareOneConnection)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"/": [{"body_size": 3000000}]}})", s_certificates->valid.cert,
                           s_certificates->valid.key));
    HookRecord record;
    const SOCKET socket = SecureSocket(&record, "secure.test", false);
    ASSERT_EQ(Connect(socket, peer.Port()), 0);
    std::string answer;
    // The reader waits in recv before the request goes out, as the program's reader thread does.
    std::thread reader([&] { answer = ReceiveAll(socket); });
    // The main thread sends while the reader may already be blocked in recv on the same
    // connection, so a lock held across the whole receive would stop the request from going out.
    ASSERT_TRUE(SendText(socket, Get("/")));
    // `answer` belongs to the reader until this join; only then may the test look at it.
    reader.join();
    const size_t body = answer.find("\r\n\r\n") + 4;
    ASSERT_EQ(answer.size() - body, 3000000u);
    // Byte i of the body is i modulo 256, so byte 99991 must be 151. The step takes 31 samples
    // across the body and, being no multiple of 256, shows lost or shifted blocks.
    for (size_t i = 0; i < 3000000; i += 99991)
        ASSERT_EQ(static_cast<unsigned char>(answer[body + i]), i % 256) << i;
    closesocket(socket);
}

TEST_F(WinsockThreads, CloseWakesABlockedReceive)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"stall": "head"}]}})"));
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(Connect(socket, peer.Port()), 0);
    ASSERT_TRUE(SendText(socket, Get("/")));
    // After this line no bytes are on their way that could end the receive, so only the close can.
    ASSERT_TRUE(peer.Process().WaitForLine("STALLED"));
    int result = 0;
    int error = 0;
    std::thread reader(
        [&]
        {
            char buffer[16];
            result = recv(socket, buffer, sizeof(buffer), 0);
            // Read inside the thread because the last error is kept per thread; the main thread
            // would see its own.
            error = WSAGetLastError();
        });
    // The reader may be waiting in recv already or may get there after the close. Both orders must
    // give the same error, so the test needs no further synchronisation.
    EXPECT_EQ(closesocket(socket), 0);
    reader.join();
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(error, static_cast<int>(WSAENOTSOCK));
}

} // namespace
