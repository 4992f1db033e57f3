// One script of taps, drags, a flick and keys played on the phone's screen, as the user gives them: once on
// the headless screen and once in the desktop window (SDL2, its offscreen driver), where the mouse and the
// keyboard are the pen and the keys. A window over the whole screen hands what it gets to the engine, as a
// browser window does, and shows what the engine painted. Both runs end the same way, step by step.

#include "tests/render/view/EngineFixture.h"

#include "platform/gdi/detail/PixelSurface.h"
#include "platform/screen/Screen.h"
#include "platform/window/Input.h"
#include "platform/win/WinMessages.h"

#include <SDL.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace tovix::test
{
namespace
{

struct Step
{
    enum Kind
    {
        kDown,
        kMove,
        kUp,
        kKey,
    };
    Kind kind;
    DWORD after; // milliseconds on the test clock before the step
    int x = 0;   // or the virtual key
    int y = 0;
};

// The window of the browser as far as the engine goes: pen and key messages to the engine, paints of the
// screen surface the engine painted.
class EngineWindow
{
public:
    EngineWindow(EngineSink& sink) : m_sink(sink)
    {
        [[maybe_unused]] static const ATOM windowClass = []
        {
            WNDCLASSW description = {};
            description.lpfnWndProc = &EngineWindow::Procedure;
            description.lpszClassName = u"TovixTestEngineWindow";
            return RegisterClassW(&description);
        }();
        m_window = CreateWindowExW(0, u"TovixTestEngineWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320,
                                   nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetFocus(m_window);
    }
    ~EngineWindow() { DestroyWindow(m_window); }

    HWND Handle() const { return m_window; }
    // Pen and key messages handled so far.
    int inputs = 0;

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<EngineWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self)
            return DefWindowProcW(window, message, wParam, lParam);
        IViewEngine& engine = *self->m_sink.engine;
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        switch (message)
        {
        case WM_LBUTTONDOWN:
            SetCapture(window);
            self->Input(engine).OnPagePenDown(point, 0);
            return 0;
        case WM_MOUSEMOVE:
            if (wParam & MK_LBUTTON)
                self->Input(engine).OnPagePenMove(point);
            return 0;
        case WM_LBUTTONUP:
            ReleaseCapture();
            self->Input(engine).OnPagePenUp(point);
            return 0;
        case WM_KEYDOWN:
            self->Input(engine).OnPageKey(static_cast<int>(wParam));
            return 0;
        case WM_PAINT:
        {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            MUIApp::GetInstance().GetScreenSurface()->CopyTo(dc, nullptr);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    IViewEngine& Input(IViewEngine& engine)
    {
        ++inputs;
        engine.Bind(&m_sink);
        InvalidateRect(m_window, nullptr, FALSE);
        return engine;
    }

    EngineSink& m_sink;
    HWND m_window = nullptr;
};

class ScreenScript : public EngineFixture
{
protected:
    // The steps, each delivered by `deliver` (which answers once the window has it), then what shows after
    // each, one line a step, and after the fling the calls the window got and the addresses it opened.
    std::vector<std::string> Play(const std::vector<Step>& steps,
                                  const std::function<void(const Step&)>& deliver)
    {
        Show(LinkParagraphs(40));
        const size_t callsBefore = sink.Calls().size();
        const size_t urlsBefore = urls.size();
        EngineWindow window(sink);
        std::vector<std::string> trace;
        for (const Step& step : steps)
        {
            Wait(step.after);
            const int before = window.inputs;
            deliver(step);
            AwaitInput(window, before + 1);
            std::ostringstream line;
            line << "y " << page().GetScrollY() << " focus " << page().GetFocusIndex() << " slide "
                 << MUIApp::GetInstance().GetSlideOffset();
            trace.push_back(line.str());
        }
        m_liftedAt = page().GetScrollY();
        RunFling();
        trace.push_back("end y " + std::to_string(page().GetScrollY()));
        const std::vector<std::string> calls = sink.Calls();
        trace.insert(trace.end(), calls.begin() + callsBefore, calls.end());
        for (size_t i = urlsBefore; i < urls.size(); ++i)
            trace.push_back("url " + urls[i]);
        InvalidateRect(window.Handle(), nullptr, FALSE); // the fling's last frames
        Pump();
        m_shown = ShownMatchesScreenSurface();
        return trace;
    }

    // The screen shows the engine's picture.
    static bool ShownMatchesScreenSurface()
    {
        std::vector<std::uint32_t> painted;
        int width = 0;
        int height = 0;
        if (!gdi::ReadPixels(MUIApp::GetInstance().GetScreenSurface()->GetDC(), painted, width, height))
            return false;
        const std::vector<std::uint32_t> shown = screen::Pixels();
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x)
                if ((shown[y * 240 + x] & 0xFFFFFF) != (painted[y * width + x] & 0xFFFFFF))
                    return false;
        return true;
    }

    // Runs the window's messages until it has handled `count` inputs, for at most five seconds of real time
    // (the desktop window's events come from its own thread).
    static void AwaitInput(EngineWindow& window, int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (window.inputs < count && std::chrono::steady_clock::now() < deadline)
        {
            Pump();
            if (window.inputs < count)
                SDL_Delay(1);
        }
        ASSERT_GE(window.inputs, count) << "the window never got the input";
    }

    bool m_shown = false;
    int m_liftedAt = 0; // the scroll when the last step was done
};

// Two taps on one link (focus, then activation), a drag, keys, a swipe without a neighbour, a flick.
std::vector<Step> Script(POINT link)
{
    return {
        {Step::kDown, 500, link.x, link.y},
        {Step::kUp, 80, link.x, link.y},
        {Step::kDown, 400, link.x + 2, link.y},
        {Step::kUp, 80, link.x + 2, link.y},
        {Step::kDown, 400, 120, 250},
        {Step::kMove, 100, 120, 220},
        {Step::kMove, 100, 120, 190},
        {Step::kUp, 600, 120, 190},
        {Step::kKey, 300, VK_DOWN},
        {Step::kKey, 300, VK_RIGHT},
        {Step::kDown, 400, 100, 150},
        {Step::kMove, 50, 140, 152},
        {Step::kUp, 600, 140, 152},
        {Step::kDown, 400, 120, 280},
        {Step::kMove, 10, 120, 240},
        {Step::kMove, 10, 120, 200},
        {Step::kMove, 10, 120, 160},
        {Step::kUp, 10, 120, 160},
    };
}

void DeliverHeadless(const Step& step)
{
    switch (step.kind)
    {
    case Step::kDown:
        screen::PenDown(step.x, step.y);
        break;
    case Step::kMove:
        screen::PenMove(step.x, step.y);
        break;
    case Step::kUp:
        screen::PenUp(step.x, step.y);
        break;
    case Step::kKey:
        screen::KeyDown(static_cast<UINT>(step.x));
        break;
    }
}

void DeliverThroughSdl(const Step& step)
{
    SDL_Event event{};
    switch (step.kind)
    {
    case Step::kDown:
    case Step::kUp:
        event.type = step.kind == Step::kDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = step.x;
        event.button.y = step.y;
        break;
    case Step::kMove:
        event.type = SDL_MOUSEMOTION;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = step.x;
        event.motion.y = step.y;
        break;
    case Step::kKey:
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = step.x == static_cast<int>(VK_DOWN) ? SDLK_DOWN : SDLK_RIGHT;
        break;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST_F(ScreenScript, TheSameStrokesEndTheSameOnTheHeadlessScreenAndInTheDesktopWindow)
{
    Show(LinkParagraphs(40));
    const std::vector<Step> steps = Script(CentreOf(Links()[1]));
    const std::vector<std::string> headless = Play(steps, DeliverHeadless);
    EXPECT_TRUE(m_shown);
    const auto has = [&headless](const std::string& line)
    { return std::find(headless.begin(), headless.end(), line) != headless.end(); };
    EXPECT_TRUE(has("url http://127.0.0.1:8080/1"));
    EXPECT_TRUE(has(RecordingUINotify::SendCommandLine(WindowCommand::kPreparePreview, 0)));
    EXPECT_TRUE(has(RecordingUINotify::SendCommandLine(WindowCommand::kNeighbourForward, 0)));
    EXPECT_GT(page().GetScrollY(), m_liftedAt + 100); // the fling went on

    // The desktop window, from a fresh start.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(screen::Start(screen::Display::Window, 1));
    const std::vector<std::string> desktop = Play(steps, DeliverThroughSdl);
    EXPECT_TRUE(m_shown);
    screen::Stop();
    EXPECT_EQ(desktop, headless);
}

} // namespace
} // namespace tovix::test
