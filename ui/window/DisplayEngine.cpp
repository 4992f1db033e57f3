/*
 * Runs one browser window: its history and current page, the sink that commands go through, the
 * docked bars and the engine that draws the page. The engines are shared by all windows, so a
 * window owns one only while it is bound to the window's sink; Engine() checks this and binds
 * again before use. Pen events, and some timers, are offered to the bars first and reach the
 * page's engine if no bar takes them. Handlers that can lead to a page change hold a reference to
 * the page until they return.
 */
#include "ui/window/DisplayEngine.h"

#include "contracts/AppTimers.h"
#include "contracts/WindowCommands.h"
#include "ui/bar/MWindowZone.h"
#include "ui/edit/MViewScroll.h"
#include "ui/window/IChromeSet.h"
#include "ui/window/MNotifyBarX.h"

#include "base/thread/ServiceSlot.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/IScriptAction.h"
#include "contracts/MPageRequest.h"
#include "net/services/CDLinkList.h"
#include "net/services/MCDData.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MControl.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkinImageTable.h"
#include "render/view/MPartQZ6ViewEngine.h"
#include "render/view/MPartViewEngine.h"
#include "render/view/MPartZoomViewEngine.h"

#include <array>

namespace
{

constexpr const WCHAR* kStartLinksItem = u"sl_side_bar";
constexpr const WCHAR* kFirstRunPage = u"ext:page:init";
constexpr const WCHAR* kHomePage = u"ext:page:homepage";
// The script action's event of every second while nothing loads.
constexpr int kSecondEvent = 1000;

IChromeSet* Chrome()
{
    return ServiceSlot<IChromeSet>::Get();
}

// The four engines every window shares; never freed, so that no window outlives them.
class SharedViewEngines
{
public:
    // Passing false lets the teardown look for the engines without creating them.
    static SharedViewEngines* Get(bool make)
    {
        static SharedViewEngines* engines = nullptr;
        if (!engines && make)
            engines = new SharedViewEngines();
        return engines;
    }

    // The kind is used as an array index unchecked; GetSharedViewEngine brings it into range
    // first.
    IViewEngine* At(int kind) const { return m_engines[static_cast<size_t>(kind)].Get(); }

private:
    SharedViewEngines()
    {
        m_engines[DisplayEngine::kNormalEngine] = WithScrollBars(new MPartViewEngine());
        m_engines[DisplayEngine::kServerPageEngine] = WithScrollBars(
            new MPartQZ6ViewEngine(MSkinImageTable::GetInstance().GetEntry(DisplayEngine::kCursorImageSlot)));
        m_engines[DisplayEngine::kOverviewEngine] = WithScrollBars(new MPartZoomViewEngine());
        // The untiled engine is the one that gets no scroll bar zone.
        m_engines[DisplayEngine::kUntiledEngine] = zentlib::AdoptRef<IViewEngine>(new MPartViewEngine());
    }

    static zentlib::RefPtr<IViewEngine> WithScrollBars(IViewEngine* engine)
    {
        // The zone is given the bare engine pointer while the engine holds the zone by reference;
        // the last line then takes over the reference that came with the engine's creation.
        engine->AddZone(zentlib::AdoptRef<IDisplayZone>(new MViewScroll(engine)));
        return zentlib::AdoptRef(engine);
    }

    std::array<zentlib::RefPtr<IViewEngine>, 4> m_engines;
};

} // namespace

DisplayEngine::DisplayEngine() : m_notify(std::make_unique<MUINotify>(this))
{
    // The page must be set before the engine is bound, because BindViewEngine chooses the kind
    // from it.
    m_page = m_history.GetCurrentPage();
    BindViewEngine();
    AddWindowZones();
}

DisplayEngine::~DisplayEngine()
{
    // Done while the sink still exists, so that no shared engine is left pointing at it.
    UnbindSharedEngines();
    // The status strip reads the sink, which goes before the zone list.
    RemoveAllZones();
}

void DisplayEngine::AddWindowZones()
{
    if (IChromeSet* chrome = Chrome())
    {
        // The window list's zone belongs to the chrome, so a reference is added, while the zones
        // made below are new and their first reference is adopted.
        AddZone(zentlib::RefPtr<IDisplayZone>::AddRef(chrome->GetWindowListZone()));
        for (MWindowView* bar : {chrome->GetCommandBar(), chrome->GetTabBar(), chrome->GetSearchBar()})
        {
            if (bar)
                AddZone(zentlib::AdoptRef<IDisplayZone>(new MWindowZone(bar)));
        }
    }
    // Added even when there is no chrome, and after the other bars.
    AddZone(zentlib::AdoptRef<IDisplayZone>(new MNotifyBarX(m_notify.get())));
}

IViewEngine* DisplayEngine::GetSharedViewEngine(int kind)
{
    // A kind out of range falls back to the server page engine, so the index is valid for the four
    // engines.
    if (kind < 0 || kind > kUntiledEngine)
        kind = kServerPageEngine;
    return SharedViewEngines::Get(true)->At(kind);
}

