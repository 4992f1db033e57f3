/*
 * Tests the receiving side of a plain TCP connection from the bottom up: a queue of chunks with
 * fixed slots, a pipe in which a reader can wait for chunks, and the connection that offers the
 * same reads over a socket. Chunks that were taken stay with the queue while the answer is small,
 * so it can be read again as a whole; with larger answers they are let go. A connection is used in
 * the order Connect, SetAnswerSize if the size is known, StartReader, Send, and then the reads.
 * The last tests cover closing jobs and the handshake.
 */
#include "net/http/MTCPBufConnection.h"

#include "base/stream/MBinData.h"
#include "base/thread/RefPtr.h"
#include "net/http/MWinNetHTTPConnection.h"
#include "platform/net/WinInet.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/net/http/HttpPeerTest.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::HttpPeerTest;
using tovix::test::OriginPeer;

// Makes a chunk on the heap. A Push that succeeds takes it over; after a refused Push the caller
// still has to delete it.
MBufReader* Chunk(const std::string& bytes)
{
    auto* chunk = new MBufReader(static_cast<int>(bytes.size()));
    std::memcpy(chunk->GetData(), bytes.data(), bytes.size());
    return chunk;
}

// Takes the length from Size(), since Chunk copies no terminating zero.
std::string Text(MBufReader& chunk)
{
    return std::string(reinterpret_cast<const char*>(chunk.GetData()), static_cast<size_t>(chunk.Size()));
}

TEST(MThreadSafeQueue2, FixedSlotsInOrderWithUnget)
{
    MThreadSafeQueue2 small(4);
    for (const char* text : {"a", "bb", "ccc", "dddd"})
        ASSERT_TRUE(small.Push(Chunk(text)));
    std::unique_ptr<MBufReader> extra(Chunk("e"));
    EXPECT_FALSE(small.Push(extra.get())); // never past the last slot; the chunk stays the caller's
    // 1 + 2 + 3 + 4 bytes; the refused chunk is not counted.
    EXPECT_EQ(small.TotalSize(), 10);

    MThreadSafeQueue2 queue(64);
    for (const char* text : {"a", "bb", "ccc"})
        ASSERT_TRUE(queue.Push(Chunk(text)));
    // Unget only takes back a Pop, so it has to refuse while the front is still the first chunk.
    EXPECT_FALSE(queue.Unget(queue.Front())); // nothing taken yet
    // Front lends the chunk without giving it away. The pointer stays good after the Pop because
    // the queue still holds the chunk, and that is what lets Unget step back to it.
    MBufReader* first = queue.Front();
    queue.Pop();
    EXPECT_EQ(Text(*queue.Front()), "bb");
    EXPECT_TRUE(queue.Unget(first));
    EXPECT_EQ(queue.Front(), first);
    queue.Pop();
    queue.Pop();
    std::string all;
    queue.ForEachChunk([&](MBufReader& chunk) { all += Text(chunk); });
    EXPECT_EQ(all, "abbccc"); // what was taken is kept while the answer is small
    EXPECT_TRUE(queue.KeepsAll());
}

TEST(MThreadSafeQueue2, PassedChunksAreFreedOnceTheRingFills)
{
    MThreadSafeQueue2 queue(32);
    long long pushed = 0;
    for (int i = 0; i < 200; ++i)
    {
        // 200 chunks go through 32 slots, which works only because each one is popped before the
        // next arrives and passed slots are cleared for new chunks.
        ASSERT_TRUE(queue.HasRoom()) << i;
        ASSERT_TRUE(queue.Push(Chunk(std::to_string(i))));
        pushed += static_cast<long long>(std::to_string(i).size());
        ASSERT_EQ(Text(*queue.Front()), std::to_string(i));
        queue.Pop();
    }
    // The size counts all that was ever pushed, freed chunks too: 10 * 1 + 90 * 2 + 100 * 3 = 490
    // bytes.
    EXPECT_EQ(queue.TotalSize(), pushed);
    EXPECT_FALSE(queue.KeepsAll());
    EXPECT_TRUE(queue.IsEmpty());
    // The passed blocks come back to be filled again, when they are large enough.
    std::unique_ptr<MBufReader> spare(queue.TakeSpare(1)); // the first passed were one byte long
    // A spare belongs to whoever took it, hence the unique_ptr.
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->Size(), 1);
    // It comes back rewound, so it can be filled from its start.
    EXPECT_EQ(spare->Position(), 0);
    // The longest text pushed has three characters, so no spare can hold 100 bytes.
    EXPECT_EQ(queue.TakeSpare(100), nullptr); // the smaller ones go
}

