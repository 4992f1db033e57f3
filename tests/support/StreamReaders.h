#pragma once

// Readers that tests put under the program's stream readers. Header only: the test programs that use it link
// the foundation library themselves.

#include "base/stream/IStreamReader.h"
#include "base/stream/MBufReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace tovix::test
{

// An in-memory reader holding exactly these bytes, so that a read past them is caught by the sanitizer.
inline std::unique_ptr<MBufReader> ReaderOver(const std::string& bytes)
{
    auto reader = std::make_unique<MBufReader>(static_cast<int>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(reader->GetData(), bytes.data(), bytes.size());
    return reader;
}

// Hands its source on in pieces of at most a few bytes, as a slow connection might.
class TrickleReader : public IStreamReader
{
public:
    explicit TrickleReader(IStreamReader& source, int piece = 1) : m_source(source), m_piece(piece) {}
    int Read(unsigned char* buffer, int n) override { return m_source.Read(buffer, std::min(n, m_piece)); }

private:
    IStreamReader& m_source;
    int m_piece;
};

} // namespace tovix::test
