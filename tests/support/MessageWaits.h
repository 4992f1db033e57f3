#pragma once

// A test's thread serving its windows while it waits for what other threads do, with the wait's limit.
// Header only: the test programs that use it link the window services.

#include "platform/window/Messages.h"
#include "tests/support/TestWaits.h"

#include <functional>

namespace tovix::test
{

// Runs the calling thread's messages (sends from other threads included) until `done` answers true; false
// when the limit ran out first.
inline bool ServeMessagesUntil(const std::function<bool()>& done)
{
    return WaitUntil(done,
                     []
                     {
                         MSG message;
                         if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                             DispatchMessageW(&message);
                         else
                             MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                     });
}

} // namespace tovix::test
