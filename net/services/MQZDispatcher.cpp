/*
 * Gets the proxy server that page loads go to, by posting an "<assign" element to dispatch servers
 * until one answers with an assignment. GetProxyServer clears a stale assignment, RequestAssignAny
 * walks the servers, and TryAssign makes one post, whose answer TakeAnswer splits into service
 * settings and the texts that Accept stores. When the answer names a phone-number server, that one
 * is asked next for ssid1. GetProxyServer's lock is taken before the value lock and spans the
 * exchanges, while the value lock is released before an exchange starts.
 */
#include "net/services/MQZDispatcher.h"

#include "base/text/CharClasses.h"
#include "base/stream/MBufWriter.h"
#include "base/store/MDataBase.h"
#include "base/stream/NameValue.h"
#include "base/text/TextConversion.h"
#include "base/text/TextEscapes.h"
#include "base/store/UserSettings.h"
#include "net/conn/ConnectionController.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/IHttpSession.h"
#include "net/http/MNetStatistics.h"
#include "net/services/MRunEnv.h"
#include "net/services/ServiceSettings.h"
#include "platform/kernel/Kernel.h"

#include <memory>
#include <string>

namespace
{

// Run-environment attributes of the request, attribute name and key, in their order.
constexpr MRunEnv::Attribute kIdentityAttributes[] = {
    {"sn", u"sn"},     {"useragent", u"cua"}, {"platform", u"platform"}, {"version", u"ver"},
    {"m_bid", u"bid"}, {"m_pfid", u"pfid"},   {"m_bseq", u"bseq"},       {"m_ch", u"ch"},
    {"m_ss", u"ss"},   {"m_imei", u"imei"},   {"m_dn", u"dn"},           {"m_ssid1", u"ssid1"},
};

// The last "," (from index 1 on) becomes "/", then the first ":/" (from index 1 on) becomes "/": the
// server writes "host:port,path".
CString PhoneNumberServerUrl(CString text)
{
    // "host:8080,path" has its comma at 9 and becomes "host:8080/path". Without a port,
    // "host:,path" first becomes "host:/path", and the step below then removes the colon at 4,
    // which leaves "host/path".
    const int comma = text.ReverseFind(u',');
    if (comma >= 1)
        text = text.Left(comma) + u'/' + text.Mid(comma + 1);
    const int colonSlash = text.Find(u":/", 1);
    if (colonSlash >= 1)
        text.Delete(colonSlash);
    return text;
}

// "host,port" becomes "host:port/"; a "/" ends the text in every case.
CString ProxyServerText(CString text)
{
    // "host,80" has its comma at 4 and becomes "host:80", then "host:80/". The search starts at 1,
    // so a comma with no host before it stays as it is.
    const int comma = text.Find(u',', 1);
    if (comma >= 1)
        text = text.Left(comma) + u':' + text.Mid(comma + 1);
    if (text.Right(1) != u"/")
        text += u'/';
    return text;
}

// The connection controller's WLAN-in-use flag; without a controller, its mirror in the WAP proxy setting.
bool IsWlanInUse()
{
    const ConnectionController* controller = ConnectionController::GetInstance();
    return controller ? controller->IsWlanInUse() : WapProxySetting::GetInstance().GetWlan();
}

// A pair that is present but empty counts as absent, which lets ReadAssignment fall back to the
// header lines.
bool FindNonEmpty(const NameValueList& pairs, const WCHAR* name, CString& value)
{
    return pairs.GetValue(name, value) && !value.IsEmpty();
}

// A null stop means that nobody can stop the asking, so callers pass it on without a test.
bool IsStopped(const IAssignStop* stop)
{
    return stop && stop->IsStopped();
}

// Shows an exchange to the stop for as long as it lives, its answer's body read included.
class Watched
{
public:
    Watched(IAssignStop* stop, IStreamReader* exchange) : m_stop(stop)
    {
        if (m_stop)
            m_stop->Track(exchange);
    }
    ~Watched()
    {
        if (m_stop)
            m_stop->Track(nullptr);
    }
    // A copy would report the end of the exchange twice, the first time while it may still be
    // running.
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

private:
    IAssignStop* m_stop;
};

} // namespace

