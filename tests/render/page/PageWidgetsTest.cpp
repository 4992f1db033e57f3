// The page widgets: built on pages through the typesetter and painted on the headless screen, the progress
// bar's share, the advertisement strip's rotation on the test clock and what its taps run, the
// multiple-choice list's request and its rows cut at its bottom, the action area's text, and advertisements
// read from a real item folder.

#include "tests/render/page/AdItems.h"
#include "tests/render/typeset/PageShots.h"
#include "tests/render/typeset/TypesetFixture.h"

#include "render/page/MADControl.h"
#include "render/page/MActionAreaControl.h"
#include "render/page/MControlRegion.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MMuliSelectControl.h"
#include "render/page/MPageWidgets.h"
#include "render/page/MProgressControl.h"
#include "render/page/MTxtControl.h"

#include "contracts/ChoiceListRequest.h"
#include "platform/gdi/detail/PixelSurface.h"
#include "platform/kernel/detail/Clock.h"
#include "render/gfx/ImageFactory.h"
#include "tests/support/RecordingUINotify.h"

#include <cstdlib>
#include <memory>
#include <optional>

namespace tovix::test
{
namespace
{

// The pixels of a surface.
std::vector<std::uint32_t> Pixels(const MDrawContext& surface)
{
    // Pixels come back row by row from the top, so callers find a point at y * width + x. The size
    // read back is dropped because the callers know their surface's size. A failed read marks the
    // test failed but doesn't stop it.
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(tovix::gdi::ReadPixels(surface.GetDC(), pixels, width, height));
    return pixels;
}

// Stands in for the window behind the choice-list command: it records what a list asks for and
// answers at once with a changed selection. It also holds the stored advertisements the strips are
// built from.
class PageWidgetsTest : public TypesetFixture
{
protected:
    void SetUp() override
    {
        TypesetFixture::SetUp();
        onCommand = [this](MCommandRecord& record, LPARAM)
        {
            // Another command is answered -1 and leaves the recorded choice as it was.
            if (record.command != kChoiceListCommand)
                return LRESULT{-1};
            // The record's argument carries the request's address. Texts and flags are copied
            // here, during the call, so a test can check them after Activate has returned.
            const auto& request = *reinterpret_cast<ChoiceListRequest*>(record.argument);
            choiceHead = Utf8(CString(request.displayText));
            choiceControl = request.control;
            choiceTexts.clear();
            choiceFlags.clear();
            for (int i = 0; i < request.optionCount; i++)
            {
                choiceTexts.push_back(Utf8(CString(request.optionTexts[i])));
                choiceFlags.push_back(request.selected[i]);
            }
            // The user's choice: every option flipped.
            std::vector<BYTE> flipped;
            // Flipping changes each option, so one that the write-back missed would show: {0, 1,
            // 0} becomes {1, 0, 1}.
            for (BYTE flag : choiceFlags)
                flipped.push_back(flag ? 0 : 1);
            // The cast holds as long as the controls that send this command have an MHtmlSelect as
            // their field. Flags go by position, one for each option.
            static_cast<MHtmlSelect*>(request.control->GetField())
                ->SetSelection(flipped.data(), static_cast<int>(flipped.size()));
            return LRESULT{1};
        };
        m_ads = std::make_unique<AdItems>();
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the stored items go while the base fixture is
        // still up.
        m_ads.reset();
        TypesetFixture::TearDown();
    }

    // Works between SetUp and TearDown, while m_ads exists.
    std::vector<CDAdEntry> StoreAndLoadAds(const std::vector<Ad>& ads) { return m_ads->StoreAndLoad(ads); }

