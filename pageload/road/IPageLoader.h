#pragma once

#include "platform/mfc/CString.h"

#include <atomic>
#include <memory>

class IStreamReader;
class IUINotify;
class MBinData;
class MPageRequest;
struct PageAnswer;

// Turns one answer of the direct road into a page for the window: it reads the body, builds the page through
// a typesetter and hands it to the sink. Load runs once, on the loading thread; Cancel may come from any
// thread, and every step of a load tests it.
class IPageLoader
{
public:
    IPageLoader() = default;
    virtual ~IPageLoader() = default;
    IPageLoader(const IPageLoader&) = delete;
    IPageLoader& operator=(const IPageLoader&) = delete;

    // None is owned; the body and the sink may be null. The base keeps them and answers 1.
    virtual int Load(PageAnswer* answer, IStreamReader* body, IUINotify* sink, MPageRequest* request);
    virtual void Cancel() { m_cancelled = true; }
    bool IsCancelled() const { return m_cancelled.load(); }

protected:
    void SetStatus(const CString& text) const;

    PageAnswer* m_answer = nullptr;
    IStreamReader* m_body = nullptr;
    IUINotify* m_sink = nullptr;
    MPageRequest* m_request = nullptr;

private:
    std::atomic<bool> m_cancelled{false};
};

// WML, XHTML and HTML documents with their style sheets, images, variables, tasks and read-ahead.
std::unique_ptr<IPageLoader> CreateMarkupPageLoader();
// An image shown as a page of its own.
std::unique_ptr<IPageLoader> CreateImagePageLoader();
// The page of a failed answer, with its status, advice, a retry and a search.
std::unique_ptr<IPageLoader> CreateErrorPageLoader();

// Appends the stream to its end; false, with what came so far, once more than limit bytes came.
bool ReadBodyUpTo(IStreamReader& body, int limit, MBinData& out);
