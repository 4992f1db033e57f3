/*
 * Brings the phone up in order: device folder, thread stacks, signal watcher, then the desktop
 * window when asked for.
 */
#include "platform/screen/Phone.h"

#include "platform/kernel/detail/ThreadStacks.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/screen/detail/EndOnSignal.h"

#include <cstdio>

namespace tovix::screen
{

bool StartPhone(const std::string& deviceFolder, Display display)
{
    if (!tovix::profile::OpenDefaultDevice(deviceFolder))
    {
        std::fprintf(stderr, "tovix: the device folder cannot be opened\n");
        return false;
    }
    // before the phone's first thread, the signal watcher's
    tovix::kernel::UsePhoneThreadStacks();
    EndOnTermSignal();
    // Headless skips Start, which leaves the screen's started flag false, so a later Start can
    // still open a window.
    if (display == Display::Window && !Start(Display::Window))
    {
        std::fprintf(stderr, "tovix: the desktop window cannot be opened\n");
        return false;
    }
    return true;
}

} // namespace tovix::screen
