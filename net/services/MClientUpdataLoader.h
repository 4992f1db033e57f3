#pragma once

#include "base/stream/NameValue.h"
#include "contracts/ILoadBean.h"
#include "contracts/MPageRequest.h"

#include <atomic>
#include <memory>

// The update check: on a loading thread of its own it asks the maker's update server whether a newer build
// exists and offers it. NOTE: the update server's address and the addresses of its answer are taken only when
// they are http or https addresses of the maker's servers or sites, and an update is only ever opened as a
// page or as the download page the user confirms; nothing downloaded is run by the program.
class MClientUpdataLoader : public ILoadBean
{
public:
    static constexpr int kProductTovix = 0;
    static constexpr int kProductMediaPlayer = 1;

    MClientUpdataLoader(int product, bool automatic);
    ~MClientUpdataLoader() override;

    int Run() override;
    // The sink may be null; the request, when given, is copied and handed back to EndAction.
    void Start(IUINotify* notify, MPageRequest* request) override;
    void Cancel() override { m_cancelled = true; }

    // The query's pairs posted to the update URL; true when the answer came with status 200 (or 206). False
    // without an update URL of the maker's.
    bool RequestUpdate(NameValueList& answer);
    // Offers the update the answer names, or says that there is none (only to a user who asked).
    void HandleOutcome(const NameValueList& answer);

    // Checks made and not yet ended (their threads may still run).
    static int InFlight() { return s_inFlight.load(); }

private:
    // For an automatic check: waits in steps of 1000 ms while the current window has a pending action.
    void WaitWhileBusy();

    IUINotify* m_notify = nullptr;
    std::atomic<bool> m_cancelled{false};
    int m_product;
    bool m_automatic;
    std::unique_ptr<MPageRequest> m_request;
    static inline std::atomic<int> s_inFlight{0};
};

// The text "<tag name="value" .../>" of the pairs (values percent-encoded) posted as UTF-8 through a WinInet
// session; the answer's name/value pairs are appended to the answer list. The HTTP status (200 for 206), or
// -1 when no answer came.
int PostXmlQuery(const CString& url, const CString& tag, const NameValueList& pairs, NameValueList& answer);
