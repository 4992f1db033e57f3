#include "platform/screen/detail/EndOnSignal.h"

#include "platform/kernel/Kernel.h"
#include "platform/window/Messages.h"
#include "platform/window/detail/ScreenSeam.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace tovix::screen
{
namespace
{

// The handler only writes a byte here: all it may do. A thread reads it and ends the UI thread's loops.
int g_wake[2] = {-1, -1};

void OnTermSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t wrote = ::write(g_wake[1], &byte, 1);
    errno = saved;
}

void Watch(DWORD uiThread)
{
    for (;;)
    {
        char byte = 0;
        const ssize_t got = ::read(g_wake[0], &byte, 1);
        if (got == 1)
            window::QuitProgram(uiThread, 0);
        else if (got == 0 || errno != EINTR)
            return;
    }
}

} // namespace

void EndOnTermSignal()
{
    if (g_wake[0] >= 0 || ::pipe2(g_wake, O_CLOEXEC) != 0)
        return;
    // a signal never waits for a full pipe: one byte in it is enough
    ::fcntl(g_wake[1], F_SETFL, O_NONBLOCK);
    // As on the phone, a peek makes the thread's queue, which the quit is left in.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    std::thread(Watch, GetCurrentThreadId()).detach();
    struct sigaction action = {};
    action.sa_handler = OnTermSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace tovix::screen
