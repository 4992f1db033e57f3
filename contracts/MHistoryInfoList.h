#pragma once

#include "base/thread/ServiceSlot.h"
#include "platform/mfc/CString.h"

class MPageRequest;

// One page of the browsing history.
struct MHistoryInfo
{
    CString title;
    CString url;
    bool direct = false; // fetched on the direct road (mode 2)
};

// The browsing history (built with the personal data), newest first. The list registers itself
// (ServiceSlot<MHistoryInfoList>) while it exists; without one nothing is recorded and the history is empty.
// Its operations may be called from loading threads.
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
    // Empties the history and writes it; answers 1.
    virtual int Clear() = 0;
};
