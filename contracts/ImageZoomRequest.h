#pragma once

#include "platform/win/WinTypes.h"

// The argument of the image zoom command (0x612): the zoom value (0 or below: the user is asked), and the
// image's address (null: the focused image's).
struct ImageZoomRequest
{
    int zoom = 0;
    const WCHAR* address = nullptr;
};
