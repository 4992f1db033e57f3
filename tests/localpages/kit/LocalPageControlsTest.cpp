// The buttons and list rows of the program's own pages and the dialog title bar: typeset on a page and
// painted on the headless screen, their heights, what activating them runs, the scrolling of a long focused
// title on the test clock and the cut titles of short-title rows.

#include "localpages/kit/MClipboardItemControl.h"
#include "localpages/kit/MDlgButton.h"
#include "localpages/kit/MDlgTitleBar.h"
#include "localpages/kit/MDownSearchButtonControl.h"
#include "localpages/kit/MExtButtonControl.h"
#include "localpages/kit/MListItemButtonControl.h"
#include "localpages/kit/MLocalPageControls.h"
#include "localpages/kit/MShortTitleButtonControl.h"

#include "platform/kernel/detail/Clock.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MFont.h"
#include "render/skin/MSkinImageTable.h"
#include "tests/render/typeset/PageShots.h"
#include "tests/render/typeset/TypesetFixture.h"
#include "tests/support/RecordingUINotify.h"

namespace tovix::test
{
namespace
{

// The skin image table slot that Icon() loads for the icons in these tests. The pixels of that
// image are part of the "controls" screen shot, and its height decides two of the expected row
// heights.
constexpr int kAddressIcon = 1;
// Must be wider than a 240-pixel row, or nothing scrolls. At 54 characters it gives the scrolling
// test its offsets 1 to 49. The text also appears in the painted page of the first test, so
// changing it changes what that test compares.
constexpr const char16_t* kLongTitle = u"Очень длинное название закладки, которое не помещается";

// Tests build controls through Made(), then either hand them to the typesetter for a whole page or
// call them directly without one. Controls given to a page are moved away, so a test that needs
// one later keeps a raw pointer to it or finds it again through the page's regions.
class LocalPageControlsTest : public TypesetFixture
{
protected:
    // A built-in image kept by the page the typesetter builds.
    static IImageObject* Icon(MTypeSet& t, int slot)
    {
        std::unique_ptr<IImageObject> owned =
            CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(slot), 100);
        // Taken before the move below, which leaves the unique_ptr empty. The result does not own
        // the image and may be used only while its new owner lives.
        IImageObject* icon = owned.get();
        t.AddResource(std::move(owned));
        return icon;
    }

    // Works for controls whose Init ends in a pointer, as null is passed there. The concrete type
    // is returned so that a test can call members the base control lacks.
    template <class Control>
    static std::unique_ptr<Control> Made(const CString& title, const CString& link, MFont* font = nullptr,
                                         IImageObject* icon = nullptr)
    {
        auto control = std::make_unique<Control>();
        control->Init(title, link, font, icon, nullptr);
        return control;
    }

