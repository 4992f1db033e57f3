#pragma once

#include "ui/chrome/IChromeParts.h"

// The chrome set's parts in the program: the window manager's current window, and the shared bars of the tab
// bar and window list and of the search bar.
class ChromeParts : public IChromeParts
{
public:
    zentlib::RefPtr<MWindowView> MakeTabBar() override;
    zentlib::RefPtr<MWindowView> MakeSearchBar() override;
    zentlib::RefPtr<MWindowView> MakeWindowList() override;
    bool GetWindowState(IDisplayEngine* window, ChromeWindowState* out) override;
    int GetSoftKeyState() override;
    bool GetWindowRect(RECT* out) override;
};
