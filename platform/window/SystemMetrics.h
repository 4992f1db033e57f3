#pragma once

// The screen's size and resolution, from the device profile's [screen] (width, height, dpi; 240 x 320 at 96
// by default, and for a value that is missing, not a number or out of range). They are read when asked, so
// they are known from the start (before any window exists) and follow the device that is open.

#include "platform/gdi/GdiTypes.h"
#include "platform/win/WinTypes.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;

// The screen's width and height in pixels; the border is 1 pixel; the scroll bar 13 pixels at 96 dpi, in
// proportion to the dpi. 0 for any other index.
int GetSystemMetrics(int index);

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_GRAYTEXT = 17;

// The phone's system colours (COLORREF): window white, its text black, the highlight dark blue with white
// text, the button face light grey, grey text; black for any other index.
COLORREF GetSysColor(int index);

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// What every device context of the phone reports, whichever it is (screen, window or memory): the screen's
// width and height (HORZRES, VERTRES), its dpi (LOGPIXELSX, LOGPIXELSY), 32 bits per pixel in one plane. 0
// for any other index.
int GetDeviceCaps(HDC dc, int index);
