/*
 * Searches URL and link texts for their delimiters and cuts or joins them there, keeping no state
 * between calls. SplitUrlQuery and BuildUrlWithParams are counterparts: the first takes a URL
 * apart through UrlQueryReader, the second joins the pieces without encoding them.
 * EncodeUrlForRequest runs both and encodes values and base in between.
 */
#include "base/url/UrlUtil.h"

#include "base/stream/FileUtil.h"
#include "base/stream/NameValue.h"
#include "base/text/CharClasses.h"
#include "base/text/TextEscapes.h"
#include "base/text/TextSearch.h"
#include "base/url/UrlQueryReader.h"

bool IsExtCommand(const CString& text)
{
    return StartsWith(text, u"ext:");
}

bool IsImgLink(const CString& text)
{
    return StartsWith(text, u"img");
}

bool IsInternalCommandLink(const CString& text)
{
    if (text.IsEmpty() || StartsWith(text, u"img:"))
        return false;
    static const WCHAR* const kBrowserGroups[] = {u"ext:a:",  u"ext:e:",    u"ext:lp:",
                                                  u"ext:as:", u"ext:page:", u"ext:go:"};
    for (const WCHAR* group : kBrowserGroups)
    {
        if (StartsWith(text, group))
            return true;
    }
    return !IsExtCommand(text);
}

void StripUrlQuery(const CString& url, CString& out)
{
    const int query = url.Find(u'?');
    out = query > 0 ? url.Left(query) : url;
}

bool StripUrlFragment(const CString& url, CString& out)
{
    const int hash = url.ReverseFind(u'#');
    out = hash < 0 ? url : url.Left(hash);
    return hash >= 0;
}

bool GetUrlFragment(const CString& url, CString& out)
{
    // For "p#a#b" this gives "b", and StripUrlFragment leaves "p#a"; "p#" answers true with an
    // empty text.
    const int hash = url.ReverseFind(u'#');
    if (hash < 0)
        return false;
    out = url.Mid(hash + 1);
    return true;
}

bool TextFromFirstDot(const CString& text, CString& out)
{
    const int dot = text.Find(u'.');
    if (dot < 0)
        return false;
    out = text.Mid(dot);
    return true;
}

bool SplitUrlQuery(const CString& url, CString& base, NameValueList& list, CString& fragment)
{
    CString rest;
    // Emptied before url is read, so fragment and url must not be the same object. The fragment is
    // cut before the query is read, or the last parameter would carry it: "p?a=1&b#top" gives "p",
    // a=1, a nameless "b" and "top".
    fragment.Empty();
    if (StripUrlFragment(url, rest))
        GetUrlFragment(url, fragment);
    UrlQueryReader reader(rest);
    base = reader.GetBase();
    NameValue param;
    while (reader.NextRawParam(param))
        list.Add(param.name, param.value);
    return true;
}

void AppendUrlParam(CString& url, const CString& name, const CString& value, bool first)
{
    url += first ? u'?' : u'&';
    url += UrlEncode(name);
    url += u'=';
    url += UrlEncode(value);
}

void AddUrlParam(CString& url, const CString& name, const CString& value)
{
    AppendUrlParam(url, name, value, url.Find(u'?') < 0);
}

bool BuildUrlWithParams(CString& out, const CString& base, const NameValueList& list, const CString& fragment)
{
    CString built = base;
    bool first = base.Find(u'?') < 0;
    for (int i = 0; i < list.GetCount(); i++)
    {
        const NameValue& entry = list.GetAt(i);
        built += first ? u'?' : u'&';
        first = false;
        // A nameless entry gets no "=", so a bare "b" from SplitUrlQuery comes back as "b", not
        // "=b".
        if (!entry.name.IsEmpty())
            built += entry.name + u"=" + entry.value;
        else
            built += entry.value;
    }
    if (!fragment.IsEmpty())
        built += u"#" + fragment;
    out = built;
    return true;
}

bool EncodeUrlForRequest(CString& out, const CString& url)
{
    // Emptied before url is read, so out must not be url itself.
    out.Empty();
    if (url.IsEmpty())
        return false;
    CString base;
    CString fragment;
    NameValueList params;
    SplitUrlQuery(url, base, params, fragment);
    NameValueList encoded;
    for (int i = 0; i < params.GetCount(); i++)
    {
        const NameValue& param = params.GetAt(i);
        // An ASCII value is kept as it stands, so escapes in it are not encoded twice. Names are
        // passed on unchanged.
        encoded.Add(param.name, HasNonAscii(param.value) ? UrlEncode(param.value) : param.value);
    }
    // A base that already holds escapes was encoded by whoever wrote it.
    if (UrlDecode(base) == base)
        base = UrlEncodeLoose(base);
    return BuildUrlWithParams(out, base, encoded, fragment);
}

void FileNameFromUrl(const CString& url, CString& out)
{
    CString name = url;
    const int slash = name.ReverseFind(u'/');
    if (slash > 0)
        name = name.Mid(slash + 1);
    const int query = name.Find(u'?');
    if (query > 0)
        name = name.Left(query);
    // Decoding waits until the query is cut, so an escaped "%3F" in the name does not start a
    // query.
    name = UrlDecode(name);
    // NOTE: the fragment is cut before the name is cleaned, so that nothing unsafe ("..") can appear after
    // cleaning; the name comes from the network and keeps only a leaf ("..%5C..%5Cx" must not climb out).
    const int hash = name.ReverseFind(u'#');
    if (hash > 0)
        name = name.Left(hash);
    out = MakeLeafFileName(name);
}

bool IsMobileSiteUrl(const CString& url)
{
    CString lower = url;
    lower.MakeLower();
    CString site;
    StripUrlQuery(lower, site);
    for (const WCHAR* scheme : {u"http://", u"https://"})
    {
        if (StartsWith(site, scheme))
        {
            site = site.Mid(CString(scheme).GetLength());
            break;
        }
    }
    return EndsWith(site, u".xhtml") || EndsWith(site, u".wml") || StartsWith(site, u"m.") ||
           site.Find(u"wap.") >= 0 || site.Find(u"3g.") >= 0;
}

void TrimLeftChars(CString& text, const WCHAR* set)
{
    if (set && *set)
        text.TrimLeft(set);
}

void TrimRightChars(CString& text, const WCHAR* set)
{
    if (set && *set)
        text.TrimRight(set);
}

bool IsHttpsViaWap(const CString& url)
{
    CString upper = url;
    upper.MakeUpper();
    return upper.Find(u"HTTPS://") >= 0 && upper.Find(u"WAP") >= 0;
}
