#pragma once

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
};
