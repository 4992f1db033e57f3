/*
 * Turns the device settings into service URLs and into the values for scrambling statistics,
 * asking for the settings at each call. A server that is not set gives an empty URL or list, while
 * scramble values that are absent or malformed leave the built-in defaults in place.
 * IsMakerServerUrl goes the other way and looks for a URL's host among the same server settings.
 */
#include "net/services/ServiceSettings.h"

#include "base/text/TextConversion.h"
#include "net/http/ClientIdParams.h"
#include "net/http/MURL.h"
#include "platform/profile/DeviceSettings.h"

#include <cstddef>
#include <optional>
#include <string>

namespace
{

constexpr const char* kServerKeys[] = {"proxy",  "dispatch", "update", "stats",
                                       "upload", "tunnel",   "portal", "search"};

std::string HostOf(const std::string& hostPort)
{
    // "h:8080" gives "h"; without a colon rfind returns npos and the whole text is kept.
    return hostPort.substr(0, hostPort.rfind(':'));
}

bool SameNoCase(const std::string& left, const std::string& right)
{
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i)
    {
        // Only ASCII letters are folded, whatever the locale; other bytes must match exactly.
        const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; };
        if (lower(left[i]) != lower(right[i]))
            return false;
    }
    return true;
}

bool IsMakerServerHost(const std::string& host)
{
    // An empty host would otherwise match an entry whose host part is empty, such as ":80".
    if (host.empty())
        return false;
    for (const char* key : kServerKeys)
        for (const std::string& server : GetDeviceSettingList("servers", key))
            if (SameNoCase(HostOf(server), host))
                return true;
    return false;
}

std::optional<unsigned char> HexByte(const std::string& text)
{
    // One digit is enough: "7" gives 7 and "1f" gives 1 * 16 + 15 = 31. With at most two digits
    // the value fits a byte.
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    unsigned value = 0;
    for (char ch : text)
    {
        const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                          : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                          : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<unsigned char>(value);
}

} // namespace

std::vector<CString> GetDispatchServerUrls()
{
    std::vector<CString> urls;
    for (const std::string& server : GetDeviceSettingList("servers", "dispatch"))
        urls.push_back(Utf8ToString("http://" + server + "/"));
    return urls;
}

CString GetPortalUrl()
{
    const std::string server = GetDeviceSetting("servers", "portal");
    return server.empty() ? CString() : Utf8ToString("http://" + server + "/");
}

CString GetStatsServerUrl()
{
    const std::string server = GetDeviceSetting("servers", "stats");
    return server.empty() ? CString() : Utf8ToString("http://" + server + "/?dataver=m8");
}

CString GetSearchServiceUrl()
{
    const std::string server = GetDeviceSetting("servers", "search");
    return server.empty() ? CString() : Utf8ToString("http://" + server + "/s?e=g&ua=tovix&q=");
}

bool IsMakerServerUrl(const CString& url)
{
    const MURL parsed(url);
    const CString& scheme = parsed.GetScheme();
    // Any other scheme is turned down before the host is looked at.
    if (scheme.CompareNoCase(u"http") != 0 && scheme.CompareNoCase(u"https") != 0)
        return false;
    return IsMakerServerHost(ToUtf8String(parsed.GetHost())) || IsMakerSiteUrl(url);
}

StatsScramble GetStatsScramble()
{
    StatsScramble scramble = {kDefaultScrambleKey, kDefaultCheckConstants};
    const std::string key = GetDeviceSetting("statistics", "key");
    std::array<unsigned char, 8> parsedKey = {};
    // The key must be exactly 16 hex digits, two for each byte: byte 3 comes from the digits at 6
    // and 7. The first bad pair ends the loop, and since parsing fills a separate array, a
    // half-read key never replaces the default.
    bool keyValid = key.size() == 2 * parsedKey.size();
    for (size_t i = 0; keyValid && i < parsedKey.size(); ++i)
    {
        const std::optional<unsigned char> byte = HexByte(key.substr(2 * i, 2));
        keyValid = byte.has_value();
        parsedKey[i] = byte.value_or(0);
    }
    if (keyValid)
        scramble.key = parsedKey;
    const std::vector<std::string> check = GetDeviceSettingList("statistics", "check");
    // Judged apart from the key, so a malformed key does not discard good check constants. They
    // are replaced only as a pair.
    if (check.size() == 2)
    {
        const std::optional<unsigned char> first = HexByte(check[0]);
        const std::optional<unsigned char> second = HexByte(check[1]);
        if (first && second)
            scramble.checkConstants = {*first, *second};
    }
    return scramble;
}
