// The page scroll bars over a real view engine showing pages of set sizes: the thumbs (their guards and the
// 30-pixel minimum) in both looks, taps, the held repeat on the test clock, drags, and the pictures of either
// look against what must stay untouched.
#include "ui/edit/MViewScroll.h"

#include "contracts/AppTimers.h"

#include "base/store/UserSettings.h"
#include "base/thread/MAppTimerTable.h"
#include "platform/kernel/detail/Clock.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "render/view/MViewEngine2.h"
#include "tests/support/RecordingAppTimers.h"
#include "tests/support/RecordingUINotify.h"
#include "tests/ui/bar/BarKit.h"

#include <gtest/gtest.h>

#include <array>

namespace tovix::test
{
namespace
{

enum class Look
{
    kThin,
    kFull
};

// The window's side: its engine, and the redraws it is asked for.
class ScrollSink : public RecordingUINotify
{
public:
    IViewEngine* GetViewEngine() override { return engine; }
    IViewEngine* engine = nullptr;
};

class ViewScroll : public BarFixture
{
protected:
    void SetUp() override
    {
        BarFixture::SetUp();
        UserSettings* settings = UserSettings::GetInstance();
        m_kept = {settings->hideScrollBar, settings->layoutFlag, settings->topPanel};
        m_scopedClock = std::make_unique<kernel::ScopedClock>(m_clock);
        m_timers = std::make_unique<RecordingAppTimers>(MAppTimerTable::GetInstance());
        m_timers->Route(AppTimer::kScrollRepeat,
                        [this]
                        {
                            const RecordingAppTimers::Tick& tick = m_timers->Ticks().back();
                            return scroll->OnTimer(tick.id, tick.interval, tick.parameter, &sink);
                        });
        page->SetScalable(true); // keeps the sizes the test sets when the engine lays it out
        sink.SetPage(page.get());
        sink.engine = engine.get();
        SetLook(Look::kFull);
    }

    void TearDown() override
    {
        if (ITimer* table = ITimer::GetManager())
            table->KillTimer(AppTimer::kScrollRepeat);
        UserSettings* settings = UserSettings::GetInstance();
        settings->hideScrollBar = m_kept[0];
        settings->layoutFlag = m_kept[1];
        settings->topPanel = m_kept[2];
        m_timers.reset();
        m_scopedClock.reset();
        BarFixture::TearDown();
    }

    static void SetLook(Look look)
    {
        UserSettings* settings = UserSettings::GetInstance();
        settings->hideScrollBar = look == Look::kThin;
        settings->layoutFlag = 1;
        settings->topPanel = 0;
    }

    // A scroll bar zone made now (with the strip width of now), the child of the engine.
    void MakeScroll()
    {
        scroll = new MViewScroll(nullptr);
        engine->ClearZones();
        engine->AddZone(zentlib::RefPtr<IDisplayZone>::Adopt(scroll));
    }

    // The engine over the rectangle showing a page of that size at that scroll, with its bars painted twice
    // so that they settle (a bar that appears narrows the view).
    void Show(RECT view, int height, int width = 0, int scrollY = 0, int scrollX = 0)
    {
        if (!scroll)
            MakeScroll();
        page->SetContentHeight(height);
        page->SetContentWidth(width);
        engine->Bind(&sink);
        engine->Layout(view, true);
        for (int pass = 0; pass < 2; ++pass)
            Paint(*MUIApp::GetInstance().GetScreenSurface());
        engine->SetScrollY(scrollY);
        engine->SetScrollX(scrollX);
        Paint(*MUIApp::GetInstance().GetScreenSurface());
    }

    void Paint(MDrawContext& surface)
    {
        engine->Bind(&sink);
        scroll->Paint(&surface, &sink);
    }

    // The bars alone painted on a white surface.
    std::vector<std::uint32_t> Picture()
    {
        MDrawContext surface(RECT{0, 0, 240, 300});
        MBrush white;
        white.SetColor(0xFFFFFF);
        surface.FillAll(&white);
        Paint(surface);
        return Pixels(surface);
    }

    int Down(int x, int y) { return scroll->OnPenDown(POINT{x, y}, &sink); }
    int Move(int x, int y) { return scroll->OnPenMove(POINT{x, y}, &sink); }
    int Up(int x, int y) { return scroll->OnPenUp(POINT{x, y}, &sink); }
    void Wait(DWORD milliseconds)
    {
        m_clock.Advance(milliseconds);
        Pump();
    }

