/*
 * Answers queries about the screen and its colours by switching on an index. Sizes and dpi come
 * from a fresh CurrentScreenGeometry() on each call, so TurnScreen can compare GetSystemMetrics
 * before and after the turn; the colours and the remaining values are constants.
 */
#include "platform/window/SystemMetrics.h"

#include "platform/window/detail/ScreenGeometry.h"

namespace
{

constexpr int kScrollBarAt96Dpi = 13;

} // namespace

int GetSystemMetrics(int index)
{
    const tovix::window::ScreenGeometry screen = tovix::window::CurrentScreenGeometry();
    switch (index)
    {
    case SM_CXSCREEN:
        return screen.width;
    case SM_CYSCREEN:
        return screen.height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        // Multiplies before dividing, so that integer division loses only the final fraction: 192
        // dpi gives 26, and 128 dpi gives 1664 / 96 = 17.
        return kScrollBarAt96Dpi * screen.dpi / 96;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    default:
        return 0;
    }
}

COLORREF GetSysColor(int index)
{
    switch (index)
    {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(0xFF, 0xFF, 0xFF);
    case COLOR_HIGHLIGHT:
        return RGB(0x1E, 0x5A, 0xA0);
    case COLOR_BTNFACE:
        return RGB(0xC0, 0xC0, 0xC0);
    case COLOR_GRAYTEXT:
        return RGB(0x80, 0x80, 0x80);
    default:
        return RGB(0x00, 0x00, 0x00);
    }
}

int GetDeviceCaps(HDC, int index)
{
    const tovix::window::ScreenGeometry screen = tovix::window::CurrentScreenGeometry();
    switch (index)
    {
    case HORZRES:
        return screen.width;
    case VERTRES:
        return screen.height;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return screen.dpi;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    default:
        return 0;
    }
}
