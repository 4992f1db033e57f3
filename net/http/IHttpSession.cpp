/*
 * Frames each HTTP request and keeps count of the sessions that are open. Execute compares the
 * present tick with the last start under StartLock, has EnsureNetwork bring the connection up
 * after a long enough pause, then hands over to DoRequest and books the time taken. Separately, a
 * roster under its own lock lists sessions through SessionRosterEntry, so that a ClosedSessions
 * can close those listed and those made later while it exists.
 */
#include "net/http/IHttpSession.h"

#include "base/thread/MLock.h"
#include "contracts/INotify.h"
#include "net/conn/IConnectionController.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/MNetStatistics.h"
#include "platform/kernel/Kernel.h"
#include "platform/profile/DeviceSettings.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

constexpr int kQuietPeriodMs = 2000;
constexpr int kFirstPauseMs = 4000;
constexpr std::int32_t kResetPauseMs = 446400000; // 124 hours
constexpr int kWarmUpTimeoutMs = 30000;
constexpr int kWarmUpBytes = 40;

zentlib::MLock& StartLock()
{
    static zentlib::MLock* lock = new zentlib::MLock; // lives until the process ends
    return *lock;
}

DWORD& LastStartTick()
{
    // Set back by 4000 ms, which is over the 2000 ms of kQuietPeriodMs, so that the first Execute
    // checks the network.
    static DWORD tick = GetTickCount() - kFirstPauseMs;
    return tick;
}

// The open sessions, and how many ClosedSessions exist.
struct SessionRoster
{
    zentlib::MLock lock;
    std::vector<IHttpSession*> open;
    int closers = 0;
};

SessionRoster& TheSessionRoster()
{
    static SessionRoster* roster = new SessionRoster; // lives until the process ends, as sessions may
    return *roster;
}

// The maker's WAP portal page: an address without scheme ("host:port"), completed to http.
CString PortalUrl()
{
    const std::string portal = GetDeviceSetting("servers", "portal");
    CString url;
    // Widened byte by byte; the cast keeps a byte such as 0xE9 at 0x00E9 where a signed char would
    // extend to 0xFFE9.
    for (const char ch : portal)
        url.AppendChar(static_cast<unsigned char>(ch));
    return url;
}

// Calls DoRequest and not Execute, because Execute may already hold StartLock while EnsureNetwork
// runs this. The outcome is ignored: a failed warm-up does not change EnsureNetwork's result.
void WarmUp()
{
    std::unique_ptr<IHttpSession> session(CreateHttpConSession());
    if (!session)
        return;
    MHttpRequest request;
    request.timeout = kWarmUpTimeoutMs;
    request.url = PortalUrl();
    MHttpResponse response;
    if (session->DoRequest(nullptr, &request, &response, nullptr))
    {
        unsigned char bytes[kWarmUpBytes];
        session->Read(bytes, kWarmUpBytes);
    }
    session->Close();
}

} // namespace

SessionRosterEntry::SessionRosterEntry(IHttpSession& session) : m_session(session)
{
    SessionRoster& roster = TheSessionRoster();
    MLockGuard guard(&roster.lock);
    // Listing and the test of closers share one hold of the lock, so a session made beside a new
    // ClosedSessions is either found in its loop or closed here.
    roster.open.push_back(&session);
    if (roster.closers > 0)
        session.Close();
}

SessionRosterEntry::~SessionRosterEntry()
{
    SessionRoster& roster = TheSessionRoster();
    MLockGuard guard(&roster.lock);
    roster.open.erase(std::find(roster.open.begin(), roster.open.end(), &m_session));
}

// NOTE: each Close is made under the roster's lock, which the session's entry takes as it goes, so that no
// session is closed while it is being destroyed.
ClosedSessions::ClosedSessions()
{
    SessionRoster& roster = TheSessionRoster();
    MLockGuard guard(&roster.lock);
    // A count, not a flag: with two ClosedSessions alive, the end of one leaves 1, and new
    // sessions are still closed.
    ++roster.closers;
    for (IHttpSession* session : roster.open)
        session->Close();
}

ClosedSessions::~ClosedSessions()
{
    SessionRoster& roster = TheSessionRoster();
    MLockGuard guard(&roster.lock);
    --roster.closers;
}

IHttpSession::IHttpSession() = default;

IHttpSession::~IHttpSession() = default;

bool IHttpSession::Execute(INotify* listener, MHttpRequest* request, MHttpResponse* response,
                           const Ibuf* body)
{
    if (!request || !response)
        return false;
    if (listener)
        listener->SetDetail(u"init");
    {
        MLockGuard guard(&StartLock());
        // Read under the lock, so a thread that had to wait does not compare an old tick with a
        // newer stored one.
        const DWORD tick = GetTickCount();
        // The unsigned difference survives the tick counter's wrap: from 0xFFFFFF00 to 0x00000F00
        // it is 0x1000, or 4096 ms.
        const std::int32_t elapsed = static_cast<std::int32_t>(tick - LastStartTick());
        LastStartTick() = tick;
        if (elapsed > kQuietPeriodMs)
        {
            if (elapsed > kResetPauseMs)
                GetConnectionController().Reset(0);
            // Still under StartLock, so other requests wait here until the connection attempt and
            // any warm-up are over.
            if (EnsureNetwork() == 0)
            {
                response->status = HTTP_STATUS_NO_CONNECTION;
                return false;
            }
        }
    }
    if (listener)
        listener->SetDetail(nullptr);
    // Taken after the network check, so the time covers DoRequest with its retries and redirects,
    // but neither connecting the network nor later body reads.
    const DWORD start = GetTickCount();
    if (!DoRequest(listener, request, response, body))
        return false;
    const int elapsed = static_cast<int>(GetTickCount() - start);
    MNetStatistics& statistics = MNetStatistics::GetInstance();
    switch (request->kind)
    {
    case MHttpRequest::KIND_PROXY_PAGE:
        statistics.AddProxyPageTime(elapsed);
        break;
    case MHttpRequest::KIND_DIRECT_PAGE:
        statistics.AddDirectRequest(elapsed);
        break;
    case MHttpRequest::KIND_ASSIGNMENT:
        statistics.AddAssignTime(elapsed);
        break;
    // Other kinds are not timed, and response->elapsed keeps its value.
    default:
        return true;
    }
    response->elapsed = elapsed;
    return true;
}

int EnsureNetwork()
{
    const DWORD start = GetTickCount();
    const int result = GetConnectionController().Connect(1);
    if (result == 2 && WapProxySetting::GetInstance().IsProxyMode())
    {
        MNetStatistics& statistics = MNetStatistics::GetInstance();
        statistics.SetConnectTime(static_cast<int>(GetTickCount() - start));
        WarmUp();
        statistics.connectAndWarmUpTime = static_cast<int>(GetTickCount() - start);
    }
    return result;
}

void ResetSessionStartTick()
{
    MLockGuard guard(&StartLock());
    LastStartTick() = GetTickCount() - kFirstPauseMs;
}
