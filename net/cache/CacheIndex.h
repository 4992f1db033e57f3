#pragma once

// The HTTP cache's index file, written whole and read whole: a field record (every field a 4-byte
// little-endian length and its bytes) holding, for each entry, a marker field of the 32-bit value 123 and
// then the entry's record (MCacheInfo::WriteRecord).

#include "net/cache/MCacheInfo.h"
#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

namespace zentlib
{
class MBytesWriter;
} // namespace zentlib

// The largest index file read; a larger one is not an index of this cache.
constexpr int kMaxCacheIndexBytes = 4 * 1024 * 1024;

// The marker and record of every entry without the discard mark, in order; false when the record cannot grow.
bool WriteCacheIndex(const std::vector<std::unique_ptr<MCacheInfo>>& entries, zentlib::MBytesWriter& writer);

// Appends the entries of an index, their files in the folder (ending with "\"). Reading stops at the first
// marker that is not 123, at the end of the bytes, or at a record that cannot be read whole (that record is
// dropped). NOTE: a record whose file name the cache cannot have given is passed over.
void ReadCacheIndex(const unsigned char* bytes, int length, const CString& folder,
                    std::vector<std::unique_ptr<MCacheInfo>>& entries);
