#pragma once

#include "base/thread/RefPtr.h"
#include "platform/win/WinTypes.h"

class IDisplayEngine;
class IUINotify;
class MQZPage;
class MWindowView;
struct MBtnSet;

// What the chrome set reads of a window the view is about to paint.
struct ChromeWindowState
{
    IUINotify* notify = nullptr;
    MQZPage* page = nullptr;
    // The window's own button set (the download window's), or null.
    const MBtnSet* ownButtons = nullptr;
};

// What the chrome set takes from the rest of the browser windows: the shared bars that are made elsewhere,
// and the current window's state. The program's are ChromeParts; a test gives its own windows.
class IChromeParts
{
public:
    virtual ~IChromeParts() = default;

    // The tab bar, the search bar (asked only on a Pocket PC) and the window list, each made once; null for
    // one that is not there.
    virtual zentlib::RefPtr<MWindowView> MakeTabBar() = 0;
    virtual zentlib::RefPtr<MWindowView> MakeSearchBar() = 0;
    virtual zentlib::RefPtr<MWindowView> MakeWindowList() = 0;
    // The state of a window of the window manager; false for null.
    virtual bool GetWindowState(IDisplayEngine* window, ChromeWindowState* out) = 0;
    // The current window's soft-key state (DisplayEngine::GetSoftKeyState); -1 when no window exists.
    virtual int GetSoftKeyState() = 0;
    // The current window's outer rectangle; false when no window exists.
    virtual bool GetWindowRect(RECT* out) = 0;
};
