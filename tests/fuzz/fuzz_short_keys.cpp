// The short keys' "SCK" record as any bytes the store may hold: loaded, every key pressed alone and after
// the hot key, the help dialog and the short-key page built from it, and the page saved; what the page saves
// is a window it offers and the "#" key as the hot key.
#include "base/store/MDataBase.h"
#include "localpages/kit/MLocalPage.h"
#include "localpages/dialog/MShortKeyDlgPage.h"
#include "localpages/page/MShortKeySetPage.h"
#include "platform/win/WinMessages.h"
#include "render/page/MQZPage.h"
#include "tests/fuzz/FuzzPageDevice.h"
#include "tests/support/RecordingUINotify.h"
#include "userdata/MShortKeyMap.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

constexpr UINT kKeys[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', VK_F8, VK_F9};

void PressEveryKey(MShortKeyMap& map)
{
    for (UINT key : kKeys)
    {
        UINT handBack = 0;
        map.OnKey(VK_F9, false, handBack);
        map.OnKey(key, false, handBack);
        map.OnKey(key, true, handBack);
    }
    for (int index = -1; index <= MShortKeyMap::kKeyCount; ++index)
    {
        UINT handBack = 0;
        map.RunAction(index, handBack, true);
        map.RunAction(index, handBack, false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OpenFuzzPageDevice("shortkeys");
    if (size > 4 * MShortKeyMap::kRecordSize)
        return 0;
    if (!MDataBase::GetInstance()->Write(u"SCK", data, static_cast<int>(size)))
        __builtin_trap();
    MShortKeyMap& map = *MShortKeyMap::GetInstance();
    map.Load();
    PressEveryKey(map);

    tovix::test::RecordingUINotify window;
    MLocalPage::CreatePage(std::make_unique<MShortKeyDlgPage>(), u"ext:dlg:shortcuthelp", &window);
    zentlib::RefPtr<MQZPage> page =
        MLocalPage::CreatePage(std::make_unique<MShortKeySetPage>(), u"ext:page:shortkeyset", &window);
    page->GetScriptAction()->Execute(u"ext:script:ok", &window);
    map.Load();
    const bool offered = map.window == 0 || map.window == 500 || map.window == 1000 || map.window == 1500 ||
                         map.window == 2000;
    if (!offered || map.hotKey != MShortKeyMap::KeyIndex(VK_F9))
        __builtin_trap();
    return 0;
}
