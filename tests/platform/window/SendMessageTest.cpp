/*
 * Checks SendMessageW within a thread and between threads: who runs the handler, when the sender
 * gets its answer, and what frees it when the window goes away. A send from another thread is run
 * by the window's owner while that thread is taking messages, so the tests control timing by
 * choosing when the owner pumps. Atomics carry the handles and thread ids between the threads.
 * Waiting goes through WaitUntil and ServeMessagesUntil, whose results are checked by the tests.
 */
#include "platform/window/Messages.h"

#include "platform/kernel/Kernel.h"
#include "platform/window/detail/Inspect.h"
#include "tests/platform/window/Recorder.h"
#include "tests/support/TestWaits.h"
#include "tests/support/MessageWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

using tovix::test::Recorder;
using Strings = std::vector<std::string>;

// Answers WM_USER with wParam + 1 on the window's own thread, and says which thread that was.
Recorder::Handler Echo(std::atomic<DWORD>& ranOn)
{
    return [&ranOn](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& answer)
    {
        if (message != WM_USER)
            return false;
        // Callers start this at 0, so a value still 0 afterwards means the handler never ran.
        ranOn = GetCurrentThreadId();
        answer = static_cast<LRESULT>(wParam + 1);
        return true;
    };
}

TEST(SendMessage, ASendToAWindowOfTheOwnThreadIsADirectCall)
{
    Recorder recorder;
    std::atomic<DWORD> ranOn{0};
    HWND view = recorder.Make("view", WS_VISIBLE, nullptr, {0, 0, 240, 320}, Echo(ranOn));
    EXPECT_EQ(SendMessageW(view, WM_USER, 41, 0), 42);
    EXPECT_EQ(ranOn.load(), GetCurrentThreadId());
}

TEST(SendMessage, AnotherThreadsSendIsAnsweredWhileTheOwnerSitsInANestedModalLoop)
{
    Recorder recorder;
    std::atomic<DWORD> ranOn{0};
    HWND view = recorder.Make("view", WS_VISIBLE, nullptr, {0, 0, 240, 320}, Echo(ranOn));
    HWND dialog = recorder.Make("dialog", WS_POPUP | WS_VISIBLE, view);
    tovix::test::RunPending();
    // Posted messages obey the window filter of the loop below, whereas sent ones do not. This
    // message is there to show the difference.
    PostMessageW(view, WM_USER + 1, 0, 0); // waits: the modal loop takes the dialog's messages only

    LRESULT answer = 0;
    std::thread worker(
        [&]
        {
            // The close is posted after the send returns, so the dialog can end only once the send
            // was answered from within its loop.
            answer = SendMessageW(view, WM_USER, 6, 0);
            PostMessageW(dialog, WM_CLOSE, 0, 0); // the answer came: let the dialog end
        });
    // The dialog's loop, with the wait's limit.
    MSG message{};
    EXPECT_TRUE(tovix::test::WaitUntil([&] { return !IsWindow(dialog); },
                                       [&]
                                       {
                                           // The filter names the dialog, yet this call also runs
                                           // the worker's send to view. WM_CLOSE then reaches
                                           // DefWindowProcW, which destroys the dialog and ends
                                           // the wait.
                                           if (PeekMessageW(&message, dialog, 0, 0, PM_REMOVE))
                                               DispatchMessageW(&message);
                                           else
                                               MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                                       }));
    worker.join();
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(ranOn.load(), GetCurrentThreadId());
    // WM_USER+1 is missing here because it is still queued for view; the unfiltered RunPending
    // below delivers it.
    EXPECT_EQ(recorder.Take({WM_USER, WM_USER + 1}), (Strings{"view WM_USER"}));
    tovix::test::RunPending();
    EXPECT_EQ(recorder.Take({WM_USER + 1}), (Strings{"view WM_USER+1"}));
}

// Blocks until `count` threads wait on a send to the window.
void AwaitSenders(HWND window, std::size_t count)
{
    // Counts the sends that are really waiting, so callers need no guessed delay before they take
    // the next step.
    EXPECT_TRUE(tovix::test::WaitUntil([&] { return tovix::window::SendsWaitingFor(window) >= count; }));
}

