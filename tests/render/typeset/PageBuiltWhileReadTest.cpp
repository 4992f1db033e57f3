// A loading thread builds a long page through the typesetter (text, links, blocks, images, relayouts) while
// the UI thread paints it, taps it and scrolls it: nothing the painter reads moves under it (run under
// ThreadSanitizer with the label `threads`), and the page ends as the same page built on one thread.

#include "tests/render/typeset/PageShots.h"
#include "tests/render/typeset/TypesetFixture.h"

#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "tests/support/GifWriter.h"

#include <atomic>
#include <cstring>
#include <sstream>
#include <thread>

namespace tovix::test
{
namespace
{

constexpr int kParagraphs = 1000;

IImageObject* Tile(int side)
{
    GifLayout layout;
    layout.width = layout.height = side;
    layout.globalPalette = {0x0066CC, 0xFFFFFF};
    GifFrameLayout frame;
    frame.width = frame.height = side;
    frame.indices.assign(static_cast<size_t>(side * side), 0);
    layout.frames.push_back(frame);
    const std::string gif = EncodeGif(layout);
    auto bytes = std::make_unique<unsigned char[]>(gif.size());
    std::memcpy(bytes.get(), gif.data(), gif.size());
    return CreateImageObject(std::move(bytes), static_cast<int>(gif.size()));
}

// About four regions a paragraph; a relayout every hundred paragraphs, as a loader that learns the view's
// width anew would.
void BuildLongPage(MTypeSet& t, MQZPage& page)
{
    for (int paragraph = 0; paragraph < kParagraphs; paragraph++)
    {
        CString url;
        url.Format(u"http://127.0.0.1:8080/p%d", paragraph);
        if (paragraph % 7 == 0)
            t.BeginBackground(0xEEEEFF, false);
        t.AddText(u"The fox runs through paragraph ");
        t.AddLinkText(url, url, true, -1);
        t.AddText(u" and on over words enough to wrap the line once at the narrow width.");
        if (paragraph % 7 == 0)
            t.EndBackground();
        if (paragraph % 50 == 0)
        {
            CString image = url + u".gif";
            t.AddImage(image, 0, 0, false, u"", true);
            t.DeliverResource(image + u"#0,0", Tile(16 + paragraph % 40));
        }
        t.AddParagraphBreak();
        if (paragraph % 100 == 99)
            page.Relayout();
    }
    t.RelayoutPage();
}

class PageBuiltWhileRead : public TypesetFixture
{
protected:
    // The dumps line by line, but for the disabled mark that painting gives images without a size (a paint
    // while the image had not arrived leaves it until the next paint of the region); the first difference
    // is reported.
    static ::testing::AssertionResult SameGeometry(MQZPage& built, MQZPage& reference)
    {
        std::istringstream left(Dump(built));
        std::istringstream right(Dump(reference));
        for (int line = 1;; line++)
        {
            std::string a;
            std::string b;
            const bool more = static_cast<bool>(std::getline(left, a));
            if (!std::getline(right, b) && !more)
                return ::testing::AssertionSuccess();
            for (std::string* text : {&a, &b})
                if (const size_t at = text->find(" disabled"); at != std::string::npos)
                    text->erase(at, 9);
            if (a != b)
                return ::testing::AssertionFailure() << "line " << line << ":\n  " << a << "\n  " << b;
        }
    }
};

TEST_F(PageBuiltWhileRead, PaintedTappedAndScrolledWhileItGrows)
{
    MSkin::GetCurrent();
    PagePtr page = NewPage(240, 320);
    MFont* font = MUIApp::GetInstance().GetPageFont();
    std::atomic<bool> painting{false};
    std::atomic<bool> built{false};
    std::thread loader(
        [&]
        {
            while (!painting.load())
                std::this_thread::yield();
            MTypeSet typeset;
            typeset.Init(page.get(), font, 240, 2);
            BuildLongPage(typeset, *page);
            built = true;
        });
    MDrawContext surface(RECT{0, 0, 240, 320});
    const CString search = u"fox";
    int passes = 0;
    int painted = -1;
    do
    {
        // A paint after every few changes, as the UI thread repaints while the loader adds to the page.
        if (painted >= 0 && page->GetRevision() < painted + 16)
        {
            std::this_thread::yield();
            continue;
        }
        painted = page->GetRevision();
        PaintPage(surface, *page, search);
        painting = true;
        const int height = page->GetContentHeight();
        page->SetScrollY(height > 0 ? (passes * 97) % height : 0);
        page->FindControlRegionAt(POINT{40, page->GetScrollY() + 30});
        int first = 0;
        int last = -1;
        page->FindRegionsInBand(page->GetScrollY(), 320, first, last);
        passes++;
    } while (!built.load());
    loader.join();
    PaintPage(surface, *page, search);
    EXPECT_GT(passes, 1);
    EXPECT_GT(page->GetRegionCount(), 4 * kParagraphs);

    PagePtr reference = NewPage(240, 320);
    MTypeSet typeset;
    typeset.Init(reference.get(), font, 240, 2);
    BuildLongPage(typeset, *reference);
    EXPECT_TRUE(SameGeometry(*page, *reference));
}

} // namespace
} // namespace tovix::test
