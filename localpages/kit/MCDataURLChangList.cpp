/*
 * Replaces addresses by rules looked up by name in the list itself. ReplaceUrl checks the
 * conditions and has the content items supply the rules, then ApplyRules does the lookup and
 * rewrites the text in place.
 */
#include "localpages/kit/MCDataURLChangList.h"

#include "base/url/ExtUrlParts.h"
#include "base/text/TextSearch.h"
#include "base/store/UserSettings.h"
#include "contracts/IRunTimeHub.h"
#include "net/services/MCDData.h"

namespace
{

constexpr const WCHAR* kExtPrefix = u"ext:";
constexpr const WCHAR* kHttpPrefix = u"http://";

bool IsMobileAddress(const CString& address)
{
    return address.Find(u"3g.") >= 0 || address.Find(u"wap.") >= 0 || address.Find(u"192.168.") >= 0;
}

} // namespace

CString MCDataURLChangList::GetAddress(const CString& text)
{
    return StartsWith(text, kExtPrefix) ? ExtUrlParts(text).argument : text;
}

int MCDataURLChangList::ReplaceUrl(CString& text)
{
    const UserSettings* settings = UserSettings::GetInstance();
    MCDData* items = GetRunTimeContentItems();
    if (!settings || !settings->wapCompressionOff || !IsMobileAddress(GetAddress(text)) || !items ||
        !items->GetUrlReplaceList(*this))
        return 0;
    return ApplyRules(text);
}

int MCDataURLChangList::ApplyRules(CString& text) const
{
    CString first = GetAddress(text);
    if (first.Right(1) == u"/")
        first = first.Left(first.GetLength() - 1);
    CString second = first;
    second.MakeLower();
    second =
        StartsWith(second, kHttpPrefix) ? second.Mid(CString(kHttpPrefix).GetLength()) : kHttpPrefix + second;
    const CString* replacement = Find(first);
    if (!replacement)
        replacement = Find(second);
    if (!replacement)
        return 0;
    // Only the address part of an "ext:" text is exchanged, keeping its command, unless the rule
    // supplies a whole "ext:" text.
    if (StartsWith(text, kExtPrefix) && !StartsWith(*replacement, kExtPrefix))
    {
        ExtUrlParts parts(text);
        parts.argument = *replacement;
        parts.Join(text);
    }
    else
        text = *replacement;
    return 1;
}
