/*
 * These tests drive a timer table through a real window, with time supplied by a test clock. The
 * fixture's window procedure passes WM_TIMER to the table, the table calls CountTick, and After()
 * advances the clock, pumps messages and hands back the ids that ticked. The window procedure and
 * callback are plain functions, so they share state with the fixture through two globals that
 * SetUp fills anew.
 */
#include "base/thread/MWinTimer.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Null outside a running test, which sends any timer message to DefWindowProcW instead of a
// destroyed table.
MWinTimer* g_table = nullptr;
std::vector<INT_PTR> g_ticks;

// The owner window's timer handler, as the view's: the table dispatches each tick.
LRESULT OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && g_table)
        return g_table->OnTimer(static_cast<INT_PTR>(wParam));
    return DefWindowProcW(window, message, wParam, lParam);
}

int CountTick(INT_PTR id, UINT, INT_PTR)
{
    g_ticks.push_back(id);
    return 1;
}

class WindowTimerTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = OwnerProcedure;
        windowClass.lpszClassName = u"TimerOwner";
        RegisterClassW(&windowClass);
        owner = CreateWindowExW(0, u"TimerOwner", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        g_table = &table;
        g_ticks.clear();
        table.SetDefaultCallback(CountTick);
        table.SetOwner(owner);
    }
    void TearDown() override
    {
        g_table = nullptr;
        DestroyWindow(owner);
    }

    // Moves time on and runs the owner's ticks.
    std::vector<INT_PTR> After(DWORD milliseconds)
    {
        clock.Advance(milliseconds);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        // Swapping empties g_ticks, so each call reports just the ticks since the one before.
        std::vector<INT_PTR> ticks;
        ticks.swap(g_ticks);
        return ticks;
    }

    tovix::kernel::TestClock clock;
    // Declared after the clock and before the table, so it is destroyed after the table and before
    // the clock it refers to.
    tovix::kernel::ScopedClock use{clock};
    HWND owner = nullptr;
    MWinTimer table;
};

TEST_F(WindowTimerTable, ArmingAgainWithTheSameValuesDoesNotRestartTheWindowTimer)
{
    // Armed at 0 for 100 ms: 60 passes silently, and the tick comes after 40 more. Had the second
    // call restarted the timer, it would be due at 160 and the next check would find nothing.
    ASSERT_TRUE(table.SetTimer(0x68, 100, 0));
    EXPECT_TRUE(After(60).empty());
    ASSERT_TRUE(table.SetTimer(0x68, 100, 0)); // the same: still due at 100
    EXPECT_EQ(After(40), (std::vector<INT_PTR>{0x68}));
    ASSERT_TRUE(table.SetTimer(0x68, 100, 5)); // another parameter: restarted
    EXPECT_TRUE(After(60).empty());
    EXPECT_EQ(After(40), (std::vector<INT_PTR>{0x68}));
    ASSERT_TRUE(table.SetTimer(0x68, 300, 5)); // another interval: restarted with it
    EXPECT_TRUE(After(200).empty());
    EXPECT_EQ(After(100), (std::vector<INT_PTR>{0x68}));
    table.KillTimer(0x68);
    EXPECT_TRUE(After(1000).empty());
}

TEST_F(WindowTimerTable, AnEleventhTimerIsRefusedAndArmsNoWindowTimer)
{
    for (INT_PTR id = 1; id <= ITimer::kSlotCount; ++id)
        ASSERT_TRUE(table.SetTimer(id, 1000, 0));
    // With every slot taken, the refusal must come before any window timer is set, or ticks would
    // arrive for an id the table doesn't hold.
    EXPECT_FALSE(table.SetTimer(0x6B, 10, 0));
    EXPECT_FALSE(KillTimer(owner, 0x6B)); // no window timer was armed for it
    EXPECT_EQ(After(10), std::vector<INT_PTR>{});
}

TEST_F(WindowTimerTable, WithoutAnOwnerOnlyTheTableChanges)
{
    table.SetOwner(nullptr);
    ASSERT_TRUE(table.SetTimer(0x7A, 50, 0));
    EXPECT_FALSE(KillTimer(owner, 0x7A));
    EXPECT_TRUE(After(100).empty());
    EXPECT_EQ(table.OnTimer(0x7A), 1); // the slot is there
}

} // namespace
