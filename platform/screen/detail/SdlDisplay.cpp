/*
 * Shows the phone's screen in an SDL window that lives on its own thread. Open starts that thread
 * and waits until Create has succeeded or failed; Run then loops, turning desktop events into pen
 * and key input, drawing the pending frame and answering read-backs, until the destructor sets
 * m_stop. The UI thread leaves frames and requests in members guarded by m_lock, and m_changed
 * wakes it when an answer is ready. The SDL objects are made, used and destroyed on the display
 * thread, so a new SDL call belongs in a method that Run reaches.
 */
#include "platform/screen/detail/SdlDisplay.h"

#include "platform/kernel/CodePage.h"
#include "platform/kernel/Kernel.h"
#include "platform/screen/detail/SdlLibrary.h"
#include "platform/win/WinMessages.h"
#include "platform/window/detail/ScreenSeam.h"

#include <algorithm>

namespace tovix::screen
{
namespace
{

constexpr int kMaxScale = 4;
// The longest the display thread sleeps without events. Show, ReadShown and the destructor do not
// wake it, so this also bounds how long a new frame, a read-back or m_stop waits to be noticed.
constexpr Uint32 kWaitMs = 20;

// The phone's virtual key for a desktop key; 0 for keys the phone has not.
UINT VirtualKey(SDL_Keycode key)
{
    // SDL names letter keys by their lower-case character and the phone by the upper-case one:
    // SDLK_c is 2 past SDLK_a and gives 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<UINT>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    switch (key)
    {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    default:
        return 0;
    }
}

// Sends typed text as one WM_CHAR per UTF-16 unit, so a character beyond U+FFFF arrives as two
// messages, high surrogate first. UTF-16 never needs more units than UTF-8 has bytes, so a buffer
// of the event's own text size is enough.
void DeliverText(const char* utf8)
{
    WCHAR units[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    // With length -1 the count includes the NUL: "ab" gives 3 and two units are sent. A failed
    // conversion gives 0 and sends nothing.
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, units, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    for (int index = 0; index + 1 < count; ++index) // the last unit is the NUL
        window::DeliverKey(WM_CHAR, units[index]);
}

// Tries factors from kMaxScale down. A 240x320 screen on a 1920x1040 desktop fails at 4 (1280
// high) and gets 3 (960 high). The answer is 1 when the desktop's size is unknown, and also when
// even the unscaled screen does not fit.
int FittingScale(const SdlLibrary& sdl, int width, int height)
{
    SDL_Rect bounds{};
    if (sdl.SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
        return 1;
    int scale = kMaxScale;
    while (scale > 1 && (width * scale > bounds.w || height * scale > bounds.h))
        --scale;
    return scale;
}

// The format matches the frames' 0x00RRGGBB words, so Present uploads them without conversion.
// Streaming access suits a texture that is rewritten for each frame.
SDL_Texture* NewTexture(const SdlLibrary& sdl, SDL_Renderer* renderer, int width, int height)
{
    return sdl.SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width,
                                 height);
}

} // namespace

struct SdlDisplay::Sdl
{
    // Set by Create once SDL's video is up. Destroy dereferences it, so it may run only after
    // that.
    const SdlLibrary* api = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

SdlDisplay::SdlDisplay(int width, int height)
    : m_uiThread(GetCurrentThreadId()), m_width(width), m_height(height), m_sdl(std::make_unique<Sdl>())
{
}

SdlDisplay::~SdlDisplay()
{
    {
        // The lock is released before the join: Run needs it to see m_stop, and joining while
        // holding it would hang both threads.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    // A thread whose Create failed has returned but is still joinable, and destroying a joinable
    // std::thread ends the program.
    if (m_thread.joinable())
        m_thread.join();
}

bool SdlDisplay::Open(int scale)
{
    // Call Open once per object, even after a failure: assigning over a thread that is still
    // joinable ends the program.
    m_thread = std::thread([this, scale] { Run(scale); });
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_opened || m_failed; });
    return m_opened;
}

int SdlDisplay::Scale() const
{
    // Needs no lock after Open: Create writes m_scale before Run sets m_opened under the lock, and
    // it does not change afterwards.
    return m_scale;
}

void SdlDisplay::Show(std::vector<std::uint32_t> frame, int width, int height)
{
    // Only the newest frame is kept. One that was not yet drawn is replaced, so a fast UI thread
    // skips frames instead of queueing them.
    std::lock_guard<std::mutex> guard(m_lock);
    m_frame = std::move(frame);
    m_frameWidth = width;
    m_frameHeight = height;
    m_framePending = true;
}

bool SdlDisplay::ReadShown(std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_opened)
        return false;
    // Asks the display thread for a copy and blocks until ServeReadBack posts it. Clearing
    // m_readBackDone keeps the answer to an earlier call from counting as this one's.
    m_readBackAsked = true;
    m_readBackDone = false;
    m_changed.wait(lock, [this] { return m_readBackDone || m_stop; });
    if (!m_readBackDone)
        return false;
    pixels = m_readBack;
    width = m_readBackWidth;
    height = m_readBackHeight;
    // An empty copy means the renderer's size could not be read.
    return !pixels.empty();
}

void SdlDisplay::Run(int scale)
{
    const bool created = Create(scale);
    {
        // Setting the flag under the lock keeps Open from missing the wake-up between testing its
        // condition and going to sleep.
        std::lock_guard<std::mutex> guard(m_lock);
        (created ? m_opened : m_failed) = true;
    }
    m_changed.notify_all();
    if (!created)
        return;
    for (;;)
    {
        SDL_Event event;
        if (m_sdl->api->SDL_WaitEventTimeout(&event, kWaitMs))
        {
            // Empties the event queue before drawing, so a burst of mouse moves costs at most one
            // redraw.
            do
                Handle(&event);
            while (m_sdl->api->SDL_PollEvent(&event));
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_stop)
                break;
        }
        Present();
        ServeReadBack();
    }
    Destroy();
}

