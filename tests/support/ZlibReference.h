#pragma once

// zlib as the reference compressor of the tests and benchmarks. Header only: the support library does not
// link zlib; the programs that use it do.

#include <zlib.h>

#include <string>

namespace tovix::test
{

// Deflates all of data into out in one call: windowBits 31 writes a gzip member, -15 raw DEFLATE. Answers
// Z_STREAM_END when done, else zlib's code of the step that failed.
inline int ZlibDeflate(const std::string& data, std::string& out, int level, int windowBits,
                       int strategy = Z_DEFAULT_STRATEGY)
{
    z_stream stream{};
    const int init = deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, strategy);
    if (init != Z_OK)
        return init;
    out.assign(deflateBound(&stream, data.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return status;
}

} // namespace tovix::test