    // Focuses the region of the control.
    static void Focus(MQZPage& page, const MControl* control)
    {
        // Matches by address, so the control must be the very object the page holds. If no region
        // holds it, the focus stays where it was.
        for (int i = 0; i < page.GetRegionCount(); i++)
            if (page.GetRegion(i)->GetControl() == control)
                page.SetFocusIndex(i);
    }
};

TEST_F(LocalPageControlsTest, AListPageWithEveryKindOfButton)
{
    // Filled inside the build lambda and used after it. The page owns the row by then, so the
    // pointer is good only while the page lives.
    MListItemButtonControl* focusedRow = nullptr;
    PagePtr page = Build(240,
                         [&](MTypeSet& t)
                         {
                             auto bar = zentlib::MakeRef<MDlgTitleBar>(u"Выберите файл", true);
                             t.AddPageZone(std::move(bar));
                             t.AddControl(Made<MExtButtonControl>(u"Сохранить", u"ext:script:save"));
                             t.AddControl(Made<MDlgButton>(u"OK", u"ext:dlg:close:"));
                             t.AddControl(Made<MShortTitleButtonControl>(kLongTitle, u"ext:script:open:1"));
                             auto row = Made<MListItemButtonControl>(kLongTitle, u"ext:script:open:2",
                                                                     nullptr, Icon(t, kAddressIcon));
                             // Has to come before the move on the next line, after which row is
                             // null.
                             focusedRow = row.get();
                             t.AddControl(std::move(row));
                             t.AddControl(Made<MListItemButtonControl>(u"Короткая", u"ext:script:open:3"));
                             t.AddControl(Made<MHomePageButControl>(u"Введите адрес", u"ext:url_input",
                                                                    nullptr, Icon(t, kAddressIcon)));
                             t.AddControl(Made<MBaseSearchControl>(u"Поиск", u"ext:page:search"));
                             // Made() does not fit here: this Init takes a number as its last
                             // argument, where Made() passes a null pointer.
                             auto files = std::make_unique<MDownSearchButtonControl>();
                             files->Init(CString(), u"ext:page:search:?cdkey=x",
                                         MUIApp::GetInstance().GetSmallFont(), Icon(t, kAddressIcon), 20);
                             t.AddControl(std::move(files));
                         });
    // The text dump is taken before the focus is set and anything is painted, so it records the
    // page just as the typesetter left it.
    EXPECT_TRUE(MatchesGoldenText(Dump(*page) + Utf8(page->DumpZones()), "controls.txt"));
    Focus(*page, focusedRow);
    // This call and the next draw on the same surface, so the shot compares what both leave there
    // together.
    PaintPage(*MUIApp::GetInstance().GetScreenSurface(), *page, CString());
    page->Paint(MUIApp::GetInstance().GetScreenSurface(), nullptr);
    EXPECT_TRUE(ScreenLooksAsBefore("controls"));
}

TEST_F(LocalPageControlsTest, AFileManagerTitleBarAtTheLeftInItsOwnColours)
{
    PagePtr page = Build(240,
                         [&](MTypeSet& t)
                         {
                             auto bar = zentlib::MakeRef<MDlgTitleBar>(u"\\My Documents\\", false);
                             // The colours are set while bar still refers to the zone; the next
                             // line moves the reference away.
                             bar->SetColors(0x9F9F9F, 0);
                             t.AddPageZone(std::move(bar));
                             t.AddControl(Made<MDlgButton>(u"Отмена", u"ext:dlg:close:"));
                         });
    // The dialog button was added last, so its region is the last one.
    Focus(*page, page->GetRegion(page->GetRegionCount() - 1)->GetControl());
    PaintPage(*MUIApp::GetInstance().GetScreenSurface(), *page, CString());
    page->Paint(MUIApp::GetInstance().GetScreenSurface(), nullptr);
    EXPECT_TRUE(ScreenLooksAsBefore("file-title-bar"));
}

TEST_F(LocalPageControlsTest, RowHeightsFollowTheFontAndTheIcon)
{
    MUIApp& app = MUIApp::GetInstance();
    const int normal = app.GetNormalFont()->GetHeight();
    const int bold = app.GetBoldFont()->GetHeight();
    // Declared before the typesetter that is given its address, so that it is destroyed after it.
    MQZPage holder;
    MTypeSet t;
    t.Init(&holder, app.GetPageFont(), 240, 2);
    IImageObject* icon = Icon(t, kAddressIcon);
    SIZE iconSize = {};
    icon->GetSize(iconSize);
    // Guards the small-font row below: if the icon were not taller than the size 8 font, the font
    // would decide the height and the row would prove nothing about icons.
    ASSERT_GT(iconSize.cy + 4, MFont::Get(8, 0)->GetHeight() + 4);

    struct Row
    {
        const char* name;
        std::unique_ptr<MControl> control;
        // The cx expected here is a marker, not a measured width: -1 for the buttons and the
        // short-title row, 0 for the list, home, search and clipboard rows. The heights build on
        // the font height plus 4. With a normal font 16 high, a button is 20, a list row 22, a
        // home or search row 24 and a clipboard row 40.
        SIZE size;
    };
    // A plain array, because each row owns its control through a unique_ptr; a vector made from a
    // braced list would have to copy the rows.
    const Row rows[] = {
        {"a button in the normal UI font", Made<MExtButtonControl>(u"a", u""), {-1, normal + 4}},
        {"a button in its own font",
         Made<MExtButtonControl>(u"a", u"", MFont::Get(20, 0)),
         {-1, MFont::Get(20, 0)->GetHeight() + 4}},
        {"a small font with a taller icon",
         Made<MExtButtonControl>(u"a", u"", MFont::Get(8, 0), icon),
         {-1, iconSize.cy + 4}},
        {"a dialog button in the bold UI font", Made<MDlgButton>(u"a", u""), {-1, 2 * bold}},
        {"a short-title row", Made<MShortTitleButtonControl>(u"a", u""), {-1, normal + 4}},
        {"a list row on a line of its own", Made<MListItemButtonControl>(u"a", u""), {0, normal + 4 + 2}},
        {"a home row", Made<MHomePageButControl>(u"a", u""), {0, normal + 4 + 4}},
        {"a search row", Made<MBaseSearchControl>(u"a", u""), {0, normal + 4 + 4}},
        {"a clipboard row, two lines high", Made<MClipboardItemControl>(u"a", u""), {0, 2 * (normal + 4)}},
        {"a clipboard row whose icon is taller than two lines",
         Made<MClipboardItemControl>(u"a", u"", MFont::Get(1, 0), icon),
         {0, iconSize.cy + 4}},
    };
    auto files = std::make_unique<MDownSearchButtonControl>();
    files->Init(CString(), u"", app.GetSmallFont(), nullptr, 20);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SIZE size = {};
        row.control->GetPreferredSize(size);
        EXPECT_EQ(size.cx, row.size.cx);
        EXPECT_EQ(size.cy, row.size.cy);
    }
    SIZE size = {};
    files->GetPreferredSize(size); // the file search row's height is the one it is given
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 28);
}

