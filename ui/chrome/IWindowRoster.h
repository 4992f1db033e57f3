#pragma once

#include "platform/mfc/CString.h"

class MQZPage;

// What the shared tab bar and window list read of the open browser windows. The window manager answers it;
// a test registers its own in ServiceSlot<IWindowRoster> while it lives. UI thread only.
class IWindowRoster
{
public:
    virtual ~IWindowRoster() = default;

    virtual int GetCount() = 0;
    virtual int GetCurrentIndex() = 0;
    // The title of window index's page, empty outside the list.
    virtual CString GetWindowTitle(int index) = 0;
    // Window index has a pending action (a page loading).
    virtual bool IsLoading(int index) = 0;
    // The current window's page, or null.
    virtual MQZPage* GetCurrentPage() = 0;
    // The current window shows a dialog page.
    virtual bool IsDialogPage() = 0;
};

// The roster registered in ServiceSlot<IWindowRoster>, else the window manager's.
IWindowRoster& GetWindowRoster();
