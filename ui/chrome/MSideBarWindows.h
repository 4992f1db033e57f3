#pragma once

#include "contracts/ISideBarWindows.h"

// What the page directives make of the window toolkit: side bars (MSidBarWin), their zones and the page
// scroll bars that go with a side bar across the top. Registered in ServiceSlot<ISideBarWindows> by whoever
// builds the shared bars. Safe from the thread that typesets a page: nothing here waits for the UI thread.
class MSideBarWindows : public ISideBarWindows
{
public:
    zentlib::RefPtr<ISideBar> CreateSideBar() override;
    zentlib::RefPtr<IDisplayZone> CreateWindowZone(ISideBar* bar) override;
    zentlib::RefPtr<IDisplayZone> CreateViewScroll(int side) override;
    // The shared tab bar (through ServiceSlot<IChromeSet>) is active.
    bool IsTabBarActive() override;
};
