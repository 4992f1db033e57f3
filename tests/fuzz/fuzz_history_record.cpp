// "his2" records: any bytes give at most the counted entries, read in order, never past the record.
#include "base/stream/MBytesReader.h"
#include "tests/fuzz/FuzzDevice.h"
#include "userdata/MHistoryInfoListUnit.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    OpenFuzzDevice("history");
    static MHistoryInfoListUnit* history = new MHistoryInfoListUnit();
    zentlib::MBytesReader reader(data, static_cast<int>(size));
    history->Read(reader);
    if (history->GetCount() > static_cast<int>(size / 12)) // an entry takes at least three empty fields
        std::abort();
    return 0;
}
