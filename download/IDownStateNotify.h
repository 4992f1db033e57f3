#pragma once

#include "platform/mfc/CString.h"

struct DownloadRange;
class MDownThreadMT;
class MHttpResponse;

// What a download worker calls of its task; every call is made under the worker's own lock.
class IDownStateNotify
{
public:
    virtual ~IDownStateNotify() = default;

    // True when the worker may read the body into its range.
    virtual bool OnResponse(const MHttpResponse& response, MDownThreadMT* worker) = 0;
    // 1 stored (the range's next offset moved on), 0 a failure the worker counts, -1 give the range up (out
    // of memory or disk full).
    virtual int OnData(const unsigned char* bytes, int count, int offset, MDownThreadMT* worker) = 0;
    // NOTE: the task, not the worker, moves the range's next offset on after a stored chunk, and lets go of a
    // range, under the task lock that every reader of the ranges holds.
    // The worker lets go of its range, its buffered bytes written first: 1 done, 0 a file error, -1 out of
    // memory or disk full (the bytes are lost and the range is to fetch them again).
    virtual int ReleaseRange(DownloadRange* range, MDownThreadMT* worker) = 0;
    // The body ended: clean (its framing or the connection ended it in order) or broken. A clean end fixes
    // the end of a range whose size was not known.
    virtual void OnBodyEnd(DownloadRange* range, bool clean, MDownThreadMT* worker) = 0;
    // After each stored chunk; false only for a null range.
    virtual bool OnRangeProgress(DownloadRange* range, MDownThreadMT* worker) = 0;
    // A range now held by the worker, or null.
    virtual DownloadRange* NextFreeRange(MDownThreadMT* worker) = 0;
    // The worker ended, or was stopped; true.
    virtual bool OnThreadDone(MDownThreadMT* worker) = 0;
    // What the next request asks for: the URL, the referrer and the validator of the file's version (empty
    // while none is known).
    virtual bool GetUrlAndRef(CString& url, CString& referrer, CString& validator) = 0;
};
