#pragma once

// The receiver of the read-ahead's ready command for tests: the application's view (UIAppView) of the test's
// thread, which keeps a copy of every ready record it is sent and answers 1, as the shell's browser command
// listener does; other commands answer -1. The senders wait until the test's thread runs its messages (Pump,
// PumpUntil). Header only: the test programs that use it link the drawing layer through the libraries they
// test.

#include "shell/interfaces/PreReadReady.h"
#include "tests/support/UIAppView.h"
#include "tests/support/Utf8Text.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovix::test
{

class RecordingPreReadReady
{
public:
    struct Ready
    {
        MQZPage* page;
        std::string url;
        int state;
    };

    RecordingPreReadReady()
    {
        m_view.onCommand = [this](MCommandRecord& record, LPARAM)
        {
            if (record.command != kPreReadReadyCommand || !record.argument)
                return LRESULT{-1};
            const auto& ready = *reinterpret_cast<const PreReadReady*>(record.argument);
            std::lock_guard guard(m_lock);
            m_received.push_back(Ready{ready.page, Utf8(ready.url), ready.state});
            return LRESULT{1};
        };
    }

    std::vector<Ready> Received()
    {
        std::lock_guard guard(m_lock);
        return m_received;
    }

    // Runs the thread's messages until done() holds or 60 s of real time have passed; true when it held.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;)
        {
            UIAppView::Pump();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    UIAppView m_view;
    std::mutex m_lock;
    std::vector<Ready> m_received;
};

} // namespace tovix::test
