/*
 * Feeds the chunks of an upload to the server from a worker thread, one exchange at a time. Run
 * asks the upload for the next body, hands it to the poster and repeats until no body comes, a
 * post fails or a stop is seen. Stop reaches in from another thread through atomic flags and the
 * poster's lock, which guards the pointer to the session in progress.
 */
#include "net/services/MUPLoadThread.h"

#include "base/stream/MBufWriter.h"
#include "net/http/IHttpSession.h"
#include "net/services/IUploadDataInf.h"

#include <memory>

namespace
{
constexpr int kStatusOk = 200;
} // namespace

UploadChunkPoster::UploadChunkPoster() = default;

UploadChunkPoster::~UploadChunkPoster() = default;

bool UploadChunkPoster::Post(const CString& url, const MBufWriter& body)
{
    for (int attempt = 0; attempt < kAttempts && !m_stopped; ++attempt)
    {
        if (PostOnce(url, body))
            return true;
    }
    return false;
}

void UploadChunkPoster::Stop()
{
    // The flag goes up before the lock is taken: PostOnce then either sees it under the lock and
    // gives up, or has already published its session, which is closed below.
    m_stopped = true;
    MLockGuard guard(&m_lock);
    if (m_current)
        m_current->Close();
}

bool UploadChunkPoster::PostOnce(const CString& url, const MBufWriter& body)
{
    std::unique_ptr<IHttpSession> session(CreateHttpConSession());
    {
        MLockGuard guard(&m_lock);
        if (m_stopped)
            return false;
        m_current = session.get();
    }
    MHttpRequest request;
    request.url = url;
    request.keepHeaders = true;
    MHttpRequest::AddHeader(request.headers, u"Pragma: no-cache");
    MHttpRequest::AddHeader(request.headers, u"Cache-Control: no-cache");
    MHttpRequest::AddHeader(request.headers, u"Content-Type: application/stream");
    MHttpResponse response;
    const bool answered = session->Execute(nullptr, &request, &response, &body);
    {
        // Cleared under the lock before the session is destroyed on return, so Stop cannot close
        // one that is gone.
        MLockGuard guard(&m_lock);
        m_current = nullptr;
    }
    CString result;
    return answered && response.status == kStatusOk &&
           MHttpResponse::GetHeader(response.headers, u"upload_rst", result) && result == u"0";
}

MUPLoadThread::MUPLoadThread(IUploadDataInf* upload) : m_upload(upload) {}

MUPLoadThread::~MUPLoadThread() = default;

int MUPLoadThread::Run()
{
    while (!m_done && !m_upload->IsCancelled())
    {
        CString url;
        std::unique_ptr<MBufWriter> body(m_upload->NextRequest(url));
        if (!body)
            break;
        if (!m_poster.Post(url, *body))
        {
            // A post cut short by Stop also returns false; that is not reported as a failed chunk.
            if (!m_done)
                m_upload->OnChunkFailed();
            break;
        }
    }
    m_done = true;
    // Only the worker's own members from here on: the upload may be gone as soon as the end is seen.
    m_ended = true;
    m_endEvent.Set();
    return 0;
}

void MUPLoadThread::Stop()
{
    m_done = true;
    m_poster.Stop();
}

bool MUPLoadThread::WaitForEnd(DWORD milliseconds)
{
    return m_ended || m_endEvent.Wait(milliseconds) == WAIT_OBJECT_0;
}
