#include "platform/window/detail/ScreenGeometry.h"

#include "platform/profile/DeviceSettings.h"

namespace tovix::window
{
namespace
{

// Sizes beyond any phone's screen are taken for typing errors, not for a frame buffer to allocate.
constexpr int kMaxSide = 4096;
constexpr int kMaxDpi = 1200;

int Checked(const char* key, int fallback, int maximum)
{
    const int value = GetDeviceSettingInt("screen", key, fallback);
    return value >= 1 && value <= maximum ? value : fallback;
}

} // namespace

ScreenGeometry CurrentScreenGeometry()
{
    const ScreenGeometry defaults;
    return ScreenGeometry{Checked("width", defaults.width, kMaxSide),
                          Checked("height", defaults.height, kMaxSide),
                          Checked("dpi", defaults.dpi, kMaxDpi)};
}

} // namespace tovix::window
