#pragma once

#include "platform/mfc/CString.h"

#include <vector>

// The WAP portals of other firms, whose pages the router fetches by the proxy road: one of the runtime hub's
// units, filled once from a built-in list.
class MLocalParseFirter
{
public:
    // The portal hosts, separated by "|".
    static constexpr const WCHAR* kPortalHosts =
        u"wap.monternet.com|wap.sohu.com|wap.sina.com|3g.qq.com|wap.163.com|wap.tom.com|wap.kong.net";

    MLocalParseFirter();

    // True when a portal host occurs anywhere in the URL (exact, case-sensitive).
    bool Match(const CString& url) const;

private:
    std::vector<CString> m_hosts;
};
