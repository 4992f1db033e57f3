#pragma once

#include "base/thread/MRefData.h"
#include "platform/mfc/CString.h"

class MHttpResponse;

// One download task as the centre, the command listener and the pages read and steer it.
class IDownTaskInfo : public zentlib::MRefData
{
public:
    // 0 waiting, 1 paused, 2 downloading, 3 finished, 4 failed.
    virtual int GetState() = 0;
    virtual void SetState(int state) = 0;
    virtual void SetUrl(const CString& url) = 0;
    virtual void SetNotifyUrl(const CString& url) = 0;
    // A free text kept with the task, never stored.
    virtual void SetNote(const CString& note) = 0;
    virtual CString GetNote() = 0;
    virtual CString GetNotifyUrl() = 0;
    virtual CString GetUrl() = 0;
    virtual CString GetReferrer() = 0;
    virtual CString GetFilePath() = 0;
    virtual IDownTaskInfo* GetSelf() = 0;
    // Unique among the tasks of this run.
    virtual int GetId() = 0;
    virtual int Probe() = 0;
    // Sum over the ranges of (next - first).
    virtual int DownloadedBytes() = 0;
    // The offset of the file's last byte, or -1 while the size is not known.
    virtual int TotalSize() = 0;
    virtual int ElapsedMs() = 0;
    virtual unsigned RemainingMs() = 0;
    virtual int RunBytes() = 0;
    // The detail page's block map: 0 not loaded, 1 loading, 2 loaded; false when no range covers the cell.
    virtual bool GetCellState(int* state, int cell, int cellSize) = 0;
    virtual int Speed() = 0;
    // Whether a Content-Range answer split the file into ranges (the server honours ranges).
    virtual bool HasEstablishedRanges() = 0;
    // The file takes the name in its folder; false (and the message) when that name is taken.
    virtual bool Rename(const CString& name) = 0;
    virtual void Restart() = 0;
    virtual void Save() = 0;
    virtual void SetUnopened(bool unopened) = 0;
    virtual bool IsUnopened() = 0;
    virtual void SetKindFromResponse(const MHttpResponse& response) = 0;
};