    // A strip over the stored advertisements; the rotation starts from the first.
    std::unique_ptr<MADControl> Strip(const std::vector<Ad>& ads, int interval)
    {
        auto strip = std::make_unique<MADControl>();
        strip->SetAds(StoreAndLoadAds(ads), interval);
        // SetAds starts at a random place, so the strip is stepped on until it stands at entry 0.
        // NextAd wraps round, which ends the loop: from 1 of three entries it goes to 2, then 0.
        // Callers pass at least one advertisement.
        while (strip->GetIndex() != 0)
            strip->NextAd();
        return strip;
    }

    static MControlRegion* RegionOf(MQZPage& page, const MControl* control)
    {
        // Regions are matched by the control's address, so this works while the page keeps the
        // same control object. Null means that no region shows it, and callers must check for
        // that.
        for (int i = 0; i < page.GetRegionCount(); i++)
            if (page.GetRegion(i)->GetControl() == control)
                return static_cast<MControlRegion*>(page.GetRegion(i));
        return nullptr;
    }

    std::unique_ptr<AdItems> m_ads;
    std::string choiceHead;
    // Null until a request arrives. A test that expects no request sets it back to null first and
    // looks at it afterwards.
    MControl* choiceControl = nullptr;
    std::vector<std::string> choiceTexts;
    std::vector<BYTE> choiceFlags;
};

// Every widget on one page, the multiple-choice list focused.
TEST_F(PageWidgetsTest, EveryWidgetPaintedOnAPage)
{
    const std::string picture = AdPicture();
    MMuliSelectControl* list = nullptr;
    PagePtr page =
        Build(240,
              [&](MTypeSet& t)
              {
                  t.AddControl(std::make_unique<MTxtControl>(u"label", u"Загрузки: 3 файла", 0x803000, 16));
                  auto bar = std::make_unique<MProgressControl>(u"progress", MFont::Get(12, 0));
                  bar->SetValue(40);
                  bar->SetLabel(u"40 %");
                  t.AddControl(std::move(bar));
                  t.AddControl(std::make_unique<MProgressControl>(u"bare", nullptr));
                  t.AddControl(Strip({{"ext:page:home", "", "Новая игра", picture},
                                      {"http://127.0.0.1/b", "b.jar", "Second", ""}},
                                     30));
                  auto select = std::make_unique<MHtmlSelect>(u"days", u"days", true);
                  // The second letter picks the selected days: Вт, Чт and Пт end in т, Пн and Ср
                  // don't, so the list shows both states.
                  for (const char16_t* day : {u"Пн", u"Вт", u"Ср", u"Чт", u"Пт"})
                      select->AddOption(day, u"", u"", day[1] == u'т');
                  auto made = std::make_unique<MMuliSelectControl>(std::move(select), MFont::Get(14, 0));
                  // The address is taken before the control moves to the page, and serves below to
                  // find the list's region.
                  list = made.get();
                  t.AddControl(std::move(made));
              });
    EXPECT_TRUE(MatchesGoldenText(Dump(*page), "widgets.txt"));
    // Focus is set by region index, not by control, so the list's region has to be searched for.
    for (int i = 0; i < page->GetRegionCount(); i++)
        if (page->GetRegion(i)->GetControl() == list)
            page->SetFocusIndex(i);
    EXPECT_TRUE(PageLooksAsBefore(*page, "widgets"));
}

TEST_F(PageWidgetsTest, PreferredSizes)
{
    // Expected heights are worked out from the fonts in use, so the rows below hold whatever
    // height the normal font has.
    const int normal = MUIApp::GetInstance().GetNormalFontHeight();
    const int bold = MFont::Get(normal, MFont::kBold)->GetHeight();
    auto select = std::make_unique<MHtmlSelect>(u"s", u"s", true);
    for (int i = 0; i < 4; i++)
        select->AddOption(u"option", u"", u"", false);
    MADControl bare;
    struct Row
    {
        const char* name;
        // A row either owns its control here or only points to one through the next field; the
        // loop takes the owned one when there is one.
        std::unique_ptr<MControl> owned;
        MControl* control;
        SIZE size;
    };
    // A preferred width of -1 asks for the whole line, so only the heights differ. With a 12-pixel
    // font the bar is 20 high, without a font it is 4 less than the normal font height. The strip
    // with a picture takes the larger of 22 and the bold height plus 8.
    Row rows[] = {
        {"label", std::make_unique<MTxtControl>(u"n", u"t", 0, 16), nullptr, {-1, 16}},
        {"labelled bar", std::make_unique<MProgressControl>(u"p", MFont::Get(12, 0)), nullptr, {-1, 20}},
        {"bare bar", std::make_unique<MProgressControl>(u"p", nullptr), nullptr, {-1, normal - 4}},
        {"4 options in 14 px",
         std::make_unique<MMuliSelectControl>(std::move(select), MFont::Get(14, 0)),
         nullptr,
         {-1, 64}},
        {"strip without image", nullptr, &bare, {-1, bold + 8}},
        {"strip with a 10 px image",
         nullptr,
         Strip({{"a", "", "c", AdPicture()}}, 10).release(),
         {-1, std::max(22, bold + 8)}},
    };
    // Takes back the strip released into the table so that it is deleted at the end. The index
    // must follow if rows are added or moved, as must the two name checks below.
    std::unique_ptr<MControl> strip(rows[5].control);
    for (Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MControl* control = row.owned ? row.owned.get() : row.control;
        SIZE size = {};
        control->GetPreferredSize(size);
        EXPECT_EQ(size.cx, row.size.cx);
        EXPECT_EQ(size.cy, row.size.cy);
    }
    EXPECT_EQ(Utf8(rows[0].owned->GetName()), "n");
    EXPECT_EQ(Utf8(rows[1].owned->GetName()), "p");
}

// A bar 124 pixels wide has 96 inner pixels (12 off each side, then the two frames), of which the value's
// share, toward zero and within 0 to 100 %, is the bar.
TEST_F(PageWidgetsTest, ProgressBarFillsItsShareOfTheInnerWidth)
{
    struct Row
    {
        int value;
        int bar;
    };
    // 33 % of 96 is 31.68, which gives 31 columns, and 1 % is 0.96, which gives none. 150 counts
    // as 100 and -5 as 0.
    const Row rows[] = {{150, 96}, {100, 96}, {50, 48}, {33, 31}, {1, 0}, {0, 0}, {-5, 0}};
    MProgressControl bar(u"p", nullptr);
    MDrawContext surface(RECT{0, 0, 124, 20});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        bar.SetValue(row.value);
        // The surface isn't cleared between rows and the values never rise, so a paint that left
        // part of the earlier, longer bar standing would be counted below.
        bar.Paint(&surface, RECT{0, 0, 124, 20}, false);
        const std::vector<std::uint32_t> pixels = Pixels(surface);
        // One row near the top, one in the middle and one near the bottom, so the bar must be
        // filled over its height.
        for (int y : {3, 10, 16})
        {
            int blue = 0;
            // Columns 14 to 109 are the 96 inner ones. A pixel belongs to the bar when its byte at
            // bits 16 to 23 is below 0xC0.
            for (int x = 14; x < 110; x++)
                blue += ((pixels[static_cast<size_t>(y) * 124 + x] >> 16) & 0xFF) < 0xC0 ? 1 : 0;
            EXPECT_EQ(blue, row.bar) << "row " << y;
        }
    }
}

TEST_F(PageWidgetsTest, AdStripRotatesOncePerIntervalOnItsPage)
{
    // The test clock is in place before the strip is made, so that the first interval is measured
    // from test time too.
    tovix::kernel::TestClock clock(5000);
    tovix::kernel::ScopedClock scoped(clock);
    const std::string picture = AdPicture();
    MADControl* strip = nullptr;
    PagePtr page = Build(
        240,
        [&](MTypeSet& t)
        {
            auto made = Strip(
                {{"a", "", "First", picture}, {"b", "", "Second", ""}, {"c", "", "Third", picture}}, 30);
            strip = made.get();
            t.AddControl(std::move(made));
        });
    MControlRegion* region = RegionOf(*page, strip);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->AnimateStep(0, 0), 1);
    // Both surfaces reach from the page's origin to the strip's bottom, so the region's page
    // coordinates can be used on them unchanged.
    const RECT rect = region->GetRect();
    MDrawContext animated(RECT{0, 0, 240, rect.bottom});
    MDrawContext painted(RECT{0, 0, 240, rect.bottom});
    MRegionPaintInfo info;
    // Moves the clock first and then offers the strip a paint; the answer is 1 when it rotated and
    // 0 when the interval isn't over.
    const auto tick = [&](DWORD milliseconds)
    {
        clock.Advance(milliseconds);
        return region->PaintAnimation(&animated, info);
    };
    // One millisecond short of the 30 seconds: nothing may change yet.
    EXPECT_EQ(tick(29999), 0);
    EXPECT_EQ(Utf8(strip->GetCaption()), "First");
    // Each rotation paints the next entry in place, as a paint of it does; after the last comes the first.
    for (const char* caption : {"Second", "Third", "First"})
    {
        SCOPED_TRACE(caption);
        // This millisecond completes the interval, 29999 + 1 = 30000.
        EXPECT_EQ(tick(1), 1);
        EXPECT_EQ(Utf8(strip->GetCaption()), caption);
        // The next interval counts from the rotation, so this tick again falls one short and
        // leaves the last millisecond to the next pass.
        EXPECT_EQ(tick(29999), 0);
        strip->Paint(&painted, rect, false);
        // Compared after the idle tick, so it also shows that a tick without rotation left the
        // picture alone.
        EXPECT_EQ(Pixels(animated), Pixels(painted));
    }

