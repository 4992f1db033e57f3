/*
 * Runs the first-run check as one sequence on its own thread: favourites, connection search,
 * stored choice, home page update. Connecting and probing happen on this thread, while work on the
 * page, the favourites and the settings goes through the link as steps, each blocking the thread
 * until the UI thread has run it or the page is gone. The search ends at the first network whose
 * probe passes. Stopping is cooperative: the thread's own flag and the link's detachment are
 * checked between stages, and the link is told of the end last.
 */
#include "localpages/firstrun/MInitThread.h"

#include "localpages/firstrun/FirstRunNetwork.h"
#include "localpages/kit/MLocalPage.h"

#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "contracts/IRunTimeHub.h"
#include "net/conn/ConnectionController.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/IHttpSession.h"
#include "net/http/UserAgentProfile.h"
#include "net/services/MCDData.h"
#include "net/services/MQZDispatcher.h"
#include "net/services/ServiceSettings.h"
#include "platform/kernel/Kernel.h"
#include "userdata/MFavoriteList.h"

namespace
{

constexpr const WCHAR* kHomeUpdateMessage = u"Обновление домашней страници...";
constexpr int kGatewayDispatchServers = 3;
// The home page's update is waited for until its exchange ends (which wakes the wait), at most 100 s; the
// exchange is looked at every second should its end wake another waiter.
constexpr DWORD kHomeUpdateStepMs = 1000;
constexpr DWORD kHomeUpdateLimitMs = 100000;
constexpr int kPortalTimeout = 45000;

// The built-in favourites, when none were ever stored. UI thread.
int SeedFavorites()
{
    MFavoriteList list;
    if (LoadFavorites(list) != 0)
        return 1;
    MFavoriteItem portal;
    portal.title = u"Мобильный браузер TOVIX";
    portal.url = GetPortalUrl();
    portal.direct = 1;
    list.AppendCopy(portal);
    MFavoriteItem search;
    search.title = u"Поиск";
    search.url = GetSearchServiceUrl();
    list.AppendCopy(search);
    return SaveFavorites(list) ? 1 : 0;
}

// The carrier of a choice "CARRIER-NETWORK", or the whole label.
CString CarrierOf(const CString& label)
{
    // "ABC-NET" gives "ABC"; a label that begins with the dash has no carrier part and stays
    // whole.
    const int dash = label.Find(u'-');
    return dash > 0 ? label.Left(dash) : label;
}

bool IsThroughWapGateway()
{
    const WapProxySetting& proxy = WapProxySetting::GetInstance();
    return proxy.GetUse() && !proxy.GetWlan();
}

} // namespace

MInitThread::MInitThread(std::shared_ptr<MInitLink> link, IFirstRunNetwork& network, IRunTimeHub* hub)
    : m_link(std::move(link)), m_network(network), m_hub(hub)
{
}

MInitThread::~MInitThread()
{
    // Waited for here, while the members that Run uses still exist. On the UI thread the link has
    // to be detached first, or a thread blocked in Call would wait for the very thread that waits
    // here.
    WaitForExit();
}

void MInitThread::Run()
{
    m_link->Call([](MLocalPage&) { return SeedFavorites(); });
    if (!IsStopped())
    {
        if (ConnectAndProbe())
            SaveNetworkChoice();
        else
        {
            // Set before the report so that the home page update below is skipped. The report
            // still goes out, as the link knows nothing of this flag.
            m_stop = true;
            Report(u"ext:script:fail");
        }
    }
    if (!IsStopped())
    {
        UpdateHomePage();
        if (!IsStopped())
            Report(u"ext:script:finish");
    }
    m_link->End();
}

bool MInitThread::IsStopped() const
{
    return m_stop || m_link->IsDetached();
}

int MInitThread::Report(const CString& text)
{
    return m_link->Call([text](MLocalPage& page) { return page.Execute(text.GetString(), nullptr); });
}

bool MInitThread::TryNetwork(const CString& label)
{
    if (IsStopped())
        return false;
    m_network.SetPreferredNetwork(label);
    return m_network.Connect(false) != 0 && ProbeServers();
}

