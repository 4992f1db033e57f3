// The status strip: its room and pen only while the window loads, the soft-key bar standing in for it, the
// dots counted on ticks, and its pictures compared with one another at real skins and fonts.
#include "ui/window/MNotifyBarX.h"

#include "contracts/AppTimers.h"
#include "ui/bar/MButtonBarWin.h"

#include "render/gfx/MBrush.h"
#include "tests/support/RecordingUINotify.h"
#include "tests/ui/bar/BarKit.h"
#include "tests/support/RecordingChrome.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

// The strip lies along the bottom of this rectangle. The picture tests make their surface the same
// size, so the pixel at (x, y) is number y * 240 + x.
constexpr RECT kWindow = {0, 0, 240, 300};

class StatusStrip : public BarFixture
{
protected:
    void SetUp() override
    {
        BarFixture::SetUp();
        // A nonzero count means the window is loading. While it is zero the strip asks for no
        // room, takes no pen and ends its timer, so most cases need it set before they start.
        notify.m_pending = 1;
        notify.SetText(u"Загрузка");
    }

    // A new strip has no rectangle yet, so an unforced layout is enough to place it. The strip
    // reads the notify object through the pointer, which is why a test can change the pending
    // count after the strip is made.
    Held<MNotifyBarX> Strip()
    {
        Held<MNotifyBarX> strip(new MNotifyBarX(&notify));
        strip->Layout(kWindow, false);
        return strip;
    }

    // A tick of the dots timer as the timer table delivers it to the strip.
    static int Tick(MNotifyBarX& strip, UINT interval = MNotifyBarX::kDotsInterval)
    {
        // The third argument names the owner of the timer. The strip compares it with its own
        // address and answers 0 to a tick meant for another strip.
        return strip.OnTimer(AppTimer::kStatusDots, interval, reinterpret_cast<INT_PTR>(&strip), nullptr);
    }

    // The strip painted alone on a white surface the window's size.
    std::vector<std::uint32_t> Picture(LPCWSTR text, int progress, int dots = 0)
    {
        notify.SetText(text);
        notify.SetProgress(progress);
        Held<MNotifyBarX> strip = Strip();
        // Each full-interval tick adds one dot, and the count falls back to 0 after 6. A request
        // for more than 6 dots would therefore loop forever.
        while (strip->GetDots() < dots)
            Tick(*strip);
        MDrawContext surface(kWindow);
        MBrush white;
        white.SetColor(0xFFFFFF);
        // Both pictures of a comparison start from the same white ground, so a differing pixel can
        // only come from the strip's painting.
        surface.FillAll(&white);
        strip->Paint(&surface, &notify);
        return Pixels(surface);
    }

    RecordingUINotify notify;
    RecordingChrome chrome;
};

TEST_F(StatusStrip, RoomAndPenOnlyWhileLoading)
{
    Held<MNotifyBarX> strip = Strip();
    const int height = MUIApp::GetInstance().GetNormalFontHeight();
    // The strip must be at least 3 pixels high for the pen checks: it then covers rows 297 to 299,
    // and the point at row 298 falls inside it.
    ASSERT_GT(height, 2);
    EXPECT_EQ(RectText(*strip->GetRect()), RectText(RECT{0, 300 - height, 240, 300}));
    constexpr POINT kFoot = {100, 298};
    for (int pending : {0, 1})
    {
        SCOPED_TRACE(pending);
        notify.m_pending = pending;
        RECT request = {};
        strip->GetLayoutRect(&request);
        // A side of -1 claims nothing. While loading, only the bottom is claimed, one pixel below
        // the strip's top: a height of 16 puts the top at 284 and the request at 285.
        EXPECT_EQ(RectText(request),
                  RectText(pending ? RECT{-1, -1, -1, 300 - height + 1} : RECT{-1, -1, -1, -1}));
        EXPECT_EQ(strip->OnPenDown(kFoot, &notify), pending);
        EXPECT_EQ(strip->OnPenMove(kFoot, &notify), pending);
        EXPECT_EQ(strip->OnPenUp(kFoot, &notify), pending);
        // A point above the strip is refused even while loading, so the page keeps its pen.
        EXPECT_EQ(strip->OnPenDown(POINT{100, 10}, &notify), 0);
    }
}

TEST_F(StatusStrip, LaysOutOnceUnlessForced)
{
    Held<MNotifyBarX> strip = Strip();
    const RECT first = *strip->GetRect();
    // The strip already has a rectangle, so a new window size without the force flag changes
    // nothing. A caller that resizes the window has to force the layout.
    strip->Layout(RECT{0, 0, 320, 200}, false);
    EXPECT_EQ(RectText(*strip->GetRect()), RectText(first));
    strip->Layout(RECT{0, 0, 320, 200}, true);
    EXPECT_EQ(strip->GetRect()->bottom, 200);
    EXPECT_EQ(strip->GetRect()->right, 320);
}

