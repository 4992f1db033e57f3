// The server page reader fed from memory: the first byte chooses an answer body (header, string records,
// blocks, elements, control records), a local page, or control records alone; each is read into a page of
// its own on a device whose fonts are pinned.
#include "base/stream/MBufReader.h"
#include "base/thread/RefPtr.h"
#include "net/http/MDataInputStream.h"
#include "pageload/serverpage/MQZ6Parser.h"
#include "pageload/serverpage/MQZ6Typeset.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "tests/fuzz/FuzzPageDevice.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    OpenFuzzPageDevice("page");
    const int mode = data[0] % 3;
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
    std::memcpy(bytes.get(), data + 1, size - 1);
    MBufReader source(std::move(bytes), static_cast<int>(size - 1));

    const auto page = zentlib::MakeRef<MQZPage>();
    page->Layout(RECT{0, 0, 240, 320}, true);
    {
        MTypeSet typeset;
        typeset.Init(page.Get(), MUIApp::GetInstance().GetPageFont(), 240, 2);
        MQZ6Parser parser(&typeset, nullptr, nullptr);
        if (mode == 0)
        {
            MDataInputStream stream(source);
            parser.ParseBody(stream, true);
        }
        else if (mode == 1)
            parser.LoadLocalPage(source);
        else
        {
            MQZ6Typeset controls(page.Get(), nullptr, nullptr);
            controls.ReadControls(source);
        }
        typeset.RelayoutPage();
    }
    page->DumpRegions();
    return 0;
}
