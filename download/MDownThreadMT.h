#pragma once

#include "base/thread/MLock.h"
#include "base/thread/MRefData.h"
#include "base/thread/MThread.h"
#include "download/IDownTaskInfo.h"
#include "download/MHttpManageThread.h"
#include "base/thread/RefPtr.h"

#include <atomic>
#include <memory>

struct DownloadRange;
class IDownStateNotify;
class IHttpSession;
class MHttpResponse;

// A download worker (MT: it runs on a thread of its own), reference counted: started and stopped by its task.
class IDownThreadMT : public zentlib::MRefData
{
public:
    virtual bool Start() = 0;
    virtual void Stop() = 0;
};

// One download worker thread: it takes a free range of its task, fetches it with range requests (falling back
// when the server sends no length), hands each chunk to the task, retries, and takes the next range until
// none is left. Its calls into the task are made under its own lock, which Stop takes: once Stop returns the
// worker never calls the task again.
class MDownThreadMT : public IDownThreadMT, private zentlib::MThread
{
public:
    // Waits before the second and third attempt of a range, in ms, in slices after which a stop is seen.
    static constexpr DWORD kRetryWaitMs[] = {1000, 2000};
    static constexpr DWORD kRetrySliceMs = 50;
    static constexpr int kReadSize = 1000;
    // The message of a disk that is full.
    static constexpr const WCHAR* kNoSpaceText = u"Нехватка места, невозможно продолжить загрузку!";

    // A worker of the task (both interfaces of one object).
    MDownThreadMT(IDownTaskInfo* task, IDownStateNotify* notify);
    ~MDownThreadMT() override;

    bool Start() override;
    void Stop() override;
    // Waits until the thread has ended, running meanwhile what it sends to the calling thread.
    void Join() { WaitForExitServingSent(); }
    // The range now held, or null; the task reads it under the worker's lock.
    DownloadRange* GetRange() const { return m_range; }

private:
    enum class Result
    {
        kSuccess,
        kFailed,
        kNoLength,
        kStopped,
        kEmptyUrl
    };

    void Run() override;
    void OnExit() override;
    bool Stopped() const;
    void FetchRange();
    void WaitBeforeRetry(DWORD milliseconds);
    // One request with its fallbacks, and its body when the answer is taken.
    Result Attempt();
    Result Request(MHttpResponse& response);
    // Reads the body into the range.
    void ReceiveBody(MHttpResponse& response);
    bool TakeNextRange();
    // The task's answer to letting go of the range (ReleaseRange); 1 without one.
    int LetGoOfRange();
    // The message of a disk that is full, shown with no lock held: the UI thread may wait for this worker.
    static void ShowNoSpace();
    // The task for a call, under the worker's lock; null once stopped.
    IDownStateNotify* Notify() const;
    void DropSession();

    int m_fallback = 0;
    zentlib::RefPtr<IDownTaskInfo> m_task;
    IDownStateNotify* m_notify;
    DownloadRange* m_range = nullptr;
    std::unique_ptr<IHttpSession> m_session;
    std::atomic<bool> m_stop{false};
    HttpWatchRecord m_watch;
    MHttpManageThread* m_watchdog = nullptr;
    int m_failures = 0;
    zentlib::MLock m_lock; // the task, the range and the session against Stop
};
