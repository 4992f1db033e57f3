#pragma once

// A test's thread serving its windows while it waits for what other threads do, with the wait's limit.
// Header only: the test programs that use it link the window services.

#include "platform/window/Messages.h"
#include "tests/support/TestWaits.h"

#include <atomic>
#include <functional>
#include <thread>

namespace tovix::test
{

// One turn of the calling thread's messages (sends from other threads included): one message, else a short
// wait for one.
inline void ServeOneMessage()
{
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    else
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
}

// Runs the calling thread's messages until `done` answers true; false when the limit ran out first.
inline bool ServeMessagesUntil(const std::function<bool()>& done)
{
    return WaitUntil(done, ServeOneMessage);
}

// Runs `work` on a thread of its own while the calling thread serves (a turn of `serve` at a time) until the
// work has ended, then joins that thread; false when the limit ran out first.
inline bool RunOnAnotherThreadServing(const std::function<void()>& work,
                                      const std::function<void()>& serve = ServeOneMessage)
{
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            work();
            done = true;
        });
    const bool ended = WaitUntil([&] { return done.load(); }, serve);
    worker.join();
    return ended;
}

} // namespace tovix::test
