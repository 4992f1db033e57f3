#pragma once

#include "base/RefPtr.h"
#include "platform/mfc/CString.h"
#include "ui/DisplayEngine.h"
#include "ui/interfaces/IWinManager.h"

#include <vector>

class MPageRequest;
class MQZPage;

// The ordered browser windows (tabs) and the current one; the last listener of the command chain. Normal
// windows come first, special ones (the download window) after them; the list never loses its last normal
// window. One instance, living until exit; it holds one reference on each window.
//
// UI thread only.
class MWinManager : public IWinManager
{
public:
    static MWinManager& GetInstance();

    // IWinManager: the current window, or null before the first one exists.
    DisplayEngine* GetCurrent() override;
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;

    // Null when the index is outside the list.
    DisplayEngine* GetWindowAt(int index);
    // The title of the window's page request, or empty outside the list.
    CString GetWindowTitle(int index);
    int GetCount() const { return static_cast<int>(m_windows.size()); }
    int GetCurrentIndex() const { return m_current; }
    int CountNormalWindows();
    // Windows other than the one showing the page whose page has an auto-refresh interval above 0.
    int CountAutoRefreshPages(MQZPage* page) override;
    // The page itself when any window's history holds it, else null.
    MQZPage* FindPageInHistory(MQZPage* page);
    // The first window named so, or null (null text gives null).
    DisplayEngine* FindWindowByName(LPCWSTR text);

    void SwitchTo(int index);
    void Step(bool forward, bool wrap);
    void AddWindow(zentlib::RefPtr<DisplayEngine> window, bool background);
    void CloseCurrent();
    void CloseAt(int index);
    void CloseOthers();
    void OpenInNewWindow(MPageRequest* request, bool background);
    void OpenUrlInNewWindow(LPCWSTR text, bool background);
    // One new window, current and active (the start-up's).
    void ResetWindows() override;

private:
    MWinManager() = default;

    std::vector<zentlib::RefPtr<DisplayEngine>> m_windows;
    int m_current = 0;
};
