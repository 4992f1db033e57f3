// A loading thread builds a long page through the typesetter (text, links, blocks, images, relayouts) while
// the UI thread paints it, taps it and scrolls it: nothing the painter reads moves under it (run under
// ThreadSanitizer with the label `threads`), and the page ends as the same page built on one thread.

#include "tests/render/typeset/BuiltWhileReadFixture.h"
#include "tests/render/typeset/PageShots.h"

#include "render/gfx/IImageObject.h"
#include "tests/render/gfx/ImageTestUtil.h"
#include "tests/support/GifWriter.h"

#include <sstream>

namespace tovix::test
{
namespace
{

constexpr int kParagraphs = 1000;

std::unique_ptr<IImageObject> Tile(int side)
{
    GifLayout layout;
    layout.width = layout.height = side;
    layout.globalPalette = {0x0066CC, 0xFFFFFF};
    GifFrameLayout frame;
    frame.width = frame.height = side;
    frame.indices.assign(static_cast<size_t>(side * side), 0);
    layout.frames.push_back(frame);
    return MakeImage(EncodeGif(layout));
}

// About four regions a paragraph; a relayout every hundred paragraphs, as a loader that learns the view's
// width anew would.
void BuildLongPage(MTypeSet& t)
{
    MQZPage& page = *t.GetPage();
    for (int paragraph = 0; paragraph < kParagraphs; paragraph++)
    {
        if (paragraph == kParagraphs / 2)
            BuiltWhileReadFixture::AwaitAReadPass();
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

class PageBuiltWhileRead : public BuiltWhileReadFixture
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
    const CString search = u"fox";
    int painted = -1;
    const ReadPass pass = [&](int done)
    {
        // A paint after every few changes, as the UI thread repaints while the loader adds to the page.
        if (painted >= 0 && page->GetRevision() < painted + 16 && !APassIsAwaited())
        {
            std::this_thread::yield();
            return false;
        }
        painted = page->GetRevision();
        PaintAndScroll(*surface, *page, search, done, 97);
        page->FindControlRegionAt(POINT{40, page->GetScrollY() + 30});
        int first = 0;
        int last = -1;
        page->FindRegionsInBand(page->GetScrollY(), 320, first, last);
        return true;
    };
    const int passes = TypesetWhileRead(*page, BuildLongPage, pass);
    PaintPage(*surface, *page, search);
    EXPECT_GT(passes, 1);
    EXPECT_GT(page->GetRegionCount(), 4 * kParagraphs);

    PagePtr reference = Typeset(240, BuildLongPage);
    EXPECT_TRUE(SameGeometry(*page, *reference));
}

} // namespace
} // namespace tovix::test
