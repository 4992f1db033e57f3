#pragma once

// The receiver of the read-ahead's ready command for tests: the application's view (UIAppView) of the test's
// thread, which keeps a copy of every ready record it is sent and answers 1, as the shell's browser command
// listener does; other commands answer -1. The senders wait until the test's thread runs its messages (Pump,
// PumpUntil). Header only: the test programs that use it link the drawing layer through the libraries they
// test.

#include "contracts/PreReadReady.h"
#include "tests/support/UIAppView.h"
#include "tests/support/Utf8Text.h"
#include "tests/support/TestWaits.h"

#include <functional>
#include <mutex>
#include <string>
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

    // Runs the thread's messages until done() holds or the wait limit of real time has passed; true when it
    // held.
    bool PumpUntil(const std::function<bool()>& done)
    {
        return WaitUntil(
            [&]
            {
                UIAppView::Pump();
                return done();
            });
    }

private:
    UIAppView m_view;
    std::mutex m_lock;
    std::vector<Ready> m_received;
};

} // namespace tovix::test
