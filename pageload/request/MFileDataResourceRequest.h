#pragma once

#include "base/thread/MWork.h"
#include "base/thread/RefPtr.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <memory>

class ArrivalSignal;
class IHttpSession;
class MCacheInfo;
class MHttpResponse;

// A resource of a page (a style sheet, an image, a page read ahead) fetched as a job of the work pool: a
// fresh copy in the HTTP file cache serves; otherwise the address is downloaded into a new cache entry, which
// is in the cache, marked as being fetched, before the download starts, so that a second request for it waits
// for the first. Then the subclass takes the file (OnDone). An address "file://..." is a local file, taken as
// it is, without the cache, for a page that may name local files (AllowLocalFiles). Any other address than
// these, or a local file of a page from the network, gives nothing at once. The creator queues the job, looks
// at GetState when the request's end signal wakes it (or at its own interval) and reads the results once it
// is kDone.
//
// Threads: Run on a pool worker; Cancel and GetState from any thread. The results are written before the
// state kDone (release order), so a reader that sees kDone sees them.
class MFileDataResourceRequest : public zentlib::MWork
{
public:
    static constexpr int kCreated = 0;
    static constexpr int kRunning = 1;
    static constexpr int kDone = 2;
    // A pending cache entry is looked at again every kPendingInterval ms, at most kPendingLooks times.
    static constexpr int kPendingLooks = 20;
    static constexpr DWORD kPendingInterval = 1000;
    static constexpr int kBodyPiece = 8192;
    // The largest body taken (see GetMaxBytes).
    static constexpr int kMaxBytes = 1024 * 1024;

    MFileDataResourceRequest();
    // Gives back the use of the cache entry it holds.
    ~MFileDataResourceRequest() override;
    MFileDataResourceRequest(const MFileDataResourceRequest&) = delete;
    MFileDataResourceRequest& operator=(const MFileDataResourceRequest&) = delete;

    // Before the job is queued.
    void SetUrl(const CString& url, const CString& referrer);
    // Before the job is queued: the page is a local file or the program's own, so a "file://" address is
    // read. NOTE: a page from the network reaches only http and https addresses, never the phone's files.
    void AllowLocalFiles() { m_localFiles = true; }
    // Before the job is queued: the signal is set once the state is kDone.
    void SignalEndTo(zentlib::RefPtr<ArrivalSignal> signal);
    // Steps that have not started are skipped, and a wait for a pending entry ends; any thread.
    virtual void Cancel();
    // State kRunning, the cache, the download when the cache gave nothing, OnDone when there is a file; then
    // kDone, whatever happened, and the end signal.
    void Run() override;
    int GetState() const { return m_state.load(std::memory_order_acquire); }

    const CString& GetUrl() const { return m_url; }
    // After kDone: the file of the answer (empty when none came), its content type, the address after
    // redirects.
    const CString& GetFilePath() const { return m_filePath; }
    const CString& GetContentType() const { return m_contentType; }
    const CString& GetFinalUrl() const { return m_finalUrl; }

protected:
    bool IsCancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    // A fresh entry of status 200 and an accepted content type gives its file; an entry being fetched is
    // waited for.
    virtual void CheckCache();
    // Downloads into the entry of SetEntry, or into a new one.
    virtual void Download();
    virtual bool AcceptsContentType(const CString& contentType);
    // The file is there; answers 1 in the base.
    virtual int OnDone();
    // NOTE: a body is streamed to its file and taken only up to this size; a larger one fails the request,
    // so the Content-Length a server names never decides how much memory is taken.
    virtual int GetMaxBytes() const;

    // An entry (holding a use for the request) that the download fills; before the job is queued.
    void SetEntry(MCacheInfo* entry);
    const CString& GetReferrer() const { return m_referrer; }
    // The file of the answer whole, with its length; null when it cannot be read or is larger than
    // GetMaxBytes, which is checked before anything is read.
    std::unique_ptr<unsigned char[]> ReadFile(int& length) const;

private:
    // The entry, waited for while it is being fetched; true when it is usable.
    bool AwaitUsable(const MCacheInfo& entry);
    bool IsUsable(const MCacheInfo& entry);
    // A new entry being fetched, in the cache, with a use of the request; false without a cache.
    bool AddEntry();
    // The body into the entry's file; its size, or -1 when it could not be taken.
    int StreamBody(IHttpSession& session, const MHttpResponse& response);
    // The entry keeps the failure status (so that waiters stop waiting) and is never found again.
    void FailEntry(int status);

    MCacheInfo* m_entry = nullptr;
    CString m_filePath;
    CString m_url;
    CString m_referrer;
    CString m_contentType;
    CString m_finalUrl;
    bool m_localFiles = false;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_state{kCreated};
    // Set by Cancel, so that a wait for a pending entry ends at once.
    HANDLE m_cancelEvent;
    zentlib::RefPtr<ArrivalSignal> m_endSignal;
};
