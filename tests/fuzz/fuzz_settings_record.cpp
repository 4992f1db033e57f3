// The settings record "USET" as any bytes the store may hold: the first byte chooses the bytes as they are
// (most then fail the size or version test and give the defaults) or a whole record of version 4 made of
// them. The record is loaded, its ranged readers asked, and the settings page built from it and saved; what
// the page saves keeps the line spacing and the download range in the bounds it shows.
#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "localpages/kit/MLocalPage.h"
#include "localpages/page/MSysSetPageEx.h"
#include "render/page/MQZPage.h"
#include "tests/fuzz/FuzzPageDevice.h"
#include "tests/support/RecordingUINotify.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{

void AskTheReaders(UserSettings& s)
{
    const int answers[] = {s.GetSkinIndex(99),        s.GetUserAgentIndex(), s.GetPictureQuality(),
                           s.GetTextLimitIndex(),     s.GetLineSpacing(),    s.GetConcurrentDownloads(),
                           s.GetThreadsPerDownload(), s.GetDragMultiplier(), s.GetSearchEngine(5)};
    const int highest[] = {98, 6, 4, 5, 6, 0xFFFF, 8, 5, 4};
    for (std::size_t index = 0; index < std::size(answers); ++index)
        if (answers[index] < 0 || answers[index] > highest[index])
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OpenFuzzPageDevice("settings");
    if (size < 1 || size > 2 * UserSettings::kRecordSize)
        return 0;
    MDataBase& store = *MDataBase::GetInstance();
    if (data[0] & 1)
    {
        UserSettingsRecord record{};
        std::memcpy(&record, data + 1, std::min(size - 1, sizeof record));
        record.version = UserSettings::kVersion;
        store.Write(u"USET", reinterpret_cast<const unsigned char*>(&record), UserSettings::kRecordSize);
    }
    else
        store.Write(u"USET", data + 1, static_cast<int>(size - 1));
    UserSettings& settings = *UserSettings::GetInstance();
    settings.Load();
    AskTheReaders(settings);

    tovix::test::RecordingUINotify window;
    zentlib::RefPtr<MQZPage> page =
        MLocalPage::CreatePage(std::make_unique<MSysSetPageEx>(), u"ext:page:sysset", &window);
    page->GetScriptAction()->Execute(u"ext:script:ok", &window);
    UserSettings saved;
    if (!saved.Load(store) || saved.lineSpacing > 10 || saved.rangeSize < 102400)
        __builtin_trap();
    return 0;
}
