#pragma once

#include "platform/mfc/CString.h"

#include <atomic>

class MPageRequest;

// One page of the browsing history.
struct MHistoryInfo
{
    CString title;
    CString url;
    bool direct = false; // fetched on the direct road (mode 2)
};

// The browsing history (built with the personal data), newest first. The list registers itself while it
// exists; without one nothing is recorded and the history is empty. Its operations may be called from
// loading threads.
class MHistoryInfoList
{
public:
    virtual ~MHistoryInfoList() = default;

    // Records a loaded page as {title, URL, direct flag}; nothing when the request's record-in-history flag
    // is clear or its URL is empty, internal or a "javascript" URL.
    virtual void AddFromRequest(const MPageRequest& request) = 0;
    virtual int GetCount() = 0;
    // A copy of the entry (0 the newest); false outside the list.
    virtual bool GetEntry(int index, MHistoryInfo& out) = 0;

    // The history while it exists, else null.
    static MHistoryInfoList* GetInstance() { return Slot().load(std::memory_order_acquire); }
    // Registers the history (null when it ends); it must outlive its registration.
    static void SetInstance(MHistoryInfoList* history) { Slot().store(history, std::memory_order_release); }

private:
    static std::atomic<MHistoryInfoList*>& Slot()
    {
        static std::atomic<MHistoryInfoList*> history{nullptr};
        return history;
    }
};
