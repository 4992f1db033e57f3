// The program's entry: the objects that live for the whole run, the listener chain in its fixed order, then
// the application.

#include "base/ServiceSlot.h"
#include "download/MDownLoadCenterMT.h"
#include "download/MDownLoadCmdListener.h"
#include "download/pages/MDownloadWindows.h"
#include "localpages/MLocalPageControls.h"
#include "localpages/MQZLoaclPageLoader.h"
#include "platform/mfc/CWinApp.h"
#include "render/page/MPageWidgets.h"
#include "shell/CTovixApp.h"
#include "shell/MCmdEngine.h"
#include "shell/MTovixCmdLintener.h"
#include "ui/ChromeParts.h"
#include "ui/MChromeSet.h"
#include "ui/MPenState.h"
#include "ui/MSideBarWindows.h"
#include "ui/MWinManager.h"
#include "userdata/MClipboard.h"
#include "userdata/MQZRuntimeUnit.h"
#include "userdata/MShortKeyMap.h"

#include <memory>
#include <vector>

namespace
{

// The shared bars come with the start-up; the view asks them from the first paint on.
class ChromeOnceBuilt : public IWindowChrome
{
public:
    void Build()
    {
        static ChromeParts parts;
        m_set = new MChromeSet(parts); // never destroyed: the windows keep their bars to the end
    }
    void ApplySkin(int index)
    {
        if (m_set)
            m_set->ApplySkin(index);
    }
    void UpdateForWindow(IDisplayEngine* window) override
    {
        if (m_set)
            m_set->UpdateForWindow(window);
    }

private:
    MChromeSet* m_set = nullptr;
};

// Every window's load is cancelled before the runtime hub goes.
void StopLoads()
{
    MWinManager& windows = MWinManager::GetInstance();
    for (int index = 0; index < windows.GetCount(); index++)
        windows.GetWindowAt(index)->GetNotify()->CancelPending();
}

std::vector<std::unique_ptr<ICmdListener>> MakeListeners()
{
    std::vector<std::unique_ptr<ICmdListener>> chain;
    chain.push_back(std::make_unique<MTovixCmdLintener>(&MWinManager::GetInstance(), StopLoads));
    chain.push_back(std::make_unique<MQZLoaclPageLoader>());
    chain.push_back(std::make_unique<MDownLoadCmdListener>());
    return chain;
}

// Registers the object in its slot for the life of this one.
template <class Service> class Registered
{
public:
    explicit Registered(Service* service) { ServiceSlot<Service>::Set(service); }
    ~Registered() { ServiceSlot<Service>::Set(nullptr); }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;
};

} // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
{
    MPageWidgets widgets;
    MLocalPageControls controls;
    MSideBarWindows sideBars;
    const Registered<ISideBarWindows> sideBarSlot(&sideBars);
    MQZInputHistory inputHistory;
    const Registered<IInputHistory> inputHistorySlot(&inputHistory);
    MMarkedClipboard markedClipboard;
    const Registered<IMarkedClipboard> markedClipboardSlot(&markedClipboard);
    MShortKeyMap::GetInstance();

    ChromeOnceBuilt chrome;
    MPenState dispatch(
        MCmdEngine::GetInstance(),
        ChromeSetHooks{[&chrome] { chrome.Build(); }, [&chrome](int skin) { chrome.ApplySkin(skin); }});
    BrowserUi ui;
    ui.windowManager = &MWinManager::GetInstance();
    ui.chromeSet = &chrome;
    ui.dispatch = &dispatch;
    CTovixApp app(ui, MakeListeners);
    // the application made the store the download list is loaded from
    MDownloadWindows downloadWindows(MDownLoadCenterMT::GetInstance());
    return AfxWinMain(instance, previous, commandLine, show);
}
