#pragma once

#include "base/thread/ServiceSlot.h"
#include "contracts/DownloadRequest.h"

class IDownTaskInfo;

// The download centre: the ordered list of download tasks and their scheduler. The centre publishes itself in
// ServiceSlot<IDownLoadCenter> while it exists.
class IDownLoadCenter
{
public:
    virtual ~IDownLoadCenter() = default;

    // A task for the request, saved and scheduled; false without an http or https URL or a target path.
    virtual bool Add(const DownloadRequest& request) = 0;
    virtual void Pause(int index) = 0;
    virtual void Resume(int index) = 0;
    // Removes the task at index (and its file when asked); the list is written and scheduled in every case.
    virtual void Delete(int index, bool withFile) = 0;
    // Swaps the task with its neighbour above (up) or below; nothing at either end.
    virtual void Move(int index, bool up) = 0;
    virtual IDownTaskInfo* At(int index) = 0;
    virtual IDownTaskInfo* FindById(int id) = 0;
    virtual int Count() = 0;
    // The first task downloading, or -1.
    virtual int IndexOfFirstRunning() = 0;
    // -1 when no task has the id.
    virtual int IndexOfId(int id)
    {
        for (int index = 0; index < Count(); index++)
        {
            if (AtId(index) == id)
                return index;
        }
        return -1;
    }
    // Whether some task has exactly the URL.
    virtual bool HasUrl(const CString& url) = 0;
    // Starts waiting tasks within the concurrent-downloads setting, then reports the task when it finished.
    virtual void Schedule(IDownTaskInfo* task) = 0;
    virtual bool TestAndClearDirty() = 0;
    virtual IDownTaskInfo* AtChecked(int index) = 0;
    // Starts the task at index again from nothing: its file deleted, its ranges dropped, scheduled.
    virtual void Restart(int index) = 0;
    // The path, or the first with a counter in parentheses before its extension, that neither a file nor a
    // listed task other than `except` has.
    virtual CString UniqueTarget(const CString& path, IDownTaskInfo* except) = 0;

protected:
    // The id of the task at index (ids are positive), 0 when there is none.
    virtual int AtId(int index) = 0;
};
