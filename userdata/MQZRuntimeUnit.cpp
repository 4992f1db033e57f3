/*
 * Keeps two short lists of entered texts in the store, oldest first. An addition reads the list,
 * puts the text at the end, cuts the front down to the bound and writes the list back.
 */
#include "userdata/MQZRuntimeUnit.h"

#include "userdata/StoredTextList.h"

#include <algorithm>

namespace
{

constexpr const WCHAR* kTypedUrlsKey = u"IUL";
constexpr const WCHAR* kFindTextsKey = u"PFH";

// Makes the text the newest (last) entry of the list under the key, keeping at most bound entries.
void AddNewest(const WCHAR* key, const CString& text, int bound)
{
    std::vector<CString> list;
    LoadTextList(key, list);
    const auto found = std::find(list.begin(), list.end(), text);
    // Already the newest, so the order would not change and the write is spared.
    if (found != list.end() && found + 1 == list.end())
        return;
    if (found != list.end())
        list.erase(found);
    list.push_back(text);
    // With 51 entries and a bound of 50 the erased range is one entry, the oldest.
    if (list.size() > static_cast<size_t>(bound))
        list.erase(list.begin(), list.end() - bound);
    SaveTextList(key, list);
}

} // namespace

void MQZRuntimeUnit::LoadTypedUrls(std::vector<CString>& out)
{
    LoadTextList(kTypedUrlsKey, out);
}

void MQZRuntimeUnit::ClearTypedUrls()
{
    SaveTextList(kTypedUrlsKey, {});
}

void MQZRuntimeUnit::AddTypedUrl(const CString& text)
{
    if (!text.IsEmpty())
        AddNewest(kTypedUrlsKey, text, kMaxTypedUrls);
}

void MQZRuntimeUnit::LoadFindHistory(std::vector<CString>& out)
{
    LoadTextList(kFindTextsKey, out);
}

void MQZRuntimeUnit::GetLastFindText(CString& out)
{
    std::vector<CString> list;
    LoadTextList(kFindTextsKey, list);
    out = list.empty() ? CString() : list.back();
}

void MQZRuntimeUnit::AddFindText(const CString& text)
{
    if (text.IsEmpty())
        return;
    CString trimmed = text;
    trimmed.Trim();
    // The trimmed form is both compared and stored, so texts that differ only in outer blanks
    // share one entry.
    AddNewest(kFindTextsKey, trimmed, kMaxFindTexts);
}
