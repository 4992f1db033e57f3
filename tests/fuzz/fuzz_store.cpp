// Damaged chunk values of the key-value store: a read answers the whole value or -1 and never copies more
// than the chunks hold.
#include "base/stream/MBinData.h"
#include "base/store/MRegDB.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int kMaxChunks = 4;

MRegDB* Store()
{
    static MRegDB* store = []
    {
        // A memory file system keeps the per-write sync cheap.
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        static const std::string folder =
            (base / ("tovix-fuzz-store-" + std::to_string(::getpid()))).string();
        auto* opened = new MRegDB;
        if (!tovix::profile::OpenDevice(folder) || !opened->Open(u"Software\\TOVIX6\\DB"))
            std::abort();
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            });
        return opened;
    }();
    return store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0 || size > 20000)
        return 0;
    // First, so that the chunks below go to the fuzz device's registry.
    MRegDB& store = *Store();
    MRegEditer editer;
    if (!editer.Open(u"Software\\TOVIX6\\DB", HKEY_LOCAL_MACHINE) || !editer.BeginBatch())
        std::abort();
    // The first byte gives the number of chunk values, each then a 16-bit length and that many bytes.
    const int chunks = data[0] % kMaxChunks + 1;
    size_t at = 1;
    for (int index = 0; index < kMaxChunks; index++)
    {
        CString name;
        name.Format(u"F:%d", index);
        if (index >= chunks)
        {
            editer.DeleteValue(name);
            continue;
        }
        size_t length = at + 2 <= size ? (data[at] | (data[at + 1] << 8)) % 4100 : 0;
        at = std::min(at + 2, size);
        length = std::min(length, size - at);
        editer.SetBinary(name, data + at, static_cast<int>(length));
        at += length;
    }
    if (!editer.EndBatch(true))
        std::abort();

    const int total = store.GetSize(u"F");
    if (total < -1 || total > IDB::kMaxValueSize)
        std::abort();
    if (total >= 0)
    {
        // A whole value is never larger than what the chunks hold.
        std::vector<unsigned char> buffer(static_cast<size_t>(total));
        const int read = store.Read(u"F", buffer.data(), total);
        if (read != -1 && (read != total || read > static_cast<int>(size)))
            std::abort();
        MBinData copy;
        if (store.ReadBuffer(u"F", copy) != (read > 0))
            std::abort();
    }
    return 0;
}
