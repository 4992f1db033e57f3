#include "platform/screen/Screen.h"

#include "platform/screen/detail/ShownPixels.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "tests/support/DeviceFolderTest.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> g_input;

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
        g_input.push_back((message == WM_LBUTTONDOWN ? "down " : "up ") +
                          std::to_string(GET_X_LPARAM(lParam)) + "," + std::to_string(GET_Y_LPARAM(lParam)));
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        g_input.push_back((message == WM_KEYDOWN ? "keydown " : "keyup ") + std::to_string(wParam));
    if (message == WM_CHAR)
        g_input.push_back("char " + std::to_string(wParam));
    if (message == WM_CLOSE)
        g_input.push_back("close");
    return message == WM_CLOSE ? 0 : DefWindowProcW(window, message, wParam, lParam);
}

void Push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

SDL_Event Button(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
}

// Runs the UI loop until `count` input lines came, for at most five seconds of real time.
bool AwaitInput(std::size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (g_input.size() < count && std::chrono::steady_clock::now() < deadline)
    {
        tovix::screen::RunUntilIdle();
        SDL_Delay(1);
    }
    return g_input.size() >= count;
}

using DesktopWindow = tovix::test::DeviceFolderTest;

TEST_F(DesktopWindow, ShowsTheScreenScaledUpAndTurnsMouseAndKeysIntoPenAndPhoneKeys)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(tovix::profile::SetString("screen", "width", "60"));
    ASSERT_TRUE(tovix::profile::SetString("screen", "height", "80"));
    ASSERT_TRUE(tovix::screen::Start(tovix::screen::Display::Window, 2));
    EXPECT_FALSE(tovix::screen::Start(tovix::screen::Display::Headless)); // chosen once
    EXPECT_EQ(tovix::screen::Current(), tovix::screen::Display::Window);
    EXPECT_EQ(tovix::screen::Scale(), 2);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = u"DesktopTest";
    RegisterClassW(&windowClass);
    HWND frame = CreateWindowExW(0, u"DesktopTest", u"", WS_POPUP | WS_VISIBLE, 20, 0, 40, 80, nullptr,
                                 nullptr, nullptr, nullptr);
    g_input.clear();
    Push(Button(SDL_MOUSEBUTTONDOWN, 50, 30)); // the screen's 25,15: the frame's 5,15
    Push(Button(SDL_MOUSEBUTTONUP, 51, 31));
    Push(Key(SDL_KEYDOWN, SDLK_F2));
    Push(Key(SDL_KEYUP, SDLK_F2));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "ж", sizeof(text.text.text));
    Push(text);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    ASSERT_TRUE(AwaitInput(6));
    EXPECT_EQ(g_input, (std::vector<std::string>{"down 5,15", "up 5,15", "keydown 113", "keyup 113",
                                                 "char 1078", "close"}));

    std::vector<std::uint32_t> shown;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(tovix::screen::ReadShownPixels(shown, width, height));
    ASSERT_EQ(width, 120);
    ASSERT_EQ(height, 160);
    const std::vector<std::uint32_t> screen = tovix::screen::Pixels();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{39, 79}, std::pair{40, 0}, std::pair{59, 79}})
    {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(shown[(2 * y) * width + 2 * x] & 0xFFFFFF, screen[y * 60 + x]);
        EXPECT_EQ(shown[(2 * y + 1) * width + 2 * x + 1] & 0xFFFFFF, screen[y * 60 + x]);
    }
    EXPECT_NE(screen[0], screen[59]); // the desktop and the frame differ, so the scaling is seen

    DestroyWindow(frame);
    tovix::screen::Stop();
    EXPECT_EQ(tovix::screen::Current(), tovix::screen::Display::Headless);
}

} // namespace