    // One advertisement shows itself again.
    std::unique_ptr<MADControl> single = Strip({{"a", "", "Only", picture}}, 10);
    // Exactly the 10-second interval. The rotation is reported even though the index goes from 0
    // back to 0.
    clock.Advance(10000);
    EXPECT_EQ(single->PaintAnimation(&animated, rect, false), 1);
    EXPECT_EQ(single->GetIndex(), 0);
    EXPECT_EQ(Utf8(single->GetCaption()), "Only");
}

// The first entry shown is the one after a random one; an empty list shows nothing and runs nothing.
TEST_F(PageWidgetsTest, TheFirstAdFollowsARandomOne)
{
    bool startedFromTheLast = false;
    for (unsigned seed = 1; seed <= 20; seed++)
    {
        SCOPED_TRACE(seed);
        // Seeding twice with the same number lets the test draw the value first and SetAds draw it
        // again. This works as long as making the strip and storing the advertisements draw no
        // random number in between.
        std::srand(seed);
        const int random = std::rand() % 3;
        // A draw of 2 is the case that must wrap, (2 + 1) % 3 = 0. The check after the loop makes
        // sure that the 20 seeds included it.
        startedFromTheLast |= random == 2;
        std::srand(seed);
        MADControl strip;
        strip.SetAds(StoreAndLoadAds({{"a", "", "0", ""}, {"b", "", "1", ""}, {"c", "", "2", ""}}), 10);
        EXPECT_EQ(strip.GetIndex(), (random + 1) % 3);
        EXPECT_EQ(Utf8(strip.GetCaption()), std::to_string((random + 1) % 3));
    }
    EXPECT_TRUE(startedFromTheLast);

    MADControl empty;
    empty.SetAds({}, 10);
    EXPECT_TRUE(empty.GetCaption().IsEmpty());
    empty.Activate(nullptr);
    EXPECT_TRUE(urls.empty());
}

