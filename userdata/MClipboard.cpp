/*
 * Moves text between the registered system clipboard and two stored lists, where each change loads
 * or replaces the whole list under its key.
 */
#include "userdata/MClipboard.h"

#include "contracts/ISystemClipboard.h"
#include "userdata/StoredTextList.h"

namespace
{

constexpr const WCHAR* kMarkedKey = u"CMW";
constexpr const WCHAR* kRecentKey = u"CPD";

} // namespace

void MClipboard::GetSystemText(CString& out)
{
    out.Empty();
    // A failed read may have left something in out, so it is emptied a second time.
    if (ISystemClipboard* clipboard = ServiceSlot<ISystemClipboard>::Get();
        clipboard && !clipboard->GetClipboardText(out))
        out.Empty();
}

void MClipboard::LoadMarkedList(std::vector<CString>& out)
{
    LoadTextList(kMarkedKey, out);
}

void MClipboard::SaveMarkedList(const std::vector<CString>& list)
{
    SaveTextList(kMarkedKey, list);
}

void MClipboard::LoadRecentList(std::vector<CString>& out)
{
    LoadTextList(kRecentKey, out);
}

void MClipboard::SaveRecentList(const std::vector<CString>& list)
{
    SaveTextList(kRecentKey, list);
}

void MClipboard::AddRecent(const CString& text)
{
    std::vector<CString> list;
    LoadTextList(kRecentKey, list);
    list.insert(list.begin(), text);
    // New entries go in at the front, so cutting at the back drops the oldest.
    if (list.size() > static_cast<size_t>(kMaxRecent))
        list.resize(kMaxRecent);
    SaveTextList(kRecentKey, list);
}

bool MClipboard::CopyText(const CString& text)
{
    if (!text.IsEmpty())
        AddRecent(text);
    // The recent list is updated before the clipboard is looked up, so the entry stays even when
    // this returns false.
    ISystemClipboard* clipboard = ServiceSlot<ISystemClipboard>::Get();
    return clipboard && clipboard->SetClipboardText(text);
}
