#pragma once

#include "base/thread/ServiceSlot.h"
#include "platform/mfc/CString.h"

#include <vector>

// The marked clipboard phrases as the menus offer them for pasting. Whatever keeps the clipboard lists
// registers it (ServiceSlot<IMarkedClipboard>) while it exists; without one the menus offer none.
class IMarkedClipboard
{
public:
    virtual ~IMarkedClipboard() = default;

    // The marked phrases in marking order.
    virtual void LoadMarkedList(std::vector<CString>& out) = 0;
};
