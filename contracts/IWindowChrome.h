#pragma once

#include "platform/win/WinTypes.h"

class IDisplayEngine;

// What the shell's view asks of the bars the browser windows share (MChromeSet) before it paints a window.
class IWindowChrome
{
public:
    virtual ~IWindowChrome() = default;

    // Makes the shared bars show the window's state before it is painted.
    virtual void UpdateForWindow(IDisplayEngine* window) = 0;
    // A double tap at a point of the view: the tab bar's answer to command 0xA14 while it is shown, else -1.
    virtual LRESULT OfferDoubleTap(POINT viewPoint) = 0;
};
