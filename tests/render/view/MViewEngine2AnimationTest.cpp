// Animated images on the normal view engine: the next frames go to the screen on timer 0x69, armed with the
// engine by the paint that found a region animating, only while nothing else is going on (no pending action,
// no fling, no slide or drag, no side bar).

#include "tests/render/view/EngineFixture.h"

#include "render/page/MImageRegion.h"

#include "render/gfx/IImageObject.h"
#include "tests/render/gfx/ImageTestUtil.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace tovix::test
{
namespace
{

// The colours of the animated picture's three frames, 50 ms each.
const std::vector<std::uint32_t> kFrameColours = {0xFF0000, 0x00FF00, 0x0000FF};

class EngineAnimation : public EngineFixture
{
protected:
    void ShowAnimatedImage()
    {
        Show(
            [](MTypeSet& t)
            {
                t.AddText(u"Animated:");
                t.AddImage(u"http://127.0.0.1:8080/a.gif", 20, 20, false, u"", false);
                t.DeliverResource(u"http://127.0.0.1:8080/a.gif#20,20", ColourGif(20, 20, kFrameColours));
                t.AddParagraphBreak();
                for (int i = 0; i < 40; ++i)
                    t.AddText(u"Words after the picture, enough of them to scroll the page. ");
            });
        for (int i = 0; i < page().GetRegionCount() && !m_image; ++i)
            if (page().GetRegion(i)->GetKind() == MRegion::kImage)
                m_image = static_cast<MImageRegion*>(page().GetRegion(i));
        ASSERT_NE(m_image, nullptr);
        ASSERT_NE(m_image->GetImage(), nullptr);
    }

    // The colour the view shows in the middle of the picture.
    std::uint32_t Shown()
    {
        POINT centre;
        page().PageToScreen(centre, POINT{m_image->GetX() + 10, m_image->GetY() + 10});
        return ViewAt(centre.x, centre.y);
    }
    int Frame() { return m_image->GetImage()->GetFrameIndex(); }

    MImageRegion* m_image = nullptr;
};

TEST_F(EngineAnimation, FramesAdvanceOnTheAnimationTimerWhileNothingIsPending)
{
    ShowAnimatedImage();
    EXPECT_TRUE(page().IsAnimating());
    EXPECT_EQ(Shown(), kFrameColours[0]);
    Wait(100);
    EXPECT_EQ(Shown(), kFrameColours[1]); // the next frame at every tick
    Wait(100);
    EXPECT_EQ(Shown(), kFrameColours[2]);
    std::set<std::uint32_t> later; // and round again
    for (int tick = 3; tick <= 6; ++tick)
    {
        Wait(100);
        later.insert(Shown());
    }
    EXPECT_EQ(later.size(), 3u);
    EXPECT_EQ(Ticks(AppTimer::kPageAnimation), 6);
    EXPECT_EQ(LastTick(AppTimer::kPageAnimation).parameter, Parameter()); // the engine names itself

    // A pending action ends the timer at its next tick; the picture stays as it is.
    sink.m_pending = 1;
    Wait(100);
    const int frame = Frame();
    const std::uint32_t held = Shown();
    const int ticks = Ticks(AppTimer::kPageAnimation);
    Wait(100);
    Wait(100);
    EXPECT_EQ(Ticks(AppTimer::kPageAnimation), ticks);
    EXPECT_EQ(Frame(), frame);
    EXPECT_EQ(Shown(), held);

    // The paint at the action's end starts the frames again.
    sink.m_pending = 0;
    sink.PaintNow();
    Wait(100);
    const std::uint32_t next = Shown();
    Wait(100);
    EXPECT_EQ(Ticks(AppTimer::kPageAnimation), ticks + 2);
    const auto colour = [](std::uint32_t shown) {
        return std::find(std::begin(kFrameColours), std::end(kFrameColours), shown) -
               std::begin(kFrameColours);
    };
    EXPECT_LT(colour(next), 3);
    EXPECT_EQ(colour(Shown()), (colour(next) + 1) % 3);
}

TEST_F(EngineAnimation, TheTimerEndsWhileAFlingASlideADragOrASideBarIsThere)
{
    enum Condition
    {
        kPending,
        kFling,
        kSlide,
        kDragOffset,
        kSideBar,
        kNoAnimation,
    };
    auto set = [this](Condition condition, bool on)
    {
        MUIApp& app = MUIApp::GetInstance();
        switch (condition)
        {
        case kPending:
            sink.m_pending = on;
            break;
        case kFling:
            normal().GetFlingScroller().SetVelocity(0, on ? 5 : 0);
            break;
        case kSlide:
            app.StartSlide(on ? 30 : 0);
            break;
        case kDragOffset:
            app.SetDragOffsetY(on ? 12 : 0);
            break;
        case kSideBar:
            page().SetHasSideBar(on);
            break;
        case kNoAnimation:
            page().SetAnimating(!on);
            break;
        }
    };
    ShowAnimatedImage();
    for (Condition condition : {kPending, kFling, kSlide, kDragOffset, kSideBar, kNoAnimation})
    {
        SCOPED_TRACE(condition);
        set(condition, true);
        const int frame = Frame();
        Wait(100);
        EXPECT_EQ(engine().OnPageTimer(AppTimer::kPageAnimation, 100, Parameter()), 0);
        EXPECT_EQ(Frame(), frame);
        set(condition, false);
        EXPECT_EQ(engine().OnPageTimer(AppTimer::kPageAnimation, 100, Parameter()), 1);
    }
}

TEST_F(EngineAnimation, APageWithoutAnimationArmsNoTimer)
{
    Show(LinkParagraphs(5));
    EXPECT_FALSE(page().IsAnimating());
    Wait(100);
    Wait(100);
    EXPECT_EQ(Ticks(AppTimer::kPageAnimation), 0);

    // An animated picture scrolled out of the band is not asked.
    ShowAnimatedImage();
    page().SetScrollY(page().GetMaxScrollY());
    sink.PaintNow();
    EXPECT_FALSE(page().IsAnimating());
}

} // namespace
} // namespace tovix::test
