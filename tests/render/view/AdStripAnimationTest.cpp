// The advertisement strip in the normal view engine: its paint arms the animation timer, and its ticks show
// the next advertisement once the interval has passed, on the test clock.

#include "tests/render/page/AdItems.h"
#include "tests/render/view/EngineFixture.h"

#include "render/page/MADControl.h"
#include "render/page/MControlRegion.h"

namespace tovix::test
{
namespace
{

constexpr std::uint32_t kRed = 0xE02010;
constexpr std::uint32_t kBlue = 0x1030E0;

class AdStripAnimation : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_ads = std::make_unique<AdItems>();
    }
    void TearDown() override
    {
        m_ads.reset();
        EngineFixture::TearDown();
    }

    std::unique_ptr<AdItems> m_ads;
};

TEST_F(AdStripAnimation, TheNextAdComesWithTheTickAfterTheInterval)
{
    MADControl* strip = nullptr;
    Show(
        [&](MTypeSet& t)
        {
            t.AddText(u"Загрузки");
            auto made = std::make_unique<MADControl>();
            made->SetAds(
                m_ads->StoreAndLoad({{"a", "", "Red", AdPicture(kRed)}, {"b", "", "Blue", AdPicture(kBlue)}}),
                2);
            strip = made.get();
            t.AddControl(std::move(made));
        });
    int index = -1;
    for (int i = 0; i < page().GetRegionCount(); ++i)
        if (page().GetRegion(i)->GetControl() == strip)
            index = i;
    ASSERT_GE(index, 0);
    EXPECT_TRUE(page().IsAnimating());
    const RECT box = page().GetRegion(index)->GetRect();
    POINT image;
    page().PageToScreen(image, POINT{box.left + 4 + 8, (box.top + box.bottom) / 2});
    const std::uint32_t first = ViewAt(image.x, image.y);
    const std::uint32_t second = first == kRed ? kBlue : kRed;
    ASSERT_TRUE(first == kRed || first == kBlue) << std::hex << first;

    // The strip was made at the start of the test clock; ticks come every 100 ms.
    for (int tick = 1; tick < 20; ++tick)
    {
        Wait(100);
        EXPECT_EQ(ViewAt(image.x, image.y), first) << "tick " << tick;
    }
    Wait(100);
    EXPECT_EQ(ViewAt(image.x, image.y), second);
    for (int tick = 1; tick < 20; ++tick)
        Wait(100);
    EXPECT_EQ(ViewAt(image.x, image.y), second);
    Wait(100);
    EXPECT_EQ(ViewAt(image.x, image.y), first);
    EXPECT_EQ(Ticks(AppTimer::kPageAnimation), 40);
}

} // namespace
} // namespace tovix::test
