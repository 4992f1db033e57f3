#pragma once

// The class library's window tests: a fresh device with the pinned font and the headless screen, a shown
// full-screen parent window that writes down the notifications its children send it ("<id>:<code>"), and a
// pump that runs the thread's messages.

#include "platform/gdi/detail/FontSet.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovix::test
{

class WindowKit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
        ASSERT_TRUE(tovix::profile::SetString("fonts", "files", kDejaVuSans));
        ASSERT_TRUE(tovix::profile::SetString("fonts", "fallback", ""));
        tovix::gdi::ReloadFonts();
        static const ATOM parentClass = []
        {
            WNDCLASSW windowClass = {};
            windowClass.lpfnWndProc = &WindowKit::Procedure;
            windowClass.lpszClassName = u"TovixTestParent";
            return RegisterClassW(&windowClass);
        }();
        ASSERT_NE(parentClass, 0);
        parent = CreateWindowExW(0, u"TovixTestParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    void TearDown() override
    {
        if (parent)
            DestroyWindow(parent);
    }

    // Runs the thread's messages until none is left.
    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    // The notifications written down since the last call.
    std::vector<std::string> TakeNotices()
    {
        std::vector<std::string> taken;
        taken.swap(m_notices);
        return taken;
    }

    HWND parent = nullptr;

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<WindowKit*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_COMMAND)
        {
            self->m_notices.push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    TempDir m_device;
    std::vector<std::string> m_notices;
};

} // namespace tovix::test
