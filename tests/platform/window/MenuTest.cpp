/*
 * Exercises menus both as data and on the screen. The data test edits items and their states
 * directly; the others run a popup with TrackPopupMenu, which blocks the test's thread until the
 * menu closes, so a second thread finds the popup and supplies the taps and keys. The owner window
 * measures and draws the items, and its handler notes what it was asked in the fixture's lists.
 * Those lists are checked after the menu ends; while it runs, the second thread follows the
 * painting through an atomic count alone.
 */
#include "platform/window/Menus.h"

#include "platform/kernel/Kernel.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/screen/Screen.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "tests/platform/window/Recorder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// The owner answers these sizes when items are measured, and the taps are aimed by them, so the
// two must agree.
constexpr int kItemWidth = 100;
constexpr int kItemHeight = 20;
constexpr int kWideItemWidth = 150;

void Sleep1()
{
    Sleep(1);
}

// The shown popup that opened last (the topmost), once it shows and differs from `other`.
HWND WaitForPopup(HWND other = nullptr)
{
    HWND popup = nullptr;
    EXPECT_TRUE(tovix::test::WaitUntil(
        [&]
        {
            popup = FindWindowW(u"TovixMenu", nullptr);
            return popup && popup != other && IsWindowVisible(popup);
        },
        Sleep1))
        << "no new popup showed";
    // A timeout fails the test but does not stop it here, so the handle may be null or still
    // `other`.
    return popup;
}

// The screen point of the middle of item `index` of a popup of owner-drawn items.
POINT ItemPoint(HWND popup, int index)
{
    RECT rect = {};
    GetWindowRect(popup, &rect);
    // The 1 steps over the popup's border. With the popup at (20, 30), item 3 gives x = 20 + 50 =
    // 70 and y = 30 + 1 + 60 + 10 = 101. Separators count as full rows, since the owner measures
    // them at the same height.
    return POINT{rect.left + kItemWidth / 2, rect.top + 1 + index * kItemHeight + kItemHeight / 2};
}

void TapItem(HWND popup, int index)
{
    const POINT point = ItemPoint(popup, index);
    tovix::screen::Tap(point.x, point.y);
}

// Plays the user's part on another thread while the menu runs.
struct Driver
{
    std::thread thread;
    explicit Driver(std::function<void()> play) : thread(std::move(play)) {}
    // Joining here makes the end of the enclosing block wait for the player, so what it captured
    // by reference outlives it.
    ~Driver() { thread.join(); }
};

struct Draw
{
    UINT id;
    UINT state;
};

class Menus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
        owner = recorder.Make("owner", WS_VISIBLE, nullptr, RECT{0, 0, 240, 320},
                              [this](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer)
                              {
                                  if (message == WM_MEASUREITEM)
                                  {
                                      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
                                      // The submenu's items are wide: it opens over its parent.
                                      const bool inSubmenu = measure->itemID == 21 || measure->itemID == 22;
                                      measure->itemWidth = inSubmenu ? kWideItemWidth : kItemWidth;
                                      measure->itemHeight = kItemHeight;
                                      measured.push_back(measure->itemID);
                                  }
                                  else if (message == WM_DRAWITEM)
                                  {
                                      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
                                      EXPECT_EQ(draw->CtlType, ODT_MENU);
                                      EXPECT_EQ(draw->rcItem.bottom - draw->rcItem.top, kItemHeight);
                                      drawn.push_back(Draw{draw->itemID, draw->itemState});
                                      // Set after the entry is stored, so another thread can wait
                                      // for a number of draws without touching the vector while it
                                      // grows.
                                      drawCount = drawn.size();
                                  }
                                  else if (message == WM_COMMAND)
                                  {
                                      commands.push_back(LOWORD(wParam));
                                      return false;
                                  }
                                  else
                                      return false;
                                  answer = TRUE;
                                  return true;
                              });
    }

    // A popup of owner-drawn items 11, 12 (disabled), a separator and 14 (checked), then a submenu of 21 and
    // 22 when asked.
    HMENU MakeMenu(bool withSubmenu)
    {
        HMENU menu = CreatePopupMenu();
        EXPECT_TRUE(AppendMenuW(menu, MF_OWNERDRAW, 11, nullptr));
        EXPECT_TRUE(AppendMenuW(menu, MF_OWNERDRAW | MF_GRAYED, 12, nullptr));
        // Its id of 0 is what shows up in the measured and drawn lists between 12 and 14.
        EXPECT_TRUE(AppendMenuW(menu, MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr));
        EXPECT_TRUE(AppendMenuW(menu, MF_OWNERDRAW | MF_CHECKED, 14, nullptr));
        if (withSubmenu)
        {
            submenu = CreatePopupMenu();
            AppendMenuW(submenu, MF_OWNERDRAW, 21, nullptr);
            AppendMenuW(submenu, MF_OWNERDRAW, 22, nullptr);
            // With MF_POPUP the id parameter carries the submenu's handle, and the submenu then
            // belongs to this menu and is destroyed with it.
            EXPECT_TRUE(
                AppendMenuW(menu, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), nullptr));
        }
        return menu;
    }

    tovix::test::TempDir device;
    tovix::test::Recorder recorder;
    HWND owner = nullptr;
    HMENU submenu = nullptr;
    std::vector<UINT> measured;
    std::vector<Draw> drawn;
    std::atomic<std::size_t> drawCount{0};
    std::vector<UINT> commands;
};

