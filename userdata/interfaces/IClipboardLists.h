#pragma once

#include "base/ServiceSlot.h"
#include "platform/mfc/CString.h"

#include <vector>

// The clipboard lists as the shell's listeners use them (MClipboardLists over MClipboard, registered in
// ServiceSlot<IClipboardLists> while the runtime hub lives). UI thread.
class IClipboardLists
{
public:
    virtual ~IClipboardLists() = default;

    // A text that is not empty becomes the newest recent copy; the text goes on the system clipboard. False
    // when the clipboard did not take it.
    virtual bool CopyText(const CString& text) = 0;
    // The marked phrases, in marking order.
    virtual void LoadMarkedList(std::vector<CString>& out) = 0;
};
