/*
 * Writes and reads the cache index as a run of marker and record pairs, the marker telling the
 * reader that another record follows.
 */
#include "net/cache/CacheIndex.h"

#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"

#include <new>

namespace
{

constexpr int kRecordMarker = 123;

} // namespace

bool WriteCacheIndex(const std::vector<std::unique_ptr<MCacheInfo>>& entries, zentlib::MBytesWriter& writer)
{
    for (const std::unique_ptr<MCacheInfo>& entry : entries)
    {
        if (!entry->IsDiscarded() && !(writer.WriteInt(kRecordMarker) && entry->WriteRecord(writer)))
            return false;
    }
    return true;
}

void ReadCacheIndex(const unsigned char* bytes, int length, const CString& folder,
                    std::vector<std::unique_ptr<MCacheInfo>>& entries)
{
    zentlib::MBytesReader reader;
    if (!reader.SetData(bytes, length))
        return;
    int marker = 0;
    while (reader.ReadInt(marker) && marker == kRecordMarker)
    {
        std::unique_ptr<MCacheInfo> entry(new (std::nothrow) MCacheInfo(1));
        // Entries read before a failure stay in the list; the incomplete one is freed here.
        if (!entry || !entry->ReadRecord(reader, folder))
            return;
        // The record is consumed by now, so the reader stands at the next marker even when the
        // entry is dropped.
        if (!entry->GetFilePath().IsEmpty())
            entries.push_back(std::move(entry));
    }
}
