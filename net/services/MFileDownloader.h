#pragma once

#include "base/thread/MLock.h"
#include "net/http/MHttpRequest.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <memory>

class IHttpSession;
class MFile;
class MHttpResponse;

// Fetches one URL into one file over WinInet, in byte ranges of one request each, reporting progress through
// a virtual operation that may end the transfer. It runs on its owner's thread; Cancel may come from any.
class MFileDownloader
{
public:
    // A range asks from the file's length up to that many bytes further (both ends included).
    static constexpr LONGLONG kRangeSpan = 306176;
    static constexpr int kReadPiece = 4096;
    // The size assumed until the first answer tells the real one.
    static constexpr LONGLONG kAssumedSize = 104857600;

    MFileDownloader();

    // percent = bytes written x 100 / expected size (0 while that is 0 or less), passed to OnProgress;
    // answers what OnProgress answers.
    virtual int ReportProgress();
    // After each piece written: non-zero to go on. The base answers 1.
    virtual int OnProgress(int percent);
    // Called once when a download fails, after the error text is set. The base does nothing and answers 1.
    virtual int OnFinished();
    // Ends the transfer: sets the cancel flag and closes the current session, so that a blocked read
    // returns. NOTE: the flag is set here too, so that a progress report answering 0 ends the download rather
    // than only the range in progress.
    virtual void Cancel();
    virtual ~MFileDownloader();

    // Clears the cancel flag and the error text, takes the texts, assumes 104,857,600 bytes, forgets an old
    // session.
    void Init(const CString& url, const CString& referer, const CString& filePath);
    // Replaces the file at the path (an existing one is never resumed) and fetches the URL into it: each
    // round asks for "Range: bytes=P-E" with P the file's length and E the expected size, at most P +
    // 306,176; a 206 answer's Content-Range gives the expected size, a 200 answer is the whole file. A range
    // answer that ends early is no error: the next round asks again from the new length. True when the file
    // reached its size, or the transfer was cancelled; false on a failure, with the partial file left in
    // place, the error text set (empty where no text is given) and OnFinished called.
    // NOTE: the file is one version of the server's: the first answer's validator (ETag, else Last-Modified)
    // goes with every later range as If-Range, a 200 to it starts the file again, and a part of another
    // validator fails. A Content-Range total that changes, that a part passes, or that a part's body exceeds
    // fails too. A total of "*" leaves the size unknown: the file is whole when a 416 answer names its
    // length.
    bool Download();

    const CString& GetErrorText() const { return m_errorText; }
    bool IsCancelled() const { return m_cancelled; }
    // Bytes written so far.
    LONGLONG GetPosition() const { return m_position; }
    LONGLONG GetExpectedSize() const { return m_expectedSize; }

protected:
    // After each range's body, on the downloader's thread; the base does nothing.
    virtual void OnRangeDone();

private:
    enum class Round
    {
        More,
        Complete,
        Failed,
    };

    // One range request into the file.
    Round FetchRange(MFile& file);
    // Range from the file's length (up to the expected size when known), and If-Range once validated.
    void AddRangeHeaders(HttpHeaderLines& headers) const;
    // The answer's head: the expected size taken from it; false when the download cannot go on with it.
    bool TakeAnswerHead(const MHttpResponse& response, MFile& file);
    // A 206 answer's Content-Range and validator against the file so far.
    bool TakePart(const MHttpResponse& response);
    // A 416 answer that says the file is whole: its total the file's length, its validator (if any) ours.
    bool IsWholeFile(const MHttpResponse& response) const;
    // Appends the body in pieces; the count of bytes written, or -1 when the file refused them.
    LONGLONG CopyBody(IHttpSession& session, MFile& file);
    // A new WinInet session replacing the previous one; null once cancelled.
    IHttpSession* NewSession();
    void DropSession();
    void Fail(const CString& text = CString());
    // The error text of a request that got no answer, or an answer cut short.
    void FailConnection();

    zentlib::MLock m_sessionLock; // the session's replacement against Cancel from another thread
    std::unique_ptr<IHttpSession> m_session;
    std::atomic<LONGLONG> m_expectedSize{kAssumedSize};
    std::atomic<LONGLONG> m_position{0};
    bool m_sizeKnown = false; // an answer has told the expected size
    LONGLONG m_partEnd = 0;   // one past the last byte of the part being written
    CString m_validator;      // the first answer's ETag or Last-Modified, empty when it had none
    CString m_url;
    CString m_referer;
    CString m_filePath;
    CString m_errorText;
    std::atomic<bool> m_cancelled{false};
};
