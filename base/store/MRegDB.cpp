/*
 * Splits each value into numbered registry chunks and joins them again, checking every header on
 * the way. Write, Delete and Clear run inside a batch of m_editer and pass their outcome to
 * EndBatch; Read and ReadWhole run inside a snapshot. Once BeginBatch or BeginSnapshot has
 * succeeded, the matching End call has to follow.
 */
#include "base/store/MRegDB.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// 16777216 / 4000 + 1 is 4195, the chunk count of the largest value, whose last chunk holds 1216
// bytes.
constexpr int kMaxChunks = IDB::kMaxValueSize / MRegDB::kChunkDataSize + 1;

CString ChunkName(const WCHAR* name, int index)
{
    CString chunk;
    chunk.Format(u"%s:%d", name, index);
    return chunk;
}

int ChunkCount(int total)
{
    // Rounds up: 0 gives 0, 4000 gives 1, 4001 gives 2. Callers check total against kMaxValueSize
    // first, so the sum cannot overflow.
    return (total + MRegDB::kChunkDataSize - 1) / MRegDB::kChunkDataSize;
}

// Bytes of chunk index of a value of total bytes.
int ChunkLength(int total, int index)
{
    // 9000 bytes give 4000, 4000 and 1000; an index past the end gives a negative number.
    return std::min(MRegDB::kChunkDataSize, total - MRegDB::kChunkDataSize * index);
}

// Writing byte by byte fixes the stored order whatever the machine's own: 0x00010E5D becomes 5D 0E
// 01 00.
void PutInt32(unsigned char* out, int value)
{
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; i++)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

int GetInt32(const unsigned char* in)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; i++)
        bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return static_cast<int>(bits);
}

} // namespace

MRegDB::MRegDB() = default;

MRegDB::~MRegDB() = default;

bool MRegDB::Open(const WCHAR* path)
{
    m_path = path ? path : u"";
    return m_editer.Open(m_path, HKEY_LOCAL_MACHINE);
}

bool MRegDB::ReadChunk(const WCHAR* name, int index, ChunkHeader& header, unsigned char* data)
{
    unsigned char value[kChunkHeaderSize + kChunkDataSize];
    int size = m_editer.GetBinary(ChunkName(name, index), value, sizeof(value));
    if (size < kChunkHeaderSize)
        return false;
    header.magic = GetInt32(value);
    header.total = GetInt32(value + 8);
    header.length = GetInt32(value + 12);
    header.count = GetInt32(value + 16);
    // NOTE: besides the magic and the length limits, the header must agree with the chunk's own size and with
    // its place in the value, so that damaged data is never copied.
    if (header.magic != kChunkMagic || header.total < 0 || header.total > kMaxValueSize ||
        header.count != ChunkCount(header.total) || header.length < 0 || header.length > kChunkDataSize ||
        size != kChunkHeaderSize + header.length)
        return false;
    // An empty value has count 0 but still owns chunk 0, hence the maximum with 1. For a total of
    // 9000, chunk 2 must have length 1000 and index 3 is refused.
    if (index >= std::max(header.count, 1) || header.length != std::max(ChunkLength(header.total, index), 0))
        return false;
    std::memcpy(data, value + kChunkHeaderSize, static_cast<size_t>(header.length));
    return true;
}

int MRegDB::GetSize(const WCHAR* name)
{
    ChunkHeader header;
    unsigned char data[kChunkDataSize];
    // Only chunk 0 is checked here, so damage in a later chunk shows up in Read, not in the size.
    return ReadChunk(name, 0, header, data) ? header.total : -1;
}

int MRegDB::Read(const WCHAR* name, unsigned char* buffer, int size)
{
    if (size < 0 || (!buffer && size > 0) || !m_editer.BeginSnapshot())
        return -1;
    const int read = ReadChunks(name, buffer, size);
    m_editer.EndSnapshot();
    return read;
}

bool MRegDB::ReadWhole(const WCHAR* name, std::vector<unsigned char>& bytes)
{
    if (!m_editer.BeginSnapshot())
        return false;
    // The qualified call runs the base steps without recursing; their virtual GetSize and Read
    // come back to this class, and Read begins a second snapshot inside this one.
    const bool read = IDB::ReadWhole(name, bytes);
    m_editer.EndSnapshot();
    return read;
}

