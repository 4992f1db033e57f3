#pragma once

#include "localpages/firstrun/MInitLink.h"

#include "base/thread/MThread.h"
#include "platform/mfc/CString.h"

#include <atomic>
#include <memory>

class IFirstRunNetwork;
class IRunTimeHub;

// The first-run check's thread: it seeds the favourites, finds a connection that reaches the maker's
// servers, stores the choice and the User-Agent profile that worked, and waits for the home page's content
// update. It reports to its page only through the link; the page's going stops it.
class MInitThread : public zentlib::MThread
{
public:
    static constexpr const WCHAR* kDialEntryKey = u"DIALENTRY";
    static constexpr int kPhoneProfile = 1;
    static constexpr int kOpenWaveProfile = 4;

    // The network, the hub (may be null) and the link outlive the thread.
    MInitThread(std::shared_ptr<MInitLink> link, IFirstRunNetwork& network, IRunTimeHub* hub);
    // Waits for the body.
    ~MInitThread() override;

    void Run() override;

private:
    bool IsStopped() const;
    int Report(const CString& text);
    // One connection attempt of the search: true when it came up and the servers answered.
    bool TryNetwork(const CString& label);
    bool ConnectAndProbe();
    bool ProbeServers();
    // A portal probe, then an assignment by the dispatch server of that index.
    bool TryPair(size_t server);
    bool FetchPortalPage();
    bool TryDispatchServer(size_t server);
    void SaveNetworkChoice();
    void UpdateHomePage();

    std::shared_ptr<MInitLink> m_link;
    IFirstRunNetwork& m_network;
    IRunTimeHub* m_hub;
    std::atomic<bool> m_stop{false};
};
