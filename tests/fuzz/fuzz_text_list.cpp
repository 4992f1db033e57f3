// Stored text lists ("IUL", "PFH", "CMW", "CPD"): any bytes give the whole entries before the damage, all
// within the value.
#include "userdata/StoredTextList.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::vector<CString> list;
    ParseTextList(data, static_cast<int>(size), list);
    size_t used = 0;
    for (const CString& entry : list)
        used += 4 + 2 * static_cast<size_t>(entry.GetLength());
    if (used > size)
        std::abort();
    return 0;
}