TEST_F(LocalPageControlsTest, ActivatingRunsTheLinkThroughTheWindow)
{
    RecordingUINotify window;
    // The empty link is there to show that it is passed on too, and not dropped by the control.
    for (const char16_t* link : {u"ext:script:open:1", u""})
    {
        // The control is a temporary that lives until the end of the statement, so the window has
        // to receive the link during the call itself.
        Made<MExtButtonControl>(u"a", link)->Activate(&window);
        Made<MListItemButtonControl>(u"a", link)->OnTap(POINT{1, 1}, &window);
    }
    // The calls come in pairs, one from Activate and one from OnTap, first for the full link and
    // then for the empty one.
    EXPECT_EQ(window.Calls(),
              (std::vector<std::string>{"ExecuteUrl ext:script:open:1", "ExecuteUrl ext:script:open:1",
                                        "ExecuteUrl ", "ExecuteUrl "}));
    Made<MDlgButton>(u"OK", u"ext:dlg:close:")->Activate(nullptr); // without a window: the view
    // The fixture's view collects the texts that reach it in urls. Finding only this one also
    // shows that the four earlier links went to the window alone.
    EXPECT_EQ(urls, std::vector<std::string>{"ext:dlg:close:"});

    // Only the list rows keep a pen-down from moving the focus.
    EXPECT_EQ(Made<MExtButtonControl>(u"a", u"")->GetFlag(), 0);
    EXPECT_EQ(Made<MDlgButton>(u"a", u"")->GetFlag(), 0);
    EXPECT_EQ(Made<MShortTitleButtonControl>(u"a", u"")->GetFlag(), 0);
    EXPECT_EQ(Made<MListItemButtonControl>(u"a", u"")->GetFlag(), 1);
    EXPECT_EQ(MDownSearchButtonControl().GetFlag(), 0);
}

TEST_F(LocalPageControlsTest, AFocusedLongTitleScrollsAndStartsAgain)
{
    tovix::kernel::TestClock clock{1000000};
    // The test clock must be in place before the controls are made, because the wait for the first
    // step is counted from their creation.
    tovix::kernel::ScopedClock scoped{clock};
    MDrawContext surface(RECT{0, 0, 240, 40});
    const RECT rect = {0, 0, 240, 24};
    const CString title = kLongTitle;
    auto row = Made<MListItemButtonControl>(title, u"");
    auto fits = Made<MListItemButtonControl>(u"Короткая", u"");

    row->Paint(&surface, rect, false);
    EXPECT_EQ(row->AnimateStep(), 0); // not focused: it does not animate
    row->Paint(&surface, rect, true);
    fits->Paint(&surface, rect, true);
    EXPECT_EQ(row->AnimateStep(), 1);
    clock.Advance(300);
    EXPECT_EQ(row->PaintAnimation(&surface, rect, true), 0); // the first step comes 301 ms after creation
    std::vector<int> offsets;
    // Runs 51 steps for the 54-character title: 49 offsets up to the end, then the return to 0 and
    // one step of the second round.
    for (int step = 0; step < title.GetLength() - 3; step++)
    {
        // A step is due only when more than 300 ms have passed since the last one. Counted from
        // creation, the call at 300 ms does nothing, the one at 301 steps, the one at 601 does
        // nothing and the one at 602 steps again.
        clock.Advance(1);
        EXPECT_EQ(row->PaintAnimation(&surface, rect, true), 1);
        offsets.push_back(row->GetScrollOffset());
        clock.Advance(300);
        EXPECT_EQ(row->PaintAnimation(&surface, rect, true), 0); // not due yet
        // A title that fits still answers 1 when its time has come, as its calls lie 301 ms apart,
        // but its offset never leaves 0.
        EXPECT_EQ(fits->PaintAnimation(&surface, rect, true), 1);
        EXPECT_EQ(fits->GetScrollOffset(), 0);
    }
    std::vector<int> expected;
    // The last offset is the length less 5, here 49, so the title never scrolls out of sight
    // entirely before it starts again at 0.
    for (int offset = 1; offset <= title.GetLength() - 5; offset++)
        expected.push_back(offset);
    expected.push_back(0);
    expected.push_back(1);
    EXPECT_EQ(offsets, expected);

    row->Paint(&surface, rect, false); // the focus went: the title shows from its start again
    EXPECT_EQ(row->GetScrollOffset(), 0);
    EXPECT_EQ(row->AnimateStep(), 0);
    EXPECT_EQ(Made<MHomePageButControl>(title, u"")->AnimateStep(), 0);
}