bool SdlDisplay::Create(int scale)
{
    const SdlLibrary* sdl = LoadSdl();
    if (!sdl)
        return false;
    // The screen is drawn in software: its frames go straight to the window, with no GL context behind them.
    sdl->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    m_sdl->api = sdl;
    // Zero or a negative factor asks for the largest one that fits.
    m_scale = scale > 0 ? scale : FittingScale(*sdl, m_width, m_height);
    m_sdl->window = sdl->SDL_CreateWindow("TOVIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          m_width * m_scale, m_height * m_scale, 0);
    if (m_sdl->window)
        m_sdl->renderer = sdl->SDL_CreateRenderer(m_sdl->window, -1, SDL_RENDERER_SOFTWARE);
    if (m_sdl->renderer)
        m_sdl->texture = NewTexture(*sdl, m_sdl->renderer, m_width, m_height);
    // Each step runs only if the one before it succeeded, so a null texture stands for a failure
    // of any of the three.
    if (!m_sdl->texture)
    {
        Destroy();
        return false;
    }
    sdl->SDL_RenderSetIntegerScale(m_sdl->renderer, SDL_TRUE);
    // SDL_TEXTINPUT events, the source of WM_CHAR, depend on text input being started.
    sdl->SDL_StartTextInput();
    return true;
}

// Frees in the reverse order of creation, as the texture belongs to the renderer and the renderer
// to the window. The null checks let Create call this with only some of them made.
void SdlDisplay::Destroy()
{
    const SdlLibrary& sdl = *m_sdl->api;
    if (m_sdl->texture)
        sdl.SDL_DestroyTexture(m_sdl->texture);
    if (m_sdl->renderer)
        sdl.SDL_DestroyRenderer(m_sdl->renderer);
    if (m_sdl->window)
        sdl.SDL_DestroyWindow(m_sdl->window);
    *m_sdl = Sdl{};
    sdl.SDL_Quit();
}

void SdlDisplay::Present()
{
    std::vector<std::uint32_t> frame;
    int width = 0;
    int height = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_framePending)
            return;
        // Taking the frame by swap keeps the lock short: the upload and drawing below run without
        // it, so Show does not wait for them.
        frame.swap(m_frame);
        width = m_frameWidth;
        height = m_frameHeight;
        m_framePending = false;
    }
    // The upload reads width times height words, so a buffer of another length is dropped: 240x320
    // needs exactly 76800.
    if (width <= 0 || height <= 0 || frame.size() != static_cast<std::size_t>(width) * height)
        return;
    if ((width != m_width || height != m_height) && !Resize(width, height))
        return;
    // Here m_width equals the frame's width, after Resize if need be. The pitch is in bytes, four
    // per pixel: 960 for a width of 240.
    m_sdl->api->SDL_UpdateTexture(m_sdl->texture, nullptr, frame.data(), m_width * 4);
    m_sdl->api->SDL_RenderClear(m_sdl->renderer);
    m_sdl->api->SDL_RenderCopy(m_sdl->renderer, m_sdl->texture, nullptr, nullptr);
    m_sdl->api->SDL_RenderPresent(m_sdl->renderer);
}