int MRegDB::ReadChunks(const WCHAR* name, unsigned char* buffer, int size)
{
    ChunkHeader first;
    unsigned char data[kChunkDataSize];
    int copied = 0;
    for (int index = 0;; index++)
    {
        ChunkHeader header;
        // Each chunk must state the caller's size as its total. A failure at a later chunk leaves
        // the earlier ones already copied into the buffer.
        if (!ReadChunk(name, index, header, data) || header.total != size)
            return -1;
        if (index == 0)
            first = header;
        else if (header.magic != first.magic || header.total != first.total || header.count != first.count)
            return -1;
        if (copied + header.length > size)
            return -1;
        if (header.length > 0)
            std::memcpy(buffer + copied, data, static_cast<size_t>(header.length));
        copied += header.length;
        // With count 0 the test is index >= -1, so an empty value ends after chunk 0. 9000 bytes
        // end at index 2.
        if (index >= header.count - 1)
            return copied == header.total ? header.total : -1;
    }
}

bool MRegDB::Write(const WCHAR* name, const unsigned char* bytes, int size)
{
    // BeginBatch comes last, so refused arguments never leave a batch open.
    if (!bytes || size < 0 || size > kMaxValueSize || !m_editer.BeginBatch())
        return false;
    bool written = true;
    // An exception while building a chunk must not skip EndBatch, so it only marks the write as
    // failed.
    try
    {
        int count = ChunkCount(size);
        std::vector<unsigned char> value;
        for (int index = 0; written && index < std::max(count, 1); index++)
        {
            int length = std::max(ChunkLength(size, index), 0);
            // The zero fill also sets the header words at offsets 4 and 20, which are not written
            // below.
            value.assign(static_cast<size_t>(kChunkHeaderSize + length), 0);
            PutInt32(value.data(), kChunkMagic);
            PutInt32(value.data() + 8, size);
            PutInt32(value.data() + 12, length);
            PutInt32(value.data() + 16, count);
            std::memcpy(value.data() + kChunkHeaderSize, bytes + static_cast<size_t>(kChunkDataSize) * index,
                        static_cast<size_t>(length));
            written = m_editer.SetBinary(ChunkName(name, index), value.data(),
                                         static_cast<int>(value.size())) == ERROR_SUCCESS;
        }
        // When 5000 bytes replace 9000, chunks 0 and 1 are overwritten and the old chunk 2 is
        // deleted here.
        written = written && DeleteChunksFrom(name, std::max(count, 1));
    }
    catch (...)
    {
        written = false;
    }
    // EndBatch stands first so that it runs after a failure too; the other order would skip it.
    return m_editer.EndBatch(written) && written;
}

bool MRegDB::DeleteChunksFrom(const WCHAR* name, int first)
{
    // Chunks are numbered without gaps, so the first missing one ends the search; kMaxChunks
    // bounds it otherwise.
    for (int index = first; index <= kMaxChunks; index++)
    {
        LONG result = m_editer.DeleteValue(ChunkName(name, index));
        if (result == ERROR_FILE_NOT_FOUND)
            return true;
        if (result != ERROR_SUCCESS)
            return false;
    }
    return true;
}

bool MRegDB::Delete(const WCHAR* name)
{
    ChunkHeader header;
    unsigned char data[kChunkDataSize];
    // The header is needed for its count, which sets how many chunks the loop deletes even across
    // gaps.
    if (!ReadChunk(name, 0, header, data) || !m_editer.BeginBatch())
        return false;
    bool deleted = true;
    // A chunk already missing in the middle is no reason to keep the others.
    for (int index = 0; deleted && index < std::max(header.count, 1); index++)
    {
        LONG result = m_editer.DeleteValue(ChunkName(name, index));
        deleted = result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    deleted = deleted && DeleteChunksFrom(name, std::max(header.count, 1));
    return m_editer.EndBatch(deleted) && deleted;
}

bool MRegDB::Clear()
{
    // NOTE: stops at the first value that cannot be deleted instead of trying it again and again.
    if (!m_editer.BeginBatch())
        return false;
    bool cleared = true;
    CString name;
    // Index 0 is asked for each time because a deletion renumbers the remaining values; a rising
    // index would skip some.
    while (cleared && m_editer.EnumValueName(0, name))
        cleared = m_editer.DeleteValue(name) == ERROR_SUCCESS;
    return m_editer.EndBatch(cleared) && cleared;
}
