#pragma once

#include "base/thread/RefPtr.h"
#include "contracts/IUINotify.h"
#include "contracts/IWinManager.h"
#include "platform/mfc/CString.h"
#include "ui/window/DisplayEngine.h"

#include <vector>

class MPageRequest;
class MQZPage;

// The ordered browser windows (tabs) and the current one; the last listener of the command chain. Normal
// windows come first, special ones (the download window) after them; the list never loses its last normal
// window. One instance, living until exit; it holds one reference on each window.
//
// UI thread only.
class MWinManager : public IWinManager, public ICurrentNotifySource
{
public:
    // Made on first use and never destroyed (the windows are not released at exit).
    static MWinManager& GetInstance();

    // IWinManager: the current window, or null before the first one exists.
    DisplayEngine* GetCurrent() override;
    // The window commands; notify is the sending window's sink (null for none). -1 for other commands.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // ICurrentNotifySource: the current window's sink, or null.
    IUINotify* GetCurrentNotify() override;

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

    // An index in the list other than the current one becomes current (every window deactivated, then it
    // activated); anything else does nothing.
    void SwitchTo(int index);
    // The next or previous window; past an end nothing happens, or with wrap the other end is taken.
    void Step(bool forward, bool wrap);
    // A normal window goes after the last normal one, a special one at the end. In front it becomes current
    // and active; in the background the current window stays current.
    void AddWindow(zentlib::RefPtr<DisplayEngine> window, bool background);
    // Closing keeps the last normal window: the current window goes only while the list holds 2 or more and
    // it is special or another normal window exists; a normal window becomes current after it.
    void CloseCurrent();
    // The same rule for the window at the index; an index outside the list does nothing.
    void CloseAt(int index);
    // Every window but the current one goes, the current then at index 0. NOTE: only when the current
    // window is normal: closing the others of a special window would take the last normal one with them.
    void CloseOthers();
    // A new window that loads the request (it stays the caller's) or runs the text, added in front or in the
    // background; then the view is invalidated and the bars refreshed.
    void OpenInNewWindow(MPageRequest* request, bool background);
    void OpenUrlInNewWindow(LPCWSTR text, bool background);
    // One new window, current and active (the start-up's); from then on the manager answers the UI
    // application object's current sink.
    void ResetWindows() override;

private:
    MWinManager() = default;
    int IndexOf(DisplayEngine* window);
    bool MayClose(DisplayEngine* window);
    void DeactivateAll();
    void ActivateCurrent();
    // The commands that change the windows (false for any other; the caller refreshes the bars), and those
    // that answer from them.
    bool ChangeWindows(UINT command, IUINotify* notify);
    LRESULT AnswerQuery(UINT command, UINT_PTR argument);
    // A new window in front, showing its start page.
    void OpenStartPageWindow();
    // The sending window's link for commands 0x305 and 0x306.
    void OpenLink(bool inFront, const WCHAR* argument, IUINotify* notify);
    void AddNewWindow(zentlib::RefPtr<DisplayEngine> window, bool background);

    std::vector<zentlib::RefPtr<DisplayEngine>> m_windows;
    int m_current = 0;
};
