#pragma once

#include "contracts/ILoadBean.h"
#include "pageload/road/PageAnswer.h"

#include "base/thread/MLock.h"

#include <atomic>
#include <memory>

class Ibuf;
class IPageLoader;
class IStreamReader;
class MBinData;
class MCacheInfo;
class MHttpRequest;
class MHttpResponse;
class MKeptBodyReader;
class MPageRequest;

// The direct page loader: on its own thread it finds the answer for one page request in what it received
// before it handed the request to the proxy road, in the HTTP file cache, in a local file (a "file://"
// address without parameters) or from the origin server, decides whether the answer is a page of the direct
// road (WML, XHTML, images; an HTML page only on the server's request or as the answer to a request with a
// body), hands another HTML page to the proxy road (keeping what it received for the page's return) and
// anything else to the downloads, and runs the page loader that the status and the content type choose.
//
// Threads: Run is the loading thread; Cancel comes from any thread. The body reader and the page loader are
// set, closed and deleted only under one lock that Cancel takes too.
class MLocalBeanEx : public ILoadBean
{
public:
    MLocalBeanEx();
    ~MLocalBeanEx() override;

    static MLocalBeanEx* Create() { return new MLocalBeanEx(); }

    // Keeps the sink, copies the request and starts the thread.
    void Start(IUINotify* notify, MPageRequest* request) override;
    int Run() override;
    // Sets the cancel flag, closes the body reader and cancels the page loader.
    void Cancel() override;

    const PageAnswer& GetAnswer() const { return m_answer; }

private:
    bool IsCancelled() const { return m_cancelled.load(); }
    // The answer kept for the request when it went to the proxy road, which then brought it back; false when
    // there is none for its address.
    bool ServeKeptAnswer();
    bool LoadFromCache();
    bool ServeCachedFile(MCacheInfo& entry, const CString& contentType);
    void ReadLocalFile();
    void FetchWithStatus();
    void Fetch();
    // The lines and the body of a form's request; null without a body.
    std::unique_ptr<Ibuf> AddBodyHeaders(MHttpRequest& http);
    void AddIdentityHeaders(MHttpRequest& http) const;
    // A server page's form answer that names the page to pay through: that page goes to the proxy road.
    bool FollowPayMidUrl();
    void OnAnswer(const MHttpRequest& http, const MHttpResponse& response);
    void TestContent(const MHttpRequest& http, const MHttpResponse& response);
    // Reads the first bytes of an XHTML or HTML answer to tell whether it is markup of the direct road.
    void SniffBody(const MHttpResponse& response);
    // Whether an HTML answer the direct road does not show by its kind goes to the proxy road: not one the
    // server asked to show here, nor the answer to a request that carried a body.
    bool MayHandToProxyRoad() const;
    // Posts the request to the proxy road with the answer kept for its return; a load cancelled meanwhile
    // goes nowhere.
    void HandToProxyRoad();
    // Reads the body whole and keeps it with the answer's head under a number the request then carries; a
    // body cut short, too large to keep or cancelled is not kept.
    void KeepAnswer();
    // The body reader wrapped so that what is read through it is kept.
    MKeptBodyReader* KeepBodyBytes();
    // The rest of the body read through the wrapper, and all its bytes; null when not all could be kept or a
    // cancel came.
    std::unique_ptr<MBinData> TakeBodyBytes(MKeptBodyReader& reader);
    // The body reader reads the bytes again.
    void ReplayBody(const MBinData& bytes);
    void HandToDownloads(const MHttpRequest& http, const MHttpResponse& response);
    void FillAnswer(const MHttpRequest& http, const MHttpResponse& response);
    void ChooseLoader();
    // Takes the body reader under the lock (null lets it go); a reader set after a cancel is closed at once.
    void SetBodyReader(std::unique_ptr<IStreamReader> reader);
    // The body reader, taken out under the lock (null when there is none); a cancel meanwhile finds none.
    std::unique_ptr<IStreamReader> TakeBodyReader();
    // The body reader as it is now, for the loading thread's reads.
    IStreamReader* Body();
    void CloseBodyReader();
    void SetStatus(const WCHAR* text, int progress) const;

    BYTE m_network = 0;
    int m_markup = 0;
    IUINotify* m_notify = nullptr;
    std::unique_ptr<MPageRequest> m_request;
    std::atomic<bool> m_cancelled{false};
    zentlib::MLock m_lock; // the body reader and the page loader against Cancel
    // The fetch's answer: the session leaves a broken body's status in it while the body is read.
    std::unique_ptr<MHttpResponse> m_response;
    std::unique_ptr<IPageLoader> m_pageLoader;
    std::unique_ptr<IStreamReader> m_bodyReader;
    bool m_sentBody = false; // the fetch sent a body
    CString m_sniffedCharset;
    PageAnswer m_answer;
};