TEST_F(Menus, KeepTheirItemsAndTheirStatesByIdOrPosition)
{
    HMENU menu = CreatePopupMenu();
    HMENU inner = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 1, u"one"));
    ASSERT_TRUE(AppendMenuW(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(inner, MF_STRING, 7, u"seven"));
    ASSERT_TRUE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), u"more"));
    // Put in front, it moves "one" to position 1, the separator to 2 and the submenu to 3.
    ASSERT_TRUE(InsertMenuW(menu, 0, MF_BYPOSITION, 2, u"two"));
    ASSERT_TRUE(InsertMenuW(menu, 7, MF_BYCOMMAND, 6, u"six")) << "before 7, in the submenu";
    EXPECT_FALSE(InsertMenuW(menu, 99, MF_BYCOMMAND, 5, u"five"));
    EXPECT_FALSE(AppendMenuW(menu, MF_POPUP, 0x1234, u"no menu"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);

    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetMenuItemID(menu, 0), 2u);
    EXPECT_EQ(GetMenuItemID(menu, 3), static_cast<UINT>(-1)) << "a submenu item has no id";
    EXPECT_EQ(GetSubMenu(menu, 3), inner);
    EXPECT_EQ(GetMenuItemID(inner, 0), 6u);

    struct Row
    {
        const char* name;
        std::function<UINT()> change;
        UINT answer;
        UINT item;
        UINT byWhat;
        UINT state;
    };
    // The rows share one menu and run in order: the second clears the check the first set, and the
    // fourth enables by id 1 the item the third greyed at position 1, both being "one". A change
    // that finds its item answers the state before it, so checking an unchecked item gives
    // MF_UNCHECKED. Position 4 is one past the last of the four items.
    const Row rows[] = {
        {"check by id in a submenu", [&] { return CheckMenuItem(menu, 7, MF_CHECKED); }, MF_UNCHECKED, 7,
         MF_BYCOMMAND, MF_CHECKED},
        {"check again answers checked", [&] { return CheckMenuItem(menu, 7, MF_UNCHECKED); }, MF_CHECKED, 7,
         MF_BYCOMMAND, MF_STRING},
        {"disable by position", [&] { return UINT(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED)); },
         MF_ENABLED, 1, MF_BYPOSITION, MF_STRING | MF_GRAYED},
        {"enable answers grayed", [&] { return UINT(EnableMenuItem(menu, 1, MF_ENABLED)); }, MF_GRAYED, 1,
         MF_BYCOMMAND, MF_STRING},
        {"no such id", [&] { return CheckMenuItem(menu, 99, MF_CHECKED); }, static_cast<UINT>(-1), 99,
         MF_BYCOMMAND, static_cast<UINT>(-1)},
        {"no such position", [&] { return UINT(EnableMenuItem(menu, 4, MF_BYPOSITION)); },
         static_cast<UINT>(-1), 4, MF_BYPOSITION, static_cast<UINT>(-1)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.change(), row.answer);
        EXPECT_EQ(GetMenuState(menu, row.item, row.byWhat), row.state);
    }

    ASSERT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(inner)) << "a submenu goes with its menu";
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

