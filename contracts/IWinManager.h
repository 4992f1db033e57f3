#pragma once

#include "contracts/ICmdListener.h"

class IDisplayEngine;
class MQZPage;

// The one window manager: the last listener of the command chain and the keeper of the browser windows.
class IWinManager : public ICmdListener
{
public:
    // The current browser window, or null before the first one exists.
    virtual IDisplayEngine* GetCurrent() = 0;
    // Every window goes; one new window is opened, current and active, as at start-up.
    virtual void ResetWindows() = 0;
    // The windows other than the one showing the page whose page has an auto-refresh interval above 0.
    virtual int CountAutoRefreshPages(MQZPage* page) = 0;
};