// The screen was turned: the window takes the frame's size at the same scale, with a texture to match.
bool SdlDisplay::Resize(int width, int height)
{
    const SdlLibrary& sdl = *m_sdl->api;
    // The new texture is made before the old one goes, so on failure the window keeps its size and
    // can still draw.
    SDL_Texture* texture = NewTexture(sdl, m_sdl->renderer, width, height);
    if (!texture)
        return false;
    sdl.SDL_DestroyTexture(m_sdl->texture);
    m_sdl->texture = texture;
    sdl.SDL_SetWindowSize(m_sdl->window, width * m_scale, height * m_scale);
    // Handle clamps the pen to these too, so input follows the turned screen from here on.
    m_width = width;
    m_height = height;
    return true;
}

void SdlDisplay::ServeReadBack()
{
    {
        // The lock must be dropped before Present, which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_readBackAsked)
            return;
    }
    Present(); // a frame handed over before the asking is part of what is shown
    const SdlLibrary& sdl = *m_sdl->api;
    // The buffer has the size SDL reads, which is the window's as it is, not as it was asked to become.
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    if (sdl.SDL_GetRendererOutputSize(m_sdl->renderer, &width, &height) == 0 && width > 0 && height > 0)
    {
        pixels.resize(static_cast<std::size_t>(width) * height);
        // The renderer draws each frame anew: draw the last one again to read what the window shows.
        sdl.SDL_RenderClear(m_sdl->renderer);
        sdl.SDL_RenderCopy(m_sdl->renderer, m_sdl->texture, nullptr, nullptr);
        sdl.SDL_RenderReadPixels(m_sdl->renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4);
    }
    {
        // The answer is posted even when nothing could be read, with the pixels left empty, as the
        // UI thread is blocked until m_readBackDone is set.
        std::lock_guard<std::mutex> guard(m_lock);
        m_readBack.swap(pixels);
        m_readBackWidth = width;
        m_readBackHeight = height;
        m_readBackAsked = false;
        m_readBackDone = true;
    }
    m_changed.notify_all();
}

void SdlDisplay::Handle(const void* raw)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    // The mouse is captured while a button is held, so a drag can leave the window; a touch screen has no
    // points beyond its edges, so the pen stays on the edge and its stroke still ends where it began.
    const auto onScreen = [this](int x, int y)
    {
        // Converts window pixels to screen points. At scale 3 on a screen 240 wide, x 725 gives
        // 241 and is held to 239, and x -5 gives -1 and is held to 0.
        return POINT{std::clamp(x / m_scale, 0, std::max(m_width - 1, 0)),
                     std::clamp(y / m_scale, 0, std::max(m_height - 1, 0))};
    };
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            window::DeliverPen(event.type == SDL_MOUSEBUTTONDOWN ? window::PenAction::Down
                                                                 : window::PenAction::Up,
                               onScreen(event.button.x, event.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.state & SDL_BUTTON_LMASK) // the pen touches: the phone knows no hovering
            window::DeliverPen(window::PenAction::Move, onScreen(event.motion.x, event.motion.y));
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The program repeats held keys itself.
        if (const UINT key = VirtualKey(event.key.keysym.sym); key && !event.key.repeat)
            window::DeliverKey(event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, key);
        break;
    // Characters come from here, with the desktop's layout and shift applied. A letter key thus
    // sends both WM_KEYDOWN, from the case above, and WM_CHAR.
    case SDL_TEXTINPUT:
        DeliverText(event.text.text);
        break;
    case SDL_QUIT: // the window closed, or SIGINT: the program ends as its own exit does, from any loop
        window::QuitProgram(m_uiThread, 0);
        break;
    default:
        break;
    }
}

} // namespace tovix::screen
