/*
 * Inflates one gzip member from standard input to standard output. The input is copied into a
 * buffer that MBufReader takes over, and UnZip pulls from that reader piece by piece. The result
 * is gathered whole and written only once the member proves complete, so broken input gives a
 * message and no partial data.
 */
#include "base/stream/MBufReader.h"
#include "net/http/UnZip.h"
#include "tests/tools/Probe.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace
{

constexpr int kPiece = 65536;

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    if (!args.empty())
        return Fail("usage: inflate");
    const std::string bytes = ReadStdin();
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return Fail("input too large");
    // The extra byte gives even an empty input a block of nonzero length.
    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[bytes.size() + 1]);
    if (!copy)
        return Fail("out of memory");
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    MBufReader source(std::move(copy), static_cast<int>(bytes.size()));
    UnZip inflater(source);
    inflater.SetLimit(static_cast<int>(bytes.size()));
    std::string out;
    std::unique_ptr<unsigned char[]> piece(new (std::nothrow) unsigned char[kPiece]);
    if (!piece)
        return Fail("out of memory");
    // Zero and negative counts both end the loop; IsComplete then tells a proper end from an
    // error.
    for (int count = 0; (count = inflater.Read(piece.get(), 0, kPiece)) > 0;)
        out.append(reinterpret_cast<const char*>(piece.get()), count);
    if (!inflater.IsComplete())
        return Fail("not a whole gzip member (bad header, data error or cut short)");
    WriteStdout(out);
    return 0;
}

const tovix::probe::Registration
    registration("inflate", Run, "inflate           one gzip member on standard input, inflated");

} // namespace
