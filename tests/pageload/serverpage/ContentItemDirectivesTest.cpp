// The directives that show content items: local server pages typeset into the page from an item or a page
// file (none from an origin server's page, and no endless includes), and reloaded by the local page action;
// the side bar kept between pages while its item's version stays (and, without the item, the content items
// asked for once a run), its zones and flags on the page, many windows' pages typeset with it at once; the
// advertisement strip and its interval; the file search row and its icon.

#include "tests/pageload/script/ScriptFixture.h"

#include "pageload/serverpage/PageDirectives.h"

#include "base/stream/FileUtil.h"
#include "net/services/MCDData.h"
#include "render/gfx/ImageFactory.h"
#include "tests/net/services/ContentStreams.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/GifWriter.h"
#include "tests/support/Golden.h"
#include "tests/support/RecordingPageWidgets.h"
#include "tests/support/RecordingSideBarWindows.h"
#include "tests/support/ServerPages.h"
#include "render/skin/MSkinImageTable.h"

#include <thread>
#include <vector>

namespace tovix::test
{
namespace
{

constexpr const char16_t* kItemFolder = u"\\Items\\";

// Item data of the advertisement form: each entry's caption (its third text) and image.
std::string AdListData(const std::vector<std::string>& captions)
{
    ServerStream stream;
    stream.Short(20001).Sizes(static_cast<int>(captions.size()));
    // Each entry announces four parts and then writes exactly four: the caption, an address, a
    // file name and an empty image. An empty caption list still gives a valid item with a count of
    // 0.
    for (const std::string& caption : captions)
        stream.Short(10003).Sizes(4).Text(caption).Text("ext:down:x").Text("x.bin").Blob("");
    return stream.Get();
}

class ContentItemDirectivesTest : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        items.SetFolder(kItemFolder);
        // The directives look items up through the hub, so everything stored in this object
        // becomes visible to them from here on.
        hub.contentItems = &items;
    }
    void TearDown() override
    {
        // The kept side bar belongs to no page and would otherwise be carried into the next test.
        // It goes before the fixture's own objects are taken down.
        ReleaseSideBarState(); // as the browser windows end
        ScriptFixture::TearDown();
    }

    // Stores the item as a record of a proxy answer does.
    void Store(const std::string& name, const std::string& version, const std::string& data)
    {
        MBufInputStream stream;
        SetStream(stream, ItemRecord(name, version, data));
        // A failed assertion leaves only this helper; the calling test goes on and then fails on
        // what it expected of the item.
        ASSERT_TRUE(items.OnRecord(stream, MCDData::kItemRecord));
    }
    void StoreSideBar(const char* version)
    {
        Store("sl_side_bar", version,
              LinkListData({{"Новости", "http://127.0.0.1/news", ""}, {"Почта", "", ""}}));
    }

    // A page typeset with the directive; its answer in *answer.
    PagePtr PageWith(const char16_t* name, const char16_t* value, int* answer = nullptr,
                     int mode = MPageRequest::kModeProxy)
    {
        return BuildPage(
            [&](MTypeSet& t)
            {
                // The directive runs in the middle of typesetting and text is added after it, so a
                // test can check both what was placed and that the page continues.
                const int taken = RunPageDirective(PageDirectiveRecord{&t, nullptr}, name, value);
                if (answer)
                    *answer = taken;
                t.AddTextChars(u"content");
            },
            mode);
    }

    static std::string Zones(MQZPage& page) { return Utf8(page.DumpZones()); }

    // Declared before the hub, which holds a pointer to it, so that it is destroyed after the hub.
    MCDData items;
    FakeRunTimeHub hub;
    RecordingSideBarWindows windows;
    RecordingPageWidgets widgets;
    RecordingLocalPageControls controls;
};

// Both pages get 0 since there is no bar to place, but only the first causes a request. Two pages
// followed by a single address in the list is what proves the once.
TEST_F(ContentItemDirectivesTest, WithoutItsItemTheSideBarAsksForTheItemsOnceARun)
{
    int answer = -1;
    PagePtr first = PageWith(u"show_site_bar", u"home", &answer);
    EXPECT_EQ(answer, 0);
    PagePtr second = PageWith(u"show_site_bar", u"home", &answer);
    EXPECT_EQ(answer, 0);
    // The request is queued rather than made on the spot, so the list is filled only after the
    // messages are pumped.
    Pump();
    EXPECT_EQ(urls, std::vector<std::string>{"ext:qz:querry"});
    EXPECT_TRUE(windows.Bars().empty());
    EXPECT_EQ(Utf8(first->GetCacheName()), "");
}

