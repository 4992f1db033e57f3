#pragma once

#include "base/thread/MGuarded.h"
#include "base/thread/MLock.h"
#include "platform/mfc/CString.h"

#include <atomic>
#include <string>
#include <vector>

class INotify;
class IStreamReader;
class MHttpResponse;
class NameValueList;

// Whoever may stop an assignment from another thread (a page that goes while its thread asks): each exchange
// is shown to it while it runs, so that it can close it, and no further server is asked once it is stopped.
class IAssignStop
{
public:
    virtual bool IsStopped() const = 0;
    // The exchange to close on a stop; null once it has ended.
    virtual void Track(IStreamReader* exchange) = 0;

protected:
    ~IAssignStop() = default;
};

// The client of the maker's assignment protocol: which proxy server the proxy page loader sends to. When none
// is assigned, or the assignment went stale (two noted failures, a move between WLAN and cellular, a drop),
// it posts an "<assign" element to the dispatch servers in turn and takes the proxy server and the service
// settings from the first answer that assigns one. One of the runtime hub's units.
//
// GetProxyServer holds the dispatcher's lock for its whole run, network included, so concurrent proxy loads
// wait for one assignment. The other operations may run on any thread meanwhile: the values they read or
// change are guarded by a second, short lock.
class MQZDispatcher
{
public:
    // Key-value store keys.
    static constexpr const WCHAR* kCurrentIndexKey = u"CDU";
    static constexpr const WCHAR* kUpdateUrlKey = u"DBKEY_UPDATA_URL";
    static constexpr int kAssignTimeout = 45000;

    MQZDispatcher();
    ~MQZDispatcher();
    MQZDispatcher(const MQZDispatcher&) = delete;
    MQZDispatcher& operator=(const MQZDispatcher&) = delete;

    // The dispatch servers of the profile in their order (the first is also the default dispatch URL, the
    // proxy server of last resort), and the current index stored under "CDU" when there is one.
    void LoadDispatchServers();
    // The list becomes that one URL and the current index 0.
    void SetDispatchServer(const CString& url);
    // The URL at the current index when that is above 0 and inside the list, else the first; empty for an
    // empty list.
    CString GetCurrentDispatchServer();

    // The assigned proxy server ("host:port/"), asking the dispatch servers first when none is assigned or
    // the assignment went stale; the default dispatch URL when every server failed. Empty when no dispatch
    // servers were loaded, or when `stop` stopped the asking (nothing is assigned then).
    CString GetProxyServer(INotify* sink, IAssignStop* stop = nullptr);
    // A proxy request failed; the second failure drops the assignment at the next GetProxyServer.
    void NoteFailure();
    // No proxy server is assigned and no failure counted.
    void DropAssignment();
    // The default dispatch URL is the assigned proxy server (the first-run check: the portal answered but no
    // dispatch server assigned one).
    void AssignDefaultServer();
    // Asks one dispatch server, retries + 1 attempts at most; true when an assignment was taken.
    bool RequestAssign(INotify* sink, const CString& url, int retries, IAssignStop* stop = nullptr);
    // Takes an answer of status 200: the service settings of its name/value pairs, then the assignment (of
    // the pairs, or else of the header lines); true when it assigned a proxy server. The phone-number server
    // it names is not asked here.
    bool TakeAnswer(IStreamReader& body, const MHttpResponse& response);

    CString GetSsid1() { return m_ssid1.Get(); }
    CString GetProxyAddress();
    CString GetPhoneNumberServer();
    int GetCurrentIndex() const { return m_currentIndex.load(); }
    // Set by the assignment answer and by a server page's header.
    bool GetUseHttps() const { return m_useHttps.load(); }
    void SetUseHttps(bool use) { m_useHttps = use; }
    // Seconds between the port-443 tunnel's keep-alives.
    int GetHttpsNoopInterval() const { return m_httpsNoopInterval.load(); }

private:
    // What one answer assigns.
    struct Assignment
    {
        CString assign;
        CString phoneNumberServer;
        CString proxyAddress;
    };

    // The current server first, then every other in list order.
    void RequestAssignAny(INotify* sink, IAssignStop* stop);
    // One attempt: true when the answer assigned a proxy server.
    bool TryAssign(INotify* sink, const CString& url, IAssignStop* stop);
    std::string BuildAssignBody();
    // The service settings of an answer's pairs.
    void TakeServiceSettings(const NameValueList& pairs);
    // The assigned texts of an answer's pairs, or else of its header lines; false without "assign".
    static bool ReadAssignment(const NameValueList& pairs, const MHttpResponse& response, Assignment& out);
    void Accept(const Assignment& assignment);
    void RequestPhoneNumberServer(IAssignStop* stop);

    std::atomic<int> m_failureCount{0};
    CString m_defaultDispatchUrl;
    CString m_assignedServer;
    CString m_proxyAddress;
    std::atomic<int> m_currentIndex{0};
    std::vector<CString> m_dispatchServers;
    zentlib::MLock m_lock; // held for the whole of GetProxyServer
    CString m_lastServer;
    CString m_phoneNumberServer;
    bool m_onWlan = false;
    std::atomic<bool> m_useHttps{false};
    std::atomic<int> m_httpsNoopInterval{5};
    zentlib::MLock m_valueLock; // the texts and the list, for short reads and changes from any thread
    zentlib::MGuarded<CString> m_ssid1{m_valueLock};
};
