#pragma once

// The screen's size and resolution as the device profile gives them, checked.

namespace tovix::window
{

struct ScreenGeometry
{
    int width = 240;
    int height = 320;
    int dpi = 96;
};

// The profile's [screen] values now; a value that is missing, not a number or out of range keeps its default.
// Width and height are swapped while the screen is on its side.
ScreenGeometry CurrentScreenGeometry();
void SetScreenSideways(bool sideways);

} // namespace tovix::window
