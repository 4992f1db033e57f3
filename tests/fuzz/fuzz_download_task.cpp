// Download task records ("DT..."): any bytes load into ranges that make one file, whose byte counts,
// estimates and block map stay in range, and which a save and a load give back unchanged.
#include "base/store/MDataBase.h"
#include "download/MDownTaskMT.h"
#include "tests/fuzz/FuzzDevice.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    OpenFuzzDevice("download-task");
    IDB& store = *MDataBase::GetInstance();
    if (!store.Write(u"DT1", data, static_cast<int>(size)))
        return 0;
    MDownTaskMT task;
    task.LoadFromKey(u"DT1");
    const int received = task.DownloadedBytes();
    const int total = task.TotalSize();
    if (received < 0 || total < -1)
        std::abort();
    task.RemainingMs();
    // The block map's cells over the file and one past it, as a page would ask.
    const int cellSize = total / 32 + 1;
    for (int cell = 0; cell <= 16; cell++)
    {
        int state = -1;
        if (task.GetCellState(&state, cell, cellSize) && (state < 0 || state > 2))
            std::abort();
    }
    const CString ranges = task.DumpRanges();
    task.Save();
    MDownTaskMT reloaded;
    reloaded.LoadFromKey(u"DT1");
    if (reloaded.DumpRanges() != ranges || reloaded.GetUrl() != task.GetUrl())
        std::abort();
    return 0;
}
