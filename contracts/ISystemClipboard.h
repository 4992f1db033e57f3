#pragma once

#include "base/thread/ServiceSlot.h"
#include "platform/mfc/CString.h"

// The system clipboard's Unicode text, as the shell offers it (no owner window). The shell registers it
// (ServiceSlot<ISystemClipboard>) while it runs.
class ISystemClipboard
{
public:
    virtual ~ISystemClipboard() = default;

    // Replaces the clipboard's contents by the text (an empty one too); false when the clipboard is busy.
    virtual bool SetClipboardText(const CString& text) = 0;
    // The clipboard's text; false, and out left empty, when it holds none.
    virtual bool GetClipboardText(CString& out) = 0;
};