TEST(MPipo, ReadGathersAcrossChunks)
{
    MPipo pipe;
    for (const std::string& part : {std::string(30, 'a'), std::string(30, 'b'), std::string(60, 'c')})
        ASSERT_TRUE(pipe.PushChunk(Chunk(part)));
    // Marks the end of the data, so that a read after the last chunk returns -1 instead of waiting
    // for more.
    pipe.SetFinished();
    unsigned char buffer[200] = {};
    // The 100 bytes are 30 a, 30 b and 40 of the 60 c. The next read gets the 20 that are left,
    // less than it asked for, and the one after that finds the end.
    EXPECT_EQ(pipe.Read(buffer, 100, 120000), 100);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 100),
              std::string(30, 'a') + std::string(30, 'b') + std::string(40, 'c'));
    EXPECT_EQ(pipe.Read(buffer, 100, 120000), 20);
    EXPECT_EQ(pipe.Read(buffer, 100, 120000), -1);
}

TEST(MPipoThreads, WaitChunkEndsAfterItsTimeOnTheKernelClock)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock useClock(clock);
    MPipo pipe;
    MBufReader none(1);
    // Points at a real chunk so that the nullptr checked below must have come from WaitChunk.
    MBufReader* got = &none;
    std::thread waiter([&] { got = pipe.WaitChunk(20000); });
    // Time may move only once the waiter is in its timed wait. Advanced earlier, the wait would
    // count its 20000 from a later start and never run out.
    ASSERT_TRUE(clock.AwaitTimedWaits(1, tovix::test::kWaitLimit));
    // Stops one tick short of the limit; the next step reaches it.
    clock.Advance(19999);
    clock.Advance(1);
    waiter.join();
    EXPECT_EQ(got, nullptr);

    std::thread reader(
        [&]
        {
            unsigned char byte = 0;
            EXPECT_EQ(pipe.Read(&byte, 1, 120000), 1);
            EXPECT_EQ(byte, 'z');
        });
    ASSERT_TRUE(pipe.PushChunk(Chunk("z"))); // wakes the reader without any time passing
    reader.join();
    // Still 19999 + 1, so the second reader was woken by the chunk and not by the clock.
    EXPECT_EQ(clock.Ticks(), 20000u);
}

class MTCPBufConnectionTest : public HttpPeerTest
{
protected:
    // A connection to the peer that has sent GET path.
    static std::unique_ptr<MTCPBufConnection> Open(const OriginPeer& peer, const std::string& path,
                                                   long long answerSize = -1)
    {
        auto connection = std::make_unique<MTCPBufConnection>();
        EXPECT_TRUE(connection->Connect("127.0.0.1", peer.Port()));
        // The size is set before the reader starts, so the reader has its bound from the first
        // receive. The default of -1 leaves it unknown.
        if (answerSize > 0)
            connection->SetAnswerSize(answerSize);
        EXPECT_TRUE(connection->StartReader());
        // Asks the peer to close after the answer, which is how a reader without a known size
        // finds the end.
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n";
        EXPECT_EQ(connection->Send(reinterpret_cast<const unsigned char*>(request.data()),
                                   static_cast<int>(request.size())),
                  static_cast<int>(request.size()));
        return connection;
    }
};

TEST_F(MTCPBufConnectionTest, FirstChunkIsSmallThenLargerUpToABound)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"/": [{"body_size": 100000}]}})"));
    auto connection = Open(peer, "/");
    std::vector<int> sizes;
    // The chunks are not deleted here: the connection keeps them, and ReadAll below needs them
    // again. A null chunk ends the loop.
    while (MBufReader* chunk = connection->WaitChunk(20000))
        sizes.push_back(chunk->Size());
    ASSERT_FALSE(sizes.empty());
    EXPECT_LE(sizes.front(), MTCPBufConnection::kFirstChunk);
    long long total = 0;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        EXPECT_LE(sizes[i], MTCPBufConnection::kLargestChunk) << i;
        total += sizes[i];
    }
    EXPECT_EQ(total, connection->TotalSize());
    // The connection does not split off the head, so the total is the head plus the 100000 bytes
    // of the body.
    EXPECT_GT(total, 100000);
    MBinData all;
    // WaitChunk has already handed out each chunk, yet the whole answer can still be read from its
    // first byte.
    ASSERT_TRUE(connection->ReadAll(all));
    EXPECT_EQ(all.GetSize(), total);
    EXPECT_EQ(std::memcmp(all.GetBuffer(), "HTTP/1.1 200", 12), 0);
}

TEST_F(MTCPBufConnectionTest, KnownAnswerSizeStopsTheReader)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"/": [{"body_size": 5000, "stall": "body"}]}})"));
    // The size of 1000 covers the head as well, so the reader stops inside the 5000-byte body.
    auto connection = Open(peer, "/", 1000);
    std::vector<int> sizes;
    while (MBufReader* chunk = connection->WaitChunk(20000))
        sizes.push_back(chunk->Size());
    // The peer keeps its connection open: the end comes from the size alone.
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(connection->TotalSize(), 1000);
    // Stopping at a size the caller gave is a normal end; only the receive limit counts as a cut.
    EXPECT_FALSE(connection->WasCut());
    EXPECT_LE(sizes.back(), 200);
}

