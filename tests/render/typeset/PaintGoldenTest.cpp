// Painted pages on the headless screen against golden pictures: CSS borders (solid and dotted), rules,
// backgrounds and gradients, the contrast rule, selection and search highlight, focus, images and
// placeholders.

#include "tests/render/typeset/PageShots.h"
#include "tests/render/typeset/TypesetFixture.h"

#include "render/typeset/MCSSBoxStyle.h"
#include "tests/render/typeset/BorderStyle.h"

#include "render/page/MLineRegion.h"

#include "render/gfx/IImageObject.h"
#include "tests/render/gfx/ImageTestUtil.h"
#include "tests/support/GifWriter.h"

#include "platform/gdi/detail/PixelSurface.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tovix::test
{
namespace
{

// Lays out small pages, paints them on the application's one screen surface and compares a
// snapshot with a golden picture named in each test. The contrast test for cells and black pages
// instead reads the surface's pixels and checks a colour by its value. Pictures for the image test
// are made here as two-colour GIFs, encoded and then decoded again by MakeImage, so they need no
// files. Selection, focus, link state and delivered images have to be in place before the page is
// painted.
std::unique_ptr<IImageObject> Checkerboard(int width, int height)
{
    GifLayout layout;
    layout.width = width;
    layout.height = height;
    layout.globalPalette = {0xCC3300, 0xFFCC00};
    GifFrameLayout frame;
    frame.width = width;
    frame.height = height;
    // One palette index per pixel, row by row, in squares of 4 pixels: x = 5, y = 0 gives (1 + 0)
    // % 2 = 1, and x = 5, y = 4 gives (1 + 1) % 2 = 0.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            frame.indices.push_back(static_cast<std::uint8_t>(((x / 4) + (y / 4)) % 2));
    layout.frames.push_back(frame);
    return MakeImage(EncodeGif(layout));
}

class PaintGolden : public TypesetFixture
{
};

TEST_F(PaintGolden, BordersRulesAndBackgrounds)
{
    PagePtr page =
        Build(240,
              [](MTypeSet& t)
              {
                  t.BeginBlock();
                  t.BeginCSSBox(MixedBorderBox());
                  t.AddText(u"A box with a dotted left border, solid top and right and a bottom in "
                            u"the skin's border colour.");
                  // EndBackground closes whichever box was opened last, be it a CSS box, a styled
                  // box or a plain background, and comes before the EndBlock of the block around
                  // it.
                  t.EndBackground();
                  t.EndBlock();
                  t.BeginBlock();
                  t.BeginStyledBox(0xC0D0FF, 0x4060C0, true, 0x000000, 0x000000, 0x000000, 0x000000);
                  t.AddText(u"gradient");
                  t.EndBackground();
                  t.EndBlock();
                  t.AddHorizontalRule(0x000000, 0);
                  t.AddHorizontalRule(0x000000, 2);
                  // Line regions are added directly here, which lets the test choose the style and
                  // the colour of each.
                  t.AddRegion(std::make_unique<MLineRegion>(MLineRegion::kInset, 0xC00000, 1));
                  t.AddRegion(std::make_unique<MLineRegion>(MLineRegion::kDashed, 0x0000C0, 3));
                  t.AddRegion(std::make_unique<MLineRegion>(0, 0x008000, 4));
                  t.BeginBlock();
                  t.BeginBackground(0xE0E0E0, false);
                  t.AddText(u"a grey block");
                  t.EndBackground();
                  t.EndBlock();
              });
    EXPECT_TRUE(PageLooksAsBefore(*page, "paint-borders"));
}

TEST_F(PaintGolden, ContrastRule)
{
    PagePtr page =
        Build(240,
              [](MTypeSet& t)
              {
                  // Each pair is a background and the text colour on it. Three of them are at most
                  // 0x10 apart in every channel; the third, black under 0x808080, is much further
                  // apart.
                  const int pairs[][2] = {
                      {0x000000, 0x101010}, {0xFFFFFF, 0xF0F0F0}, {0x000000, 0x808080}, {0x204060, 0x305070}};
                  for (const auto& pair : pairs)
                  {
                      t.BeginBlock();
                      // A background of 0 goes in as 0x000001, which looks black but is not zero,
                      // so the black pairs do not depend on how a plain 0 is taken.
                      t.BeginBackground(pair[0] ? pair[0] : 0x000001, false);
                      t.PushColor(pair[1]);
                      t.AddText(u"Text close to its background");
                      t.PopColor(true);
                      t.EndBackground();
                      t.EndBlock();
                  }
              });
    EXPECT_TRUE(PageLooksAsBefore(*page, "paint-contrast"));
}

TEST_F(PaintGolden, TextMeetsTheContrastRuleAgainstWhatItIsPaintedOn)
{
    // The text's strongest pixel (the farthest from the background) is the colour the rule gives against
    // the background the text lies on: white stays white in a navy cell; the skin's black text on a black
    // page becomes the rule's grey.
    const struct
    {
        const char* name;
        TypesetSteps steps;
        // The colour under the text, from which the distances are measured; it must match what the
        // steps paint.
        std::uint32_t background;
        std::uint32_t text;
    } cases[] = {
        {"white in a navy cell",
         [](MTypeSet& t)
         {
             t.BeginTable(MWidthSpec{}, -1, -1);
             t.BeginCell(1, 1, MWidthSpec{}, 0x000080, -1);
             t.PushColor(0xFFFFFF);
             t.AddText(u"White on navy");
             t.PopColor(false);
             t.EndCell();
             t.EndTable();
         },
         0x000080, 0xFFFFFF},
        {"default text on a black page",
         [](MTypeSet& t)
         {
             t.SetBackgroundColor(0x000000);
             t.AddText(u"Text on black");
         },
         0x000000, 0x404040},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        PagePtr page = Build(240, row.steps);
        const MRegion* text = nullptr;
        // The loop keeps the last text region it meets, which is the right one because each case
        // adds a single text.
        for (const MRegion* region : page->GetRegions())
            if (region->GetKind() == MRegion::kText)
                text = region;
        ASSERT_NE(text, nullptr);
        MDrawContext* screen = MUIApp::GetInstance().GetScreenSurface();
        PaintPage(*screen, *page, CString());
        std::vector<std::uint32_t> pixels;
        int width = 0;
        int height = 0;
        // The pixels come straight from the surface PaintPage drew on, so nothing has to be shown
        // on the screen first.
        ASSERT_TRUE(tovix::gdi::ReadPixels(screen->GetDC(), pixels, width, height));
        // Sums the differences of the three colour channels: white against 0x000080 is 255 + 255 +
        // 127 = 637, and 0x404040 against black is 3 * 64 = 192.
        const auto distance = [&](std::uint32_t pixel)
        {
            int sum = 0;
            for (int shift : {0, 8, 16})
                sum += std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                                static_cast<int>((row.background >> shift) & 0xFF));
            return sum;
        };
        // Starting at the background, whose distance is 0, makes a region with no text painted in
        // it fail the comparison below.
        std::uint32_t strongest = row.background;
        // The rectangle is in page coordinates but indexes the surface directly, which holds only
        // while the page is not scrolled and its view starts at the top.
        const RECT rect = text->GetRect();
        for (int y = rect.top; y < rect.bottom; y++)
            for (int x = rect.left; x < rect.right; x++)
            {
                // The top byte is masked off so that the pixel compares equal to a plain 0xRRGGBB
                // value.
                const std::uint32_t pixel = pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
                if (distance(pixel) > distance(strongest))
                    strongest = pixel;
            }
        EXPECT_EQ(strongest, row.text) << std::hex << strongest;
    }
}

TEST_F(PaintGolden, SelectionSearchAndFocus)
{
    PagePtr page = Build(240,
                         [](MTypeSet& t)
                         {
                             t.AddText(u"Search the fox: the quick brown fox jumps over the lazy dog while "
                                       u"another fox watches.");
                             t.AddParagraphBreak();
                             t.BeginLink(u"http://127.0.0.1:8080/a", 0, false);
                             t.AddText(u"A focused link that wraps over two lines of the page");
                             t.EndLink();
                             t.AddParagraphBreak();
                             t.AddLinkText(u"visited", u"http://127.0.0.1:8080/v", false, -1);
                         });
    // The range is set by hand, without a drag: offsets 7 to 40 run from "the" to the end of
    // "jumps". The first two matches of "fox" lie inside it and the third outside, so the picture
    // shows the search highlight both with and without the selection.
    MSelectionRange& selection = page->GetSelection();
    selection.startIndex = 0;
    selection.startOffset = 7;
    selection.endIndex = 0;
    selection.endOffset = 40;
    // Region 2 is the wrapping link, after the first text and the break. Without the focus the
    // picture would lack its outline, so a refusal stops the test here.
    ASSERT_TRUE(page->FocusRegion(0, 2));
    // Finds the link by its address and changes its state once the page is built, before it is
    // painted.
    page->SetLinkStateByUrl(u"http://127.0.0.1:8080/v", 2);
    EXPECT_TRUE(PageLooksAsBefore(*page, "paint-selection", u"fox"));
}

TEST_F(PaintGolden, ImagesAndPlaceholders)
{
    PagePtr page =
        Build(240,
              [](MTypeSet& t)
              {
                  t.AddImage(u"http://127.0.0.1:8080/a.gif", 0, 0, false, u"", true);
                  // This address and c.gif are never delivered, so both stay placeholders: one
                  // with a given size, the other with a text and no size.
                  t.AddImage(u"http://127.0.0.1:8080/b.gif", 60, 40, false, u"", false);
                  t.AddImage(u"http://127.0.0.1:8080/c.gif", 0, 0, false, u"the sea at dawn", true);
                  t.BeginLink(u"http://127.0.0.1:8080/big", 0, false);
                  t.AddImage(u"http://127.0.0.1:8080/a.gif", 40, 20, true, u"", false);
                  t.EndLink();
                  // The key is the address with the size the image was added with, so a.gif at 0,0
                  // and at 40,20 are two separate deliveries. They come after the images that wait
                  // for them.
                  t.DeliverResource(u"http://127.0.0.1:8080/a.gif#0,0", Checkerboard(24, 24));
                  t.DeliverResource(u"http://127.0.0.1:8080/a.gif#40,20", Checkerboard(40, 20));
              });
    // The last region is the image inside the link, so the picture shows the focus on an image.
    ASSERT_TRUE(page->FocusRegion(0, page->GetRegionCount() - 1));
    EXPECT_TRUE(PageLooksAsBefore(*page, "paint-images"));
}

} // namespace
} // namespace tovix::test
