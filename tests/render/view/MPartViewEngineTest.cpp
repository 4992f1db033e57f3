// The tiled view engine against the normal one: the same picture at every scroll position, with the focus on
// any control, after the page changed, on wide pages looked up by column, with tables and backgrounds, and
// with an animated picture; and the tiles it keeps in the cache.

#include "tests/render/view/TiledFixture.h"

#include "contracts/MEditBoxRequest.h"
#include "render/page/MEditControl.h"
#include "render/page/MImageRegion.h"
#include "render/page/MLineRegion.h"
#include "render/typeset/MCSSBoxStyle.h"
#include "tests/render/typeset/BorderStyle.h"

#include "render/gfx/IImageObject.h"
#include "tests/render/gfx/ImageTestUtil.h"

namespace tovix::test
{
namespace
{

// A page of everything the painters draw: a coloured page, CSS boxes with borders and a gradient, rules,
// blocks, a table with filled cells and a link in it, a wrapped link, images and their placeholders.
void MixedContent(MTypeSet& t)
{
    t.SetBackgroundColor(0xF8F4E8);
    for (int part = 0; part < 6; ++part)
    {
        t.BeginBlock();
        t.BeginCSSBox(MixedBorderBox());
        t.AddText(u"A box with borders around words enough to wrap onto a second line.");
        t.EndBackground();
        t.EndBlock();
        t.BeginBlock();
        t.BeginStyledBox(0xC0D0FF, 0x4060C0, true, 0x000000, 0x000000, 0x000000, 0x000000);
        t.AddLinkText(u"a link in a gradient box", u"http://127.0.0.1:8080/box", true, -1);
        t.EndBackground();
        t.EndBlock();
        t.AddHorizontalRule(0x000000, 0);
        t.AddRegion(std::make_unique<MLineRegion>(MLineRegion::kDashed, 0x0000C0, 3));
        t.BeginTable(MWidthSpec{MWidthSpec::kPercent, 100}, -1, 0x000000);
        for (int row = 0; row < 3; ++row)
        {
            t.BeginTableRow();
            t.BeginCell(1, 1, MWidthSpec{}, 0xFFEEDD, -1);
            t.AddText(u"a cell with words enough to wrap");
            t.EndCell();
            t.BeginCell(1, 1, MWidthSpec{MWidthSpec::kPixels, 70}, -1, 0x808080);
            t.AddLinkText(u"cell link", u"http://127.0.0.1:8080/cell", false, -1);
            t.EndCell();
            t.EndTableRow();
        }
        t.EndTable();
        t.BeginLink(u"http://127.0.0.1:8080/wrapped", 0, false);
        t.AddText(u"A link that wraps over two lines of the page, focused in turn");
        t.EndLink();
        t.AddParagraphBreak();
        t.AddImage(u"http://127.0.0.1:8080/missing.gif", 60, 40, false, u"no picture", false);
        t.AddImage(u"http://127.0.0.1:8080/still.gif", 50, 30, false, u"", false);
        t.DeliverResource(u"http://127.0.0.1:8080/still.gif#50,30", ColourGif(50, 30, {0x3060C0}));
        t.AddParagraphBreak();
    }
}

class TiledView : public TiledFixture
{
protected:
    // At each scroll y, then with the focus on each control in view in turn, the two pictures agree.
    void ExpectSameAtEach(const std::vector<int>& scrolls, bool focusEach)
    {
        for (const int y : scrolls)
        {
            SCOPED_TRACE("scroll y " + std::to_string(y));
            page().SetScrollY(y);
            ExpectSameAsDirect();
            if (!focusEach)
                continue;
            for (int index : Links())
            {
                if (!page().IsRegionVisible(*page().GetRegion(index), true))
                    continue;
                SCOPED_TRACE("focus on region " + std::to_string(index));
                page().SetFocusIndex(index);
                ExpectSameAsDirect();
            }
        }
    }

    static std::vector<int> Steps(int from, int to, int step)
    {
        std::vector<int> values;
        for (int value = from; value <= to; value += step)
            values.push_back(value);
        return values;
    }

