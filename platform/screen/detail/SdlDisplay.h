#pragma once

// The desktop window that shows the phone's screen, scaled up by a whole factor. It runs on a thread of its
// own, which turns the window's mouse and keyboard into the phone's pen and keys; frames come from the UI
// thread through Show, and the window takes each frame's size, so it follows the screen when it is turned.

#include "platform/win/WinTypes.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tovix::screen
{

class SdlDisplay
{
public:
    // Made on the UI thread, which closing the window ends.
    SdlDisplay(int width, int height);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // Opens the window (`scale` 0: the largest factor from 1 to 4 that fits the desktop); false when SDL
    // cannot.
    bool Open(int scale);
    int Scale() const;
    // Hands a frame (width x height words 0x00RRGGBB) to the window.
    void Show(std::vector<std::uint32_t> frame, int width, int height);
    // What the window shows now, read back from it (its size in pixels of the desktop); false when closed.
    bool ReadShown(std::vector<std::uint32_t>& pixels, int& width, int& height);

private:
    void Run(int scale);
    bool Create(int scale);
    void Destroy();
    void Present();
    bool Resize(int width, int height);
    // Turns one desktop event into the phone's input.
    void Handle(const void* event);
    void ServeReadBack();

    const DWORD m_uiThread;
    int m_width; // the texture's, the display thread's alone once open
    int m_height;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_opened = false;
    bool m_failed = false;
    bool m_stop = false;
    int m_scale = 1;
    std::vector<std::uint32_t> m_frame;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    bool m_framePending = false;
    bool m_readBackAsked = false;
    bool m_readBackDone = false;
    std::vector<std::uint32_t> m_readBack;
    int m_readBackWidth = 0;
    int m_readBackHeight = 0;
    struct Sdl; // the window, its renderer and texture: the display thread's alone
    std::unique_ptr<Sdl> m_sdl;
};

} // namespace tovix::screen
