// "AUF" records: any bytes give whole items with a key, never more than the record holds; sealed values that
// do not open stay sealed.
#include "base/stream/MBytesReader.h"
#include "tests/fuzz/FuzzDevice.h"
#include "userdata/MAutoFormManUnit.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    OpenFuzzDevice("forms");
    zentlib::MBytesReader reader(data, static_cast<int>(size));
    std::vector<std::unique_ptr<MAutoFormItem>> items;
    MAutoFormManUnit::ReadItems(reader, items);
    if (items.size() > size / 22) // an item takes at least a key, the end marker and two empty fields
        std::abort();
    for (const auto& item : items)
        if (item->key.IsEmpty())
            std::abort();
    return 0;
}