TEST_F(LocalPageControlsTest, AShortTitleIsCutToTheRowsWidth)
{
    MFont* font = MUIApp::GetInstance().GetNormalFont();
    const CString title = u"Новости дня";
    SIZE whole = {};
    font->MeasureString(whole, title);
    SIZE ellipsis = {};
    font->MeasureString(ellipsis, u"...");
    MDrawContext surface(RECT{0, 0, 480, 40});
    // The first two rows pin the limit: the title stays whole only if it is narrower than the text
    // width. For a title 80 pixels wide, a text width of 81 keeps it and 80 cuts it. The letters
    // kept before the ellipsis may fill the width exactly, as "Но..." does, and the ellipsis is
    // shown even where it does not fit.
    struct Row
    {
        const char* name;
        int textWidth; // the row's width less its 4-pixel inset
        std::string shortTitle;
    };
    const Row rows[] = {
        {"wider than the title", whole.cx + 1, "Новости дня"},
        {"exactly as wide", whole.cx, ""},
        {"narrow", ellipsis.cx + font->GetCharWidth(u'Н') + font->GetCharWidth(u'о'), "Но..."},
        {"narrower than the ellipsis", ellipsis.cx - 1, "..."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto button = Made<MShortTitleButtonControl>(title, u"", font);
        // The title is cut during painting, when the row's width is known, so GetShortTitle is
        // read only afterwards. Each row gets a new button, so no cut from an earlier width can
        // remain.
        button->Paint(&surface, RECT{0, 0, 4 + row.textWidth, 24}, false);
        if (row.shortTitle.empty())
        {
            // Where the cut falls depends on the widths of the font's letters, so this case checks
            // only that the title was shortened and ends in the ellipsis.
            EXPECT_NE(button->GetShortTitle(), title);
            EXPECT_EQ(Utf8(button->GetShortTitle()).rfind("..."), Utf8(button->GetShortTitle()).size() - 3);
        }
        else
        {
            EXPECT_EQ(Utf8(button->GetShortTitle()), row.shortTitle);
        }
    }
}

TEST_F(LocalPageControlsTest, TheRegisteredControlsMakeTheStartPagesRows)
{
    // The slot has to be empty at the start, or the checks below could not show that the object
    // fills it when made and clears it when destroyed.
    EXPECT_EQ(ServiceSlot<ILocalPageControls>::Get(), nullptr);
    {
        // Registers itself on construction. The inner block ends its life before the last check,
        // and the controls made from it, declared later, go first.
        MLocalPageControls controls;
        ASSERT_EQ(ServiceSlot<ILocalPageControls>::Get(), &controls);
        const auto home =
            controls.CreateHomePageButton(u"Введите адрес", u"ext:url_input", nullptr, nullptr, 20);
        const auto search = controls.CreateSearchButton(u"Поиск", u"ext:page:search", nullptr, 20);
        const auto row =
            controls.CreateShortTitleButton(u"» Новости", u"http://127.0.0.1/", nullptr, 20, u"7");
        EXPECT_NE(dynamic_cast<MHomePageButControl*>(home.get()), nullptr);
        EXPECT_NE(dynamic_cast<MBaseSearchControl*>(search.get()), nullptr);
        // An ASSERT, unlike the two checks above, because the casts below are valid only if the
        // type is right.
        ASSERT_NE(dynamic_cast<MShortTitleButtonControl*>(row.get()), nullptr);
        EXPECT_EQ(static_cast<MShortTitleButtonControl&>(*row).GetDataText(), u"7");
        EXPECT_EQ(static_cast<MShortTitleButtonControl&>(*row).GetUrl(), u"http://127.0.0.1/");
        const auto files =
            controls.CreateDownSearchButton(u"ext:page:search:?cdkey=sl_down_search", nullptr, nullptr, 20);
        ASSERT_NE(dynamic_cast<MDownSearchButtonControl*>(files.get()), nullptr);
        // The link serves as the command as well, and activating the row sends the same text to
        // the window.
        EXPECT_EQ(Utf8(CString(files->GetCommand())), "ext:page:search:?cdkey=sl_down_search");
        RecordingUINotify window;
        files->Activate(&window);
        EXPECT_EQ(window.Calls(),
                  std::vector<std::string>{"ExecuteUrl ext:page:search:?cdkey=sl_down_search"});
    }
    EXPECT_EQ(ServiceSlot<ILocalPageControls>::Get(), nullptr);
}

} // namespace
} // namespace tovix::test
