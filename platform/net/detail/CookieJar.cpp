/*
 * Keeps HTTP cookies by the rules of RFC 6265 and its revision, builds the Cookie header for a
 * request and turns persistent cookies into text and back. ParseCookieUrl prepares the URL;
 * SetCookie then parses a Set-Cookie value, settles domain, path and expiry, and hands what passes
 * its checks to Insert, which replaces, stamps, deletes or evicts. LoadPersistent goes through the
 * same Insert. The methods share m_cookies and m_lastCreation, the highest creation stamp so far,
 * which keeps later stamps in order. The caller passes the time in as seconds since 1970; creation
 * stamps count micro-seconds.
 */
#include "platform/net/detail/CookieJar.h"

#include "platform/net/detail/PublicSuffix.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tovix::net
{

namespace
{

// Turns whole seconds into creation stamps, which leaves room for a million different stamps
// within one second.
constexpr std::int64_t kMicrosPerSecond = 1000000;
// Far enough for any real date, small enough that seconds and micro-seconds never overflow.
constexpr std::int64_t kLatestExpiry = 253402300799; // 9999-12-31 23:59:59
// LoadPersistent skips this line as it does any line that starts with '#', without comparing its
// text.
constexpr std::string_view kFileHeader = "# cookies 1";
// The order is domain, host-only, path, secure, http-only, expiry, creation, name, value.
// SavePersistent writes it and ParseSavedCookie reads it by index, so the three must change
// together.
constexpr size_t kSavedFields = 9;

// Changes only A to Z, whatever the locale, so the bytes of UTF-8 text pass unchanged.
char LowerAscii(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && Lower(a) == Lower(b);
}

// The result points into text and lives no longer than it does. A text of blanks alone gives an
// empty view.
std::string_view TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Control characters (and so tabs and line ends) never enter the jar: they would break its file.
bool HasControlChar(std::string_view text)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would count as control characters.
    return std::any_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; });
}