TEST_F(PageWidgetsTest, AdTapsRunTheLinkOrAddTheDownload)
{
    struct Row
    {
        const char* link;
        const char* second;
        const char* run;
    };
    // A link beginning with "ext:" runs as it stands. Others become a download made of the second
    // text, a bar and the link. The last row has "ext:" further in, after "go ", and so is a
    // download.
    const Row rows[] = {
        {"ext:page:home", "n", "ext:page:home"},
        {"http://127.0.0.1/f.jar", "f.jar", "ext:down:add:f.jar|http://127.0.0.1/f.jar"},
        {"go ext:page:home", "n", "ext:down:add:n|go ext:page:home"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.link);
        std::unique_ptr<MADControl> strip = Strip({{row.link, row.second, "c", ""}}, 10);
        // A new recorder for each row, so the list of calls holds just this tap.
        RecordingUINotify notify;
        strip->Activate(&notify);
        EXPECT_EQ(notify.Calls(), std::vector<std::string>{std::string("ExecuteUrl ") + row.run});
        // Without a window sink the UI bridge hands it to the view.
        urls.clear();
        strip->Activate(nullptr);
        EXPECT_EQ(urls, std::vector<std::string>{row.run});
    }
}

TEST_F(PageWidgetsTest, AMultipleChoiceListAsksForTheChoiceWithItsOptions)
{
    // The two texts differ so that the check can tell which one heads the request: it is the
    // second, "d7".
    auto options = std::make_unique<MHtmlSelect>(u"days", u"d7", true);
    options->AddOption(u"Пн", u"1", u"", false);
    options->AddOption(u"Вт", u"2", u"", true);
    options->AddOption(u"Ср", u"3", u"", false);
    MMuliSelectControl list(std::move(options), MFont::Get(14, 0));
    // The list owns the options now and the moved-from pointer is empty, so they are reached
    // through the list.
    MHtmlSelect* select = list.GetSelect();
    list.Activate(nullptr);
    EXPECT_EQ(choiceHead, "d7");
    EXPECT_EQ(choiceControl, &list);
    EXPECT_EQ(choiceTexts, (std::vector<std::string>{"Пн", "Вт", "Ср"}));
    EXPECT_EQ(choiceFlags, (std::vector<BYTE>{0, 1, 0}));
    // The window wrote the choice back before the call returned.
    EXPECT_TRUE(select->IsOptionSelected(0));
    EXPECT_FALSE(select->IsOptionSelected(1));
    EXPECT_TRUE(select->IsOptionSelected(2));

    // Cleared so that the request above isn't taken for a new one; a list without options to show
    // must send none.
    choiceControl = nullptr;
    MMuliSelectControl without(nullptr, MFont::Get(14, 0));
    without.Activate(nullptr);
    EXPECT_EQ(choiceControl, nullptr);
}

