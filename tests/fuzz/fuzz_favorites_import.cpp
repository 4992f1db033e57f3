// Favourites import files: any bytes add only items with a title and without carriage return in the URL, and
// a second import of the same file adds nothing.
#include "base/stream/FileUtil.h"
#include "tests/fuzz/FuzzDevice.h"
#include "userdata/MFavoriteList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    OpenFuzzDevice("import");
    if (!WriteFileData(u"\\My Documents\\qzfav", data, static_cast<int>(size)))
        std::abort();
    MFavoriteList list;
    list.ImportText(u"\\My Documents\\qzfav");
    const int count = list.GetCount();
    for (int i = 0; i < count; i++)
        if (list.GetAt(i)->title.IsEmpty() || list.GetAt(i)->url.Find(u'\r') >= 0)
            std::abort();
    list.ImportText(u"\\My Documents\\qzfav");
    if (list.GetCount() != count)
        std::abort();
    return 0;
}