void DisplayEngine::UnbindSharedEngines()
{
    SharedViewEngines* engines = SharedViewEngines::Get(false);
    if (!engines)
        return;
    for (int kind = kNormalEngine; kind <= kUntiledEngine; ++kind)
    {
        // Engines that another window has bound since are left alone.
        if (engines->At(kind)->GetNotify() == m_notify.get())
            engines->At(kind)->Bind(nullptr);
    }
}

MQZPage* DisplayEngine::GetPage()
{
    return m_page.load();
}

void DisplayEngine::SetPage(MQZPage* page)
{
    m_page = page;
    // An engine another window took since is not taken back: that window shows its own page.
    if (m_viewEngine->GetNotify() == m_notify.get())
        BindViewEngine();
}

zentlib::RefPtr<MQZPage> DisplayEngine::HoldPage()
{
    // The added reference keeps the page alive for the caller's scope, even if the window moves to
    // another page meanwhile.
    return zentlib::RefPtr<MQZPage>::AddRef(GetPage());
}

IViewEngine* DisplayEngine::Engine()
{
    // Two things can make the binding stale: another window took the engine, or this window's page
    // is no longer the one the engine shows.
    if (m_viewEngine->GetNotify() != m_notify.get() || m_viewEngine->GetPage() != GetPage())
        BindViewEngine();
    return m_viewEngine;
}

void DisplayEngine::GetClientRect(RECT* out)
{
    *out = MZoneView::GetClientRect();
}

void DisplayEngine::Layout(const RECT& available, bool force)
{
    // The bars are docked again every time: a bar shown or hidden by a command, or the status strip that
    // claims its room only while loading, takes or gives back its room at the next paint.
    MZoneView::Layout(available, true);
    // Must follow the docking, as the engine gets the client rectangle that the bars have left
    // over.
    Engine()->Layout(MZoneView::GetClientRect(), force);
}

void DisplayEngine::Redraw()
{
    m_notify->Redraw(0, -1, 0);
}

void DisplayEngine::BindViewEngine()
{
    MQZPage* page = GetPage();
    int kind = kNormalEngine;
    // The untiled kind is tested first and so wins for a page that is also scalable; the overview
    // matters for scalable pages only.
    if (page && page->IsNoTiling())
        kind = kUntiledEngine;
    else if (page && page->IsScalable())
        kind = page->IsOverviewView() ? kOverviewEngine : kServerPageEngine;
    m_viewEngine = GetSharedViewEngine(kind);
    m_viewEngine->Bind(m_notify.get());
}

CString DisplayEngine::GetTitle()
{
    // NOTE: under the page's lock: a loading thread may be setting the title.
    MQZPage* page = GetPage();
    return page ? page->GetTitle() : CString();
}

CString DisplayEngine::GetName()
{
    return IDisplayZone::GetName();
}

bool DisplayEngine::IsNamed(LPCWSTR text)
{
    // A window without a name matches nothing, not even an empty text.
    return text && !IDisplayZone::GetName().IsEmpty() && IDisplayZone::GetName() == text;
}

void DisplayEngine::Activate()
{
    if (IChromeSet* chrome = Chrome())
        chrome->OnPageShown(GetPage());
    m_active = 1;
}

void DisplayEngine::Deactivate()
{
    if (MQZPage* page = GetPage())
        page->CloseFocusPopup();
    m_active = 0;
}

void DisplayEngine::GoStartPage()
{
    // The first stored start link is tried first. If the list cannot be loaded or is empty, or
    // ExecuteUrl answers -1, the built-in pages follow.
    if (MCDData* items = GetRunTimeContentItems())
    {
        CDLinkList links;
        if (items->LoadLinkList(kStartLinksItem, links) && links.GetCount() > 0 &&
            m_notify->ExecuteUrl(links.GetAt(0).firstText) != -1)
            return;
    }
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    // A missing hub counts as a first run not yet shown.
    if (!hub || !hub->IsFirstRunShown())
    {
        m_notify->ExecuteUrl(kFirstRunPage);
        return;
    }
    // The content query is sent ahead of the home page.
    m_notify->ExecuteUrl(MCDData::kQueryCommand);
    m_notify->ExecuteUrl(kHomePage);
}

LRESULT DisplayEngine::OnPosted(MPageRequest* request)
{
    if (!request || request->flags[MPageRequest::kFlagServerCommand])
        return -1;
    // Pending work is cancelled even when no cached page is found and the answer is -1.
    m_notify->CancelPending();
    // NOTE: a match at index 0 is loaded anew, as the history's first page is not taken again.
    const int index = m_history.FindCachedIndex(*request);
    // With pages 0 to 3 in the history, a match at 2 is shown from the cache, while no match and a
    // match at 0 both answer -1.
    if (index <= 0)
        return -1;
    // The index must move first, since GetCurrentPage on the next line reads the history's new
    // position.
    m_history.ActivateIndex(index);
    m_notify->SetPage(m_history.GetCurrentPage());
    return 1;
}

