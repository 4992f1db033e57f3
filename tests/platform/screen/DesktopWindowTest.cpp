#include "platform/screen/Screen.h"

#include "platform/screen/detail/ShownPixels.h"
#include "platform/window/Messages.h"
#include "platform/window/ScreenTurn.h"
#include "platform/window/Window.h"
#include "tests/support/DeviceFolderTest.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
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
    return DefWindowProcW(window, message, wParam, lParam);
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
        if (tovix::screen::RunUntilIdle() == tovix::screen::RunResult::Quit)
        {
            MSG quit;
            PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
            g_input.push_back("quit " + std::to_string(quit.wParam));
        }
        SDL_Delay(1);
    }
    return g_input.size() >= count;
}

// The desktop window shows the screen of `width` x `height` at scale 2: each of `points` as a block of four.
// The first point lies on the desktop, the last on a frame, so that a picture cut or shifted is seen.
void ExpectShownTwiceAsLarge(int width, int height, const std::vector<std::pair<int, int>>& points)
{
    std::vector<std::uint32_t> shown;
    int shownWidth = 0;
    int shownHeight = 0;
    ASSERT_TRUE(tovix::screen::ReadShownPixels(shown, shownWidth, shownHeight));
    ASSERT_EQ(shownWidth, 2 * width);
    ASSERT_EQ(shownHeight, 2 * height);
    const std::vector<std::uint32_t> screen = tovix::screen::Pixels();
    ASSERT_EQ(screen.size(), static_cast<std::size_t>(width) * height);
    for (const auto& [x, y] : points)
    {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(shown[(2 * y) * shownWidth + 2 * x] & 0xFFFFFF, screen[y * width + x]);
        EXPECT_EQ(shown[(2 * y + 1) * shownWidth + 2 * x + 1] & 0xFFFFFF, screen[y * width + x]);
    }
    const auto at = [&](std::pair<int, int> point) { return screen[point.second * width + point.first]; };
    EXPECT_NE(at(points.front()), at(points.back()));
}

HWND OpenFrame(int left, int width, int height)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = u"DesktopTest";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, u"DesktopTest", u"", WS_POPUP | WS_VISIBLE, left, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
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

    HWND frame = OpenFrame(20, 40, 80);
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
                                                 "char 1078", "quit 0"}));

    // A paint is taken after a quit: input that came all at once may have left the frame unpainted so far.
    tovix::screen::RunUntilIdle();
    ExpectShownTwiceAsLarge(60, 80, {{0, 0}, {39, 79}, {40, 0}, {59, 79}});

    DestroyWindow(frame);
    tovix::screen::Stop();
    EXPECT_EQ(tovix::screen::Current(), tovix::screen::Display::Headless);
}

// Upright again at the end, whatever the test found: the turn outlives it.
struct TurnedScreen
{
    TurnedScreen() { tovix::window::TurnScreen(true); }
    ~TurnedScreen() { tovix::window::TurnScreen(false); }
    TurnedScreen(const TurnedScreen&) = delete;
    TurnedScreen& operator=(const TurnedScreen&) = delete;
};

// 60x80 turned is 80x60, as many pixels: only the window's own size keeps the turned rows from being cut
// at the upright width.
TEST_F(DesktopWindow, FollowsTheTurnedScreenWithTheTurnedSizeAndItsPixels)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(tovix::profile::SetString("screen", "width", "60"));
    ASSERT_TRUE(tovix::profile::SetString("screen", "height", "80"));
    ASSERT_TRUE(tovix::screen::Start(tovix::screen::Display::Window, 2));
    HWND frame = OpenFrame(20, 30, 80);
    tovix::screen::RunUntilIdle();
    ExpectShownTwiceAsLarge(60, 80, {{0, 0}, {19, 79}, {50, 40}, {20, 0}, {49, 79}});
    {
        const TurnedScreen turned;
        tovix::screen::RunUntilIdle();
        ExpectShownTwiceAsLarge(80, 60, {{0, 0}, {19, 59}, {50, 30}, {79, 59}, {20, 0}, {49, 59}});
    }
    tovix::screen::RunUntilIdle();
    ExpectShownTwiceAsLarge(60, 80, {{0, 0}, {50, 40}, {59, 79}, {49, 79}});
    DestroyWindow(frame);
    tovix::screen::Stop();
}

} // namespace
