/*
 * Runs one worker thread of a download: it asks the task for a free range, fetches it over HTTP
 * and passes the body on chunk by chunk, until no range is left, it is stopped or it has failed
 * too often. Run drives this loop, FetchRange repeats Attempt for one range, and Attempt sends the
 * request and then reads the body. m_lock guards the range, the session and the two task pointers.
 * It is held while the task handles a range, so the order is worker lock, then task lock, and a
 * caller of Stop must not hold the task lock.
 */
#include "download/MDownThreadMT.h"

#include "contracts/CenteredMessageBox.h"
#include "download/DownloadRange.h"
#include "download/IDownStateNotify.h"
#include "net/http/IHttpSession.h"
#include "net/http/MHttpRequest.h"
#include "net/http/MHttpResponse.h"

#include <algorithm>

namespace
{
constexpr int kGiveUp = 1000; // the task refused the range, or there is no URL
constexpr int kNoSpace = 6;   // the file cannot take more bytes
// Failures allowed for one range. kGiveUp and kNoSpace lie above it, so storing either in
// m_failures ends the retries and then the worker.
constexpr int kMaxFailures = 3;
constexpr const WCHAR* kAccept =
    u"Accept: application/vnd.wap.xhtml+xml,application/vnd.oma.dd+xml,multipart/mixed,text/vnd.wap.wml,"
    u"text/html,application/xhtml+xml,image/jpeg;q=0.5,image/png;q=0.5,image/gif;q=0.5,image/*;q=0.6,video/*,"
    u"audio/*,*/*;q=0.6";
} // namespace

MDownThreadMT::MDownThreadMT(IDownTaskInfo* task, IDownStateNotify* notify)
    : m_task(zentlib::RefPtr<IDownTaskInfo>::AddRef(task)), m_notify(notify)
{
}

MDownThreadMT::~MDownThreadMT()
{
    WaitForExit();
}

// The watch and the extra reference are in place before the thread exists, since it may run to its
// end before this returns. A failed start undoes both, because OnExit will not run. The task calls
// this under its own lock, so m_lock must not be taken here.
bool MDownThreadMT::Start()
{
    m_watchdog = MHttpManageThread::GetInstance();
    m_watchdog->Add(&m_watch);
    AddRef(); // the thread's, released by OnExit
    m_stop = false;
    if (zentlib::MThread::Start())
        return true;
    m_watchdog->Remove(&m_watch);
    Release();
    return false;
}

// The range goes back before m_notify is cleared, as ReleaseRange is reached through it. The
// locals hold and task are declared before the guard, so their references are dropped only after
// m_lock is released. The session is closed but not destroyed, because the worker may still be
// inside a call on it.
void MDownThreadMT::Stop()
{
    zentlib::RefPtr<MDownThreadMT> hold = zentlib::RefPtr<MDownThreadMT>::AddRef(this);
    zentlib::RefPtr<IDownTaskInfo> task;
    MLockGuard guard(&m_lock);
    m_stop = true;
    LetGoOfRange();
    m_notify = nullptr;
    task = std::move(m_task);
    if (m_session)
        m_session->Close();
}

bool MDownThreadMT::Stopped() const
{
    return m_stop.load();
}

// Null from the moment of the stop. Callers hold m_lock from this check to the end of their use of
// the pointer, so that Stop cannot come in between.
IDownStateNotify* MDownThreadMT::Notify() const
{
    return m_stop ? nullptr : m_notify;
}

void MDownThreadMT::Run()
{
    while (!Stopped() && TakeNextRange())
    {
        FetchRange();
        int released = 1;
        {
            MLockGuard guard(&m_lock);
            released = LetGoOfRange();
        }
        // The range's last bytes could not be written: this worker gives up, as on a failed chunk.
        if (released != 1)
            m_failures = kNoSpace;
        if (released < 0)
            ShowNoSpace();
        if (m_failures >= kMaxFailures)
            break;
    }
    // The local reference keeps the task alive through OnThreadDone, which is called without
    // m_lock. If Stop came first, notify is null here and the task's StopWorkers makes that call
    // itself.
    zentlib::RefPtr<IDownTaskInfo> task;
    IDownStateNotify* notify = nullptr;
    {
        MLockGuard guard(&m_lock);
        notify = Notify();
        task = std::move(m_task);
        m_notify = nullptr;
    }
    DropSession();
    if (notify && task)
        notify->OnThreadDone(this);
}

