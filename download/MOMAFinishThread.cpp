/*
 * Posts a fixed success body to a notify address from a short-lived thread; Report filters the
 * address and starts the thread, and Run sends once, ignoring the outcome.
 */
#include "download/MOMAFinishThread.h"

#include "base/stream/MBinData.h"
#include "base/thread/RefPtr.h"
#include "net/http/DownloadUrl.h"
#include "net/http/IHttpSession.h"

MOMAFinishThread::MOMAFinishThread(const CString& url) : m_url(url) {}

MOMAFinishThread::~MOMAFinishThread() = default;

bool MOMAFinishThread::Report(const CString& url)
{
    if (!IsDownloadUrl(url))
        return false;
    const auto thread = zentlib::RefPtr<MOMAFinishThread>::Adopt(new MOMAFinishThread(url));
    return thread->Start() != nullptr;
}

int MOMAFinishThread::Run()
{
    std::unique_ptr<IHttpSession> session = CreateHttpWinNetSession();
    if (!session)
        return 0;
    MHttpRequest request;
    request.url = m_url;
    MHttpResponse response;
    MBinData body;
    // The literal's closing zero is not sent: 16 bytes in the array, 15 in the body.
    body.SetData(reinterpret_cast<const unsigned char*>(kBody), static_cast<int>(sizeof(kBody) - 1));
    session->Execute(nullptr, &request, &response, &body);
    return 0;
}