TEST_F(ContentItemDirectivesTest, TheSideBarIsKeptWhileItsItemsVersionStays)
{
    StoreSideBar("1");
    int answer = -1;
    PagePtr first = PageWith(u"show_site_bar", u"home", &answer);
    EXPECT_EQ(answer, 1);
    // Stops the test when no bar was made, as the next line takes a reference to it. That
    // reference stays usable after more bars are added because the list holds pointers.
    ASSERT_EQ(windows.Bars().size(), 1u);
    RecordedSideBar& bar = *windows.Bars()[0];
    EXPECT_TRUE(bar.pocketPC);
    EXPECT_FALSE(bar.active);
    EXPECT_EQ(bar.value, "home");
    EXPECT_EQ(bar.linkTexts, (std::vector<std::string>{"Новости", "Почта"}));
    EXPECT_EQ(Utf8(first->GetSiteBarName()), "sl_side_bar");
    EXPECT_EQ(Utf8(first->GetCacheName()), "home");
    EXPECT_FALSE(first->HasSideBar()); // made inactive
    EXPECT_FALSE(first->HasSideBarScroll());
    EXPECT_TRUE(MatchesGoldenText(Zones(*first) + Dump(*first), "side-bar-page.txt"));

    // The item's version is unchanged, so the other value neither makes a new bar nor fills the
    // old one again.
    PagePtr second = PageWith(u"show_site_bar", u"other");
    EXPECT_EQ(windows.Bars().size(), 1u); // the same bar, as it was filled
    EXPECT_EQ(bar.fills, 1);
    EXPECT_EQ(bar.References(), 3); // the kept one and the two pages' zones

    // A new version does not touch the old bar yet; the next page with the directive notices it,
    // makes a second bar and lets go of the kept one. The count falls from 3 to 2.
    StoreSideBar("2");
    PagePtr third = PageWith(u"show_site_bar", u"home");
    ASSERT_EQ(windows.Bars().size(), 2u);
    EXPECT_EQ(bar.References(), 2); // no longer kept; the first two pages still show it
    // The two pages hold the last references, so dropping both takes the count to 0 and releases
    // the bar. The second bar needs two steps as well: its page goes, then the kept reference.
    first.reset();
    second.reset();
    EXPECT_TRUE(bar.released);
    third.reset();
    ReleaseSideBarState();
    EXPECT_TRUE(windows.Bars()[1]->released);
}

TEST_F(ContentItemDirectivesTest, TheBarsSideAndActivityMarkThePage)
{
    struct Row
    {
        const char* name;
        int dockSide;
        bool userOpenedBar;
        bool tabBarActive;
        bool hasSideBar;
        // True for dock sides 0 and 3 only, where the page gets a scroll zone of its own. Sides 1
        // and 2 leave it out, whether the bar is open or not.
        bool pageScroll;
    };
    const Row rows[] = {
        {"docked left, closed", 1, false, false, false, false},
        {"docked at the top: the page scrolls by a bar of its own", 0, false, false, false, true},
        {"docked at the bottom", 3, false, false, false, true},
        {"docked right, opened by the user", 2, true, false, true, false},
        {"opened, but the tab bar is showing", 2, true, true, false, false},
    };
    StoreSideBar("1");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row needs a bar made under its own dock side, so the one kept from the row before
        // is dropped first.
        ReleaseSideBarState();
        windows.dockSide = row.dockSide;
        windows.tabBarActive = row.tabBarActive;
        // This page only brings the bar into being, inactive. The user's opening is then set on
        // the bar, and the next page, which takes the same kept bar, is the one that is examined.
        PagePtr made = PageWith(u"show_site_bar", u"home");
        windows.Bars().back()->active = row.userOpenedBar;
        PagePtr page = PageWith(u"show_site_bar", u"home");
        EXPECT_EQ(page->HasSideBar(), row.hasSideBar);
        EXPECT_EQ(page->HasSideBarScroll(), row.pageScroll);
        EXPECT_EQ(Zones(*page).find("ViewScroll") != std::string::npos, row.pageScroll);
    }
}

using SideBarThreads = ContentItemDirectivesTest;