// Release comes last, as it may drop the final reference and destroy this object.
void MDownThreadMT::OnExit()
{
    m_watchdog->Remove(&m_watch);
    Release();
}

bool MDownThreadMT::TakeNextRange()
{
    MLockGuard guard(&m_lock);
    IDownStateNotify* notify = Notify();
    m_range = notify ? notify->NextFreeRange(this) : nullptr;
    return m_range != nullptr;
}

// Needs m_lock. It tests m_notify and not Notify(), because Stop has already set m_stop when it
// calls this and the range must still go back. With nothing to release the answer is 1, the same
// as success.
int MDownThreadMT::LetGoOfRange()
{
    const int answer = m_range && m_notify ? m_notify->ReleaseRange(m_range, this) : 1;
    m_range = nullptr;
    return answer;
}

void MDownThreadMT::ShowNoSpace()
{
    CenteredMessageBox(kNoSpaceText, nullptr, kMessageBoxOk);
}

void MDownThreadMT::FetchRange()
{
    // Counted per range and not reset by progress: three failed attempts end the range even if
    // others between them brought bytes.
    m_failures = 0;
    for (;;)
    {
        int before = 0;
        {
            MLockGuard guard(&m_lock);
            if (!Notify() || !m_range || m_failures >= kMaxFailures || m_range->IsComplete())
                return;
            before = m_range->next;
        }
        // NOTE: a retry waits, 1 s and then 2 s, so that a server that keeps failing is not hammered.
        if (m_failures > 0)
            WaitBeforeRetry(kRetryWaitMs[std::min(m_failures, 2) - 1]);
        const int failures = m_failures;
        const Result result = Attempt();
        if (result == Result::kStopped || result == Result::kEmptyUrl)
            return;
        if (result == Result::kFailed)
        {
            m_failures++;
            continue;
        }
        // NOTE: an attempt that brings the range no further (an empty answer, or a whole answer cut again
        // where the last one was) counts a failure, so that no server can keep a worker busy for ever.
        MLockGuard guard(&m_lock);
        // The comparison with failures keeps an attempt from counting twice when ReceiveBody has
        // already counted it.
        if (m_failures == failures && !Stopped() && m_range && m_range->next <= before)
            m_failures++;
    }
}

// Sleeps in slices, so that a stop is noticed after about one slice and not after the whole wait.
void MDownThreadMT::WaitBeforeRetry(DWORD milliseconds)
{
    for (DWORD waited = 0; waited < milliseconds && !Stopped(); waited += kRetrySliceMs)
        Sleep(kRetrySliceMs);
}

MDownThreadMT::Result MDownThreadMT::Attempt()
{
    MHttpResponse response;
    Result result = Request(response);
    // An answer without a length is asked for again in another form: 0 sends the usual range, 1 no
    // range at all, 2 an open-ended range. m_fallback is not lowered afterwards, so the worker's
    // later requests keep the last form.
    while (result == Result::kNoLength && m_fallback < 2)
    {
        m_fallback++;
        response = MHttpResponse();
        result = Request(response);
    }
    if (result == Result::kEmptyUrl)
        m_failures = kGiveUp;
    // Request returned before showing this answer to the task, so the task decides here whether to
    // take a body of unknown length. A refusal gives up at once, without retries.
    if (result == Result::kNoLength)
    {
        bool accepted = false;
        {
            MLockGuard guard(&m_lock);
            IDownStateNotify* notify = Notify();
            accepted = notify && notify->OnResponse(response, this);
        }
        if (!accepted)
        {
            m_failures = kGiveUp;
            return Result::kFailed;
        }
        result = Result::kSuccess;
    }
    if (result == Result::kSuccess)
        ReceiveBody(response);
    return result;
}