    MPageTileCache& cache() { return MPageTileCache::GetInstance(); }
};

TEST_F(TiledView, TheSamePictureAsTheNormalEngineAtEveryScrollPosition)
{
    struct Row
    {
        const char* name;
        RECT layout;
    };
    const Row rows[] = {
        {"the whole window", {0, 0, 240, 320}},
        {"below a bar, not a tenth of a tile", {0, 26, 240, 319}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        layout = row.layout;
        Show(LinkParagraphs(80));
        std::vector<int> scrolls = Steps(0, 400, 11);
        for (int y : {1199, 1200, 1201, 1280, page().GetMaxScrollY(), 1237, 0, 33})
            scrolls.push_back(y); // far down, row 40 and on, the end, and back over reused tiles
        ExpectSameAtEach(scrolls, false);
        ExpectSameAtEach({0, 64, 95, 1300}, true);
    }
}

TEST_F(TiledView, TheSamePictureWithBoxesTablesRulesAndImages)
{
    Show(MixedContent);
    ASSERT_TRUE(page().HasTables()); // painted in the full painter's order
    ExpectSameAtEach(Steps(0, page().GetMaxScrollY(), 37), false);
    ExpectSameAtEach({0, 150, 301}, true);

    // Without tables the band painter's order.
    Show(
        [](MTypeSet& t)
        {
            for (int i = 0; i < 4; ++i)
            {
                MCSSBoxStyle box;
                box.background.colour = 0xE0FFE0;
                box.top = Border(2, 0x0000C0, u";solid");
                t.BeginBlock();
                t.BeginCSSBox(box);
                t.AddLinkText(u"A link in a box", u"http://127.0.0.1:8080/in", true, -1);
                t.AddText(u" and words after it that wrap onto the next line of the box.");
                t.EndBackground();
                t.EndBlock();
                t.AddImage(u"http://127.0.0.1:8080/missing.gif", 100, 60, true, u"a placeholder", false);
            }
        });
    ASSERT_FALSE(page().HasTables());
    ExpectSameAtEach(Steps(0, page().GetMaxScrollY(), 29), true);
}

TEST_F(TiledView, APageThatChangedIsRenderedAgain)
{
    Show(LinkParagraphs(30));
    page().SetScrollY(100);
    const std::vector<std::uint32_t> before = Picture(engine());
    ExpectSameAsDirect();

    // A link shown in another state (the revision moves on) shows its new colour through the tiles.
    page().SetLinkStateByUrl(u"http://127.0.0.1:8080/3", 3);
    ExpectSameAsDirect();
    EXPECT_NE(Picture(engine()), before);

    // A page laid out again at another width: its view changed, so it is laid out again by the engines.
    layout = RECT{0, 0, 200, 320};
    ExpectSameAsDirect();
    layout = RECT{0, 0, 240, 320};
    ExpectSameAsDirect();

    // The window's repaint with the revision increased, after a control changed.
    const int revision = page().GetRevision();
    sink.Redraw(0, -1, 1);
    EXPECT_EQ(page().GetRevision(), revision + 1);
    Picture(engine());
    for (int i = 0; i < cache().GetTileCount(); ++i)
    {
        const MPageTile& tile = *cache().TileByIndex(i);
        EXPECT_TRUE(tile.revision == -1 || tile.revision == revision + 1) << "tile " << i;
    }
}

TEST_F(TiledView, WhatChangesARegionsPictureRendersItsTilesAgain)
{
    // A typed text, the end of editing by a tap on the link below or by the box closing and the Down key,
    // and a picture set by id: the tiles show each as painting directly does.
    for (const bool byKey : {false, true})
    {
        SCOPED_TRACE(byKey ? "Down" : "a tap on the link");
        Show(
            [](MTypeSet& t)
            {
                InputAndLink(t);
                t.AddImage(u"http://127.0.0.1:8080/by-id.gif", 50, 30, false, u"", false);
            });
        MUIApp& app = MUIApp::GetInstance();
        app.SetCurrentNotifySource(&sink);
        onCommand = [](MCommandRecord&, LPARAM) { return LRESULT{1}; };
        int input = -1;
        int image = -1;
        for (int i = 0; i < page().GetRegionCount(); ++i)
        {
            const MRegion& region = *page().GetRegion(i);
            if (region.GetActiveControl() && region.GetActiveControl()->GetKind() == MControl::kTextInput)
                input = i;
            if (region.GetKind() == MRegion::kImage)
                image = i;
        }
        ASSERT_GE(input, 0);
        ASSERT_GE(image, 0);
        auto* edit = static_cast<MEditControl*>(page().GetRegion(input)->GetActiveControl());
        ExpectSameAsDirect();
        const POINT centre = CentreOf(input);
        Down(centre.x, centre.y, 500);
        Up(centre.x, centre.y, 50);
        ASSERT_TRUE(edit->IsEditing());
        ExpectSameAsDirect();
        const MEditTextNotice typed{u"TYPED", edit};
        EXPECT_EQ(edit->OnCommand(EditBoxCommand::kTextChanged,
                                  ArgumentFor<EditBoxCommand::kTextChanged>(&typed), &sink),
                  1);
        ExpectSameAsDirect();
        if (byKey)
        {
            edit->Activate(&sink); // the box confirmed: it closes
            Key(VK_DOWN);
        }
        else
        {
            const POINT link = CentreOf(Links()[0]);
            Down(link.x, link.y, 500);
            Up(link.x, link.y, 50);
        }
        EXPECT_FALSE(edit->IsEditing());
        ExpectSameAsDirect();
        static_cast<MImageRegion*>(page().GetRegion(image))->SetImageId(7);
        std::unique_ptr<IImageObject> picture = ColourGif(50, 30, {0x3060C0});
        page().SetImageById(picture.get(), 7);
        page().AddResource(std::move(picture));
        ExpectSameAsDirect();
        app.SetCurrentNotifySource(nullptr);
    }
}

TEST_F(TiledView, AnotherPageNeverShowsThisPagesTiles)
{
    // Two pages built alike have equal revisions; the tiles tell them apart.
    auto words = [](const char16_t* text)
    {
        return [text](MTypeSet& t)
        {
            for (int i = 0; i < 30; ++i)
            {
                t.AddText(text);
                t.AddParagraphBreak();
            }
        };
    };
    Show(words(u"The first page's words."));
    PagePtr second = Build(240, words(u"Another page, other words."));
    ASSERT_EQ(second->GetRevision(), page().GetRevision());
    const std::vector<std::uint32_t> first = Picture(engine());
    Show(*second);
    ExpectSameAsDirect();
    EXPECT_NE(Picture(engine()), first);
    sink.SetPage(nullptr);
}

TEST_F(TiledView, AWidePageIsLookedUpByColumnWhileOneColumnIsInView)
{
    Show(
        [](MTypeSet& t)
        {
            for (int i = 0; i < 12; ++i)
            {
                t.AddImage(u"http://127.0.0.1:8080/wide.gif", 560, 24, false, u"a wide placeholder", false);
                t.AddParagraphBreak();
                t.AddLinkText(u"A link under it", u"http://127.0.0.1:8080/under", true, -1);
                t.AddParagraphBreak();
            }
        });
    ASSERT_TRUE(page().IsWiderThanView());
    const int right = page().GetMaxScrollX();
    for (const int x : {0, 1, 100, 239, 240, 241, 300, right})
    {
        SCOPED_TRACE("scroll x " + std::to_string(x));
        page().SetScrollX(x);
        ExpectSameAtEach({0, 45, 130}, false);
    }

    // In one column, tiles are found by column and row: column 1's rows sit 20 tiles on.
    page().SetScrollX(240);
    page().SetScrollY(0);
    Picture(engine());
    const MPageTile& tile = *cache().TileAt(1, 0);
    EXPECT_EQ(tile.index, 20);
    EXPECT_EQ(tile.column, 1);
    EXPECT_EQ(tile.row, 0);
    EXPECT_EQ(tile.page, page().GetSerial());
}

TEST_F(TiledView, AnAnimatedPictureShowsItsFrameThroughTheTiles)
{
    Show(
        [](MTypeSet& t)
        {
            t.AddText(u"Animated, across a tile's edge:");
            t.AddParagraphBreak();
            t.AddImage(u"http://127.0.0.1:8080/a.gif", 40, 40, false, u"", false);
            t.DeliverResource(u"http://127.0.0.1:8080/a.gif#40,40",
                              ColourGif(40, 40, {0xFF0000, 0x00FF00, 0x0000FF}));
            t.AddParagraphBreak();
            for (int i = 0; i < 30; ++i)
                t.AddText(u"Words after the picture, enough of them to scroll the page. ");
        });
    MImageRegion* image = nullptr;
    for (int i = 0; i < page().GetRegionCount() && !image; ++i)
        if (page().GetRegion(i)->GetKind() == MRegion::kImage)
            image = static_cast<MImageRegion*>(page().GetRegion(i));
    ASSERT_NE(image, nullptr);
    ASSERT_GT(image->GetHeight(), cache().GetTileHeight()); // so it lies in two tiles at least
    EXPECT_TRUE(page().IsAnimating());
    for (int tick = 0; tick < 5; ++tick)
    {
        SCOPED_TRACE("tick " + std::to_string(tick));
        ExpectSameAsDirect();
        Wait(100); // the next frame, painted onto the screen, its tiles made stale
    }
    EXPECT_GE(Ticks(AppTimer::kPageAnimation), 5);
}

TEST_F(TiledView, AFindTextOrASelectionIsPaintedWithoutTheTiles)
{
    Show(LinkParagraphs(60));
    Picture(engine());
    const int revision = cache().TileByIndex(0)->revision;
    page().SetScrollY(40 * 32); // row 40 and on: tile 0 would show row 40 if the tiles were used
    MUIApp::GetInstance().GetFindText() = u"Link";
    ExpectSameAsDirect();
    MUIApp::GetInstance().GetFindText().Empty();
    MSelectionRange& selection = page().GetSelection();
    selection.startIndex = 2;
    selection.startOffset = 3;
    selection.endIndex = 9;
    selection.endOffset = 4;
    ASSERT_TRUE(selection.IsValid());
    ExpectSameAsDirect();
    EXPECT_EQ(cache().TileByIndex(0)->row, 0);
    EXPECT_EQ(cache().TileByIndex(0)->revision, revision);

    selection.Reset();
    ExpectSameAsDirect();
}

TEST_F(TiledView, ScrollingFarDownReusesTilesAndASkinChangeRendersTheVisibleOnes)
{
    Show(LinkParagraphs(60));
    ASSERT_EQ(cache().GetTileWidth(), 240);
    ASSERT_EQ(cache().GetTileHeight(), 32);
    ASSERT_EQ(cache().GetTileCount(), 40);
    EXPECT_EQ(cache().TileByIndex(0)->row, 0);
    page().SetScrollY(40 * 32); // row 40 takes the tile of row 0
    Picture(engine());
    EXPECT_EQ(cache().TileByIndex(0)->row, 40);
    EXPECT_EQ(cache().TileByIndex(9)->row, 49);
    page().SetScrollY(0);
    ExpectSameAsDirect();
    EXPECT_EQ(cache().TileByIndex(0)->row, 0);

    engine().ResetTileCache();
    for (int i = 0; i < cache().GetTileCount(); ++i)
        EXPECT_EQ(cache().TileByIndex(i)->revision, -1);
    Picture(engine());
    for (int i = 0; i < cache().GetTileCount(); ++i)
        EXPECT_EQ(cache().TileByIndex(i)->revision, i < 10 ? page().GetRevision() : -1) << "tile " << i;
}

} // namespace
} // namespace tovix::test