TEST_F(SideBarThreads, PagesOfManyWindowsShareOneSideBar)
{
    // Stored before any thread starts, so the threads only compete for making the bar, not for the
    // item.
    StoreSideBar("1");
    constexpr int kWindows = 4;
    constexpr int kPagesEach = 10;
    std::vector<std::thread> loaders;
    // Sized in advance so that each thread appends only to its own inner vector and the outer one
    // never moves while they run.
    std::vector<std::vector<PagePtr>> pages(kWindows);
    for (int window = 0; window < kWindows; ++window)
        loaders.emplace_back(
            [&, window]
            {
                for (int page = 0; page < kPagesEach; ++page)
                    pages[window].push_back(PageWith(u"show_site_bar", u"home"));
            });
    for (std::thread& loader : loaders)
        loader.join();
    ASSERT_EQ(windows.Bars().size(), 1u);
    // One reference for the kept bar and one for each page: 1 + 4 * 10 = 41. A lost or doubled
    // count under contention would show here, and a second bar in the check above.
    EXPECT_EQ(windows.Bars()[0]->References(), 1 + kWindows * kPagesEach);
    Pump();
    EXPECT_TRUE(urls.empty());
}

TEST_F(ContentItemDirectivesTest, TheAdvertisementStripTakesItsIntervalFromTheServer)
{
    struct Row
    {
        const char* name;
        const char16_t* directive;
        const char16_t* value;
        const char* serverInterval; // nullptr: no such parameter
        const char* strip;          // nullptr: none placed
    };
    // A parameter the server sent once stays until it sends another value, so the rows without one come
    // first.
    const Row rows[] = {
        {"0 without the server's is 30", u"show_ad", u"0|sl_download_ad", nullptr,
         "ads every 30 s: \"one\" \"two\""},
        {"another item", u"show_ad", u"0|sl_other_ad", nullptr, "ads every 30 s: \"three\""},
        {"an item without advertisements", u"show_ad", u"0|sl_empty_ad", nullptr, nullptr},
        {"no such item", u"show_ad", u"0|sl_absent", nullptr, nullptr},
        {"its own interval", u"show_ad", u"15|sl_download_ad", "45", "ads every 15 s: \"one\" \"two\""},
        {"0 asks the server", u"show_ad", u"0|sl_download_ad", "45", "ads every 45 s: \"one\" \"two\""},
        {"the server's, when not positive, is 30", u"show_ad", u"-1|sl_download_ad", "-5",
         "ads every 30 s: \"one\" \"two\""},
        {"the download module", u"show_model", u"dw_adv", "20", "ads every 20 s: \"one\" \"two\""},
    };
    Store("sl_download_ad", "1", AdListData({"one", "two"}));
    Store("sl_other_ad", "1", AdListData({"three"}));
    Store("sl_empty_ad", "1", AdListData({}));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Pairs params;
        if (row.serverInterval)
            params.push_back({"sl_download_ad", row.serverInterval});
        // The row's index becomes part of the version, p0 to p7, so that every row's parameters
        // arrive as a new version of the item.
        Store("sl_qz_param", "p" + std::to_string(&row - rows), NameValueData(params));
        int answer = -1;
        PagePtr page = PageWith(row.directive, row.value, &answer);
        // The directive counts as handled even when no strip is placed, as for the empty and the
        // absent item.
        EXPECT_EQ(answer, 1);
        const std::string dump = Dump(*page);
        const size_t at = dump.find("ads every");
        // Only the strip's line is cut out of the dump. Without a strip the text is empty, which
        // matches the rows whose strip is null.
        EXPECT_EQ(at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at),
                  row.strip ? row.strip : "");
    }
}

TEST_F(ContentItemDirectivesTest, TheFileSearchRowTakesTheIconOfItsLinks)
{
    struct Row
    {
        const char* name;
        bool ownItem;
        bool startSearch;
        const char* icon;
    };
    // Stored items stay for the following rows, so the rows go from no item to both. In the last
    // one the start search's 9x9 icon is still available, and the 7x5 shows that the row's own
    // item comes first.
    const Row rows[] = {
        {"the address row's without either item", false, false, nullptr},
        {"the start search's when it has no item", false, true, "icon 9x9"},
        {"its own item's first icon", true, true, "icon 7x5"},
    };
    SIZE skinIcon = {};
    {
        // The size is read from the skin's image rather than written down, so the first row keeps
        // holding when the skin's icon changes.
        std::unique_ptr<IImageObject> icon(
            CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(1), 100));
        icon->GetSize(skinIcon);
    }
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ReleaseSideBarState();
        if (row.ownItem)
            Store("sl_down_search", "1", LinkListData({{"files", "", GifOfSize(7, 5)}}));
        if (row.startSearch)
            Store("sl_start_search", "1", LinkListData({{"web", "", GifOfSize(9, 9)}}));
        PagePtr page = PageWith(u"show_model", u"down_search_box");
        const std::string dump = Dump(*page);
        std::string icon =
            row.icon ? row.icon : "icon " + std::to_string(skinIcon.cx) + "x" + std::to_string(skinIcon.cy);
        EXPECT_NE(dump.find("file-search \"\" -> \"ext:page:search:?cdkey=sl_down_search\" id " + icon),
                  std::string::npos)
            << dump;
        EXPECT_NE(dump.find("vgap 2"), std::string::npos);
    }
}

