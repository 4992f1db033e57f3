#pragma once

#include "base/thread/ServiceSlot.h"
#include "platform/mfc/CString.h"

#include <vector>

// The typed addresses and find texts as the bars of the browser windows use them (MQZInputHistory over
// MQZRuntimeUnit, registered in ServiceSlot<IInputHistory> while the runtime hub lives). UI thread.
class IInputHistory
{
public:
    virtual ~IInputHistory() = default;

    // The newest find text, or empty.
    virtual void GetLastFindText(CString& out) = 0;
    // The typed addresses, oldest first.
    virtual void LoadTypedUrls(std::vector<CString>& out) = 0;
    // The text becomes the newest typed address.
    virtual void AddTypedUrl(const CString& text) = 0;
    virtual void ClearTypedUrls() = 0;
    // The text becomes the newest find text.
    virtual void AddFindText(const CString& text) = 0;
};