MDownThreadMT::Result MDownThreadMT::Request(MHttpResponse& response)
{
    MHttpRequest request;
    CString validator;
    int next = 0;
    int end = 0;
    {
        MLockGuard guard(&m_lock);
        IDownStateNotify* notify = Notify();
        if (!notify || !m_range)
            return Result::kStopped;
        notify->GetUrlAndRef(request.url, request.referer, validator);
        next = m_range->next;
        end = m_range->end;
    }
    request.kind = MHttpRequest::KIND_DOWNLOAD;
    request.unbuffered = true;
    // NOTE: the answer's own lines are kept on both sessions, so that its validator (ETag) is seen.
    request.keepHeaders = true;
    if (request.url.IsEmpty())
    {
        m_stop = true;
        return Result::kEmptyUrl;
    }
    CString line;
    // With next 1000 and end 307199 this asks for bytes=1000-307200. An end of -1 means the size
    // is not known yet, and the open form below is used.
    if (m_fallback == 0 && end >= 0)
        line.Format(u"Range: bytes=%d-%d", next, end + 1); // one past the inclusive end: cut when received
    else if (m_fallback != 1)
        line.Format(u"Range: bytes=%d-", next);
    MHttpRequest::AddHeader(request.headers, line);
    if (m_fallback != 0)
        MHttpRequest::AddHeader(request.headers, u"Connection: close");
    // RFC 9110 13.1.5: the rest of this version, or the whole of another.
    if (m_fallback != 1 && next > 0 && !validator.IsEmpty())
        MHttpRequest::AddHeader(request.headers, u"If-Range: " + validator);
    MHttpRequest::AddHeader(request.headers, kAccept);
    std::unique_ptr<IHttpSession> made(request.url.Left(8) == u"https://" ? CreateHttpConSession()
                                                                          : CreateHttpWinNetSession());
    IHttpSession* session = made.get();
    {
        // Stop sets m_stop and closes m_session under this same lock, so either it finds the new
        // session and closes it, or the stop is seen here and nothing is sent.
        MLockGuard guard(&m_lock);
        if (Stopped())
            return Result::kStopped;
        m_session = std::move(made);
    }
    if (!session->Execute(nullptr, &request, &response, nullptr))
    {
        DropSession();
        // A failure after a stop is reported as the stop, so it is neither counted nor retried.
        return Stopped() ? Result::kStopped : Result::kFailed;
    }
    if (Stopped())
        return Result::kStopped;
    // NOTE: an error status is a failure before anything else, whatever length it came with.
    if (response.status != 200 && response.status != 206)
        return Result::kFailed;
    if (response.contentLength < 1 && response.contentRange.IsEmpty())
        return Result::kNoLength;
    MLockGuard guard(&m_lock);
    IDownStateNotify* notify = Notify();
    if (!notify)
        return Result::kStopped;
    return notify->OnResponse(response, this) ? Result::kSuccess : Result::kFailed;
}

void MDownThreadMT::ReceiveBody(MHttpResponse& response)
{
    IHttpSession* session = nullptr;
    {
        MLockGuard guard(&m_lock);
        session = m_session.get();
    }
    if (!session)
        return;
    m_watch.SetActive(true, session);
    unsigned char chunk[kReadSize];
    bool ended = false; // the body's end, not the worker, ended the loop
    bool noSpace = false;
    while (!Stopped())
    {
        const int count = session->Read(chunk, kReadSize);
        if (count <= 0)
        {
            ended = true;
            break;
        }
        MLockGuard guard(&m_lock);
        IDownStateNotify* notify = Notify();
        DownloadRange* range = m_range;
        if (!notify || !range)
            break;
        // The end is inclusive: with next 307000 and end 307199, a chunk of 512 bytes is cut to
        // 200. An unbounded range takes the whole chunk.
        const int take = range->bounded ? std::min(count, range->end - range->next + 1) : count;
        if (take <= 0)
            break;
        const int answer = notify->OnData(chunk, take, range->next, this);
        // A negative answer means no memory or disk space and ends the worker; 0 is another file
        // error and counts as one failure.
        if (answer < 0)
        {
            m_failures = kNoSpace;
            noSpace = true;
            break;
        }
        if (answer == 0)
        {
            m_failures++;
            break;
        }
        notify->OnRangeProgress(range, this);
        // Leaves ended false, so OnBodyEnd is not called for a bounded range that got its last
        // byte. An unbounded one reads on until the body ends.
        if (range->IsComplete() && range->bounded)
            break;
        m_watch.Tick();
    }
    // The watch lets go of the session pointer before DropSession destroys the session.
    m_watch.SetActive(false, nullptr);
    {
        MLockGuard guard(&m_lock);
        IDownStateNotify* notify = Notify();
        if (notify && m_range && ended)
            notify->OnBodyEnd(m_range, response.status >= 0 && !m_watch.WasAborted(), this);
    }
    DropSession();
    if (noSpace)
        ShowNoSpace();
}

void MDownThreadMT::DropSession()
{
    // Declared before the guard, so the session is destroyed after m_lock is released.
    std::unique_ptr<IHttpSession> session;
    MLockGuard guard(&m_lock);
    session = std::move(m_session);
}
