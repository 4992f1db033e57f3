#pragma once

// The drawing layer's tests run on a fresh device whose fonts are pinned to one file (DejaVu Sans), so that
// measured numbers and pictures are the same on every machine, with the UI application object's view a
// full-screen window of the test's thread shown on the headless screen.

#include "render/gfx/MUIApp.h"

#include "platform/gdi/detail/FontSet.h"
#include "platform/gdi/detail/PixelSurface.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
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
    // What the view's procedure does with the UI application object's messages; each answers the message.
    std::function<LRESULT(MCommandRecord& record, LPARAM lParam)> onCommand = [](MCommandRecord&, LPARAM)
    { return LRESULT{-1}; };
    std::function<LRESULT(LPCWSTR text, LPARAM lParam)> onUrl = [](LPCWSTR, LPARAM) { return LRESULT{1}; };
    int paints = 0;

    void SetUp() override
    {
        OpenPinnedDevice(m_device);
        static const ATOM viewClass = []
        {
            WNDCLASSW windowClass = {};
            windowClass.lpfnWndProc = &ViewFixture::Procedure;
            windowClass.lpszClassName = u"TovixTestView";
            return RegisterClassW(&windowClass);
        }();
        ASSERT_NE(viewClass, 0);
        m_view = CreateWindowExW(0, u"TovixTestView", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                 nullptr, nullptr, this);
        ASSERT_NE(m_view, nullptr);
        SetWindowLongPtrW(m_view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        MUIApp& app = MUIApp::GetInstance();
        app.SetView(m_view);
        app.SetViewSize(240, 320);
        app.SetSlideArea(nullptr);
    }

    void TearDown() override
    {
        MUIApp& app = MUIApp::GetInstance();
        app.SetView(nullptr);
        app.SetViewSize(0, 0);
        if (m_view)
            DestroyWindow(m_view);
    }

    // Runs the thread's messages (posted ones, then paints and due timers) until none is left.
    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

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
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<ViewFixture*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self)
            return DefWindowProcW(window, message, wParam, lParam);
        switch (message)
        {
        case MUIApp::kCommandMessage:
        {
            auto& record = *reinterpret_cast<MCommandRecord*>(wParam);
            const LRESULT answer = self->onCommand(record, lParam);
            record.free = 1;
            return answer;
        }
        case MUIApp::kUrlMessage:
        {
            const auto text = reinterpret_cast<LPCWSTR>(wParam);
            const LRESULT answer = self->onUrl(text, lParam);
            MUIApp::GetInstance().UrlHandled(text);
            return answer;
        }
        case MUIApp::kTimerMessage:
            MUIApp::GetInstance().ArmPostedTimers();
            return 0;
        case WM_TIMER:
            MUIApp::GetInstance().OnTimer(static_cast<INT_PTR>(wParam));
            return 0;
        case WM_PAINT:
        {
            ++self->paints;
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    TempDir m_device;
};

} // namespace tovix::test
