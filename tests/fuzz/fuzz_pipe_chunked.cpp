// The own HTTP client's body readers over hostile bytes as its reader thread queues them: the chunks of the
// connection's pipe (sizes chosen by the first byte), de-chunked, and inflated when the second byte says so.
#include "base/stream/MBufReader.h"
#include "net/http/MChunkStreamReader.h"
#include "net/http/MDataInputStream.h"
#include "net/http/MPipo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{

// The pipe as the connection reads it: bytes across its chunks, the end once they are used up.
class PipeReader : public IStreamReader
{
public:
    explicit PipeReader(MPipo& pipe) : m_pipe(pipe) {}
    int Read(unsigned char* buffer, int n) override { return m_pipe.Read(buffer, n, 0); }

private:
    MPipo& m_pipe;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    const bool gzip = (data[1] & 1) != 0;
    MPipo pipe;
    for (size_t at = 2; at < size; at += piece)
    {
        const size_t length = std::min(piece, size - at);
        auto* chunk = new MBufReader(static_cast<int>(length));
        std::memcpy(chunk->GetData(), data + at, length);
        if (!pipe.Push(chunk))
        {
            delete chunk;
            break;
        }
    }
    pipe.SetFinished();
    PipeReader source(pipe);
    MChunkStreamReader chunks(source);
    MDataInputStream inflated(chunks);
    if (gzip && inflated.SetGzip(true))
        inflated.SetLimit(0xFFFFFF);
    IStreamReader& body = gzip ? static_cast<IStreamReader&>(inflated) : chunks;
    unsigned char buffer[512];
    // Every read that answers more than 0 took input, or inflated output that the input bounds.
    for (int reads = 0; reads < (1 << 20) && body.Read(buffer, sizeof buffer) > 0; ++reads)
    {
    }
    return 0;
}
