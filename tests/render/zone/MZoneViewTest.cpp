#include "render/zone/MZoneView.h"

#include "base/text/TextConversion.h"
#include "platform/win/WinMessages.h"
#include "tests/render/zone/ZoneKit.h"
#include "tests/support/Golden.h"
#include "tests/support/RecordingUINotify.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

class WindowZones : public ::testing::Test
{
protected:
    std::string LayOut(int width, int height, bool force = false)
    {
        return ToUtf8String(zones.LayOut(width, height, force));
    }

    Journal journal;
    RecordingUINotify notify;
    TestWindow zones{&journal};
    MZoneView& window = zones.window;
    RecordingZone*& status = zones.status;
    TestBar*& search = zones.search;
    MZoneView*& engine = zones.engine;
    RecordingZone*& page = zones.page;
};

// Each child docks in the space the children before it left; the window's client rectangle is what is left
// after all of them, and so is the engine's within it.
TEST_F(WindowZones, DockAtTheEdgesAt240And480PixelsWide)
{
    EXPECT_TRUE(MatchesGoldenText(LayOut(240, 320), "window-240.txt"));
    EXPECT_TRUE(MatchesGoldenText(LayOut(480, 640), "window-480.txt"));
}

// A bar shown again claims its edge at the next forced layout; hidden again, the space is the page's again.
TEST_F(WindowZones, AHiddenBarTakesNoSpaceUntilItIsShown)
{
    LayOut(240, 320);
    search->SetVisible(true);
    LayOut(240, 320); // the same rectangle, nothing added: not laid out again
    EXPECT_EQ(RectText(*page->GetRect()), "[36,26 189x268]");
    EXPECT_TRUE(MatchesGoldenText(LayOut(240, 320, true), "window-240-search.txt"));
    search->SetVisible(false);
    LayOut(240, 320, true);
    EXPECT_EQ(RectText(*page->GetRect()), "[36,26 189x268]");
}

TEST_F(WindowZones, ResizingLaysEverythingOutAgainForTheNewSize)
{
    const std::string narrow = LayOut(240, 320);
    LayOut(480, 640);
    EXPECT_EQ(RectText(*page->GetRect()), "[36,26 429x588]");
    EXPECT_EQ(LayOut(240, 320), narrow);
    // A small window: the bars keep their strips and the rest shrinks.
    LayOut(100, 60);
    EXPECT_EQ(RectText(*window.GetRect()), "[36,26 64x8]");
    EXPECT_EQ(RectText(*page->GetRect()), "[36,26 49x8]");
}

TEST_F(WindowZones, LaysOutOnceAtTheSameRectangleUnlessAZoneWasAddedOrForced)
{
    LayOut(240, 320);
    const auto pageLayouts = [&]
    {
        const auto count = std::count(journal.begin(), journal.end(), "page:Layout");
        journal.clear();
        return count;
    };
    EXPECT_EQ(pageLayouts(), 1);
    LayOut(240, 320);
    EXPECT_EQ(pageLayouts(), 0);
    engine->AddZone(zentlib::MakeRef<RecordingZone>(u"extra", &journal));
    LayOut(240, 320);
    EXPECT_EQ(pageLayouts(), 0); // the window itself has nothing new, so the engine is not asked
    window.Layout({0, 0, 240, 320}, true);
    EXPECT_EQ(pageLayouts(), 1); // asked now, the engine docks its children again for the added one
    window.Layout({0, 0, 240, 320}, true);
    EXPECT_EQ(pageLayouts(), 0); // force is not handed down
    engine->Layout(engine->GetOuterRect(), true);
    EXPECT_EQ(pageLayouts(), 1);
}

// A tap goes to the first zone that takes it: the floating status zone before the page under it, a bar
// before the zones added after it; a hidden bar takes nothing.
TEST_F(WindowZones, ATapGoesToTheFirstZoneThatTakesIt)
{
    LayOut(240, 320);
    const struct
    {
        POINT point;
        const char* taker; // null: nobody takes it
    } rows[] = {
        {{120, 10}, "tabs:PenDown"},  {{120, 30}, "page:PenDown"},      {{120, 300}, "commands:PenDown"},
        {{10, 100}, "side:PenDown"},  {{230, 100}, "scroll:PenDown"},   {{120, 285}, "status:PenDown"},
        {{120, 277}, "page:PenDown"}, {{239, 319}, "commands:PenDown"}, {{240, 100}, nullptr},
        {{-1, 100}, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.point.x) + "," + std::to_string(row.point.y));
        journal.clear();
        const int taken = window.OnPenDown(row.point, &notify);
        EXPECT_EQ(taken, row.taker ? 1 : 0);
        if (row.taker)
        {
            EXPECT_EQ(journal.back(), row.taker);
        }
    }
}

// Keys arrive as commands: the page takes the arrows it can move its focus with, and a key nobody takes
// goes back to the caller as -1 after every zone was asked.
TEST_F(WindowZones, AKeyGoesToTheFirstZoneThatHandlesIt)
{
    LayOut(240, 320);
    page->handles = 1;
    status->handles = -1;
    journal.clear();
    EXPECT_EQ(window.OnCommand(IDisplayZone::kKeyDown, VK_DOWN, &notify), 1);
    EXPECT_EQ(journal, (Journal{"status:Command 2565", "page:Command 2565"}));
    page->handles = -1;
    EXPECT_EQ(window.OnCommand(IDisplayZone::kKeyUp, VK_F1, &notify), -1);
}

TEST_F(WindowZones, ClearingAViewReleasesItsZonesAndLeavesAllTheSpaceToTheClient)
{
    LayOut(240, 320);
    journal.clear();
    window.ClearZones();
    EXPECT_EQ(window.GetZoneCount(), 0);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "page:deleted"), journal.end());
    EXPECT_EQ(ToUtf8String(window.DumpZones()), "MZoneView [0,0 240x320] \"window\"\n");
}

} // namespace
} // namespace tovix::test
