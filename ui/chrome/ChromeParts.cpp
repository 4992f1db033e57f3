/*
 * Connects the chrome set to the concrete bar classes and to the window manager. Each Make call
 * builds a new bar, so the caller must keep the one it gets.
 */
#include "ui/chrome/ChromeParts.h"

#include "device/DeviceInfo.h"
#include "ui/chrome/MSearchBarWin.h"
#include "ui/chrome/MWinTagBarWin.h"
#include "ui/chrome/MWindowListWin.h"
#include "ui/window/DisplayEngine.h"
#include "ui/window/MWinManager.h"

#include "render/zone/MWindowView.h"

zentlib::RefPtr<MWindowView> ChromeParts::MakeTabBar()
{
    return zentlib::MakeRef<MWinTagBarWin>(GetPlatformKind());
}

zentlib::RefPtr<MWindowView> ChromeParts::MakeSearchBar()
{
    return zentlib::MakeRef<MSearchBarWin>();
}

zentlib::RefPtr<MWindowView> ChromeParts::MakeWindowList()
{
    return zentlib::MakeRef<MWindowListWin>();
}

bool ChromeParts::GetWindowState(IDisplayEngine* window, ChromeWindowState* out)
{
    // A null window leaves out untouched, so the caller's defaults stand.
    if (!window)
        return false;
    // The cast is unchecked: a window passed in here has to be a DisplayEngine.
    auto* browserWindow = static_cast<DisplayEngine*>(window);
    *out = {browserWindow->GetNotify(), browserWindow->GetPage(), browserWindow->GetOwnButtonSet()};
    return true;
}

int ChromeParts::GetSoftKeyState()
{
    DisplayEngine* window = MWinManager::GetInstance().GetCurrent();
    return window ? window->GetSoftKeyState() : -1;
}

bool ChromeParts::GetWindowRect(RECT* out)
{
    DisplayEngine* window = MWinManager::GetInstance().GetCurrent();
    // Without a window out keeps its old value; MChromeSet::GetPageRect clears its rectangle
    // beforehand for this reason.
    if (!window)
        return false;
    *out = window->GetOuterRect();
    return true;
}
