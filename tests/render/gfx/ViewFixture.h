#pragma once

// The drawing layer's tests run on a fresh device whose fonts are pinned to one file (DejaVu Sans), so that
// measured numbers and pictures are the same on every machine, with the UI application object's view a
// full-screen window of the test's thread shown on the headless screen (UIAppView).

#include "render/gfx/MUIApp.h"
#include "render/gfx/MUIBridge.h"

#include "platform/gdi/detail/FontSet.h"
#include "platform/gdi/detail/PixelSurface.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"
#include "tests/support/TempDir.h"
#include "tests/support/UIAppView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

constexpr const char* kPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Opens a fresh device with the pinned font.
inline void OpenPinnedDevice(const TempDir& device)
{
    ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
    ASSERT_TRUE(tovix::profile::SetString("fonts", "files", kPinnedFont));
    ASSERT_TRUE(tovix::profile::SetString("fonts", "fallback", ""));
    tovix::gdi::ReloadFonts();
}

class ViewFixture : public ::testing::Test
{
protected:
    // What the view's procedure does with the UI bridge's messages; each answers the message.
    std::function<LRESULT(MCommandRecord& record, LPARAM lParam)> onCommand = [](MCommandRecord&, LPARAM)
    { return LRESULT{-1}; };
    std::function<LRESULT(LPCWSTR text, LPARAM lParam)> onUrl = [](LPCWSTR, LPARAM) { return LRESULT{1}; };
    std::function<LRESULT(MPageRequest* request, LPARAM lParam)> onPosted = [](MPageRequest*, LPARAM)
    { return LRESULT{1}; };
    int paints = 0;

    void SetUp() override
    {
        OpenPinnedDevice(m_device);
        m_window = std::make_unique<UIAppView>();
        m_window->onCommand = [this](MCommandRecord& record, LPARAM lParam)
        { return onCommand(record, lParam); };
        m_window->onUrl = [this](LPCWSTR text, LPARAM lParam) { return onUrl(text, lParam); };
        m_window->onPosted = [this](MPageRequest* request, LPARAM lParam)
        { return onPosted(request, lParam); };
        m_window->onPaint = [this] { ++paints; };
        m_view = m_window->Handle();
        ASSERT_NE(m_view, nullptr);
    }

    void TearDown() override { m_window.reset(); }

    // Runs the thread's messages (posted ones, then paints and due timers) until none is left.
    static void Pump() { UIAppView::Pump(); }
    // The bridge's hand-offs that reached the view as messages so far.
    int BridgeMessages() const { return m_window->bridgeMessages; }

    // A pixel of what the view shows now.
    std::uint32_t ViewAt(int x, int y)
    {
        Pump();
        std::vector<std::uint32_t> pixels;
        int width = 0;
        int height = 0;
        if (!tovix::gdi::ReadPixels(GetDC(m_view), pixels, width, height) || x >= width || y >= height)
            return 0xDEADBEEF;
        return pixels[static_cast<size_t>(y) * width + x];
    }

    HWND m_view = nullptr;

private:
    TempDir m_device;
    std::unique_ptr<UIAppView> m_window;
};

} // namespace tovix::test