int DisplayEngine::OnTimer(INT_PTR id, UINT interval, INT_PTR parameter, IUINotify* notify)
{
    // A timer's handler may replace the page; this reference keeps the old one valid until the
    // switch is done.
    const zentlib::RefPtr<MQZPage> held = HoldPage();
    switch (id)
    {
    case AppTimer::kStatusDots:
    case AppTimer::kClock:
    case AppTimer::kListFling:
        return MZoneView::OnTimer(id, interval, parameter, notify);
    case AppTimer::kScriptTick:
    {
        MQZPage* page = GetPage();
        IScriptAction* action = page ? page->GetScriptAction() : nullptr;
        // The event is withheld while something is pending, but the timer goes on.
        if (action && !m_notify->HasPending())
            action->OnEvent(kSecondEvent, notify);
        return 1;
    }
    case AppTimer::kScrollRepeat:
        // A bar that is repeating its scroll takes the tick; otherwise the page's engine does, and
        // its answer decides whether the timer lives on.
        if (MZoneView::OnTimer(id, interval, parameter, notify))
            return 1;
        return Engine()->OnTimer(id, interval, parameter, notify) ? 1 : 0;
    default:
        return Engine()->OnPageTimer(id, interval, parameter);
    }
}

int DisplayEngine::TickAutoRefresh(int amount)
{
    const zentlib::RefPtr<MQZPage> held = HoldPage();
    MQZPage* page = GetPage();
    // While something is pending the elapsed count stands still, so loading time is not counted.
    if (!page || page->GetRequest().autoRefreshInterval <= 0 || m_notify->HasPending())
        return 1;
    // With an interval of 30 and an amount of 10, three ticks bring the count to 10, 20 and 30,
    // and the fourth reloads.
    if (page->GetRefreshElapsed() < page->GetRequest().autoRefreshInterval)
    {
        page->SetRefreshElapsed(page->GetRefreshElapsed() + amount);
        return 1;
    }
    m_notify->SendCommand(WindowCommand::kReload, 0);
    // The reload may have put another page in the window; the reference held above keeps this
    // pointer usable.
    page->SetRefreshElapsed(0);
    return 1;
}

int DisplayEngine::GetSoftKeyState()
{
    // The order of the tests is the order of precedence: pending work outranks everything, then
    // editing, then a site bar's name, and the history is looked at only when none of the page's
    // own states applies.
    if (m_notify->HasPending())
        return 0;
    MQZPage* page = GetPage();
    if (!page)
        return 2;
    if (MControl* focused = page->GetFocusControl(); focused && focused->IsEditing())
        return 8;
    if (!page->GetSiteBarName().IsEmpty())
        return 6;
    if (MPageManager::IsOverlayPage(page))
        return 2;
    // A scalable page answers 5 if it is wide enough for the overview and not in it yet, else 2,
    // without regard to the history.
    if (page->IsScalable())
        return page->IsWideForOverview() && !page->IsOverviewView() ? 5 : 2;
    if (m_history.GetIndex() != 0)
        return 2;
    // Reached only at history index 0: 3 when that is the sole page, 1 when there are others after
    // it.
    return m_history.GetCount() == 1 ? 3 : 1;
}

int DisplayEngine::OnPenDown(POINT point, bool preview)
{
    const zentlib::RefPtr<MQZPage> held = HoldPage();
    // The bars come first, so a touch on one is not also passed to the page beneath.
    if (MZoneView::OnPenDown(point, m_notify.get()))
    {
        // With the state at 1 the PageSlide timer does not wait for the pen to lift.
        MUIApp::GetInstance().SetSlideState(1);
        return 1;
    }
    MQZPage* page = GetPage();
    // A touch that no bar took, on a page with a side bar, makes the chrome set its active bar
    // anew before the engine sees the pen.
    if (page && page->HasSideBar())
    {
        if (IChromeSet* chrome = Chrome())
            chrome->SetActiveBar(page, nullptr);
    }
    return Engine()->OnPagePenDown(point, preview ? 1 : 0);
}

int DisplayEngine::OnPenUp(POINT point)
{
    // Lifting the pen can follow a link and change the page, so the page is held until the engine
    // returns.
    const zentlib::RefPtr<MQZPage> held = HoldPage();
    if (MZoneView::OnPenUp(point, m_notify.get()))
    {
        MUIApp::GetInstance().SetSlideState(1);
        return 1;
    }
    return Engine()->OnPagePenUp(point);
}

int DisplayEngine::OnPenMove(POINT point)
{
    const zentlib::RefPtr<MQZPage> held = HoldPage();
    // Moves follow the same path as the other pen events: a bar that takes the move sets the slide
    // state, and the engine is not told.
    if (MZoneView::OnPenMove(point, m_notify.get()))
    {
        MUIApp::GetInstance().SetSlideState(1);
        return 1;
    }
    return Engine()->OnPagePenMove(point);
}
