#pragma once

#include "base/thread/ServiceSlot.h"
#include "platform/mfc/CString.h"

class IUINotify;

// What the download listener asks of the download window and its pages, which live with the window manager
// above the command chain. Their maker publishes itself in ServiceSlot<IDownloadWindows>; while none is
// there, the listener opens no window and builds no page.
class IDownloadWindows
{
public:
    enum class Page
    {
        kManager,     // the list of every task
        kNewDownload, // "ext:down:newdown"
        kDetail,      // "ext:down:detail:" with the task's "hashkey"
    };

    virtual ~IDownloadWindows() = default;

    // The sink of the window named "down", or null.
    virtual IUINotify* FindDownloadWindow() = 0;
    // A new download window, added to the window manager and made current; its sink, or null.
    virtual IUINotify* CreateDownloadWindow() = 0;
    // Builds the page from its command text and adds it to the sink's window.
    virtual void AddPage(Page page, const CString& text, IUINotify* sink) = 0;
    // The shared bars show the current window again.
    virtual void RefreshBars() = 0;
};
