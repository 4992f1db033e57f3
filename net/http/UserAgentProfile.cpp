/*
 * Picks the User-Agent text for HTTP from a fixed table or from the device's registry. A caller
 * stores an index, asks for a profile with a negative index to get that stored choice, and turns
 * the profile into a header line. Profile 1 bypasses the table: its text is assembled from
 * registry reads on first use and then kept, so later registry changes go unseen.
 */
#include "net/http/UserAgentProfile.h"

#include "base/store/MRegEditer.h"
#include "base/text/TextSearch.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{

const WCHAR* const kUserAgentKey =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\User Agent";
const WCHAR* const kPostPlatformKeys[] = {
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\User Agent\\Post Platform",
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\User Agent\\Post Platform",
};

const UserAgentProfile kProfiles[kUserAgentProfileCount] = {
    {u"Пусто", u""},
    {u"Default UA", u""}, // built on first use, never read from here
    {u"PPC IE 320*240", u"Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; PPC; 240x320)"},
    {u"SP IE 176*200", u"Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; Smartphone; 176x220)"},
    {u"OpenWave", u"Openwave"},
    {u"Opera", u"Mozilla/6.0 (compatible; MSIE 6.0; ) Opera"},
    {u"OMA Download UA", u"NokiaN73 TOVIX/6.0"},
};

std::atomic<int> g_selectedProfile{1};

CString ReadUserAgentBase()
{
    MRegEditer editor;
    CString base;
    if (editor.Open(kUserAgentKey, HKEY_LOCAL_MACHINE))
        editor.GetString(u"default", base);
    if (base.IsEmpty())
        return u"Mozilla/4.0";
    // A base such as "Foo" becomes "Foo Mozilla/4.0".
    if (!StartsWith(base, u"Mozilla"))
        base += u" Mozilla/4.0";
    return base;
}

// The token is the name of the key's first value, not its data; the first path that gives a
// non-empty name wins.
CString ReadPostPlatform()
{
    for (const WCHAR* path : kPostPlatformKeys)
    {
        MRegEditer editor;
        CString name;
        if (editor.Open(path, HKEY_LOCAL_MACHINE) && editor.EnumValueName(0, name) && !name.IsEmpty())
            return name;
    }
    return u"PPC";
}

} // namespace

CString UserAgentProfile::GetHeaderLine(const UserAgentProfile& profile)
{
    // Profile 0 has no text, so it yields no header line at all.
    if (profile.userAgent.IsEmpty())
        return {};
    return u"User-Agent: " + profile.userAgent;
}

void SetUaProfileIndex(int index)
{
    // Too large an index leaves the earlier choice in place; a negative one is stored and later
    // resolves to profile 0.
    if (index < kUserAgentProfileCount)
        g_selectedProfile.store(index);
}

int GetUaProfileIndex()
{
    return g_selectedProfile.load();
}

CString BuildDefaultUserAgent()
{
    // Built once, by the first caller while any others wait; lives until the process ends.
    static const CString* text = []
    {
        auto* built = new CString;
        // With neither key readable this gives "Mozilla/4.0 (compatible; MSIE 4.01; Windows CE;
        // PPC)".
        built->Format(u"%s (compatible; MSIE 4.01; Windows CE; %s)", ReadUserAgentBase(), ReadPostPlatform());
        return built;
    }();
    return *text;
}

const UserAgentProfile& GetUserAgentProfile(int index)
{
    if (index < 0)
        index = std::max(GetUaProfileIndex(), 0);
    if (index == 1)
    {
        // Never deleted, so the returned reference stays valid.
        static const UserAgentProfile* deviceDefault =
            new UserAgentProfile{u"Default UA", BuildDefaultUserAgent()};
        return *deviceDefault;
    }
    // NOTE: an index out of range answers profile 0 instead of reading past the table.
    return kProfiles[index < kUserAgentProfileCount ? index : 0];
}
