#pragma once

class IDisplayEngine;

// The one set of bars shared by the browser windows.
class IChromeSet
{
public:
    virtual ~IChromeSet() = default;

    // Makes the shared bars show the window's state before it is painted.
    virtual void UpdateForWindow(IDisplayEngine* window) = 0;
};
