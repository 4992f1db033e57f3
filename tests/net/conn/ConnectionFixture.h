#pragma once

// The connection tests run on a fresh device whose connections each test scripts, with the UI bridge's view
// a window of the test's thread that answers the controller's and the watcher's questions as
// the test says and records them. The test's thread is the UI thread: it pumps while another thread connects.

#include "net/conn/ConnectionController.h"
#include "net/conn/GuidText.h"
#include "net/conn/WapProxySetting.h"

#include "base/thread/MAppTimerTable.h"
#include "base/thread/MUIBridge.h"
#include "contracts/WindowCommands.h"
#include "platform/conn/detail/PhoneConnections.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "tests/support/BridgeView.h"
#include "tests/support/ScriptedConnections.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tovix::test
{

inline constexpr GUID kWapNetwork = {
    0x11D06580, 0xC364, 0x55EC, {0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x01}};
inline constexpr GUID kNetNetwork = {
    0x11D06580, 0xC364, 0x55EC, {0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x02}};
inline constexpr GUID kDesktopNetwork = {
    0x11D06580, 0xC364, 0x55EC, {0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x03}};
inline constexpr GUID kGatewayNetwork = {
    0x11D06580, 0xC364, 0x55EC, {0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x04}};

class ConnectionFixture : public ::testing::Test
{
protected:
    // The view's answers: 1 (yes) to the two questions unless said otherwise, and the frame's active flag.
    std::atomic<bool> yesToOtherNetwork{true};
    std::atomic<bool> yesToWlan{true};
    std::atomic<bool> frameActive{true};
    // Run on the UI thread as the view is asked about the WLAN, before it answers.
    std::function<void()> whenAskedAboutWlan;

    void SetUp() override
    {
        ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
        // The carriers' own gateways, whose addresses the phone's networks map; nothing connects to them.
        ASSERT_TRUE(tovix::profile::SetString("gateway", "address", "10.0.0.172"));
        ASSERT_TRUE(tovix::profile::SetString("gateway", "cdma_address", "10.0.0.200"));
        static const ATOM viewClass = []
        {
            WNDCLASSW windowClass = {};
            windowClass.lpfnWndProc = &ConnectionFixture::Procedure;
            windowClass.lpszClassName = u"TovixConnectionView";
            return RegisterClassW(&windowClass);
        }();
        ASSERT_NE(viewClass, 0);
        m_view = CreateWindowExW(0, u"TovixConnectionView", u"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_view, nullptr);
        SetWindowLongPtrW(m_view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetBridgeView(m_view);
        WapProxySetting& setting = WapProxySetting::GetInstance();
        setting.SetUse(false);
        setting.SetWlan(false);
        setting.SetHost(nullptr);
        tovix::conn::TakeJournal();
    }

    void TearDown() override
    {
        SetBridgeView(nullptr);
        if (m_view)
            DestroyWindow(m_view);
    }

    // The commands the view was asked since the last call, oldest first.
    std::vector<UINT> TakeCommands()
    {
        std::lock_guard guard(m_commandsLock);
        std::vector<UINT> commands;
        commands.swap(m_commands);
        return commands;
    }

    // Runs the thread's messages until done() holds (a hang fails the test after 20 s).
    static void PumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done())
        {
            MSG message;
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            else
                std::this_thread::yield();
            if (std::chrono::steady_clock::now() > limit)
            {
                ADD_FAILURE() << "timed out";
                return;
            }
        }
    }

    // Runs work on another thread while this one, the UI thread, answers what it is sent.
    template <class Work> void OnOtherThread(Work work)
    {
        std::atomic<bool> done{false};
        std::thread other(
            [&]
            {
                work();
                done = true;
            });
        PumpUntil([&] { return done.load(); });
        other.join();
    }

    TempDir m_device;
    HWND m_view = nullptr;

private:
    LRESULT Answer(UINT command, UINT_PTR argument)
    {
        {
            std::lock_guard guard(m_commandsLock);
            m_commands.push_back(command);
        }
        switch (command)
        {
        case WindowCommand::kAskOtherNetwork:
            return yesToOtherNetwork ? 1 : 0;
        case WindowCommand::kAskUseWlan:
            if (whenAskedAboutWlan)
                whenAskedAboutWlan();
            return argument && yesToWlan ? 1 : 0;
        case WindowCommand::kFrameActive:
            *reinterpret_cast<INT*>(argument) = frameActive ? 1 : 0;
            return 1;
        default:
            return 1;
        }
    }

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<ConnectionFixture*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_TIMER)
            return MAppTimerTable::GetInstance().OnTimer(static_cast<INT_PTR>(wParam));
        if (!self || message != MUIBridge::kCommandMessage)
            return DefWindowProcW(window, message, wParam, lParam);
        auto& record = *reinterpret_cast<MCommandRecord*>(wParam);
        const LRESULT answer = self->Answer(record.command, record.argument);
        record.free = 1;
        return answer;
    }

    std::mutex m_commandsLock;
    std::vector<UINT> m_commands;
};

} // namespace tovix::test
