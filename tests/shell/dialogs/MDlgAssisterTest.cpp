/*
 * Checks MDlgAssister on real windows: a child control is placed by percentage or fixed size, then
 * stretched over the client area, and a menu bar is made from a registered resource. The expected
 * numbers rest on the window kit's parent being 240 x 320 with its client area at the screen's
 * origin.
 */
#include "shell/dialogs/MDlgAssister.h"

#include "platform/window/MenuBar.h"
#include "platform/window/Window.h"
#include "tests/platform/mfc/WindowKit.h"

namespace tovix::test
{
namespace
{

constexpr int kControl = 31;
constexpr UINT kMenuBar = 9300;

class DlgAssister : public WindowKit
{
protected:
    void SetUp() override
    {
        WindowKit::SetUp();
        // The row starts at 40 with a height of 20, and the placement test expects both to stay.
        control = CreateWindowExW(0, u"TovixTestParent", u"", WS_CHILD | WS_VISIBLE, 5, 40, 50, 20, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControl)), nullptr, nullptr);
        ASSERT_NE(control, nullptr);
        assister.SetWindow(parent);
    }

    // These are screen coordinates; they can be compared with client ones only because the
    // parent's client area starts at 0, 0.
    RECT Placed() const
    {
        RECT rect = {};
        GetWindowRect(control, &rect);
        return rect;
    }

    HWND control = nullptr;
    MDlgAssister assister{nullptr};
};

TEST_F(DlgAssister, PlacesAControlAcrossOrFromEitherSideKeepingItsRow)
{
    struct Case
    {
        int percent;
        int size;
        bool fromLeft;
        int left;
        int width;
    };
    // At 80 percent the width is 240 * 80 / 100 = 192 from a left edge of 2, unless a size such as
    // 20 replaces it. From the right, 20 percent starts at 240 - 48 = 192. With 0 percent the
    // width is 240 and the size is ignored.
    const Case cases[] = {{0, 0, true, 2, 240},  {0, 30, false, 2, 240},  {80, 0, true, 2, 192},
                          {80, 20, true, 2, 20}, {20, 0, false, 192, 48}, {20, 30, false, 192, 30}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.percent * 1000 + row.size);
        assister.PlaceControl(kControl, row.percent, row.size, row.fromLeft);
        const RECT placed = Placed();
        EXPECT_EQ(placed.left, row.left);
        EXPECT_EQ(placed.right - placed.left, row.width);
        EXPECT_EQ(placed.top, 40);
        EXPECT_EQ(placed.bottom - placed.top, 20);
    }
    assister.FillClient(kControl, 2);
    const RECT filled = Placed();
    EXPECT_EQ(filled.left, 2);
    EXPECT_EQ(filled.top, 2);
    EXPECT_EQ(filled.right, 238);
    EXPECT_EQ(filled.bottom, 318);
}

TEST_F(DlgAssister, MakesTheMenuBarOfARegisteredResource)
{
    // Must run before the resource is registered, as it expects no bar for an unknown id.
    EXPECT_EQ(assister.CreateMenuBar(kMenuBar), nullptr);
    RegisterMenuBarResource(MenuBarResource{kMenuBar, {u"Меню", 0, {{u"OK", 1}}}, {u"Назад", 2, {}}});
    const HWND bar = assister.CreateMenuBar(kMenuBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SHFindMenuBar(parent), bar);
    DestroyWindow(parent);
    // The window is gone, so the fixture must not keep its handle for the clean-up.
    parent = nullptr;
    EXPECT_FALSE(IsWindow(bar)) << "the bar goes with its window";
}

} // namespace
} // namespace tovix::test
