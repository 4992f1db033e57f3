// A shown menu as a picture: a list's popup drawn by its own items with the skin's menu colours, on the
// headless screen over the view, its first item under the highlight.

#include "contracts/MMenuItemList.h"
#include "ui/menu/MMCustomMenu.h"
#include "ui/menu/MWinMenu.h"

#include "platform/imaging/PngReader.h"
#include "platform/kernel/Kernel.h"
#include "platform/mfc/CWnd.h"
#include "platform/screen/Screen.h"
#include "tests/ui/bar/BarKit.h"
#include "tests/support/Golden.h"
#include "tests/support/TestWaits.h"

#include <atomic>
#include <thread>

namespace tovix::test
{
namespace
{

constexpr UINT kShoot = WM_USER + 40;

// The menu's owner: it hands the items to their menu (the library's default) and snapshots the screen when
// asked, on the thread that shows the menu.
class Owner : public CWnd
{
public:
    std::string path;
    std::atomic<bool> shot{false};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kShoot)
            return CWnd::WindowProc(message, wParam, lParam);
        EXPECT_TRUE(tovix::screen::Snapshot(path));
        shot = true;
        return 0;
    }
};

// Counts the items drawn, so that the test knows when a paint is done.
class CountingMenu : public MMCustomMenu
{
public:
    std::atomic<int> drawn{0};

    void DrawItem(LPDRAWITEMSTRUCT draw) override
    {
        MMCustomMenu::DrawItem(draw);
        ++drawn;
    }
};

class MenuPicture : public BarFixture
{
};

TEST_F(MenuPicture, AShownMenuDrawsItsOwnItems)
{
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 240, 320}, nullptr, 0));
    TempDir shots;
    owner.path = shots.File("menu.png");

    MMenuItemList list;
    list.AddCommandItem(u"Поиск", 0x614, 0);
    list.AddCommandItem(u"Избранное", 0x628, 0);
    list.AddCommandItem(u"-", 0, 0);
    list.AddCommandItem(u"Мобильный вид", 0xf08, MMenuItemList::kChecked);
    list.AddCommandItem(u"Настройки.Основные", 0x61b, 0);
    CountingMenu root;
    ASSERT_TRUE(root.CreatePopupMenu());
    MWinMenu menu(&list);
    menu.Build(&root);
    const int items = root.GetItemCount();

    std::thread user(
        [&]
        {
            const auto sleep = [] { Sleep(1); };
            EXPECT_TRUE(WaitUntil(
                [&]
                {
                    const HWND popup = FindWindowW(u"TovixMenu", nullptr);
                    return popup && IsWindowVisible(popup) && root.drawn >= items;
                },
                sleep));
            tovix::screen::PressKey(VK_DOWN); // one change, so one more paint
            EXPECT_TRUE(WaitUntil([&] { return root.drawn >= 2 * items; }, sleep));
            PostMessageW(owner.GetSafeHwnd(), kShoot, 0, 0);
            EXPECT_TRUE(WaitUntil([&] { return owner.shot.load(); }, sleep));
            tovix::screen::PressKey(VK_ESCAPE);
        });
    EXPECT_EQ(root.TrackPopupMenu(TPM_RETURNCMD, 20, 40, &owner), 0);
    user.join();
    EXPECT_TRUE(MatchesGoldenPicture(owner.path, "menu.png", tovix::imaging::ReadPng));
}

} // namespace
} // namespace tovix::test
