#pragma once

#include "contracts/ILoadBean.h"
#include "pageload/serverpage/IQZTypesetListener.h"

#include "base/thread/MLock.h"
#include "base/thread/RefPtr.h"
#include "net/http/MHttpResponse.h"
#include "platform/mfc/CString.h"

#include <atomic>
#include <memory>

class IStreamReader;
class MDataInputStream;
class MHttpRequest;
class MKeptBodyReader;
class MPageRequest;
class MQZ6Parser;
class MQZPage;
class MTypeSet;
class MUpLoadSession;
class Ibuf;
struct DownloadRequest;

// The proxy page loader: on its own thread it uploads a form's files, asks the proxy server of the assignment
// for the page (the tagged request body through the own HTTP client, or a saved page file), reads the
// answer's header and string records and hands its blocks to the server page reader, which builds the page
// while the window already shows it. It is the reader's listener: it takes the pragmas and blocks that only
// the loader understands.
//
// Threads: Run is the loading thread; Cancel comes from any thread. NOTE: the body reader and the upload
// session are replaced and deleted only under one lock that Cancel takes too, so a cancel never closes an
// object the loading thread has let go.
class MQZ6Bean : public ILoadBean, public IQZTypesetListener
{
public:
    MQZ6Bean();
    ~MQZ6Bean() override;

    // Keeps the sink, copies the request and starts the thread.
    void Start(IUINotify* notify, MPageRequest* request) override;
    int Run() override;
    // Sets the cancelled flag, cancels a running upload and closes the body reader.
    void Cancel() override;

    // The answer's header pairs (at most 52 are read) and string records with their effects on the loader,
    // the request and the runtime hub; false when a read fails (or the load is cancelled meanwhile).
    bool ReadPageHeader(IStreamReader& stream);
    bool ReadStringRecords(IStreamReader& stream);

    bool IsCancelled() override { return m_cancelled.load(); }
    // The pragmas of the loader (the name is lower-cased in place); 1 when taken.
    int OnPragma(CString& name, const CString& value) override;
    // Blocks 30001 (a bare code), 30002 and 30003 (content items) and 30004 (a download); 1 when consumed.
    int HandleBlock(MDataInputStream& stream, int code) override;
    const CString& GetPageUrl() override { return m_pageUrl; }

    // The page being built, or null.
    MQZPage* GetPage() const { return m_page.Get(); }

private:
    bool UploadFiles();
    void LoadPage();
    bool LoadLocalFile();
    void FetchFromServer();
    // The failed request's error page, naming what failed, unless the request is one of the background or
    // shows no page.
    void ShowFailure(const CString& what);
    void ParsePage(MDataInputStream& stream);
    void ReloadDirect();
    // The steps after the load: relayout, cookies, the direct reload, the page's size, focus, source bytes
    // and history.
    void FinishPage();
    // The bytes of the answer as the reader saw them become the page's source, when the answer was read to
    // its end.
    void KeepSourceBytes();
    void QueueTunnelRequest(const MHttpRequest& request, const Ibuf& body, const CString& proxyServer);
    // Takes the body reader under the lock; null hands none.
    void SetBodyReader(std::unique_ptr<MKeptBodyReader> reader);
    void ApplyHeaderPair(const CString& name, const CString& value);
    void ApplyStringRecord(int type, const CString& text);
    DownloadRequest& Download();
    bool ReadDownloadBlock(MDataInputStream& stream);
    void SetStatus(const WCHAR* text);
    void SetProgress(int progress);

    CString m_pageUrl;
    IUINotify* m_notify = nullptr;
    std::unique_ptr<MPageRequest> m_request;
    std::atomic<bool> m_cancelled{false};
    bool m_directReload = false;
    std::unique_ptr<MQZ6Parser> m_reader;
    std::unique_ptr<MTypeSet> m_typesetter;
    zentlib::MLock m_readerLock; // the upload session and the body reader against Cancel
    std::unique_ptr<MUpLoadSession> m_upload;
    std::unique_ptr<MKeptBodyReader> m_bodyReader;
    MHttpResponse m_response; // the session fills it while the body is read
    std::unique_ptr<DownloadRequest> m_download;
    CString m_cookieText;
    CString m_pageToken;
    zentlib::RefPtr<MQZPage> m_page;
};