    ScrollSink sink;
    Held<MQZPage> page{new MQZPage};
    Held<MViewEngine2> engine{new MViewEngine2};
    MViewScroll* scroll = nullptr; // held by the engine

private:
    kernel::TestClock m_clock{1000};
    std::unique_ptr<kernel::ScopedClock> m_scopedClock;
    std::unique_ptr<RecordingAppTimers> m_timers;
    std::array<std::uint8_t, 3> m_kept = {};
};

constexpr RECT kView = {0, 0, 240, 300};

TEST_F(ViewScroll, ThumbsByPageAndView)
{
    struct Row
    {
        const char* what;
        Look look;
        int height;
        int width;
        int scrollY;
        int scrollX;
        const char* state;      // the bars shown
        const char* vertical;   // the vertical thumb, or null when that bar is not shown
        const char* horizontal; // likewise
    };
    const Row rows[] = {
        {"empty page, full: the whole track", Look::kFull, 0, 0, 0, 0, " vertical", "[225,15 15x269]",
         nullptr},
        {"as tall as the view", Look::kFull, 300, 0, 0, 0, " vertical", "[225,15 15x269]", nullptr},
        {"twice the view, top", Look::kFull, 600, 0, 0, 0, " vertical", "[225,15 15x135]", nullptr},
        {"twice the view, end", Look::kFull, 600, 0, 300, 0, " vertical", "[225,150 15x135]", nullptr},
        {"10000 pixels: 30 at least", Look::kFull, 10000, 0, 0, 0, " vertical", "[225,15 15x30]", nullptr},
        {"10000 pixels, end", Look::kFull, 10000, 0, 9700, 0, " vertical", "[225,255 15x30]", nullptr},
        {"short page, thin: nothing", Look::kThin, 200, 0, 0, 0, " thin", nullptr, nullptr},
        {"thin: the whole bar is track", Look::kThin, 600, 0, 150, 0, " thin vertical", "[225,75 15x150]",
         nullptr},
        {"wide page, full: both and a corner", Look::kFull, 0, 480, 0, 0, " vertical horizontal",
         "[225,15 15x254]", "[15,285 91x15]"},
        {"wide page, thin", Look::kThin, 0, 480, 0, 240, " thin horizontal", nullptr, "[120,285 120x15]"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        scroll = nullptr;
        SetLook(row.look);
        Show(kView, row.height, row.width, row.scrollY, row.scrollX);
        CString state;
        scroll->DumpState(state);
        EXPECT_EQ(Utf8(state), row.state);
        if (row.vertical)
        {
            EXPECT_EQ(RectText(scroll->GetVerticalThumb()), row.vertical);
        }
        if (row.horizontal)
        {
            EXPECT_EQ(RectText(scroll->GetHorizontalThumb()), row.horizontal);
        }
    }
}

TEST_F(ViewScroll, AChangeOfBarsLaysTheEngineOutAgain)
{
    Show(kView, 600);
    EXPECT_EQ(RectText(engine->GetClientRect()), "[0,0 225x300]");
    RECT request = {};
    scroll->GetLayoutRect(&request);
    EXPECT_EQ(request.right, 226);
    EXPECT_EQ(request.bottom, -1);
    EXPECT_EQ(sink.Calls(), std::vector<std::string>{"Redraw 0 -1 0"});
    Paint(*MUIApp::GetInstance().GetScreenSurface());
    EXPECT_EQ(sink.Calls().size(), 1u); // nothing changed
    SetLook(Look::kThin);
    Paint(*MUIApp::GetInstance().GetScreenSurface());
    EXPECT_EQ(RectText(engine->GetClientRect()), "[0,0 240x300]");
    EXPECT_EQ(sink.Calls().size(), 2u);
}

TEST_F(ViewScroll, ThinWhenHiddenOrWithoutStripOrPanels)
{
    struct Row
    {
        std::uint8_t hide;
        std::uint8_t layoutFlag;
        std::uint8_t topPanel;
        bool thin;
    };
    const Row rows[] = {{0, 1, 0, false}, {0, 0, 1, false}, {1, 1, 1, true}, {0, 0, 0, true}};
    MakeScroll();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.hide) + std::to_string(row.layoutFlag) +
                     std::to_string(row.topPanel));
        UserSettings* settings = UserSettings::GetInstance();
        settings->hideScrollBar = row.hide;
        settings->layoutFlag = row.layoutFlag;
        settings->topPanel = row.topPanel;
        EXPECT_EQ(scroll->IsThin(), row.thin);
    }
}

TEST_F(ViewScroll, TapsOnArrowsAndTrack)
{
    struct Row
    {
        const char* what;
        POINT point;
        int from;
        int taken;
        int to;
    };
    // a 2000-pixel page in a 300-pixel view: the thumb is 40 long, arrows 15
    const Row rows[] = {
        {"down arrow", {232, 290}, 0, 1, 15},
        {"up arrow", {232, 5}, 100, 1, 85},
        {"track below the thumb: a page less the arrow", {232, 200}, 0, 1, 285},
        {"track above the thumb: the same back", {232, 100}, 1000, 1, 715},
        {"above, clamped at the top", {232, 20}, 100, 1, 0},
        {"on the thumb: a drag, no step", {232, 30}, 0, 1, 0},
        {"beside the bar", {100, 100}, 500, 0, 500},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Show(kView, 2000, 0, row.from);
        EXPECT_EQ(Down(row.point.x, row.point.y), row.taken);
        EXPECT_EQ(engine->GetScrollY(), row.to);
        EXPECT_EQ(Up(row.point.x, row.point.y), row.taken);
    }
}