MQZDispatcher::MQZDispatcher() = default;
MQZDispatcher::~MQZDispatcher() = default;

void MQZDispatcher::LoadDispatchServers()
{
    {
        MLockGuard values(&m_valueLock);
        for (const CString& url : GetDispatchServerUrls())
            m_dispatchServers.push_back(url);
        if (!m_dispatchServers.empty())
            m_defaultDispatchUrl = m_dispatchServers.front();
    }
    CString stored;
    // The stored index is not checked against the list here; GetCurrentDispatchServer and
    // RequestAssignAny each test its range before they use it.
    if (MDataBase::GetInstance()->ReadString(kCurrentIndexKey, stored))
        m_currentIndex = ParseDecimal(stored.GetString());
}

void MQZDispatcher::SetDispatchServer(const CString& url)
{
    MLockGuard values(&m_valueLock);
    // Only the list and the index change: the default dispatch URL stays the loaded one, and the
    // index in the store is not rewritten.
    m_dispatchServers = {url};
    m_currentIndex = 0;
}

CString MQZDispatcher::GetCurrentDispatchServer()
{
    MLockGuard values(&m_valueLock);
    if (m_dispatchServers.empty())
        return CString();
    // The index can change without the value lock, so it is read once and the range test and the
    // access use the same number.
    const int index = m_currentIndex;
    if (index > 0 && index < static_cast<int>(m_dispatchServers.size()))
        return m_dispatchServers[static_cast<size_t>(index)];
    return m_dispatchServers.front();
}

CString MQZDispatcher::GetProxyServer(INotify* sink, IAssignStop* stop)
{
    MLockGuard guard(&m_lock);
    const bool onWlan = IsWlanInUse();
    {
        MLockGuard values(&m_valueLock);
        // An assignment holds for one kind of network only, so a move in either direction empties
        // it and leads to a new request below.
        if (onWlan != m_onWlan)
        {
            m_assignedServer.Empty();
            m_onWlan = onWlan;
        }
        // The failed server is remembered as the last server, which BuildAssignBody sends with
        // reassign="true". If the network changed in this same call, the text is already empty and
        // the request says "false".
        if (m_failureCount >= 2)
        {
            m_failureCount = 0;
            m_lastServer = m_assignedServer;
            m_assignedServer.Empty();
        }
        if (!m_assignedServer.IsEmpty())
            return m_assignedServer;
    }
    // The value lock is free at this point, so the getters on other threads need not wait for the
    // network.
    RequestAssignAny(sink, stop);
    // Tested before the fallback, so that a stopped asking does not leave the default URL behind
    // as if it had been assigned.
    if (IsStopped(stop))
        return CString();
    MLockGuard values(&m_valueLock);
    // The fallback is stored like a real assignment: later calls return it without asking again
    // until two failures, a network change or a drop clears it.
    if (m_assignedServer.IsEmpty())
        m_assignedServer = m_defaultDispatchUrl;
    return m_assignedServer;
}

void MQZDispatcher::NoteFailure()
{
    ++m_failureCount;
}

void MQZDispatcher::DropAssignment()
{
    // The last server is kept, so the next request still names the server that failed before, if
    // there was one.
    MLockGuard values(&m_valueLock);
    m_assignedServer.Empty();
    m_failureCount = 0;
}

void MQZDispatcher::AssignDefaultServer()
{
    MLockGuard values(&m_valueLock);
    m_assignedServer = m_defaultDispatchUrl;
}

