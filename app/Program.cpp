// The program's entry: the objects that live for the whole run, the listener chain in its fixed order, then
// the application.

#include "base/thread/MRefThread.h"
#include "base/thread/MWorkCompany.h"
#include "base/thread/ServiceSlot.h"
#include "download/MDownLoadCenterMT.h"
#include "download/MDownLoadCmdListener.h"
#include "download/pages/MDownloadWindows.h"
#include "localpages/dialog/MDlgCmdListner.h"
#include "localpages/kit/MLocalPageControls.h"
#include "localpages/firstrun/MQZ6InitPageEx.h"
#include "localpages/page/MQZLoaclPageLoader.h"
#include "net/conn/ConnectionController.h"
#include "net/http/ClientIdParams.h"
#include "net/http/IHttpSession.h"
#include "platform/mfc/CWinApp.h"
#include "render/page/MPageWidgets.h"
#include "render/page/PageCommandRule.h"
#include "shell/CTovixApp.h"
#include "shell/MCmdEngine.h"
#include "render/gfx/MUIApp.h"
#include "shell/dialogs/MShellDialogs.h"
#include "shell/MQZBaseCmdListener.h"
#include "shell/MSysCmdLinstenr.h"
#include "shell/MSystemClipboard.h"
#include "shell/MTovixCmdLintener.h"
#include "shell/MWinCmdLintener.h"
#include "shell/MWinEditCmdListener.h"
#include "ui/chrome/ChromeParts.h"
#include "ui/chrome/MChromeSet.h"
#include "ui/chrome/MSideBarWindows.h"
#include "ui/window/MPenState.h"
#include "ui/window/MWinManager.h"
#include "userdata/MClipboard.h"
#include "userdata/MFavoriteStore.h"
#include "userdata/MAutoFormManUnit.h"
#include "userdata/MHistoryInfoListUnit.h"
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
        else
            MChromeSet::SelectSkin(index);
    }
    void UpdateForWindow(IDisplayEngine* window) override
    {
        if (m_set)
            m_set->UpdateForWindow(window);
    }
    LRESULT OfferDoubleTap(POINT viewPoint) override { return m_set ? m_set->OfferDoubleTap(viewPoint) : -1; }

private:
    MChromeSet* m_set = nullptr;
};

ChromeOnceBuilt& TheChrome()
{
    static ChromeOnceBuilt chrome;
    return chrome;
}

// Every download is paused with its workers ended; then every first-run check stops, every window's load is
// cancelled, the work pool's jobs (read-ahead and a page's pictures and style sheets among them) end and
// every loading thread (page loads, update checks, statistics) is cancelled and waited for, before the
// runtime hub and its state go. NOTE: no exchange goes on meanwhile, so that a server that does not answer
// holds none of them; the downloads are paused first, as they keep where they are.
void StopLoads()
{
    MDownLoadCenterMT::GetInstance()->Close();
    const ClosedSessions closed;
    MQZ6InitPageEx::StopAllChecks();
    MWinManager& windows = MWinManager::GetInstance();
    for (int index = 0; index < windows.GetCount(); index++)
        windows.GetWindowAt(index)->GetNotify()->CancelPending();
    if (zentlib::MWorkCompany* pool = zentlib::MWorkCompany::GetInstance())
        pool->EndWork();
    zentlib::MRefThread::CancelAndWaitForAll();
}

// The chain after the frame's own listener, in its fixed order; the window manager comes last.
std::vector<std::unique_ptr<ICmdListener>> MakeListeners()
{
    static MShellDialogs dialogs;
    std::vector<std::unique_ptr<ICmdListener>> chain;
    chain.push_back(std::make_unique<MTovixCmdLintener>(&MWinManager::GetInstance(), StopLoads));
    chain.push_back(std::make_unique<MWinEditCmdListener>(dialogs));
    chain.push_back(std::make_unique<MWinCmdLintener>(dialogs));
    chain.push_back(std::make_unique<MSysCmdLinstenr>(MUIApp::GetInstance().GetView()));
    chain.push_back(std::make_unique<MQZLoaclPageLoader>());
    chain.push_back(std::make_unique<MDownLoadCmdListener>());
    chain.push_back(std::make_unique<MDlgCmdListner>());
    chain.push_back(std::make_unique<MQZBaseCmdListener>([](int skin) { TheChrome().ApplySkin(skin); }));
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
    // The data connection for every request of the run; it goes last, after every thread that connects.
    ConnectionController connection;
    SetMakerSiteTest(IsMakerSiteUrl);
    MPageWidgets widgets;
    MLocalPageControls controls;
    MSideBarWindows sideBars;
    const Registered<ISideBarWindows> sideBarSlot(&sideBars);
    MQZInputHistory inputHistory;
    const Registered<IInputHistory> inputHistorySlot(&inputHistory);
    MClipboardLists clipboardLists;
    const Registered<IClipboardLists> clipboardListsSlot(&clipboardLists);
    const Registered<IMarkedClipboard> markedClipboardSlot(&clipboardLists);
    MSystemClipboard systemClipboard;
    const Registered<ISystemClipboard> systemClipboardSlot(&systemClipboard);
    MFavoriteStore favourites;
    MShortKeyMap::GetInstance();

    ChromeOnceBuilt& chrome = TheChrome();
    MPenState dispatch(
        MCmdEngine::GetInstance(),
        ChromeSetHooks{[&chrome] { chrome.Build(); }, [&chrome](int skin) { chrome.ApplySkin(skin); }});
    BrowserUi ui;
    ui.windowManager = &MWinManager::GetInstance();
    ui.chromeSet = &chrome;
    ui.dispatch = &dispatch;
    CTovixApp app(ui, MakeListeners);
    // the application made the store the download list, the browsing history and the saved logins are
    // loaded from; they go after the stop broadcast has ended every load
    MHistoryInfoListUnit history;
    MAutoFormManUnit savedLogins;
    MDownloadWindows downloadWindows(MDownLoadCenterMT::GetInstance());
    const int status = AfxWinMain(instance, previous, commandLine, show);
    // A start that handed its command line to the running program has done what it was asked.
    return app.HandedOver() ? 0 : status;
}
