#include "net/http/ClientIdParams.h"

#include "base/text/TextConversion.h"
#include "base/url/UrlUtil.h"
#include "net/http/MURL.h"
#include "platform/profile/DeviceSettings.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace
{

std::atomic<ClientIdLookup> g_lookup{nullptr};

bool HostIsUnder(const std::string& host, const std::string& domain)
{
    if (domain.empty())
        return false;
    if (host == domain)
        return true;
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

std::string LowerAscii(std::string text)
{
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// The text that the parse takes host and port from: after the scheme's "://", up to the first "/" or a "?"
// that is not its first character.
std::u16string_view HostAndPort(std::u16string_view url, const MURL& parsed)
{
    const std::u16string_view scheme = parsed.GetScheme().View();
    const bool schemeWritten = url.starts_with(scheme) && url.substr(scheme.size()).starts_with(u"://");
    const std::u16string_view rest = schemeWritten ? url.substr(scheme.size() + 3) : url;
    const size_t question = rest.find(u'?', 1);
    return rest.substr(0, std::min(rest.find(u'/'), question));
}

} // namespace

bool IsMakerSiteUrl(const CString& url)
{
    const MURL parsed(url);
    // NOTE: user information ("@" before the host's end) is never the maker's: a reader by RFC 3986 3.2.1
    // connects to what follows the "@", whatever host the program's own rules read.
    if (HostAndPort(url.View(), parsed).find(u'@') != std::u16string_view::npos)
        return false;
    // NOTE: the maker's sites are told by their host alone; a name in the path or the query proves nothing.
    std::string host = LowerAscii(ToUtf8String(parsed.GetHost().View()));
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    if (host.empty())
        return false;
    for (const char* key : {"navigation", "download"})
        for (const std::string& domain : GetDeviceSettingList("sites", key))
            if (HostIsUnder(host, LowerAscii(domain)))
                return true;
    return false;
}

bool AppendClientIdParams(CString& url)
{
    if (!IsMakerSiteUrl(url) || url.Find(u"dn=") >= 0)
        return false;
    const ClientIdLookup lookup = g_lookup.load();
    CString dn, ss, pfid;
    if (!lookup || !lookup(u"dn", dn) || !lookup(u"ss", ss) || !lookup(u"pfid", pfid))
        return false;
    AddUrlParam(url, u"dn", dn);
    AddUrlParam(url, u"ss", ss);
    AddUrlParam(url, u"pf", pfid);
    return true;
}

bool AppendClientIdParamsOnRedirect(CString& url)
{
    return AppendClientIdParams(url);
}

void SetClientIdLookup(ClientIdLookup lookup)
{
    g_lookup.store(lookup);
}