bool MInitThread::ConnectAndProbe()
{
    // The empty label goes first, which is why an empty first choice is skipped below. The choices
    // are then walked twice, non-direct carriers before the others, so of "A-X" and "B-Y" with
    // only B non-direct, "B-Y" is tried first. A provisioned entry follows, and Connect(true)
    // comes last. Once stopped, TryNetwork refuses at once and the loops run out without
    // connecting.
    if (TryNetwork(CString()))
        return true;
    const std::vector<CString> choices = m_network.ListNetworkChoices();
    const size_t first = !choices.empty() && choices.front().IsEmpty() ? 1 : 0;
    for (const bool nonDirect : {true, false})
        for (size_t index = first; index < choices.size(); ++index)
            if (IsNonDirectEntryName(CarrierOf(choices[index])) == nonDirect && TryNetwork(choices[index]))
                return true;
    CString provisioned;
    if (!IsStopped() && m_network.ProvisionWapEntry(provisioned) && TryNetwork(provisioned))
        return true;
    return !IsStopped() && m_network.Connect(true) != 0 && ProbeServers();
}

bool MInitThread::ProbeServers()
{
    // Reset for each network, since a failed gateway probe leaves the other profile selected.
    // Behind a gateway servers 0, 1 and 2 are tried with this profile, then server 0 with the
    // second one. If no assignment succeeds, a portal that answers is enough and the default
    // server is assigned; the profile in force at that point is the one SaveNetworkChoice stores.
    SetUaProfileIndex(kPhoneProfile);
    if (IsThroughWapGateway())
    {
        for (size_t server = 0; server < kGatewayDispatchServers; ++server)
            if (TryPair(server))
                return true;
        SetUaProfileIndex(kOpenWaveProfile);
        if (TryPair(0))
            return true;
    }
    else if (TryPair(0))
        return true;
    if (!FetchPortalPage())
        return false;
    if (MQZDispatcher* dispatcher = m_hub ? m_hub->GetDispatcher() : nullptr)
        dispatcher->AssignDefaultServer();
    return true;
}

bool MInitThread::TryPair(size_t server)
{
    return FetchPortalPage() && TryDispatchServer(server);
}

bool MInitThread::FetchPortalPage()
{
    if (IsStopped())
        return false;
    std::unique_ptr<IHttpSession> session = CreateHttpConSession();
    if (!session)
        return false;
    MHttpRequest request;
    request.url = GetPortalUrl();
    request.timeout = kPortalTimeout;
    MHttpResponse response;
    // Tracked only while the request runs: the link can then close it when the page goes, and it
    // must forget the session before the session is destroyed on return.
    m_link->Track(session.get());
    const bool answered = session->DoRequest(nullptr, &request, &response, nullptr);
    m_link->Track(nullptr);
    // A 404 counts too, as it shows that a server was reached.
    return answered && (response.status == 200 || response.status == 404);
}

bool MInitThread::TryDispatchServer(size_t server)
{
    MQZDispatcher* dispatcher = m_hub ? m_hub->GetDispatcher() : nullptr;
    const std::vector<CString> servers = GetDispatchServerUrls();
    if (IsStopped() || !dispatcher || server >= servers.size())
        return false;
    return dispatcher->RequestAssign(nullptr, servers[server], 0);
}

void MInitThread::SaveNetworkChoice()
{
    // Read on this thread and carried into the step by value, so the step stores the profile and
    // network that have just worked.
    const int profile = GetUaProfileIndex();
    const CString label = m_network.GetCarrierEntryLabel();
    m_link->Call(
        [profile, label](MLocalPage&)
        {
            UserSettings* settings = UserSettings::GetInstance();
            settings->userAgentIndex = static_cast<std::uint16_t>(profile);
            MDataBase::GetInstance()->WriteString(kDialEntryKey, label);
            return settings->Save() ? 1 : 0;
        });
}

void MInitThread::UpdateHomePage()
{
    if (Report(CString(u"ext:script:setmsg:") + kHomeUpdateMessage) == -1)
        m_stop = true;
    m_link->Call([](MLocalPage& page) { return static_cast<int>(page.ExecuteUrl(u"ext:qz:querry")); });
    MCDData* items = m_hub ? m_hub->GetContentItems() : nullptr;
    if (!items)
        return;
    // Registered after the update was requested; an exchange that has ended by then is caught by
    // the busy test before the first pause. The callback holds its own reference to the link.
    items->SetExchangeEndWake([link = m_link] { link->Wake(); });
    const DWORD start = GetTickCount();
    bool pageStays = true;
    while (pageStays && items->IsExchangeBusy() && GetTickCount() - start < kHomeUpdateLimitMs)
        pageStays = m_link->Pause(kHomeUpdateStepMs);
    // Removed so that the content items no longer hold the link. Running into the time limit is no
    // failure: Run still reports the finish.
    items->SetExchangeEndWake(nullptr);
}