TEST_F(ViewScroll, HeldArrowRepeatsAfter200ThenEvery20)
{
    Show(kView, 2000);
    ASSERT_EQ(Down(232, 290), 1);
    EXPECT_EQ(engine->GetScrollY(), 15);
    Wait(199);
    EXPECT_EQ(engine->GetScrollY(), 15);
    Wait(1);
    EXPECT_EQ(engine->GetScrollY(), 30);
    Wait(19);
    EXPECT_EQ(engine->GetScrollY(), 30);
    Wait(1);
    EXPECT_EQ(engine->GetScrollY(), 45);
    Wait(20);
    EXPECT_EQ(engine->GetScrollY(), 60);
    Up(232, 290);
    Wait(20); // the tick after the pen is up ends the timer
    Wait(200);
    EXPECT_EQ(engine->GetScrollY(), 60);
}

TEST_F(ViewScroll, DragsScaleTheTrackToThePage)
{
    // a track of 200 (230 less two arrows) over a 2000-pixel page: 10 pixels are 100
    Show(RECT{0, 0, 240, 230}, 2000);
    ASSERT_EQ(Down(232, 20), 1);
    EXPECT_EQ(Move(232, 30), 1);
    EXPECT_EQ(engine->GetScrollY(), 100);
    EXPECT_EQ(Move(190, 35), 1); // within 40 pixels left of the bar
    EXPECT_EQ(engine->GetScrollY(), 150);
    EXPECT_EQ(Move(150, 40), 0); // too far: the drag ends
    EXPECT_EQ(Move(232, 50), 0);
    EXPECT_EQ(engine->GetScrollY(), 150);
    Up(232, 50);
}

TEST_F(ViewScroll, HorizontalDragAndTheCorner)
{
    // both bars: the horizontal one 225 long, a track of 195 over a 900-pixel page
    Show(kView, 0, 900);
    const RECT thumb = scroll->GetHorizontalThumb();
    const int y = (thumb.top + thumb.bottom) / 2;
    ASSERT_EQ(Down(thumb.left + 2, y), 1);
    EXPECT_EQ(Move(thumb.left + 15, y - 25), 1); // raised by less than 30
    EXPECT_EQ(engine->GetScrollX(), 13 * 900 / 195);
    EXPECT_EQ(Move(thumb.left + 20, y - 40), 0);
    Up(thumb.left + 20, y - 40);
    const int before = engine->GetScrollX();
    EXPECT_EQ(Down(232, 292), 1); // the corner square: taken, nothing scrolls
    EXPECT_EQ(Move(233, 293), 1);
    EXPECT_EQ(Up(233, 293), 1);
    EXPECT_EQ(engine->GetScrollX(), before);
    EXPECT_EQ(engine->GetScrollY(), 0);
}

TEST_F(ViewScroll, DragInABarShorterThanItsArrows)
{
    // 25 pixels of bar: the divisor stays 1, so a pixel down moves a whole page's height, clamped
    Show(RECT{0, 0, 240, 25}, 2000);
    ASSERT_EQ(Down(232, 20), 1);
    EXPECT_EQ(Move(232, 21), 1);
    EXPECT_EQ(engine->GetScrollY(), 2000 - 25);
    Up(232, 21);
}

TEST_F(ViewScroll, ThinLookPaintsOnlyTheIndicators)
{
    SetLook(Look::kThin);
    Show(kView, 200);
    MDrawContext blank(kView);
    MBrush white;
    white.SetColor(0xFFFFFF);
    blank.FillAll(&white);
    EXPECT_TRUE(Picture() == Pixels(blank)); // a short page shows nothing

    Show(kView, 600, 0, 150);
    const RECT thumb = scroll->GetVerticalThumb();
    const std::vector<std::uint32_t> picture = Picture();
    const std::vector<std::uint32_t> none = Pixels(blank);
    auto changed = [&](int x, int y) { return picture[y * 240 + x] != none[y * 240 + x]; };
    // a 4-pixel indicator at the right edge, shortened by 3 at each end and capped one narrower there
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 240; ++x)
        {
            const bool body = x >= 236 && y >= thumb.top + 3 && y < thumb.bottom - 3;
            const bool cap = x >= 237 && x < 239 && (y == thumb.top + 2 || y == thumb.bottom - 3);
            ASSERT_EQ(changed(x, y), body || cap) << x << "," << y;
        }
}

TEST_F(ViewScroll, FullLookPaintsTheBarsOnly)
{
    Show(kView, 200);
    const std::vector<std::uint32_t> shortPage = Picture();
    Show(kView, 300);
    EXPECT_TRUE(Picture() == shortPage); // a page shorter than the view has the same empty bar
    Show(kView, 2000);
    MDrawContext blank(kView);
    MBrush white;
    white.SetColor(0xFFFFFF);
    blank.FillAll(&white);
    const std::vector<std::uint32_t> none = Pixels(blank);
    const std::vector<std::uint32_t> picture = Picture();
    EXPECT_FALSE(picture == shortPage);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 225; ++x)
            ASSERT_EQ(picture[y * 240 + x], none[y * 240 + x]) << x << "," << y;
}

} // namespace
} // namespace tovix::test
