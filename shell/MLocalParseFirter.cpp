/*
 * Splits the built-in list into hosts once; each URL is then searched for them as plain
 * substrings.
 */
#include "shell/MLocalParseFirter.h"

#include <algorithm>

MLocalParseFirter::MLocalParseFirter()
{
    const CString hosts = kPortalHosts;
    int start = 0;
    // The end of the text counts as a last separator. "a|b" gives "a" at 0 and "b" at 2; start
    // then becomes 4, past the length 3, and the loop ends.
    while (start <= hosts.GetLength())
    {
        int end = hosts.Find(u'|', start);
        if (end < 0)
            end = hosts.GetLength();
        if (end > start)
            m_hosts.push_back(hosts.Mid(start, end - start));
        start = end + 1;
    }
}

bool MLocalParseFirter::Match(const CString& url) const
{
    return std::any_of(m_hosts.begin(), m_hosts.end(),
                       [&](const CString& host) { return url.Find(host) >= 0; });
}
