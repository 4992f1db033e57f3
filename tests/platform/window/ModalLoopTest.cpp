/*
 * Tests when a modal loop counts as a waiting question and how the program's end stops it. The
 * test's own thread first runs a loop that ends at once, then a helper thread runs one of its own
 * and signals its state through atomics. Posting to the helper's window makes its loop busy and
 * releasing it makes it wait again, so QuestionWaits is seen to change both ways. Quitting the
 * program must then end the helper's loop and leave a WM_QUIT for the test's thread.
 */
#include "platform/window/ModalLoop.h"

#include "platform/kernel/Kernel.h"
#include "platform/window/Window.h"
#include "platform/window/detail/ScreenSeam.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// A loading thread's question: its modal loop over a window of its own, which holds a WM_USER in its preview
// until released; the loop ends as the program's end ends it (or, should that fail, as the test ends).
class Asker
{
public:
    Asker()
        : m_thread(
              [this]
              {
                  const HWND own = CreateWindowExW(0, u"ModalLoopTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                                   nullptr, nullptr, nullptr);
                  m_window = own;
                  // The result is false when quitting ended the loop, hence the negation.
                  m_ended = !tovix::window::RunModalLoop([this] { return m_stopped.load(); },
                                                         [this](MSG& message)
                                                         {
                                                             // Holding the message here keeps the thread from
                                                             // waiting for more, though the message has already
                                                             // left the queue.
                                                             while (message.message == WM_USER && !m_released)
                                                                 Sleep(1);
                                                             return false;
                                                         });
                  DestroyWindow(own);
              })
    {
        EXPECT_TRUE(tovix::test::WaitUntil([this] { return m_window.load() != nullptr; }));
    }
    ~Asker()
    {
        m_stopped = true;
        // The flag is set first: the message wakes the loop so that it looks at the condition
        // again.
        PostMessageW(m_window, WM_NULL, 0, 0);
        m_thread.join();
    }

    HWND Window() const { return m_window; }
    void Release() { m_released = true; }
    bool EndedByQuit() const { return m_ended; }

private:
    std::atomic<HWND> m_window{nullptr};
    std::atomic<bool> m_released{false};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_stopped{false};
    // Declared last so that the atomics exist before the thread starts using them.
    std::thread m_thread;
};

TEST(ModalLoops, AQuestionWaitsInTheOwnLoopOrInAnotherThreadsThatTookAllItWasGiven)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PlainProcedure;
    windowClass.lpszClassName = u"ModalLoopTest";
    ASSERT_TRUE(RegisterClassW(&windowClass));
    EXPECT_FALSE(tovix::window::QuestionWaits());
    bool inOwnLoop = false;
    tovix::window::RunModalLoop(
        [&]
        {
            inOwnLoop = tovix::window::QuestionWaits();
            return true;
        });
    EXPECT_TRUE(inOwnLoop);

    {
        Asker asker;
        EXPECT_TRUE(tovix::test::WaitUntil(tovix::window::QuestionWaits)) << "it waits in its loop";
        PostMessageW(asker.Window(), WM_USER, 0, 0);
        EXPECT_FALSE(tovix::window::QuestionWaits()) << "a message given to it is not taken yet";
        asker.Release();
        EXPECT_TRUE(tovix::test::WaitUntil(tovix::window::QuestionWaits)) << "taken, it waits again";

        // the program's end ends it, and the own thread's loops
        EXPECT_TRUE(tovix::window::QuitProgram(GetCurrentThreadId(), 3));
        EXPECT_TRUE(tovix::test::WaitUntil([&] { return !tovix::window::QuestionWaits(); }));
        MSG quit{};
        // Takes the quit out of this thread's queue, where it would otherwise reach whatever reads
        // it next.
        EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(quit.wParam, 3u);
        EXPECT_TRUE(tovix::test::WaitUntil([&] { return asker.EndedByQuit(); }));
    }
    // Comes after the inner block, whose end sees the helper's window destroyed; a class with
    // windows left cannot be unregistered.
    UnregisterClassW(u"ModalLoopTest", nullptr);
}

} // namespace
