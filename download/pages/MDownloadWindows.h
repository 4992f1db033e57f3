#pragma once

#include "download/IDownloadWindows.h"

class IDownLoadCenter;

// The download listener's way to the download window and its pages, over the window manager; it publishes
// itself in ServiceSlot<IDownloadWindows> while it lives. UI thread only.
class MDownloadWindows : public IDownloadWindows
{
public:
    // The centre the pages show (not owned).
    explicit MDownloadWindows(IDownLoadCenter* center);
    ~MDownloadWindows() override;
    MDownloadWindows(const MDownloadWindows&) = delete;
    MDownloadWindows& operator=(const MDownloadWindows&) = delete;

    IUINotify* FindDownloadWindow() override;
    IUINotify* CreateDownloadWindow() override;
    void AddPage(Page page, const CString& text, IUINotify* sink) override;
    void RefreshBars() override;

private:
    IDownLoadCenter* m_center;
};
