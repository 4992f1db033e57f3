#pragma once

#include "base/thread/RefPtr.h"
#include "base/thread/ServiceSlot.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

class CDLinkList;
class IDisplayZone;

// The quick-link side bar of the browser windows (MSidBarWin, a bar view) as the page directives use it: made
// once, filled from a content item's link list, and shown inside every page that asks for it while the
// item's version stays the same. Reference counted: the maker's reference goes to the one who asked.
class ISideBar
{
public:
    virtual LONG AddRef() = 0;
    virtual LONG Release() = 0;
    virtual void SetPocketPC(bool pocketPC) = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    // The dock side (MWindowView: 0 top, 1 left, 2 right, 3 bottom).
    virtual int GetDockSide() = 0;
    // The links of the list and the value text of the directive.
    virtual void Fill(const CDLinkList& links, const CString& value) = 0;

protected:
    ~ISideBar() = default;
};

// What the page directives make of the window toolkit (built with the browser windows, which register it
// in ServiceSlot<ISideBarWindows> while they exist). Called on the thread that typesets a page, the bar's
// making and filling under the directives' lock: none of them waits for the UI thread.
class ISideBarWindows
{
public:
    virtual ~ISideBarWindows() = default;

    // A new side bar.
    virtual zentlib::RefPtr<ISideBar> CreateSideBar() = 0;
    // A zone that shows the bar inside a page (MWindowZone; it takes a reference of its own on the bar).
    virtual zentlib::RefPtr<IDisplayZone> CreateWindowZone(ISideBar* bar) = 0;
    // A page scroll bar docked on the side (MViewScroll).
    virtual zentlib::RefPtr<IDisplayZone> CreateViewScroll(int side) = 0;
    // The shared window tab bar (MWinTagBarWin) exists and is active.
    virtual bool IsTabBarActive() = 0;
};
