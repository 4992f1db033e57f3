/*
 * Builds the list shown under an address being typed and settles the address finally entered. Load
 * fills the typed and favourite lists, which BuildSuggestions joins with the current history,
 * filters, sorts and ends with typing hints. A picked entry goes through ApplySuggestion into the
 * edit text; Confirm checks, normalises and records the result, and CommandTextFor turns an
 * address into a command.
 */
#include "shell/dialogs/MInputUrlModel.h"

#include "base/thread/ServiceSlot.h"
#include "base/text/TextSearch.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/IFavoriteStore.h"
#include "contracts/IInputHistory.h"
#include "contracts/MHistoryInfoList.h"

#include <algorithm>

namespace
{

constexpr const WCHAR* kHostPrefixes[] = {u"www.",    u"bbs.",        u"wap.",
                                          u"http://", u"http://www.", u"http://wap."};
// Added to the list in this order and each inserted at its top, so "com", the last, is shown
// first. ApplySuggestion also uses the table to tell an ending from a whole address.
constexpr const WCHAR* kDomainEndings[] = {u"org", u"net", u"cn", u"com.cn", u"com"};
constexpr WCHAR kFullWidthStop = 0xFF0E;

// Asks for entries from index 0 up until GetEntry refuses one; without a history service the
// result is empty.
void HistoryUrls(std::vector<CString>& out)
{
    out.clear();
    MHistoryInfoList* history = ServiceSlot<MHistoryInfoList>::Get();
    MHistoryInfo entry;
    for (int index = 0; history && history->GetEntry(index, entry); ++index)
        out.push_back(entry.url);
}

} // namespace

void MInputUrlModel::Load()
{
    // Emptied first, so a service that is not registered leaves an empty list, not the one from an
    // earlier Load.
    m_typed.clear();
    m_favourites.clear();
    if (IInputHistory* typed = ServiceSlot<IInputHistory>::Get())
        typed->LoadTypedUrls(m_typed);
    if (IFavoriteStore* favourites = ServiceSlot<IFavoriteStore>::Get())
        favourites->LoadFavoriteUrls(m_favourites);
}

void MInputUrlModel::BuildSuggestions(const CString& text, std::vector<CString>& out) const
{
    std::vector<CString> history;
    if (!text.IsEmpty())
        HistoryUrls(history);
    BuildSuggestions(text, m_typed, history, m_favourites, out);
}

bool MInputUrlModel::ClearTypedUrls()
{
    if (CenteredMessageBox(u"Очистить историю?", nullptr, kMessageBoxOkCancel) != kMessageBoxAnswerOk)
        return false;
    m_typed.clear();
    if (IInputHistory* typed = ServiceSlot<IInputHistory>::Get())
        typed->ClearTypedUrls();
    return true;
}

void MInputUrlModel::BuildSuggestions(const CString& text, const std::vector<CString>& typed,
                                      const std::vector<CString>& history,
                                      const std::vector<CString>& favourites, std::vector<CString>& out)
{
    out.clear();
    if (text.IsEmpty())
    {
        out = typed;
        return;
    }
    const bool scheme = IsSchemePrefix(text);
    // The order of the sources decides who gets the kMaxMatches places: typed addresses, then
    // history, then favourites. The break leaves one source, and the next one stops at its first
    // candidate.
    for (const std::vector<CString>* source : {&typed, &history, &favourites})
        for (const CString& candidate : *source)
        {
            if (static_cast<int>(out.size()) >= kMaxMatches)
                break;
            if (MatchesCandidate(candidate, text, scheme) &&
                std::find(out.begin(), out.end(), candidate) == out.end())
                out.push_back(candidate);
        }
    // Sorted descending because the list inserts at its top: "b.cn", "a.cn" is shown as a, b. The
    // hints follow the sort, so they land above the matches and may take the list past
    // kMaxMatches.
    std::sort(out.begin(), out.end(), [](const CString& left, const CString& right) { return right < left; });
    AddTypingHints(text, out);
}

bool MInputUrlModel::IsSchemePrefix(const CString& text)
{
    CString lower = text;
    lower.MakeLower();
    for (const WCHAR* scheme : {u"http://", u"https://"})
        if (StartsWith(scheme, lower))
            return true;
    return false;
}

bool MInputUrlModel::MatchesCandidate(const CString& candidate, const CString& text, bool scheme)
{
    CString body = candidate;
    if (scheme && StartsWith(body, u"http://"))
        body = body.Mid(7);
    else if (scheme && StartsWith(body, u"https://"))
        body = body.Mid(8);
    CString wanted = text;
    wanted.MakeUpper();
    body.MakeUpper();
    if (StartsWith(body, wanted))
        return true;
    for (const WCHAR* prefix : kHostPrefixes)
    {
        CString prefixed = prefix;
        prefixed.MakeUpper();
        if (StartsWith(body, prefixed + wanted))
            return true;
    }
    return false;
}

void MInputUrlModel::AddTypingHints(const CString& text, std::vector<CString>& out)
{
    if (text == u"W" || text == u"w")
    {
        out.push_back(u"www.");
        out.push_back(u"wap.");
        return;
    }
    if (text == u"b" || text == u"B")
    {
        out.push_back(u"bbs.");
        return;
    }
    const int length = text.GetLength();
    // The search starts at 1, so a leading stop does not count as the end of a name.
    if (text.Find(u'.', 1) < 0 || text[length - 1] != u'.')
        return;
    const bool hostPrefix = text.Find(u"www") >= 0 || text.Find(u"wap") >= 0 || text.Find(u"bbs") >= 0;
    if (hostPrefix && length == 4)
        return;
    // For "a.com." the length is 6 and ".com" is found at 1 = 6 - 5, so "cn" is the one hint,
    // making "a.com.cn".
    const int com = text.Find(u".com");
    if (com > 0 && com == length - 5)
    {
        out.push_back(u"cn");
        return;
    }
    for (const WCHAR* ending : kDomainEndings)
        out.push_back(ending);
}

CString MInputUrlModel::ApplySuggestion(const CString& editText, const CString& entry)
{
    for (const WCHAR* ending : kDomainEndings)
        if (entry == ending)
            return editText + entry;
    return entry;
}

bool MInputUrlModel::CheckInput(CString& text)
{
    text.Trim();
    if (!text.IsEmpty())
        return true;
    CenteredMessageBox(u"Вход не может быть пустым!", nullptr, kMessageBoxOk);
    return false;
}

bool MInputUrlModel::Confirm(CString& text)
{
    if (!CheckInput(text))
        return false;
    // Done before recording, so the history keeps the same address the caller gets back.
    text.Replace(kFullWidthStop, u'.');
    if (IInputHistory* typed = ServiceSlot<IInputHistory>::Get())
        typed->AddTypedUrl(text);
    return true;
}

CString MInputUrlModel::CommandTextFor(const CString& address)
{
    return StartsWith(address, u"ext:") ? address : CString(u"ext:go:guess:") + address;
}