void MQZDispatcher::RequestAssignAny(INotify* sink, IAssignStop* stop)
{
    // The exchanges work on a copy of the list, since SetDispatchServer may replace the list while
    // a server is being asked.
    std::vector<CString> servers;
    {
        MLockGuard values(&m_valueLock);
        servers = m_dispatchServers;
    }
    const int count = static_cast<int>(servers.size());
    const int current = m_currentIndex;
    // With current 2 of 4 servers the order is 2, 0, 1, 3. An index outside the list, such as 7 of
    // 4, skips the first try and the loop asks all of them from 0.
    const bool currentInside = current >= 0 && current < count;
    if (currentInside && RequestAssign(sink, servers[static_cast<size_t>(current)], 1, stop))
        return;
    for (int index = 0; index < count && !IsStopped(stop); ++index)
    {
        if (currentInside && index == current)
            continue;
        if (RequestAssign(sink, servers[static_cast<size_t>(index)], 1, stop))
        {
            // The server that answered becomes the current one and is stored, so that the next
            // asking, also after a restart, begins with it.
            m_currentIndex = index;
            CString text;
            text.Format(u"%d", index);
            MDataBase::GetInstance()->WriteString(kCurrentIndexKey, text);
            return;
        }
    }
}

bool MQZDispatcher::RequestAssign(INotify* sink, const CString& url, int retries, IAssignStop* stop)
{
    if (url.IsEmpty())
        return false;
    // The first try is not a retry: retries 1 gives attempts 0 and 1, so two posts. An answer of
    // status 200 without an assignment uses up an attempt too.
    for (int attempt = 0; attempt <= retries && !IsStopped(stop); ++attempt)
    {
        if (TryAssign(sink, url, stop))
            return true;
    }
    return false;
}

bool MQZDispatcher::TryAssign(INotify* sink, const CString& url, IAssignStop* stop)
{
    MBufWriter body(1 << 20);
    body.WriteStringA(BuildAssignBody());
    MHttpRequest request;
    request.url = url;
    request.kind = MHttpRequest::KIND_ASSIGNMENT;
    request.timeout = kAssignTimeout;
    // ReadAssignment looks in the header lines when the body assigns nothing.
    request.keepHeaders = true;
    MHttpResponse response;
    {
        std::unique_ptr<IHttpSession> session(CreateHttpConSession());
        // Declared after the session and so destroyed before it: the stop lets go of the exchange
        // while the session still exists. The block ends both before the phone-number request
        // opens a session of its own.
        const Watched watched(stop, session.get());
        if (!session->Execute(sink, &request, &response, &body) || response.status != 200 ||
            !TakeAnswer(*session, response))
            return false;
    }
    // Accept has just replaced this address, so it belongs to this answer. The result of the extra
    // request is not looked at, and the assignment stands even if it fails.
    if (!GetPhoneNumberServer().IsEmpty() && !IsStopped(stop))
        RequestPhoneNumberServer(stop);
    return true;
}

bool MQZDispatcher::TakeAnswer(IStreamReader& body, const MHttpResponse& response)
{
    NameValueList pairs;
    ReadNameValuePairs(body, pairs);
    // Done before the assignment is looked for, so an answer that assigns no server still updates
    // the settings.
    TakeServiceSettings(pairs);
    Assignment assignment;
    if (!ReadAssignment(pairs, response, assignment))
        return false;
    Accept(assignment);
    return true;
}

CString MQZDispatcher::GetProxyAddress()
{
    MLockGuard values(&m_valueLock);
    return m_proxyAddress;
}

CString MQZDispatcher::GetPhoneNumberServer()
{
    MLockGuard values(&m_valueLock);
    return m_phoneNumberServer;
}

std::string MQZDispatcher::BuildAssignBody()
{
    CString lastServer;
    bool onWlan = false;
    {
        MLockGuard values(&m_valueLock);
        lastServer = m_lastServer;
        onWlan = m_onWlan;
    }
    // The value lock has been released by now, so the settings' lock is never taken inside it
    // here.
    UserSettings* settings = UserSettings::GetInstance();
    int newServer = 0;
    {
        MLockGuard guard(settings->Lock());
        newServer = settings->newServer;
    }
    // NOTE: the last server came from an answer: escaped like every other value, so that it stays one value.
    std::string body = "<assign last_server=\"" + ToUtf8String(HtmlEscape(lastServer, true)) +
                       "\" reassign=\"" + (lastServer.IsEmpty() ? "false" : "true") + "\" newserver=\"" +
                       std::to_string(newServer) + "\"";
    const MRunEnv& environment = MRunEnv::GetInstance();
    // Keys that the run environment does not hold add no attribute, so the element can be shorter
    // than the table.
    environment.AppendAttributes(kIdentityAttributes, body);
    if (onWlan)
        body += " netname=\"wifi\"";
    body += "/>";
    return body;
}

