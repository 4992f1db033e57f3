#pragma once

// The key-value store in the registry: each value is kept as chunks of at most 4000 bytes, the binary
// registry values "<name>:0", "<name>:1", ... of the store's key under HKEY_LOCAL_MACHINE. A chunk is a
// 24-byte header of six 32-bit little-endian words (magic 0x00010E5D, 0, the value's total size, this chunk's
// length, the number of chunks ceil(total / 4000), 0) followed by its bytes; chunk i holds the bytes from
// 4000 x i. A value of size 0 is one chunk of length 0 whose count is 0.
//
// NOTE: a value's chunks are written (and deleted) in one registry batch, so a failure or a crash half-way
// leaves the old value or the new one, never a mix; chunks past a value's count that an older, longer value
// left are deleted with it. A chunk whose header does not match its size and place makes the value
// unreadable. A value's chunks (and its size before them, in ReadWhole) are read in one registry snapshot, so
// that a value other processes rewrite meanwhile is read old or new, whole, never a mix.

#include "base/store/IDB.h"
#include "base/store/MRegEditer.h"

class MRegDB : public IDB
{
public:
    MRegDB();
    ~MRegDB() override;

    // Keeps the path and opens (or creates) it under HKEY_LOCAL_MACHINE.
    bool Open(const WCHAR* path) override;
    // The total recorded in chunk 0, or -1 when chunk 0 is missing or invalid.
    int GetSize(const WCHAR* name) override;
    int Read(const WCHAR* name, unsigned char* buffer, int size) override;
    bool ReadWhole(const WCHAR* name, std::vector<unsigned char>& bytes) override;
    bool Write(const WCHAR* name, const unsigned char* bytes, int size) override;
    // False when chunk 0 is missing or invalid (nothing is deleted then).
    bool Delete(const WCHAR* name) override;
    bool Clear() override;

    static constexpr int kChunkMagic = 0x00010E5D;
    static constexpr int kChunkDataSize = 4000;
    static constexpr int kChunkHeaderSize = 24;

private:
    struct ChunkHeader
    {
        int magic = 0;
        int total = 0;
        int length = 0;
        int count = 0;
    };

    // Reads chunk index of the value into header and data (kChunkDataSize bytes); false when it is missing or
    // does not fit its place in a value of its total.
    bool ReadChunk(const WCHAR* name, int index, ChunkHeader& header, unsigned char* data);
    // Read's steps, inside its snapshot.
    int ReadChunks(const WCHAR* name, unsigned char* buffer, int size);
    // Deletes the chunks from first on, up to the first that is missing; false when a delete fails.
    bool DeleteChunksFrom(const WCHAR* name, int first);

    MRegEditer m_editer;
    CString m_path;
};