// A list with more rows than fit draws nothing below its box, and leaves the clip the page is painted under
// in place.
TEST_F(PageWidgetsTest, AMultipleChoiceListStopsAtItsBottom)
{
    // Four rows at this font size want 64 pixels, as the preferred sizes show, and the box below
    // has 30.
    auto select = std::make_unique<MHtmlSelect>(u"s", u"s", true);
    for (int i = 0; i < 4; i++)
        select->AddOption(u"Вариант", u"", u"", true);
    MMuliSelectControl list(std::move(select), MFont::Get(14, 0));
    MBrush marker;
    // A pixel that still has this colour wasn't painted on. The value reads the same with its
    // first and last colour bytes swapped, so brush colour and pixel value can be compared
    // directly.
    marker.SetColor(0x00FF00);
    struct Row
    {
        const char* name;
        std::optional<RECT> clip;
        int clean; // rows from here down keep the marker
    };
    // With the clip, rows 20 to 29 lie inside the box but outside the clip. Paint there would mean
    // that the list had replaced the clip instead of narrowing it.
    const Row rows[] = {{"no clip", std::nullopt, 30}, {"view clip", RECT{0, 0, 100, 20}, 20}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MDrawContext surface(RECT{0, 0, 100, 50});
        surface.FillRect(RECT{0, 0, 100, 50}, &marker);
        // Set after the fill, which would otherwise leave the rows outside the clip without the
        // marker.
        if (row.clip)
            surface.SetClip(&*row.clip);
        list.Paint(&surface, RECT{0, 0, 100, 30}, false);
        const std::vector<std::uint32_t> pixels = Pixels(surface);
        int changed = 0;
        // The surface is 100 pixels wide, so for the clipped row the count starts at 20 * 100 =
        // 2000 and runs to the end of the surface.
        for (size_t i = static_cast<size_t>(row.clean) * 100; i < pixels.size(); i++)
            changed += pixels[i] != 0x00FF00 ? 1 : 0;
        EXPECT_EQ(changed, 0);
        // The cut row is drawn down to the box's bottom.
        EXPECT_NE(pixels[static_cast<size_t>(row.clean - 1) * 100 + 50], 0x00FF00u);
    }
}

