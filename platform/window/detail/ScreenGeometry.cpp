#include "platform/window/detail/ScreenGeometry.h"

#include "platform/profile/DeviceSettings.h"

#include <atomic>
#include <utility>

namespace tovix::window
{
namespace
{

// Sizes beyond any phone's screen are taken for typing errors, not for a frame buffer to allocate.
constexpr int kMaxSide = 4096;
constexpr int kMaxDpi = 1200;

std::atomic<bool> g_sideways{false};

int Checked(const char* key, int fallback, int maximum)
{
    const int value = GetDeviceSettingInt("screen", key, fallback);
    return value >= 1 && value <= maximum ? value : fallback;
}

} // namespace

ScreenGeometry CurrentScreenGeometry()
{
    const ScreenGeometry defaults;
    ScreenGeometry screen{Checked("width", defaults.width, kMaxSide),
                          Checked("height", defaults.height, kMaxSide),
                          Checked("dpi", defaults.dpi, kMaxDpi)};
    if (g_sideways.load())
        std::swap(screen.width, screen.height);
    return screen;
}

void SetScreenSideways(bool sideways)
{
    g_sideways.store(sideways);
}

} // namespace tovix::window
