/*
 * Keeps one process-wide display, a desktop window or none, and passes pixels out and input in. At
 * idle moments the UI thread's hook composes the windows, shows the frame and then lets the script
 * play a step. Pen and key calls go to the window layer without taking the screen's lock, so they
 * work alike with or without a desktop window.
 */
#include "platform/screen/Screen.h"

#include "platform/imaging/PngWriter.h"
#include "platform/kernel/Kernel.h"
#include "platform/window/Messages.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/detail/ScreenSeam.h"
#include "platform/screen/detail/IdleHook.h"
#include "platform/screen/detail/SdlDisplay.h"
#include "platform/screen/detail/ShownPixels.h"

#include <memory>
#include <mutex>

namespace tovix::screen
{
namespace
{

// A null display means headless; started is kept apart because a headless Start sets it without
// making a display.
struct ScreenState
{
    std::mutex lock;
    bool started = false;
    std::unique_ptr<SdlDisplay> display;
};

ScreenState& TheScreen()
{
    static ScreenState* screen = new ScreenState; // never destroyed: input may come while the process ends
    return *screen;
}

// At each idle moment of the UI thread the desktop window gets what the windows show now.
void ShowFrame()
{
    ScreenState& screen = TheScreen();
    // Held until Show returns, so Stop on another thread cannot destroy the display in mid-frame.
    std::lock_guard<std::mutex> guard(screen.lock);
    if (!screen.display)
        return;
    const int width = GetSystemMetrics(SM_CXSCREEN); // a turned screen has swapped them
    const int height = GetSystemMetrics(SM_CYSCREEN);
    screen.display->Show(window::ComposeScreen(width, height), width, height);
}

// ShowFrame has released the lock before the step runs: a step may enter a modal loop that idles
// and comes back here, and the mutex is not recursive.
void OnIdle()
{
    ShowFrame();
    detail::PlayNextStep();
}

bool Pen(window::PenAction action, int x, int y)
{
    return window::DeliverPen(action, POINT{x, y});
}

} // namespace

// Hooks the calling thread, so it must run on the UI thread; headless scripts use it too, and
// ShowFrame then returns early.
void InstallIdleHook()
{
    window::SetPumpHook(GetCurrentThreadId(), OnIdle);
}

bool Start(Display display, int scale)
{
    ScreenState& screen = TheScreen();
    std::lock_guard<std::mutex> guard(screen.lock);
    if (screen.started)
        return false;
    if (display == Display::Window)
    {
        auto opened =
            std::make_unique<SdlDisplay>(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        // A failed Open leaves the state untouched, so Start can be tried again.
        if (!opened->Open(scale))
            return false;
        screen.display = std::move(opened);
        InstallIdleHook();
    }
    screen.started = true;
    return true;
}

void Stop()
{
    // Declared outside the block so that the window is destroyed after the lock is released.
    std::unique_ptr<SdlDisplay> closing;
    {
        ScreenState& screen = TheScreen();
        std::lock_guard<std::mutex> guard(screen.lock);
        window::SetPumpHook(0, nullptr);
        closing = std::move(screen.display);
        screen.started = false;
    }
}

Display Current()
{
    ScreenState& screen = TheScreen();
    std::lock_guard<std::mutex> guard(screen.lock);
    return screen.display ? Display::Window : Display::Headless;
}

int Scale()
{
    ScreenState& screen = TheScreen();
    std::lock_guard<std::mutex> guard(screen.lock);
    return screen.display ? screen.display->Scale() : 1;
}

std::vector<std::uint32_t> Pixels()
{
    return window::ComposeScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

bool Snapshot(const std::string& hostPath)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const std::vector<std::uint32_t> pixels = window::ComposeScreen(width, height);
    return imaging::WritePng(hostPath, pixels.data(), width, height, width, false);
}

bool PenDown(int x, int y)
{
    return Pen(window::PenAction::Down, x, y);
}

bool PenMove(int x, int y)
{
    return Pen(window::PenAction::Move, x, y);
}

bool PenUp(int x, int y)
{
    return Pen(window::PenAction::Up, x, y);
}

bool Tap(int x, int y)
{
    // When no window takes the pen down, the pen up is not sent.
    return PenDown(x, y) && PenUp(x, y);
}

bool KeyDown(UINT virtualKey)
{
    return window::DeliverKey(WM_KEYDOWN, virtualKey);
}

bool KeyUp(UINT virtualKey)
{
    return window::DeliverKey(WM_KEYUP, virtualKey);
}

bool PressKey(UINT virtualKey)
{
    return KeyDown(virtualKey) && KeyUp(virtualKey);
}

bool TypeText(const std::u16string& text)
{
    for (char16_t unit : text)
    {
        // Stops at the first unit refused, with the earlier ones already delivered; a surrogate
        // pair goes as two WM_CHAR.
        if (!window::DeliverKey(WM_CHAR, unit))
            return false;
    }
    return true;
}

bool ReadShownPixels(std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    ScreenState& screen = TheScreen();
    std::lock_guard<std::mutex> guard(screen.lock);
    return screen.display && screen.display->ReadShown(pixels, width, height);
}

RunResult RunUntilIdle(int maxMessages)
{
    MSG message{};
    // Idle is found only by a peek that comes back empty: with maxMessages 3 and three messages
    // queued, all three run and the answer is Busy.
    for (int count = 0; count < maxMessages; ++count)
    {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            return RunResult::Idle;
        if (message.message == WM_QUIT)
        {
            PostQuitMessage(static_cast<int>(message.wParam));
            return RunResult::Quit;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return RunResult::Busy;
}

} // namespace tovix::screen
