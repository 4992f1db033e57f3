/*
 * Pins down the order and filtering of a thread's message queue: which messages a window or range
 * filter takes, how posted messages, quit, painting and timers rank against each other, and how
 * timers repeat and end. Windows record what reaches them, or the test takes messages straight
 * from the queue. The timer tests replace the clock with one that is moved by hand, so due times
 * are exact; a tick shows once the pending messages are run after the clock has been advanced.
 */
#include "platform/window/Messages.h"

#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/window/Paint.h"
#include "tests/platform/window/Recorder.h"

#include <gtest/gtest.h>

namespace
{

using tovix::test::Recorder;
using Strings = std::vector<std::string>;

// As a filter, an HWND of -1 asks for the messages posted with a null window.
HWND ThreadOnly()
{
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
}

// What a filter takes, in order, named by the window ("-" for thread messages) and the wParam.
std::vector<std::string> TakeAll(HWND filter, UINT first, UINT last, const std::map<HWND, std::string>& names)
{
    std::vector<std::string> taken;
    MSG message{};
    // PM_REMOVE is what ends the loop: each message leaves the queue until none passes the filter.
    while (PeekMessageW(&message, filter, first, last, PM_REMOVE))
    {
        const auto name = names.find(message.hwnd);
        taken.push_back((name == names.end() ? "-" : name->second) + std::to_string(message.wParam));
    }
    return taken;
}

TEST(Messages, FiltersTakeTheirWindowAndItsDescendantsAndLeaveTheRestInOrder)
{
    // Made without WS_VISIBLE, so no WM_PAINT joins the posted messages.
    Recorder recorder;
    HWND frame = recorder.Make("frame", 0);
    HWND view = recorder.Make("view", WS_CHILD, frame);
    HWND dialog = recorder.Make("dialog", WS_POPUP, frame);
    const std::map<HWND, std::string> names{{frame, "f"}, {view, "v"}, {dialog, "d"}};
    struct Row
    {
        const char* name;
        HWND filter;
        UINT first;
        UINT last;
        Strings taken;
        Strings left; // then taken without a filter
    };
    const Row rows[] = {
        {"all", nullptr, 0, 0, {"f1", "v2", "d3", "-4", "f5"}, {}},
        {"a window and its child", frame, 0, 0, {"f1", "v2", "f5"}, {"d3", "-4"}},
        {"a child alone", view, 0, 0, {"v2"}, {"f1", "d3", "-4", "f5"}},
        {"a popup is not a child", dialog, 0, 0, {"d3"}, {"f1", "v2", "-4", "f5"}},
        {"thread messages", ThreadOnly(), 0, 0, {"-4"}, {"f1", "v2", "d3", "f5"}},
        {"a range", nullptr, WM_USER + 1, WM_USER + 1, {"v2", "-4"}, {"f1", "d3", "f5"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PostMessageW(frame, WM_USER, 1, 0);
        PostMessageW(view, WM_USER + 1, 2, 0);
        PostMessageW(dialog, WM_USER, 3, 0);
        PostMessageW(nullptr, WM_USER + 1, 4, 0);
        PostMessageW(frame, WM_USER + 2, 5, 0);
        EXPECT_EQ(TakeAll(row.filter, row.first, row.last, names), row.taken);
        // Shows that the rest kept its order and also empties the queue for the next row.
        EXPECT_EQ(TakeAll(nullptr, 0, 0, names), row.left);
    }
}

TEST(Messages, PostedComeBeforeQuitThenPaintThenTimersAndQuitPassesEveryFilter)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use{clock};
    Recorder recorder;
    HWND frame = recorder.Make("frame");
    HWND other = recorder.Make("other", 0);
    tovix::test::RunPending();
    // The four sources are set up in the reverse of the order they are expected in, so the order
    // of the calls cannot explain the result.
    SetTimer(frame, 9, 10, nullptr);
    clock.Advance(10);
    InvalidateRect(frame, nullptr, FALSE);
    PostQuitMessage(3);
    PostMessageW(frame, WM_USER, 0, 0);

    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_USER);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER);                          // PM_NOREMOVE left it
    EXPECT_FALSE(GetMessageW(&message, other, WM_USER, WM_USER)); // WM_QUIT passes any filter
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT); // stays until the window is validated
    DispatchMessageW(&message);           // DefWindowProcW validates
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 9u);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST(Messages, TranslatedCharactersComeBeforeTheKeyGoesUp)
{
    Recorder recorder;
    HWND frame = recorder.Make("frame");
    tovix::test::RunPending();
    recorder.Take();
    // The key up is already queued when the key down is translated, so WM_CHAR has to overtake it
    // rather than join the end.
    PostMessageW(frame, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(frame, WM_KEYUP, VK_RETURN, 1);
    PostMessageW(frame, WM_KEYDOWN, VK_LEFT, 1); // no character of its own
    tovix::test::RunPending();
    EXPECT_EQ(recorder.Take({WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (Strings{"frame WM_KEYDOWN", "frame WM_CHAR", "frame WM_KEYUP", "frame WM_KEYDOWN"}));
}

TEST(Messages, PostingToWhatDoesNotExistFails)
{
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x7777), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostThreadMessageW(0x7FFFFFFF, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(0x7777), WM_USER, 0, 0), 0);
    MSG message{};
    // -1 marks an error, apart from 0 for WM_QUIT, so a loop that only tests for non-zero would
    // not stop on it.
    EXPECT_EQ(GetMessageW(&message, reinterpret_cast<HWND>(0x7777), 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(Messages, TimersRepeatKeepOnePendingTickAndEndWhenKilled)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use{clock};
    Recorder recorder;
    HWND view = recorder.Make("view");
    tovix::test::RunPending();
    ASSERT_EQ(SetTimer(view, 0x6B, 100, nullptr), 0x6Bu);
    // Runs what is due and counts the WM_TIMER messages recorded since the last call.
    const auto ticks = [&]
    {
        tovix::test::RunPending();
        return recorder.Take({WM_TIMER}).size();
    };
    clock.Advance(99);
    EXPECT_EQ(ticks(), 0u);
    clock.Advance(1);
    EXPECT_EQ(ticks(), 1u);
    // Counted from the arming, the first tick was taken at 100 and this one at 450, so the next
    // falls due at 550, not 500.
    clock.Advance(350); // late by several periods: one tick
    EXPECT_EQ(ticks(), 1u);
    clock.Advance(99); // the next period counts from that tick
    EXPECT_EQ(ticks(), 0u);
    clock.Advance(1);
    EXPECT_EQ(ticks(), 1u);

    clock.Advance(60);
    SetTimer(view, 0x6B, 100, nullptr); // armed again: its period starts anew
    // The old period would have ended at 650. Armed again at 610, the timer is silent at 670 and
    // ticks at 710.
    clock.Advance(60);
    EXPECT_EQ(ticks(), 0u);
    clock.Advance(40);
    EXPECT_EQ(ticks(), 1u);

    clock.Advance(100);
    ASSERT_TRUE(KillTimer(view, 0x6B)); // also its pending tick
    EXPECT_EQ(ticks(), 0u);
    EXPECT_FALSE(KillTimer(view, 0x6B));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    SetTimer(view, 1, 0, nullptr); // 0 ms counts as 1
    clock.Advance(1);
    EXPECT_EQ(ticks(), 1u);
    DestroyWindow(view); // a destroyed window's timers go with it
    clock.Advance(10);
    EXPECT_EQ(ticks(), 0u);
}

// A timer procedure is a plain function with no room for a capture, so its calls are gathered in a
// global that the test clears first.
std::vector<std::string> g_procedureTicks;

void CountTick(HWND, UINT message, UINT_PTR id, DWORD)
{
    g_procedureTicks.push_back(std::to_string(message) + ":" + std::to_string(id));
}

TEST(Messages, ThreadTimersAndTimerProceduresAreCalledByDispatch)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use{clock};
    g_procedureTicks.clear();
    const UINT_PTR id = SetTimer(nullptr, 0, 50, CountTick);
    ASSERT_NE(id, 0u);
    EXPECT_NE(SetTimer(nullptr, 0, 50, CountTick), id); // every NULL-window timer gets its own id
    // The second timer's id was not kept; ids are taken to be consecutive, and with that timer
    // gone before the clock moves, a single tick is expected.
    KillTimer(nullptr, id + 1);
    clock.Advance(50);
    tovix::test::RunPending();
    EXPECT_EQ(g_procedureTicks,
              (std::vector<std::string>{std::to_string(WM_TIMER) + ":" + std::to_string(id)}));
    // The timer repeats, so it is still armed after its tick, and no window's end would remove it.
    ASSERT_TRUE(KillTimer(nullptr, id));
}

} // namespace
