#pragma once

class IDisplayEngine;

// What the shell's view asks of the bars the browser windows share (MChromeSet) before it paints a window.
class IWindowChrome
{
public:
    virtual ~IWindowChrome() = default;

    // Makes the shared bars show the window's state before it is painted.
    virtual void UpdateForWindow(IDisplayEngine* window) = 0;
};
