// The stored download list "DLSX": any text loads only task record keys whose records hold a URL, each
// once, and the list written back names exactly the tasks loaded.
#include "base/stream/MBytesWriter.h"
#include "base/store/MDataBase.h"
#include "download/MDownLoadCenterMT.h"
#include "tests/fuzz/FuzzDevice.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void StoreTask(IDB& store, const CString& key, const CString& url)
{
    zentlib::MBytesWriter writer;
    writer.WriteString(url);
    writer.WriteString(u"");
    writer.WriteString(u"\\My Documents\\" + key);
    writer.WriteByte(0);
    writer.WriteInt(1);
    writer.WriteString(u"");
    writer.WriteInt(0);
    writer.WriteInt(0);
    store.WriteBuffer(key, writer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    OpenFuzzDevice("download-list");
    IDB& store = *MDataBase::GetInstance();
    static const bool stored = [&store]
    {
        StoreTask(store, u"DT1", u"http://127.0.0.1:9/a");
        StoreTask(store, u"DT2", u"http://127.0.0.1:9/b");
        StoreTask(store, u"DT3", u"");
        return true;
    }();
    (void)stored;
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (!store.WriteString(MDownLoadCenterMT::kListKey, CString(text)))
        return 0;
    MDownLoadCenterMT center;
    center.Close(); // nothing may start
    CString expected;
    for (int index = 0; index < center.Count(); index++)
    {
        // Only DT1 and DT2 hold records with a URL, each loaded once (the store's keys are the same in any
        // letter case).
        auto* task = static_cast<MDownTaskMT*>(center.At(index));
        const CString key = task->GetRecordKey();
        if (task->GetUrl().IsEmpty() || (key != u"DT1" && key != u"DT2") || expected.Find(key) >= 0)
            std::abort();
        expected += task->GetRecordKey() + u"|";
    }
    center.Move(0, false);
    center.Move(1, true); // back again
    CString written;
    if (center.Count() > 1 &&
        (!store.ReadString(MDownLoadCenterMT::kListKey, written) || written != expected))
        std::abort();
    return 0;
}