TEST_F(Menus, AnswerTheItemChosenOrZero)
{
    struct Row
    {
        const char* name;
        std::function<void(HWND popup)> play;
        UINT answer;
        bool penHeldBefore = false;
    };
    // Each play must leave the menu closed, or TrackPopupMenu would not return; that is why a play
    // whose taps or keys choose nothing ends with Escape. The popup covers x 20..122 and y
    // 30..112, so the tap at (230, 310) falls outside and closes it by itself.
    const Row rows[] = {
        {"a tap on the first", [](HWND popup) { TapItem(popup, 0); }, 11},
        {"a tap on the checked one", [](HWND popup) { TapItem(popup, 3); }, 14},
        {"the disabled and the separator are not chosen",
         [](HWND popup)
         {
             TapItem(popup, 1);
             TapItem(popup, 2);
             tovix::screen::PressKey(VK_ESCAPE);
         },
         0},
        {"a tap outside", [](HWND) { tovix::screen::Tap(230, 310); }, 0},
        {"keys skip the separator",
         [](HWND)
         {
             // The highlight goes to 11, then to the disabled 12, then past the separator to 14,
             // which Return chooses.
             for (UINT key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN})
                 tovix::screen::PressKey(key);
         },
         14},
        {"up from nothing takes the last",
         [](HWND)
         {
             tovix::screen::PressKey(VK_UP);
             tovix::screen::PressKey(VK_RETURN);
         },
         14},
        {"Return on the disabled one",
         [](HWND)
         {
             // The second Down rests on 12. Return there neither chooses nor closes, so Escape is
             // needed to end the menu with 0.
             for (UINT key : {VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE})
                 tovix::screen::PressKey(key);
         },
         0},
        {"a pen held down before the menu lifts on an item",
         [](HWND popup)
         {
             const POINT point = ItemPoint(popup, 0);
             // Item 0 is enabled, so an answer of 0 instead of 11 shows that a release without its
             // own press inside the menu chooses nothing.
             tovix::screen::PenUp(point.x, point.y);
             tovix::screen::PressKey(VK_ESCAPE);
         },
         0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.penHeldBefore)
            tovix::screen::PenDown(30, 40);
        HMENU menu = MakeMenu(false);
        measured.clear();
        BOOL answer = 0;
        {
            Driver driver([&] { row.play(WaitForPopup()); });
            answer = TrackPopupMenu(menu, TPM_RETURNCMD, 20, 30, 0, owner, nullptr);
        }
        EXPECT_EQ(static_cast<UINT>(answer), row.answer);
        EXPECT_EQ(measured, (std::vector<UINT>{11, 12, 0, 14}));
        EXPECT_EQ(FindWindowW(u"TovixMenu", nullptr), nullptr);
        DestroyMenu(menu);
    }
}

TEST_F(Menus, AskTheOwnerToDrawEachItemWithItsState)
{
    HMENU menu = MakeMenu(false);
    {
        Driver driver(
            [&]
            {
                const HWND popup = WaitForPopup();
                // One paint before the pen and one after it: a pen before the first paint would merge both.
                EXPECT_TRUE(tovix::test::WaitUntil([&] { return drawCount >= 4; }, Sleep1));
                const POINT point = ItemPoint(popup, 0);
                tovix::screen::PenDown(point.x, point.y);
                // The press repaints all four items, so entries 4 to 7 are the second paint.
                EXPECT_TRUE(tovix::test::WaitUntil([&] { return drawCount >= 8; }, Sleep1));
                tovix::screen::PenUp(point.x, point.y);
            });
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 30, 0, owner, nullptr), 11);
    }
    // Stops the test before the indexing below could run past the end. More than eight draws are
    // allowed, as later input may paint again.
    ASSERT_GE(drawn.size(), 8u);
    const UINT firstPaint[][2] = {{11, 0}, {12, ODS_GRAYED}, {0, 0}, {14, ODS_CHECKED}};
    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(drawn[index].id, firstPaint[index][0]);
        EXPECT_EQ(drawn[index].state, firstPaint[index][1]);
    }
    EXPECT_EQ(drawn[4].id, 11u);
    EXPECT_EQ(drawn[4].state, static_cast<UINT>(ODS_SELECTED)) << "the item under the pen";
    DestroyMenu(menu);
}

