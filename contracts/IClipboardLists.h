#pragma once

#include "contracts/IMarkedClipboard.h"

// The clipboard lists as the shell's listeners use them (MClipboardLists over MClipboard, registered in
// ServiceSlot<IClipboardLists> and, for the menus, ServiceSlot<IMarkedClipboard>). UI thread.
class IClipboardLists : public IMarkedClipboard
{
public:
    // A text that is not empty becomes the newest recent copy; the text goes on the system clipboard. False
    // when the clipboard did not take it.
    virtual bool CopyText(const CString& text) = 0;
    // The recent copies, newest first.
    virtual void LoadRecentList(std::vector<CString>& out) = 0;
    virtual void SaveRecentList(const std::vector<CString>& list) = 0;
    virtual void SaveMarkedList(const std::vector<CString>& list) = 0;
};
