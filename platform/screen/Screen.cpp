// FIXME: the screen's calls fail until the display is in.
#include "platform/screen/Screen.h"

namespace tovix::screen
{

bool Start(Display, int)
{
    return false;
}
void Stop() {}
Display Current()
{
    return Display::Headless;
}
int Scale()
{
    return 1;
}
std::vector<std::uint32_t> Pixels()
{
    return {};
}
bool Snapshot(const std::string&)
{
    return false;
}
bool PenDown(int, int)
{
    return false;
}
bool PenMove(int, int)
{
    return false;
}
bool PenUp(int, int)
{
    return false;
}
bool Tap(int, int)
{
    return false;
}
bool KeyDown(UINT)
{
    return false;
}
bool KeyUp(UINT)
{
    return false;
}
bool PressKey(UINT)
{
    return false;
}
bool TypeText(const std::u16string&)
{
    return false;
}
RunResult RunUntilIdle(int)
{
    return RunResult::Busy;
}

} // namespace tovix::screen
