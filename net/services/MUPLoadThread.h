#pragma once

#include "base/thread/MEvent.h"
#include "base/thread/MLock.h"
#include "base/thread/MRefThread.h"
#include "platform/mfc/CString.h"

#include <atomic>

class IHttpSession;
class IUploadDataInf;
class MBufWriter;

// Posts the chunks of an upload through the program's own client: "Pragma: no-cache", "Cache-Control:
// no-cache", "Content-Type: application/stream", the chunk as the body. Stop, from any thread, cuts the
// exchange in progress short and ends every further attempt.
class UploadChunkPoster
{
public:
    static constexpr int kAttempts = 10;

    UploadChunkPoster();
    ~UploadChunkPoster();
    UploadChunkPoster(const UploadChunkPoster&) = delete;
    UploadChunkPoster& operator=(const UploadChunkPoster&) = delete;

    // Up to 10 tries, each a new session, until one is taken: status 200 with "upload_rst: 0".
    bool Post(const CString& url, const MBufWriter& body);
    void Stop();

private:
    // One try; true when the chunk was taken.
    bool PostOnce(const CString& url, const MBufWriter& body);

    zentlib::MLock m_lock; // the session in progress against Stop from another thread
    IHttpSession* m_current = nullptr;
    std::atomic<bool> m_stopped{false};
};

// One worker of an upload: takes chunks from it one after the other and posts them until there are none.
class MUPLoadThread : public zentlib::MRefThread
{
public:
    // The upload is not owned: it must outlive the worker's run (WaitForEnd tells when that is over).
    explicit MUPLoadThread(IUploadDataInf* upload);
    ~MUPLoadThread() override;

    int Run() override;
    // Ends the worker: no further chunk is taken, the one in flight is cut short.
    void Stop();
    // True once the run has ended, waiting up to that long; after it the upload is not touched again.
    bool WaitForEnd(DWORD milliseconds);

private:
    IUploadDataInf* m_upload;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_ended{false};
    zentlib::MEvent m_endEvent;
    UploadChunkPoster m_poster;
};