TEST_F(ContentItemDirectivesTest, LocalServerPagesAreTypesetIntoThePage)
{
    struct Row
    {
        const char* name;
        const char16_t* directive;
        const char16_t* value;
        int mode;
        // Answer and display are separate: show_lp gives 1 even when nothing could be shown, while
        // include_page gives 0 for a missing item.
        int answer;
        bool shown;
    };
    const Row rows[] = {
        {"an item included", u"include_page", u"ext:lp:lp_start", 1, 1, true},
        {"no such item", u"include_page", u"ext:lp:lp_absent", 1, 0, false},
        {"an item shown", u"show_lp", u"lp_start", 1, 1, true},
        {"an item that is no page", u"show_lp", u"lp_links", 1, 1, false},
        {"a page file", u"show_lp", u"file://\\Items\\lp_start", 1, 1, true},
        {"a page file from an origin server's page", u"show_lp", u"file://\\Items\\lp_start", 6, 1, false},
        {"a file too short for an item", u"show_lp", u"file://\\Items\\short", 1, 1, false},
        {"a page file that is not there", u"show_lp", u"file://\\Items\\absent", 1, 1, false},
    };
    Store("lp_start", "1", ServerPageBytes("local-page"));
    Store("lp_links", "1", LinkListData({{"files", "", ""}}));
    // One byte less than an item's header, the longest file that still cannot hold one.
    const std::string shortFile(MCDData::kItemHeaderBytes - 1, '@');
    ASSERT_TRUE(
        WriteFileData(CString(kItemFolder) + u"short", shortFile.data(), static_cast<int>(shortFile.size())));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        int answer = -1;
        PagePtr page = PageWith(row.directive, row.value, &answer, row.mode);
        EXPECT_EQ(answer, row.answer);
        const std::string dump = Dump(*page);
        EXPECT_EQ(dump.find("\"Local page\"") != std::string::npos, row.shown) << dump;
        // The local page contains text that must stay out of the result, so its absence is checked
        // in every row, shown or not.
        EXPECT_EQ(dump.find("never shown"), std::string::npos);
        EXPECT_NE(dump.find("\"content\""), std::string::npos); // the page goes on after it
    }
}

TEST_F(ContentItemDirectivesTest, TheLocalPageActionReadsItsItemAgainOnReload)
{
    Store("lp_start", "1", ServerPageBytes("local-page"));
    PagePtr page = BuildPage([](MTypeSet& t) { t.AddTextChars(u"the server's page"); });
    MQZ6LpPageAction& action = ActionOf(*page);
    ASSERT_TRUE(action.LoadLocalFile(u"ext:lp:lp_start"));
    // The load leaves the page without a layout pass, so one is run before each dump; otherwise
    // the two dumps would not be comparable.
    page->Relayout();
    const std::string loaded = Dump(*page);
    EXPECT_NE(loaded.find("\"Local page\""), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("the server's page"), std::string::npos);
    EXPECT_EQ(Utf8(page->GetRequest().GetSourceUrl()), "ext:lp:lp_start");

    action.Reload();
    page->Relayout();
    // An equal dump shows that the old content was removed before the item was read again; left in
    // place, it would appear twice.
    EXPECT_EQ(Dump(*page), loaded);

    Store("lp_start", "00000000", ""); // the server deletes the item
    // The action goes back to the store for its item and does not reuse what it read before, so a
    // deleted item leaves an empty page.
    action.Reload();
    EXPECT_EQ(page->GetRegionCount(), 0);
}

TEST_F(ContentItemDirectivesTest, ALocalPageThatIncludesItselfEnds)
{
    Store("lp_self", "1", ServerPageBytes("local-page-self"));
    int answer = -1;
    PagePtr page = PageWith(u"show_lp", u"lp_self", &answer);
    // Running into the limit is no failure: the directive still answers 1 and the outer page gets
    // its own content.
    EXPECT_EQ(answer, 1);
    const std::string dump = Dump(*page);
    int shown = 0;
    // Counts every place where the text occurs. Each search starts one character past the last
    // hit, so the loop moves on and ends at the first miss.
    for (size_t at = dump.find("\"Again\""); at != std::string::npos; at = dump.find("\"Again\"", at + 1))
        ++shown;
    EXPECT_EQ(shown, 8) << dump; // the includes nest eight deep
    EXPECT_NE(dump.find("\"content\""), std::string::npos);
}

} // namespace
} // namespace tovix::test
