// A loading thread reads a long server page (text blocks plain and compressed, images, a control block of
// cells and fields) into a page while the UI thread paints it and looks regions up: nothing the painter reads
// moves under it (run under ThreadSanitizer with the label `threads`), and the page ends as the same page
// read on one thread.

#include "tests/pageload/serverpage/ServerPageFixture.h"

#include "tests/render/typeset/PageShots.h"
#include "tests/support/TestWaits.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace tovix::test
{
namespace
{

class ServerPageBuiltWhileRead : public ServerPageFixture
{
};

TEST_F(ServerPageBuiltWhileRead, PaintedWhileTheReaderAddsToIt)
{
    MSkin::GetCurrent();
    const std::string bytes = ServerPageBytes("long");
    ASSERT_FALSE(bytes.empty());
    PagePtr page = NewPage(240, 320);
    MFont* font = MUIApp::GetInstance().GetPageFont();
    std::atomic<bool> painting{false};
    std::atomic<bool> built{false};
    int result = -1;
    std::thread loader(
        [&]
        {
            EXPECT_TRUE(WaitUntil([&] { return painting.load(); }));
            MTypeSet typeset;
            typeset.Init(page.get(), font, 240, 2);
            MQZ6Parser parser(&typeset, nullptr, nullptr);
            parser.SetCacheEngine(cache.get());
            std::unique_ptr<MBufReader> source = BytesReader(bytes);
            MDataInputStream stream(*source);
            result = parser.ParseBody(stream, true) ? 1 : 0;
            typeset.RelayoutPage();
            built = true;
        });
    MDrawContext surface(RECT{0, 0, 240, 320});
    int passes = 0;
    const auto pass = [&]
    {
        PaintPage(surface, *page, CString());
        painting = true;
        const int height = page->GetContentHeight();
        page->SetScrollY(height > 0 ? (passes * 97) % height : 0);
        page->FindControlRegionAt(POINT{40, page->GetScrollY() + 30});
        int first = 0;
        int last = -1;
        page->FindRegionsInBand(page->GetScrollY(), 320, first, last);
        passes++;
        // a pause, as between a window's paints: passes back to back starve the loader of the page's lock
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    pass();
    EXPECT_TRUE(WaitUntil([&] { return built.load(); }, pass));
    loader.join();
    EXPECT_EQ(result, 1);
    EXPECT_GT(passes, 1);

    Read reference = ReadAnswer(bytes);
    ASSERT_EQ(reference.result, 1);
    page->SetScrollY(0);
    EXPECT_EQ(Dump(*page), Dump(*reference.page));
}

} // namespace
} // namespace tovix::test
