#pragma once

#include "render/zone/IDisplayZone.h"

#include "platform/win/WinTypes.h"

class IUINotify;
class MQZPage;
class MWindowView;

// What the browser windows' history and sink tell the shared bars, and what their zones ask of them
// (MChromeSet, which registers itself in ServiceSlot<IChromeSet> while it exists; nothing is told while none
// is registered).
class IChromeSet
{
public:
    virtual ~IChromeSet() = default;

    // A window's history shows another page now (UI thread).
    virtual void OnPageShown(MQZPage* page) = 0;
    // A window's action began or ended: command 0xA12 posted and the tab bar invalidated. Called from loading
    // threads: it posts and invalidates, never paints or sends.
    virtual void RefreshBars() = 0;
    // The bar docked at the windows' foot (the soft-key bar "spbar" on a Smartphone), or null (UI thread).
    virtual MWindowView* GetBottomBar() = 0;
    // The shared window list is open (UI thread).
    virtual bool IsWindowListVisible() = 0;

    // The shared bars each window wraps in a zone of its own; null for a bar that was not built (UI thread).
    virtual MWindowView* GetCommandBar() = 0;
    virtual MWindowView* GetTabBar() = 0;
    virtual MWindowView* GetSearchBar() = 0;
    // The one zone over the window list, which every window adds (with a reference of its own), or null.
    virtual IDisplayZone* GetWindowListZone() = 0;
    // The window list's command hook, offered a window's commands first; -1 when it does not take one.
    virtual LRESULT OnWindowListCommand(UINT command, UINT_PTR argument, IUINotify* notify) = 0;
    // The page's side bars get the key focus when which is "SideBar", lose it when which is null.
    virtual void SetActiveBar(MQZPage* page, LPCWSTR which) = 0;
    // The current window's rectangle between the tab bar and the command bar, where they are shown.
    virtual void GetPageRect(RECT* out) = 0;
};
