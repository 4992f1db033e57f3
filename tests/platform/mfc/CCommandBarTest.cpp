/*
 * Checks where the commands of a command bar's menu bar end up: one that the bar takes stops
 * there, another goes on to the parent. The menu resource is registered first, then the bar is
 * created and the menu bar inserted, and taps at both ends give one command each. Creation without
 * a parent must fail.
 */
#include "platform/mfc/CCommandBar.h"

#include "platform/screen/Screen.h"
#include "platform/window/MenuBar.h"
#include "tests/platform/mfc/WindowKit.h"

namespace tovix::test
{
namespace
{

constexpr UINT kBarResource = 9101;
constexpr UINT kTaken = 31;
constexpr UINT kHandedOn = 32;

// Takes its own command and writes it down; the rest goes to the base.
class TakingBar : public CCommandBar
{
public:
    std::vector<UINT> taken;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The base call is what lets a command go on to the parent; the TRUE below ends it here.
        if (LOWORD(wParam) != kTaken)
            return CCommandBar::OnCommand(wParam, lParam);
        taken.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// A frame of the class library over the kit's recording parent.
struct Frame : CWnd
{
    // Borrows the window without owning it. The destructor clears the handle again, so the base
    // destructor finds no window of its own.
    explicit Frame(HWND window) { m_hWnd = window; }
    ~Frame() override { m_hWnd = nullptr; }
};

using CommandBar = WindowKit;

TEST_F(CommandBar, ItsMenuBarsCommandsComeToItAndWhatItLeavesGoesToItsParent)
{
    RegisterMenuBarResource(
        MenuBarResource{kBarResource, {u"Дальше", kHandedOn, {}}, {u"Взять", kTaken, {}}});
    Frame frame(parent);
    TakingBar bar;
    ASSERT_TRUE(bar.Create(&frame));
    EXPECT_EQ(bar.GetDlgCtrlID(), static_cast<int>(AFX_IDW_TOOLBAR));
    EXPECT_EQ(bar.GetParent(), parent);
    // There is no menu bar until InsertMenuBar has succeeded, so the failed attempt below must not
    // be mistaken for one.
    EXPECT_EQ(bar.GetMenuBar(), nullptr);
    EXPECT_FALSE(bar.InsertMenuBar(kBarResource + 1)) << "no such resource";
    ASSERT_TRUE(bar.InsertMenuBar(kBarResource));
    const HWND menuBar = bar.GetMenuBar();
    ASSERT_NE(menuBar, nullptr);

    RECT place = {};
    GetWindowRect(menuBar, &place);
    const int middle = (place.top + place.bottom) / 2;
    // The right end belongs to the second item, which the bar takes, and the left end to the
    // first, which goes on to the parent.
    EXPECT_TRUE(tovix::screen::Tap(place.right - 5, middle));
    EXPECT_TRUE(tovix::screen::Tap(place.left + 5, middle));
    Pump();
    EXPECT_EQ(bar.taken, std::vector<UINT>{kTaken});
    // The 0 after the colon is the notification code, which is zero for a menu command.
    EXPECT_EQ(TakeNotices(), std::vector<std::string>{std::to_string(kHandedOn) + ":0"});

    bar.DestroyWindow();
    EXPECT_FALSE(IsWindow(menuBar)) << "the menu bar goes with its command bar";
}

TEST_F(CommandBar, IsNotMadeWithoutAParentWindow)
{
    CCommandBar bar;
    EXPECT_FALSE(bar.Create(nullptr));
    EXPECT_FALSE(bar.InsertMenuBar(kBarResource));
}

} // namespace
} // namespace tovix::test