bool IsIPv4Literal(std::string_view host)
{
    return !host.empty() && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// RFC 6265 5.1.3.
bool DomainMatches(std::string_view host, std::string_view domain)
{
    if (host == domain)
        return true;
    // The character before the suffix must be a dot: for "example.com", "a.example.com" matches
    // (index 13 - 11 - 1 = 1 is the dot) but "badexample.com" does not. The size test must come
    // before the subtraction, which would wrap for a shorter host.
    return !IsIPv4Literal(host) && host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

// RFC 6265 5.1.4.
bool PathMatches(std::string_view requestPath, std::string_view cookiePath)
{
    if (requestPath == cookiePath)
        return true;
    if (!requestPath.starts_with(cookiePath))
        return false;
    // The request path is longer than the cookie path here, so the index is in range. A cookie
    // path "/docs" covers "/docs/a" but not "/docsx".
    return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

// Drops the last segment and its slash: "/a/b" gives "/a", "/a/" gives "/a" and "/a" gives "/".
std::string DefaultPath(std::string_view requestPath)
{
    if (requestPath.empty() || requestPath[0] != '/')
        return "/";
    const size_t last = requestPath.rfind('/');
    if (last == 0)
        return "/";
    return std::string(requestPath.substr(0, last));
}

bool ParseInt64(std::string_view text, std::int64_t& value)
{
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12x" and values that overflow 64 bits both fail. After
    // trailing characters value has been written all the same, so it counts only on true.
    return error == std::errc() && end == text.data() + text.size();
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Years are counted from March, so that the leap day comes last and the month formula needs no
    // leap-year case.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years or 146097 days. Division rounds towards zero, so negative years are
    // shifted first to round down.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // Adding -3 relies on unsigned wrap-around: March becomes 0 and February 11. (153 * m + 2) / 5
    // is the number of days before month m.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 moves day 0 to 1970-01-01. For that date the year becomes 1969, the era 4, the year
    // of the era 369 and its day 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// The month must be 1 to 12, as it indexes the table. 2000 is a leap year, 1900 is not.
unsigned DaysInMonth(int year, unsigned month)
{
    static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// RFC 6265 5.1.1: delimiter = %x09 / %x20-2F / %x3B-40 / %x5B-60 / %x7B-7E.
bool IsDateDelimiter(char ch)
{
    // The colon (0x3A) is left out, so "08:49:37" stays one token while "06-Nov-94" falls into
    // three.
    const unsigned char c = static_cast<unsigned char>(ch);
    return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// 1*max digits at the token's start, optionally followed by non-digits when trailing is allowed.
bool LeadingDigits(std::string_view token, size_t minDigits, size_t maxDigits, bool allowTrailing, int& value,
                   size_t& used)
{
    size_t count = 0;
    while (count < token.size() && IsDigit(token[count]))
        ++count;
    // Too many digits fail the token instead of being cut, so "1994" is refused as a day and can
    // still be tried as a year. The callers ask for four digits at most, which an int holds.
    if (count < minDigits || count > maxDigits)
        return false;
    if (!allowTrailing && count != token.size())
        return false;
    value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value * 10 + (token[i] - '0');
    used = count;
    return true;
}

// hms-time = time-field ":" time-field ":" time-field, each 1*2DIGIT; non-digits may follow.
bool ParseTimeToken(std::string_view token, int& hour, int& minute, int& second)
{
    // A token that fails midway may leave some fields written. That does no harm, since the token
    // that finally matches writes all three.
    int* fields[3] = {&hour, &minute, &second};
    size_t position = 0;
    for (int i = 0; i < 3; ++i)
    {
        size_t used = 0;
        if (!LeadingDigits(token.substr(position), 1, 2, true, *fields[i], used))
            return false;
        position += used;
        if (i < 2)
        {
            if (position >= token.size() || token[position] != ':')
                return false;
            ++position;
        }
    }
    return true;
}

// Only the first three letters count, so "Nov" and "November" both give 11. 0 means no month.
int MonthOfToken(std::string_view token)
{
    static constexpr std::string_view kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                     "jul", "aug", "sep", "oct", "nov", "dec"};
    if (token.size() < 3)
        return 0;
    const std::string head = Lower(token.substr(0, 3));
    for (int i = 0; i < 12; ++i)
        if (head == kMonths[i])
            return i + 1;
    return 0;
}

// The has flags tell a missing expiry from one of 0. An empty domain or path means that SetCookie
// uses the default from the URL.
struct Attributes
{
    bool hasMaxAge = false;
    std::int64_t maxAgeExpiry = 0;
    bool hasExpires = false;
    std::int64_t expires = 0;
    std::string domain;
    std::string path;
    bool secure = false;
    bool httpOnly = false;
};

// Gives the absolute expiry in seconds: with now at 1000, "60" gives 1060. valid stays false for
// text that is not a number, and the caller then ignores the attribute.
std::int64_t ExpiryFromMaxAge(std::string_view value, std::int64_t now, bool& valid)
{
    valid = false;
    if (value.empty() || !(IsDigit(value[0]) || value[0] == '-'))
        return 0;
    const bool negative = value[0] == '-';
    const std::string_view digits = negative ? value.substr(1) : value;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    valid = true;
    // The smallest value is at or before any now, so Insert takes the cookie as expired and only
    // removes the old one. "0" below ends the same way.
    if (negative)
        return std::numeric_limits<std::int64_t>::min();
    // Longer numbers than 12 digits lie past the latest expiry anyway.
    std::int64_t delta = 0;
    // Comparing with kLatestExpiry - now avoids adding first, where the sum could pass the limit.
    if (digits.size() > 12 || !ParseInt64(digits, delta) || delta > kLatestExpiry - now)
        return kLatestExpiry;
    return delta <= 0 ? std::numeric_limits<std::int64_t>::min() : now + delta;
}

// RFC 6265 5.2: the attributes after the first ";"; the last of each name wins.
Attributes ParseAttributes(std::string_view rest, const CookieUrl& url, std::int64_t now)
{
    Attributes attributes;
    while (!rest.empty())
    {
        const size_t semicolon = rest.find(';');
        // Without a semicolon the length is npos and the item is all that is left. The same holds
        // for the name of an attribute without '='.
        const std::string_view item = rest.substr(0, semicolon);
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        const size_t equals = item.find('=');
        const std::string_view name = TrimBlanks(item.substr(0, equals));
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : TrimBlanks(item.substr(equals + 1));
        // An oversized attribute is skipped as if absent, so an earlier one of the same name stays
        // in force.
        if (value.size() > CookieJar::kMaxAttributeBytes)
            continue;
        if (EqualsNoCase(name, "expires"))
        {
            std::int64_t seconds = 0;
            // A date that does not parse leaves an earlier valid Expires in place.
            if (ParseCookieDate(value, seconds))
            {
                attributes.hasExpires = true;
                attributes.expires = seconds;
            }
        }
        else if (EqualsNoCase(name, "max-age"))
        {
            bool valid = false;
            const std::int64_t expiry = ExpiryFromMaxAge(value, now, valid);
            if (valid)
            {
                attributes.hasMaxAge = true;
                attributes.maxAgeExpiry = expiry;
            }
        }
        else if (EqualsNoCase(name, "domain"))
        {
            // One leading dot is dropped, so ".example.com" and "example.com" mean the same. An
            // empty value leaves an earlier Domain as it is.
            if (!value.empty())
                attributes.domain = Lower(value[0] == '.' ? value.substr(1) : value);
        }
        else if (EqualsNoCase(name, "path"))
        {
            // An unusable Path still overrides an earlier one, with the default path of the URL.
            attributes.path = (value.empty() || value[0] != '/') ? DefaultPath(url.path) : std::string(value);
        }
        else if (EqualsNoCase(name, "secure"))
        {
            attributes.secure = true;
        }
        else if (EqualsNoCase(name, "httponly"))
        {
            attributes.httpOnly = true;
        }
    }
    return attributes;
}

bool SameDomain(const Cookie& cookie, const std::string& domain)
{
    return cookie.domain == domain;
}

bool AnyCookie(const Cookie&, const std::string&)
{
    return true;
}

std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Collects up to one field too many, so that a line with extra tabs gives ten fields and fails
    // the count in ParseSavedCookie. Empty fields are kept, since a cookie value may be empty.
    while (fields.size() <= kSavedFields)
    {
        const size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return fields;
}

bool ParseFlag(std::string_view text, bool& flag)
{
    if (text != "0" && text != "1")
        return false;
    flag = text == "1";
    return true;
}

// Repeats SetCookie's limits on size and control characters, because the text may have been
// changed outside the jar. On false the cookie may be partly filled and must be dropped.
bool ParseSavedCookie(std::string_view line, Cookie& cookie)
{
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() != kSavedFields)
        return false;
    cookie.domain = Lower(fields[0]);
    cookie.path = std::string(fields[2]);
    cookie.name = std::string(fields[7]);
    cookie.value = std::string(fields[8]);
    cookie.persistent = true;
    const bool valid = ParseFlag(fields[1], cookie.hostOnly) && ParseFlag(fields[3], cookie.secure) &&
                       ParseFlag(fields[4], cookie.httpOnly) && ParseInt64(fields[5], cookie.expiry) &&
                       ParseInt64(fields[6], cookie.creation);
    return valid && !cookie.domain.empty() && !cookie.name.empty() && cookie.path.starts_with('/') &&
           cookie.name.size() + cookie.value.size() <= CookieJar::kMaxCookieBytes &&
           !HasControlChar(cookie.name) && !HasControlChar(cookie.value) && !HasControlChar(cookie.domain) &&
           !HasControlChar(cookie.path) && cookie.expiry <= kLatestExpiry;
}

// RFC 6265bis 5.7: the Domain attribute checked against the host. A public suffix is refused unless it is
// the host itself, which then gets a host-only cookie.
bool TakeDomain(const CookieUrl& url, const std::string& domain, Cookie& cookie)
{
    // Starts as a host-only cookie for the exact host, which is the final result both without a
    // Domain attribute and when the host is itself a public suffix.
    cookie.hostOnly = true;
    cookie.domain = url.host;
    if (domain.empty())
        return true;
    if (HasControlChar(domain))
        return false;
    if (IsPublicSuffix(domain))
        return domain == url.host;
    if (!DomainMatches(url.host, domain))
        return false;
    // An accepted Domain opens the cookie to subdomains even when it equals the host. An address
    // has none, so it stays host-only.
    cookie.hostOnly = domain == url.host && IsIPv4Literal(url.host);
    cookie.domain = domain;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// RFC 6265bis 4.1.3: "__Secure-" names need Secure; "__Host-" names also no Domain attribute and the path
// "/". Both prefixes match without case.
bool PassesPrefixRules(const Cookie& cookie, const std::string& domainAttribute)
{
    if (StartsWithNoCase(cookie.name, "__Secure-"))
        return cookie.secure;
    // cookie.domain is filled from the host when the attribute is missing, so the attribute itself
    // must be tested. The path is the final one, so a default of "/" passes too.
    if (StartsWithNoCase(cookie.name, "__Host-"))
        return cookie.secure && domainAttribute.empty() && cookie.path == "/";
    return true;
}

} // namespace

bool ParseCookieUrl(std::string_view url, CookieUrl& out)
{
    const size_t separator = url.find("://");
    if (separator == std::string_view::npos || separator == 0)
        return false;
    // Set before the host is checked, so out counts only when the answer is true.
    out.secure = EqualsNoCase(url.substr(0, separator), "https");
    std::string_view rest = url.substr(separator + 3);
    const size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    rest = hostEnd == std::string_view::npos ? std::string_view() : rest.substr(hostEnd);
    // What stands before the last '@' is user information, not part of the host.
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos)
        authority = authority.substr(at + 1);
    const size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && authority.find(']') == std::string_view::npos)
        authority = authority.substr(0, colon);
    // Runs after the port is cut off, so "example.com.:80" also becomes "example.com" and shares
    // its cookies.
    while (authority.ends_with('.'))
        authority.remove_suffix(1);
    if (authority.empty() || HasControlChar(authority))
        return false;
    out.host = Lower(authority);
    const size_t pathEnd = rest.find_first_of("?#");
    const std::string_view path = rest.substr(0, pathEnd);
    out.path = path.empty() ? "/" : std::string(path);
    return true;
}

bool ParseCookieDate(std::string_view text, std::int64_t& seconds)
{
    // Each token fills the first part still missing that it fits, so the parts may come in varied
    // order. "Sun, 06 Nov 1994 08:49:37 GMT" gives day 6, month 11, year 1994 and the time; "Sun"
    // and "GMT" fit nothing and are passed over.
    bool foundTime = false, foundDay = false, foundMonth = false, foundYear = false;
    int hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
    size_t position = 0;
    while (position < text.size())
    {
        while (position < text.size() && IsDateDelimiter(text[position]))
            ++position;
        const size_t start = position;
        while (position < text.size() && !IsDateDelimiter(text[position]))
            ++position;
        const std::string_view token = text.substr(start, position - start);
        if (token.empty())
            continue;
        size_t used = 0;
        // The order of the tests matters: "06" would also pass as a year, so the day is tried
        // first.
        if (!foundTime && ParseTimeToken(token, hour, minute, second))
            foundTime = true;
        else if (!foundDay && LeadingDigits(token, 1, 2, true, day, used))
            foundDay = true;
        else if (!foundMonth && (month = MonthOfToken(token)) != 0)
            foundMonth = true;
        else if (!foundYear && LeadingDigits(token, 2, 4, true, year, used))
            foundYear = true;
    }
    if (!foundTime || !foundDay || !foundMonth || !foundYear)
        return false;
    // Short years are widened before the range check: 94 becomes 1994 and 69 becomes 2069.
    if (year >= 70 && year <= 99)
        year += 1900;
    else if (year <= 69)
        year += 2000;
    // The month is known to be 1 to 12 here, as DaysInMonth requires. Dates such as 30 February
    // are refused, not carried into March.
    if (year < 1601 || day < 1 || day > static_cast<int>(DaysInMonth(year, static_cast<unsigned>(month))) ||
        hour > 23 || minute > 59 || second > 59)
        return false;
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // days is 64-bit, so the product cannot overflow. The example above gives 9075 * 86400 + 31777
    // = 784111777.
    seconds = std::min(days * 86400 + hour * 3600 + minute * 60 + second, kLatestExpiry);
    return true;
}

std::int64_t CookieJar::NextCreation(std::int64_t now)
{
    const std::int64_t clamped = std::clamp<std::int64_t>(now, 0, kLatestExpiry);
    // Stamps rise strictly even within one second or after the clock was set back: two cookies at
    // second 100 get 100000000 and 100000001. Counting from 0, the first stamp is at least 1, so 0
    // stays free to mean "no stamp yet" in Insert.
    m_lastCreation = std::max(m_lastCreation + 1, clamped * kMicrosPerSecond);
    return m_lastCreation;
}

CookieStoreResult CookieJar::SetCookie(const CookieUrl& url, std::string_view setCookie, std::int64_t now)
{
    // All refusals come before Insert, so a rejected cookie neither replaces nor deletes anything
    // in the jar.
    const size_t semicolon = setCookie.find(';');
    const std::string_view pair = setCookie.substr(0, semicolon);
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos)
        return CookieStoreResult::Rejected;
    Cookie cookie;
    cookie.name = std::string(TrimBlanks(pair.substr(0, equals)));
    cookie.value = std::string(TrimBlanks(pair.substr(equals + 1)));
    if (cookie.name.empty() || HasControlChar(cookie.name) || HasControlChar(cookie.value) ||
        cookie.name.size() + cookie.value.size() > kMaxCookieBytes)
        return CookieStoreResult::Rejected;

    const Attributes attributes = ParseAttributes(
        semicolon == std::string_view::npos ? std::string_view() : setCookie.substr(semicolon + 1), url, now);
    if (attributes.hasMaxAge || attributes.hasExpires)
    {
        cookie.persistent = true;
        // Max-Age wins over Expires wherever they stand. With neither, the cookie is not
        // persistent and SavePersistent leaves it out.
        cookie.expiry = attributes.hasMaxAge ? attributes.maxAgeExpiry : attributes.expires;
    }
    if (!TakeDomain(url, attributes.domain, cookie))
        return CookieStoreResult::Rejected;
    // Domain, path and the Secure flag must be settled before the prefix and shadowing checks
    // below, which read them from the cookie.
    cookie.path = attributes.path.empty() ? DefaultPath(url.path) : attributes.path;
    if (HasControlChar(cookie.path))
        return CookieStoreResult::Rejected;
    cookie.secure = attributes.secure;
    cookie.httpOnly = attributes.httpOnly;
    // RFC 6265bis 5.7: a Secure cookie comes only over a secure connection, and a cookie that comes over
    // http never shadows a Secure one of its name.
    if ((cookie.secure && !url.secure) || !PassesPrefixRules(cookie, attributes.domain) ||
        (!url.secure && ShadowsSecureCookie(cookie)))
        return CookieStoreResult::Rejected;
    Insert(std::move(cookie), now);
    return CookieStoreResult::Stored;
}

bool CookieJar::ShadowsSecureCookie(const Cookie& cookie) const
{
    // Domains are compared both ways, so a parent and its subdomain protect each other. Paths go
    // one way: a Secure cookie at "/login" blocks a new one at "/login/en" but not one at "/".
    return std::any_of(m_cookies.begin(), m_cookies.end(),
                       [&](const Cookie& old)
                       {
                           return old.secure && old.name == cookie.name &&
                                  (DomainMatches(old.domain, cookie.domain) ||
                                   DomainMatches(cookie.domain, old.domain)) &&
                                  PathMatches(cookie.path, old.path);
                       });
}

void CookieJar::Insert(Cookie cookie, std::int64_t now)
{
    const auto same = std::find_if(m_cookies.begin(), m_cookies.end(),
                                   [&](const Cookie& old) {
                                       return old.name == cookie.name && old.domain == cookie.domain &&
                                              old.path == cookie.path;
                                   });
    if (same != m_cookies.end())
    {
        // Must be read before the erase, which makes the iterator invalid. An updated cookie so
        // keeps its place in the header and in the order of eviction.
        cookie.creation = same->creation; // RFC 6265 5.3 step 11.3
        m_cookies.erase(same);
    }
    else if (cookie.creation == 0)
    {
        cookie.creation = NextCreation(now);
    }
    if (cookie.persistent && cookie.expiry <= now)
        return; // RFC 6265 5.3 step 11: an expired cookie only removes the old one
    const std::string domain = cookie.domain; // the vector's elements move when expired ones go
    m_cookies.push_back(std::move(cookie));
    // The domain is counted with the new cookie already in place. One insert adds at most one
    // cookie, so one eviction per limit is enough.
    if (CountInDomain(domain) <= kMaxPerDomain && m_cookies.size() <= kMaxCookies)
        return;
    // Expired cookies make room first; a live one is evicted only when that was not enough.
    RemoveExpired(now);
    if (CountInDomain(domain) > kMaxPerDomain)
        EvictOldestWhere(SameDomain, domain);
    // Tested again because an eviction in the domain has already shortened the whole list by one.
    if (m_cookies.size() > kMaxCookies)
        EvictOldestWhere(AnyCookie, {});
}

size_t CookieJar::CountInDomain(const std::string& domain) const
{
    return static_cast<size_t>(std::count_if(m_cookies.begin(), m_cookies.end(),
                                             [&](const Cookie& each) { return each.domain == domain; }));
}

void CookieJar::RemoveExpired(std::int64_t now)
{
    std::erase_if(m_cookies,
                  [now](const Cookie& cookie) { return cookie.persistent && cookie.expiry <= now; });
}

void CookieJar::EvictOldestWhere(bool (*matches)(const Cookie&, const std::string&),
                                 const std::string& domain)
{
    auto oldest = m_cookies.end();
    // An end iterator in oldest means that nothing has matched yet, and it must not be read. On
    // equal stamps the earlier element is chosen.
    for (auto it = m_cookies.begin(); it != m_cookies.end(); ++it)
        if (matches(*it, domain) && (oldest == m_cookies.end() || it->creation < oldest->creation))
            oldest = it;
    if (oldest != m_cookies.end())
        m_cookies.erase(oldest);
}

std::string CookieJar::GetCookieHeader(const CookieUrl& url, std::int64_t now,
                                       std::string_view onlyName) const
{
    // The pointers stay valid because nothing changes m_cookies before the header is built.
    std::vector<const Cookie*> matching;
    for (const Cookie& cookie : m_cookies)
    {
        if (cookie.persistent && cookie.expiry <= now)
            continue;
        // A host-only cookie needs the exact host, while others also go to subdomains.
        const bool domainOk =
            cookie.hostOnly ? url.host == cookie.domain : DomainMatches(url.host, cookie.domain);
        if (!domainOk || !PathMatches(url.path, cookie.path) || (cookie.secure && !url.secure))
            continue;
        // An empty onlyName selects all names; otherwise the name must match with its case.
        if (!onlyName.empty() && cookie.name != onlyName)
            continue;
        matching.push_back(&cookie);
    }
    // Longer paths come first, so a cookie for "/docs" precedes one for "/". Within one length the
    // older goes first.
    std::stable_sort(matching.begin(), matching.end(),
                     [](const Cookie* a, const Cookie* b)
                     {
                         if (a->path.size() != b->path.size())
                             return a->path.size() > b->path.size();
                         return a->creation < b->creation;
                     });
    std::string header;
    for (const Cookie* cookie : matching)
    {
        if (!header.empty())
            header += "; ";
        header += cookie->name;
        header += '=';
        header += cookie->value;
    }
    return header;
}

// Writes one line per cookie that is persistent and still live. Tabs and line ends can serve as
// separators because SetCookie refuses control characters in names, values and paths.
std::string CookieJar::SavePersistent(std::int64_t now) const
{
    std::string text(kFileHeader);
    text += '\n';
    for (const Cookie& cookie : m_cookies)
    {
        if (!cookie.persistent || cookie.expiry <= now)
            continue;
        text += cookie.domain + '\t' + (cookie.hostOnly ? "1" : "0") + '\t' + cookie.path + '\t' +
                (cookie.secure ? "1" : "0") + '\t' + (cookie.httpOnly ? "1" : "0") + '\t' +
                std::to_string(cookie.expiry) + '\t' + std::to_string(cookie.creation) + '\t' + cookie.name +
                '\t' + cookie.value + '\n';
    }
    return text;
}

void CookieJar::LoadPersistent(std::string_view text, std::int64_t now)
{
    // The old contents go first, so loading replaces the jar and never merges, even when the text
    // is empty.
    m_cookies.clear();
    m_lastCreation = 0;
    size_t position = 0;
    while (position < text.size() && m_cookies.size() < kMaxCookies)
    {
        const size_t end = text.find('\n', position);
        // The last line may lack its line end. A carriage return before the line end would stay in
        // the value and make ParseSavedCookie refuse the line.
        const std::string_view line =
            text.substr(position, end == std::string_view::npos ? end : end - position);
        position = end == std::string_view::npos ? text.size() : end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        Cookie cookie;
        // A bad or expired line is dropped alone, and the lines after it are still read.
        if (!ParseSavedCookie(line, cookie) || cookie.expiry <= now)
            continue;
        // Keeps the stamps of later cookies above the loaded ones, even if the clock now stands
        // earlier than when they were saved.
        m_lastCreation = std::max(m_lastCreation, cookie.creation);
        Insert(std::move(cookie), now);
    }
}

} // namespace tovix::net