// Each setting stands alone: a name that the answer leaves out keeps its earlier value.
void MQZDispatcher::TakeServiceSettings(const NameValueList& pairs)
{
    CString value;
    if (pairs.GetValue(u"carry_arg", value))
        MRunEnv::GetInstance().Set(u"carry_arg", value);
    // NOTE: the answer comes over plain HTTP, so the update address is kept only when it names one of the
    // maker's own servers or sites; the update check never posts to any other host.
    if (pairs.GetValue(u"UPD_SVR_URL", value) && IsMakerServerUrl(value))
        MDataBase::GetInstance()->WriteString(kUpdateUrlKey, value);
    if (pairs.GetValue(u"UPD_INTERVAL", value))
    {
        UserSettings* settings = UserSettings::GetInstance();
        settings->SetUpdateInterval(ParseDecimal(value.GetString()));
        settings->Save();
    }
    // Exactly "1" switches it on; any other text, an empty one included, switches it off.
    if (pairs.GetValue(u"use-https-connection", value))
        m_useHttps = value == u"1";
    // Kept as parsed, without a range check; MManager443Socket::SetNoopInterval ignores numbers
    // outside 1 to 999.
    if (pairs.GetValue(u"https-noop-interval", value))
        m_httpsNoopInterval = ParseDecimal(value.GetString());
}

bool MQZDispatcher::ReadAssignment(const NameValueList& pairs, const MHttpResponse& response, Assignment& out)
{
    // The three texts come either all from the pairs or all from the header lines, never mixed.
    // One that is missing stays empty in the caller's fresh Assignment.
    if (FindNonEmpty(pairs, u"assign", out.assign))
    {
        pairs.GetValue(u"phone-number-server", out.phoneNumberServer);
        pairs.GetValue(u"qzproxy_addr", out.proxyAddress);
        return true;
    }
    if (!MHttpResponse::GetHeader(response.headers, u"assign", out.assign) || out.assign.IsEmpty())
        return false;
    MHttpResponse::GetHeader(response.headers, u"phone-number-server", out.phoneNumberServer);
    MHttpResponse::GetHeader(response.headers, u"qzproxy_addr", out.proxyAddress);
    return true;
}

void MQZDispatcher::Accept(const Assignment& assignment)
{
    // All three are replaced together, also by empty texts, so an answer without a phone-number
    // server clears the one from an earlier answer.
    MLockGuard values(&m_valueLock);
    m_phoneNumberServer = PhoneNumberServerUrl(assignment.phoneNumberServer);
    m_assignedServer = ProxyServerText(assignment.assign);
    m_proxyAddress = assignment.proxyAddress;
}

void MQZDispatcher::RequestPhoneNumberServer(IAssignStop* stop)
{
    MHttpRequest request;
    request.url = GetPhoneNumberServer();
    request.keepHeaders = true;
    MHttpResponse response;
    const DWORD start = GetTickCount();
    std::unique_ptr<IHttpSession> session(CreateHttpConSession());
    const Watched watched(stop, session.get());
    if (session->Execute(nullptr, &request, &response, nullptr) && response.status == 200)
    {
        NameValueList pairs;
        ReadNameValuePairs(*session, pairs);
        bool fromBody = false;
        // The loop runs to the end, so the last ssid1 pair wins. Even an empty one counts as found
        // and keeps the header from being read.
        for (int i = 0; i < pairs.GetCount(); ++i)
        {
            const NameValue& pair = pairs.GetAt(i);
            if (pair.name != u"ssid1")
                continue;
            fromBody = true;
            m_ssid1.Set(pair.value);
            MRunEnv::GetInstance().Set(u"ssid1", pair.value);
        }
        CString header;
        if (!fromBody && MHttpResponse::GetHeader(response.headers, u"ssid1", header))
            m_ssid1.Set(header);
    }
    // Written after a failed request as well. The unsigned difference stays right when the tick
    // count wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    MNetStatistics::GetInstance().phoneNumberServerTime = static_cast<int>(GetTickCount() - start);
}