// Reads the connection to its end in large pieces; the count of bytes.
long long ReadToEnd(MTCPBufConnection& connection)
{
    std::vector<unsigned char> buffer(65536);
    long long total = 0;
    int count = 0;
    // A count of 0 ends the loop as well as a negative one, so it cannot spin.
    while ((count = connection.Read(buffer.data(), static_cast<int>(buffer.size()))) > 0)
        total += count;
    return total;
}

TEST_F(MTCPBufConnectionTest, AnswerOfUnknownSizeIsCutAtTheReceiveLimit)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"/": [{"body_size": 17000000, "length": false}]}})"));
    auto connection = Open(peer, "/");
    // The bytes read match the limit exactly, with the head counted in.
    EXPECT_EQ(ReadToEnd(*connection), MTCPBufConnection::kReceiveLimit);
    EXPECT_TRUE(connection->WasCut());
}

TEST_F(MTCPBufConnectionTest, AnswerOfKnownSizeStreamsPastTheLimit)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"/": [{"body_size": 20000000, "length": false}]}})"));
    const long long size = 20000000 + 19; // "HTTP/1.1 200 OK\r\n\r\n" and the body
    // A size given beforehand lifts the receive limit, so the same kind of answer now arrives
    // whole.
    auto connection = Open(peer, "/", size);
    EXPECT_EQ(ReadToEnd(*connection), size);
    EXPECT_FALSE(connection->WasCut());
    MBinData all;
    EXPECT_FALSE(connection->ReadAll(all)); // more than the connection keeps
}

TEST_F(MTCPBufConnectionTest, SendAndCloseEdges)
{
    MTCPSocket socket;
    unsigned char byte = 'x';
    EXPECT_EQ(socket.Send(&byte, 1), -1); // no socket
    EXPECT_EQ(socket.Recv(&byte, 1), -1);
    EXPECT_FALSE(socket.Connect(nullptr, 80));
    // A port has 16 bits; 70000 cut down to them would quietly become 4464, so it has to be
    // refused.
    EXPECT_FALSE(socket.Connect("127.0.0.1", 70000));
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"stall": "head"}]}})"));
    ASSERT_TRUE(socket.Connect("127.0.0.1", peer.Port()));
    // Sending nothing counts as a failure even on an open socket.
    EXPECT_EQ(socket.Send(&byte, 0), -1);
    // The peer holds back even its head, so nothing can be read, and a wait of 0 returns at once.
    EXPECT_FALSE(socket.WaitReadable(0));
    socket.Close();
    EXPECT_FALSE(socket.IsOpen());
    socket.Close(); // a closed socket queues nothing more
    EXPECT_EQ(socket.Send(&byte, 1), -1);
}

// The exit drops the jobs queued on the work pool, the closes among them: each still closes what it holds,
// so a socket read waiting on a silent server ends, and the handles are gone.
TEST(MTCPCloseWork, AClosingJobThatIsDroppedClosesAsItGoes)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"stall": "head"}]}})"));
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<WORD>(peer.Port()));
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    ASSERT_EQ(connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    std::thread reader(
        [socket]
        {
            char byte = 0;
            // The call fails whether it was already blocked when the socket was closed or starts
            // only afterwards, so the test needs no wait between the two threads.
            EXPECT_EQ(recv(socket, &byte, 1, 0), SOCKET_ERROR);
        });
    // The job is never queued. Reset gives up its only reference, so it is destroyed without
    // having run, just as when the pool drops it.
    zentlib::AdoptRef(new MTCPCloseWork(socket)).Reset();
    reader.join();

    HINTERNET internet = InternetOpenW(u"", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connect = InternetConnectW(internet, u"127.0.0.1", static_cast<INTERNET_PORT>(peer.Port()),
                                         nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestW(connect, u"GET", u"/", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(request, nullptr);
    zentlib::AdoptRef(new MCloseHandleWork(request, connect)).Reset();
    // Closing a handle twice fails, which shows that the job closed both. The session handle was
    // not given to the job, so the test closes that one itself.
    EXPECT_FALSE(InternetCloseHandle(request));
    EXPECT_FALSE(InternetCloseHandle(connect));
    InternetCloseHandle(internet);
}

TEST_F(MTCPBufConnectionTest, HandshakeAcceptsOnlyTheValidCertificate)
{
    for (const CertificateCase& row : CertificateCases())
    {
        SCOPED_TRACE(row.what);
        OriginPeer peer;
        ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body": "secret"}]}})", row.pair->cert, row.pair->key));
        MTCPSocket socket;
        // The server name is given apart from the address, as Connect gets only a numeric one.
        socket.SetSecure(true, "secure.test");
        // Connect succeeds in each row because it only opens the TCP connection; the certificate
        // is judged in the handshake that follows.
        ASSERT_TRUE(socket.Connect("127.0.0.1", peer.Port()));
        EXPECT_EQ(socket.PerformHandshake(), row.accepted);
    }
}

} // namespace
