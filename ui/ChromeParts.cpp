/*
 * Answers what the bars ask about browser windows, either for a window they pass in or for the one
 * MWinManager holds as current.
 */
#include "ui/ChromeParts.h"

#include "ui/DisplayEngine.h"
#include "ui/MWinManager.h"

#include "render/zone/MWindowView.h"

zentlib::RefPtr<MWindowView> ChromeParts::MakeTabBar()
{
    return nullptr;
}

zentlib::RefPtr<MWindowView> ChromeParts::MakeSearchBar()
{
    return nullptr;
}

zentlib::RefPtr<MWindowView> ChromeParts::MakeWindowList()
{
    return nullptr;
}

bool ChromeParts::GetWindowState(IDisplayEngine* window, ChromeWindowState* out)
{
    if (!window)
        return false;
    // The cast is unchecked, so any window passed in must be a DisplayEngine.
    auto* browserWindow = static_cast<DisplayEngine*>(window);
    *out = {browserWindow->GetNotify(), browserWindow->GetPage(), browserWindow->GetOwnButtonSet()};
    return true;
}

int ChromeParts::GetSoftKeyState()
{
    DisplayEngine* window = MWinManager::GetInstance().GetCurrent();
    return window ? window->GetSoftKeyState() : -1;
}

// Without a current window the answer is false and the caller's rectangle stays untouched.
bool ChromeParts::GetWindowRect(RECT* out)
{
    DisplayEngine* window = MWinManager::GetInstance().GetCurrent();
    if (!window)
        return false;
    *out = window->GetOuterRect();
    return true;
}
