// "FAVX" records and the legacy "FAV" text: any bytes give whole items only, never more than the record
// holds.
#include "base/stream/MBytesReader.h"
#include "userdata/MFavoriteList.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    zentlib::MBytesReader reader(data, static_cast<int>(size));
    MFavoriteList list;
    list.Read(reader);
    if (list.GetCount() > static_cast<int>(size / 20)) // an item takes at least five empty fields
        std::abort();

    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    list.ParseLegacyText(CString(text));
    if (list.GetCount() > static_cast<int>(text.size()) + 1)
        std::abort();
    return 0;
}
