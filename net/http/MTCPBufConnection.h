#pragma once

#include "base/stream/IStreamReader.h"
#include "base/thread/MThread.h"
#include "net/http/MHttpResponse.h"
#include "net/http/MPipo.h"
#include "net/http/MTCPSocket.h"

#include <atomic>

// The socket part of the buffered connection.
class MTCPConnection : public MTCPSocket
{
};

// A connection whose own reader thread receives the answer into the pipe's chunks while the requesting thread
// reads them: connect (and tunnel and shake hands) first, then StartReader, then send the request. The thread
// receives until the peer closes, an error, or the receive limit; then the pipe is finished and the socket
// closed.
class MTCPBufConnection : public MPipo, public MTCPConnection, public zentlib::MThread, public IStreamReader
{
public:
    // Bytes the reader thread receives in all unless the answer's size is known.
    static constexpr long long kReceiveLimit = HTTP_BODY_LIMIT;
    // The first receive is small so that the head arrives at once; the later ones are larger, and grow while
    // each fills its chunk (the peer sends faster than the answer is read).
    // NOTE: growing up to 256 KB lets a long body stream at the speed of the socket, where receives of 8000
    // bytes each would cost a call and a chunk per 8000 bytes.
    static constexpr int kFirstChunk = 800;
    static constexpr int kLaterChunk = 8000;
    static constexpr int kLargestChunk = 256 * 1024;

    MTCPBufConnection();
    // Closes the socket, then waits for the reader thread before anything of the connection goes.
    ~MTCPBufConnection() override;

    bool StartReader();
    // The answer's size once known (head plus body): the reader thread stops there, and so do the reads.
    void SetAnswerSize(long long bytes);
    // The reader thread stopped at the receive limit with an answer of unknown size: the rest was not
    // received.
    bool WasCut() const;

    // Pipe bytes, waiting up to 120000 ms for them; -1 at the end.
    int Read(unsigned char* buffer, int n) override;
    // Appends every byte received (head included) to target; false when the answer outgrew what is kept (4
    // MB).
    bool ReadAll(MBinData& target) override;
    // Closes the socket on the work pool (the reader thread then ends the pipe).
    void Close() override;

    void Run() override;

private:
    std::atomic<long long> m_receiveLimit{kReceiveLimit};
    std::atomic<bool> m_sizeKnown{false};
    std::atomic<bool> m_cut{false};
};