TEST_F(PageWidgetsTest, AnActionAreaAndTheSearchRowRunTheirTexts)
{
    MActionAreaControl area;
    // The name and the number 7 come back in the command text, "ext:script:area:7".
    area.SetField(std::make_unique<MHtmlControl>(u"area", u"", 7, MHtmlControl::kButton, false));
    MHtmlControl* field = area.GetField();
    std::string during;
    // Replaces the fixture's handler, so it must collect the texts itself. It refers to locals of
    // this test and may be called only while the test body runs.
    onUrl = [&](LPCWSTR text, LPARAM)
    {
        urls.push_back(Utf8(CString(text)));
        // The field's state is noted while the command runs, because Activate clears both marks
        // before it returns.
        during =
            std::string(field->IsChecked() ? "checked" : "") + (field->IsActivated() ? " activated" : "");
        return LRESULT{1};
    };
    area.Activate(nullptr);
    EXPECT_EQ(urls, std::vector<std::string>{"ext:script:area:7"});
    EXPECT_EQ(during, "checked activated");
    EXPECT_FALSE(field->IsChecked());
    EXPECT_FALSE(field->HasActivation());

    urls.clear();
    // An area without a field has no text to run.
    MActionAreaControl without;
    without.Activate(nullptr);
    EXPECT_TRUE(urls.empty());
}

// What the page directives ask of the widgets while they are registered.
TEST_F(PageWidgetsTest, TheRegisteredWidgetsMakeTheStrip)
{
    // The slot must be empty at the start, or the checks below couldn't tell whose widgets are
    // registered.
    EXPECT_EQ(ServiceSlot<IPageWidgets>::Get(), nullptr);
    {
        // Constructing the object fills the slot and destroying it empties the slot, hence the
        // inner block.
        MPageWidgets widgets;
        ASSERT_EQ(ServiceSlot<IPageWidgets>::Get(), &widgets);
        // CreateAdStrip hands over a bare pointer that the caller must delete.
        const std::unique_ptr<MControl> strip(ServiceSlot<IPageWidgets>::Get()->CreateAdStrip(
            StoreAndLoadAds({{"ext:page:home", "", "One", ""}, {"ext:page:back", "", "Two", ""}}), 15));
        CString details;
        strip->DumpDetails(details);
        // Only the count and the interval are checked, since the current entry is random.
        EXPECT_NE(Utf8(details).find("of 2 every 15 s"), std::string::npos) << Utf8(details);
        RecordingUINotify notify;
        strip->Activate(&notify);
        // Stops the test here if there isn't exactly one call, because the next line reads the
        // first.
        ASSERT_EQ(notify.Calls().size(), 1u);
        // rfind from position 0 tests for a beginning. Either advertisement may be showing, so
        // only the part both links share is compared.
        EXPECT_EQ(notify.Calls()[0].rfind("ExecuteUrl ext:page:", 0), 0u);
    }
    EXPECT_EQ(ServiceSlot<IPageWidgets>::Get(), nullptr);
}

} // namespace
} // namespace tovix::test
