#pragma once

// The marked clipboard phrases ("CMW", in marking order, no bound here) and the recent copies ("CPD", newest
// first, at most 50), with the system clipboard. No data of its own: every call works on the store. A unit
// of the runtime hub; UI thread.

#include "contracts/IClipboardLists.h"
#include "platform/mfc/CString.h"

#include <vector>

class MClipboard
{
public:
    // The system clipboard's text; empty when it holds none or no clipboard is registered.
    static void GetSystemText(CString& out);

    static void LoadMarkedList(std::vector<CString>& out);
    static void SaveMarkedList(const std::vector<CString>& list);
    static void LoadRecentList(std::vector<CString>& out);
    static void SaveRecentList(const std::vector<CString>& list);

    // The text becomes entry 0 of the recent copies (equal entries may repeat); the oldest past 50 goes.
    static void AddRecent(const CString& text);
    // Records a text that is not empty with AddRecent, then puts the text (an empty one too) on the system
    // clipboard; answers whether the clipboard took it (false without a registered clipboard).
    static bool CopyText(const CString& text);

    static constexpr int kMaxRecent = 50;
};

// The lists as the shell's listeners reach them through ServiceSlot<IClipboardLists>.
class MClipboardLists : public IClipboardLists
{
public:
    bool CopyText(const CString& text) override { return MClipboard::CopyText(text); }
    void LoadMarkedList(std::vector<CString>& out) override { MClipboard::LoadMarkedList(out); }
    void LoadRecentList(std::vector<CString>& out) override { MClipboard::LoadRecentList(out); }
    void SaveRecentList(const std::vector<CString>& list) override { MClipboard::SaveRecentList(list); }
    void SaveMarkedList(const std::vector<CString>& list) override { MClipboard::SaveMarkedList(list); }
};
