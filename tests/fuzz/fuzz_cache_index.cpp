// The HTTP cache's index from hostile bytes: reading never leaves the data, every entry read names a file in
// the cache folder only, and what is read writes back to bytes that read again to the same entries.
#include "base/stream/MBytesWriter.h"
#include "net/cache/CacheIndex.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(kMaxCacheIndexBytes))
        return 0;
    const CString folder = u"\\Program Files\\TOVIX\\Cache\\";
    std::vector<std::unique_ptr<MCacheInfo>> entries;
    ReadCacheIndex(data, static_cast<int>(size), folder, entries);
    for (const std::unique_ptr<MCacheInfo>& entry : entries)
    {
        const CString path = entry->GetFilePath();
        if (path.Left(folder.GetLength()) != folder || path.Find(u'\\', folder.GetLength()) >= 0 ||
            path.Find(u'/') >= 0 || path.Find(u"..") >= 0)
            std::abort();
    }
    zentlib::MBytesWriter writer;
    if (!WriteCacheIndex(entries, writer))
        std::abort();
    std::vector<std::unique_ptr<MCacheInfo>> again;
    ReadCacheIndex(writer.GetBuffer(), writer.GetSize(), folder, again);
    if (again.size() != entries.size())
        std::abort();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (again[i]->GetKey() != entries[i]->GetKey() || again[i]->GetSize() != entries[i]->GetSize() ||
            again[i]->GetFilePath() != entries[i]->GetFilePath() ||
            again[i]->GetContentType() != entries[i]->GetContentType())
            std::abort();
    }
    return 0;
}