TEST_F(Menus, OpenASubmenuByPenOrKey)
{
    struct Row
    {
        const char* name;
        std::function<void(HWND popup)> play;
        UINT answer;
    };
    const Row rows[] = {
        {"a tap opens it, a tap in it chooses",
         [](HWND popup)
         {
             TapItem(popup, 4);
             // Passing the parent makes the wait skip it and return the submenu's popup, whose
             // item 1 is 22. A tap 50 pixels from its left edge still lies in its 150-pixel items.
             TapItem(WaitForPopup(popup), 1);
         },
         22},
        {"Escape closes the submenu only",
         [](HWND popup)
         {
             TapItem(popup, 4);
             // Escape must not come before the submenu shows, as it would then close the parent
             // and end the menu with 0.
             WaitForPopup(popup);
             tovix::screen::PressKey(VK_ESCAPE);
             EXPECT_TRUE(
                 tovix::test::WaitUntil([&] { return FindWindowW(u"TovixMenu", nullptr) == popup; }, Sleep1));
             TapItem(popup, 0);
         },
         11},
        {"right enters it, left leaves it",
         [](HWND)
         {
             // Up from nothing lands on the last item, the submenu's. Right opens it with 21
             // highlighted, Left goes back, Right enters again, and Down moves on to 22 for
             // Return.
             for (UINT key : {VK_UP, VK_RIGHT, VK_LEFT, VK_RIGHT, VK_DOWN, VK_RETURN})
                 tovix::screen::PressKey(key);
         },
         22},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        HMENU menu = MakeMenu(true);
        measured.clear();
        BOOL answer = 0;
        {
            Driver driver([&] { row.play(WaitForPopup()); });
            answer = TrackPopupMenu(menu, TPM_RETURNCMD, 20, 30, 0, owner, nullptr);
        }
        EXPECT_EQ(static_cast<UINT>(answer), row.answer);
        // Entries 0 to 3 are 11, 12, 0 and 14, measured as the parent opened. The handle is cut to
        // a UINT because itemID has no more room.
        EXPECT_EQ(measured.at(4), static_cast<UINT>(reinterpret_cast<UINT_PTR>(submenu)))
            << "a submenu item is measured by its submenu's handle";
        DestroyMenu(menu);
    }
}

TEST_F(Menus, PostTheChoiceWithoutReturnCmdAndStayOnTheScreen)
{
    HMENU menu = MakeMenu(false);
    RECT placed = {};
    BOOL answer = 0;
    {
        Driver driver(
            [&]
            {
                const HWND popup = WaitForPopup();
                GetWindowRect(popup, &placed);
                TapItem(popup, 3);
            });
        // Right-aligned at 60, the 102-wide popup would start at -42, and bottom-aligned at 330 it
        // would end below the 320-high screen, so it is moved to left 0 and bottom 320.
        answer = TrackPopupMenu(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 60, 330, 0, owner, nullptr);
    }
    // Without TPM_RETURNCMD the answer is TRUE rather than the id; the id 14 comes with the
    // WM_COMMAND.
    EXPECT_EQ(answer, TRUE);
    EXPECT_EQ(placed.right - placed.left, kItemWidth + 2);
    EXPECT_EQ(placed.bottom - placed.top, 4 * kItemHeight + 2);
    EXPECT_EQ(placed.left, 0) << "the right edge at 60 would leave the screen";
    EXPECT_EQ(placed.bottom, 320);
    EXPECT_TRUE(commands.empty()) << "posted, not sent";
    tovix::test::RunPending();
    EXPECT_EQ(commands, (std::vector<UINT>{14}));

    // The menu is still valid here and the owner is valid in the last call, so each failure has a
    // single cause.
    EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    DestroyMenu(menu);
    EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

} // namespace