TEST(SendMessage, AModalLoopWhoseWindowGoesWhileItWaitsEnds)
{
    Recorder recorder;
    HWND view = recorder.Make("view");
    HWND dialog = recorder.Make("dialog", WS_POPUP | WS_VISIBLE, view);
    // Set after creation, because the handler needs the dialog's handle, which did not exist when
    // view was made.
    recorder.SetHandler(view,
                        [dialog](HWND, UINT message, WPARAM, LPARAM, LRESULT&)
                        {
                            if (message == WM_USER)
                                DestroyWindow(dialog); // a command from a loading thread closes the dialog
                            return false;
                        });
    tovix::test::RunPending();
    std::thread worker([view] { SendMessageW(view, WM_USER, 0, 0); });
    MSG message{};
    // While GetMessageW waits for the dialog's messages it runs the worker's send, whose handler
    // destroys that dialog. The call then returns -1 instead of waiting for a window that no
    // longer exists.
    EXPECT_EQ(GetMessageW(&message, dialog, 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    worker.join();
}

TEST(SendMessage, ADestroyedWindowReleasesEveryBlockedSenderWithZero)
{
    Recorder recorder;
    std::atomic<DWORD> ranOn{0};
    HWND view = recorder.Make("view", WS_VISIBLE, nullptr, {0, 0, 240, 320}, Echo(ranOn));
    // Starts at -1 so that the expected 0 must come from the send. The vector has its full size
    // from the start, so the references the threads hold stay valid.
    std::vector<LRESULT> answers(3, -1);
    std::vector<std::thread> senders;
    for (LRESULT& answer : answers)
        senders.emplace_back([&answer, view] { answer = SendMessageW(view, WM_USER, 1, 0); });
    AwaitSenders(view, answers.size()); // this thread does not pump, so they wait
    DestroyWindow(view);
    for (std::thread& sender : senders)
        sender.join();
    EXPECT_EQ(answers, (std::vector<LRESULT>{0, 0, 0}));
    // Had a handler run, its answer would have been 2 and the thread id would be set.
    EXPECT_EQ(ranOn.load(), 0u); // none of them ran
}

TEST(SendMessage, TheEndOfTheOwningThreadReleasesItsSenders)
{
    std::atomic<HWND> window{nullptr};
    std::thread owner(
        [&]
        {
            Recorder recorder;
            window = recorder.Make("worker", 0);
            // Holds the window until the main thread's send is waiting. Leaving the lambda then
            // destroys the Recorder, whose destructor destroys the window on this thread, and the
            // send returns 0.
            AwaitSenders(window, 1);
        });
    ASSERT_TRUE(tovix::test::WaitUntil([&] { return window.load() != nullptr; }));
    EXPECT_EQ(SendMessageW(window, WM_USER, 1, 0), 0);
    owner.join();
    EXPECT_FALSE(IsWindow(window));
}

TEST(SendMessage, ASenderRunsWhatIsSentToItWhileItWaits)
{
    Recorder recorder;
    std::atomic<DWORD> ranOn{0};
    HWND view = recorder.Make("view", WS_VISIBLE, nullptr, {0, 0, 240, 320}, Echo(ranOn));
    std::atomic<HWND> worker{nullptr};
    std::atomic<bool> stop{false};
    std::thread owner(
        [&]
        {
            Recorder::Handler askBack = [view](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& answer)
            {
                if (message != WM_USER + 1)
                    return false;
                // The main thread is blocked in its own send to the worker at this moment, and has
                // to run this one inside that wait.
                answer =
                    SendMessageW(view, WM_USER, wParam, 0) * 10; // back to the thread that is waiting on us
                return true;
            };
            // The handle is stored after Make has returned, so the main thread sends to the worker
            // only when its handler is bound.
            worker = recorder.Make("worker", 0, nullptr, {0, 0, 1, 1}, askBack);
            EXPECT_TRUE(tovix::test::ServeMessagesUntil([&] { return stop.load(); }));
        });
    EXPECT_TRUE(tovix::test::WaitUntil([&] { return worker.load() != nullptr; }));
    // 4 goes to the worker, which sends it on to view; view answers 5, and the worker multiplies
    // that by 10.
    EXPECT_EQ(SendMessageW(worker, WM_USER + 1, 4, 0), 50);
    EXPECT_EQ(ranOn.load(), GetCurrentThreadId());
    stop = true;
    // Wakes the worker's loop. `stop` is set first, so the loop finds it true when it looks again.
    PostMessageW(worker, WM_NULL, 0, 0);
    owner.join();
}

} // namespace
