// Content-item records and item data on hostile streams: the first two bytes are the record's type, the rest
// its bytes. Records are read without reading past the stream or nesting without end, every item file stays
// in the item folder under a name of letters, digits and "_", and the three data forms parse the same bytes.
#include "base/stream/MBufInputStream.h"
#include "base/stream/NameValue.h"
#include "net/services/CDAdList.h"
#include "net/services/CDLinkList.h"
#include "net/services/CDNameValueParse.h"
#include "net/services/MCDData.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

namespace stdfs = std::filesystem;

// A device of its own, removed when the run ends.
const std::string& FuzzDevice()
{
    static const std::string* const folder = []
    {
        const stdfs::path base = stdfs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        auto* path = new std::string((base / ("tovix-fuzz-items-" + std::to_string(::getpid()))).string());
        if (!tovix::profile::OpenDevice(*path))
            std::abort();
        std::atexit(
            []
            {
                std::error_code ignored;
                stdfs::remove_all(FuzzDevice(), ignored);
            });
        return path;
    }();
    return *folder;
}

void SetStream(MBufInputStream& stream, const std::uint8_t* data, size_t size)
{
    stream.SetData(data, static_cast<int>(size));
}

// Only the item folder is under the program folder, and it holds item files of valid names only.
void CheckFolders()
{
    const stdfs::path program = stdfs::path(FuzzDevice()) / "root" / "Program Files" / "TOVIX";
    for (const auto& entry : stdfs::directory_iterator(program))
        if (entry.path().filename() != "CDDATA")
            std::abort();
    for (const auto& entry : stdfs::directory_iterator(program / "CDDATA"))
    {
        const std::string name = entry.path().filename().string();
        for (char ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_')
                std::abort();
        stdfs::remove(entry.path());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 2 || size > (1 << 16))
        return 0;
    FuzzDevice();
    static MCDData* const items = []
    {
        auto* made = new MCDData;
        made->SetFolder(u"\\Program Files\\TOVIX\\CDDATA\\");
        return made;
    }();
    MBufInputStream stream;
    SetStream(stream, data + 2, size - 2);
    items->OnRecord(stream, data[0] << 8 | data[1]);
    CString pending;
    items->BuildUpdateList(pending);
    items->ClearUpdateList();
    CheckFolders();

    NameValueList pairs;
    SetStream(stream, data, size);
    CDNameValueParse(stream, pairs);
    CDLinkList links;
    SetStream(stream, data, size);
    links.Parse(stream);
    CDAdList ads;
    SetStream(stream, data, size);
    ads.Parse(stream);
    return 0;
}