TEST_F(StatusStrip, SoftKeyBarStandsIn)
{
    struct Row
    {
        const char* what;
        LPCWSTR barName; // null: no bottom bar
        bool barVisible;
        bool shown;
    };
    // Only a bottom bar that is both named spbar and visible replaces the strip. The last two rows
    // each break one of these conditions.
    const Row rows[] = {
        {"no bottom bar", nullptr, false, true},
        {"soft-key bar shown", u"spbar", true, false},
        {"soft-key bar hidden", u"spbar", false, true},
        {"another bottom bar", u"cmdbar", true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Held<MButtonBarWin> bar(new MButtonBarWin);
        bar->SetName(row.barName);
        bar->SetVisible(row.barVisible);
        chrome.bottomBar = row.barName ? bar.get() : nullptr;
        Held<MNotifyBarX> strip = Strip();
        EXPECT_EQ(strip->IsShown(), row.shown);
        RECT request = {};
        strip->GetLayoutRect(&request);
        EXPECT_EQ(request.bottom != -1, row.shown);
        // The chrome holds a plain pointer, and the bar dies at the end of this round, so the
        // pointer is cleared first.
        chrome.bottomBar = nullptr;
    }
}

TEST_F(StatusStrip, DotsStepEveryHalfSecondThenTheWindowRedraws)
{
    Held<MNotifyBarX> strip = Strip();
    // Elapsed time adds up across ticks: 499 leaves the count at 0, and 1 more makes the 500 that
    // earns a dot.
    EXPECT_EQ(Tick(*strip, 499), 1);
    EXPECT_EQ(strip->GetDots(), 0); // 499 ms is not yet a step
    EXPECT_EQ(Tick(*strip, 1), 1);
    EXPECT_EQ(strip->GetDots(), 1);
    for (int dots = 2; dots <= 6; ++dots)
    {
        EXPECT_EQ(Tick(*strip), 1);
        EXPECT_EQ(strip->GetDots(), dots);
    }
    // Up to the sixth dot the window is asked for nothing. The seventh step wraps the count to 0
    // and asks for the redraw.
    EXPECT_TRUE(notify.Calls().empty());
    EXPECT_EQ(Tick(*strip), 1);
    EXPECT_EQ(strip->GetDots(), 0);
    EXPECT_EQ(notify.Calls(), std::vector<std::string>{"Redraw 0 -1 0"});
}

TEST_F(StatusStrip, TimerEndsWhenNotItsOwn)
{
    Held<MNotifyBarX> strip = Strip();
    Held<MNotifyBarX> other = Strip();
    const INT_PTR self = reinterpret_cast<INT_PTR>(strip.get());
    // An answer of 0 ends the timer. The interval of 501 would be enough for a step, so the count
    // still at 0 below shows that a refused tick adds nothing.
    EXPECT_EQ(strip->OnTimer(AppTimer::kStatusDots, 501, reinterpret_cast<INT_PTR>(other.get()), nullptr), 0);
    EXPECT_EQ(strip->OnTimer(AppTimer::kScrollRepeat, 501, self, nullptr), 0);
    notify.m_pending = 0;
    EXPECT_EQ(strip->OnTimer(AppTimer::kStatusDots, 501, self, nullptr), 0);
    EXPECT_EQ(strip->GetDots(), 0);
}

TEST_F(StatusStrip, PaintsItselfOnTheScreenUnlessTheWindowListIsOpen)
{
    MUIApp& app = MUIApp::GetInstance();
    MBrush white;
    white.SetColor(0xFFFFFF);
    for (bool listOpen : {true, false})
    {
        SCOPED_TRACE(listOpen);
        chrome.windowListVisible = listOpen;
        app.GetScreenSurface()->FillAll(&white);
        const std::vector<std::uint32_t> before = Pixels(*app.GetScreenSurface());
        Held<MNotifyBarX> strip = Strip();
        // The strip was already laid out for the small window, so only a forced layout moves it to
        // the foot of the screen.
        strip->Layout(RECT{0, 0, app.GetViewWidth(), app.GetViewHeight()}, true);
        Tick(*strip);
        // An open window list must leave the screen as it was; otherwise the step has to change
        // some pixels.
        EXPECT_EQ(Pixels(*app.GetScreenSurface()) == before, listOpen);
    }
}

TEST_F(StatusStrip, ProgressAndDots)
{
    struct Side
    {
        LPCWSTR text;
        int progress;
        int dots;
    };
    struct Row
    {
        const char* what;
        Side strip;
        Side same;
        bool equal;
    };
    // The two unequal rows prove that the picture depends on the progress at all; without them the
    // equal rows could pass with no bar drawn.
    const Row rows[] = {
        {"above 100 is full", {u"Загрузка", 150, 0}, {u"Загрузка", 100, 0}, true},
        {"negative is none", {u"Загрузка", -20, 0}, {u"Загрузка", 0, 0}, true},
        {"40 is not full", {u"Загрузка", 40, 0}, {u"Загрузка", 100, 0}, false},
        {"40 is not none", {u"Загрузка", 40, 0}, {u"Загрузка", 0, 0}, false},
        {"three dots", {u"Загрузка", 40, 3}, {u"Загрузка...", 40, 0}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::vector<std::uint32_t> picture =
            Picture(row.strip.text, row.strip.progress, row.strip.dots);
        EXPECT_EQ(picture == Picture(row.same.text, row.same.progress, row.same.dots), row.equal);
    }
}

TEST_F(StatusStrip, ProgressCoversItsShareOfTheWidth)
{
    // The two pictures differ in progress alone, so each changed pixel belongs to the progress
    // bar.
    const std::vector<std::uint32_t> none = Picture(u"", 0);
    const std::vector<std::uint32_t> part = Picture(u"", 40);
    const int width = kWindow.right;
    const int bottom = kWindow.bottom - 1;
    for (int x = 0; x < width; ++x)
    {
        const size_t at = static_cast<size_t>(bottom) * width + x;
        // The share is 240 * 40 / 100 = 96, so columns 0 to 95 of the bottom row must change and
        // columns 96 to 239 must not.
        EXPECT_EQ(part[at] != none[at], x < width * 40 / 100) << x;
    }
}

} // namespace
} // namespace tovix::test
