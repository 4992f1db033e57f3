#pragma once

// The cookie jar behind the phone's WinInet cookie calls: RFC 6265 storage and retrieval over UTF-8 text,
// with the time passed in (seconds since 1970) so that expiry follows the kernel clock. Not thread-safe by
// itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovix::net
{

// The parts of a request URL that cookies look at.
struct CookieUrl
{
    std::string host; // lower case, without port or user
    std::string path; // "/" when the URL has none; without query and fragment
    bool secure = false;
};

// False for a URL without "scheme://" or without a host.
bool ParseCookieUrl(std::string_view url, CookieUrl& out);

// RFC 6265 5.1.1: the cookie date of an Expires attribute, as seconds since 1970; false when it is not one.
bool ParseCookieDate(std::string_view text, std::int64_t& seconds);

struct Cookie
{
    std::string name;
    std::string value;
    std::string domain;
    std::string path;
    std::int64_t expiry = 0;   // seconds since 1970; only for persistent cookies
    std::int64_t creation = 0; // micro-seconds since 1970, unique in the jar; 0 until stored
    bool persistent = false;
    bool hostOnly = true;
    bool secure = false;
    bool httpOnly = false;
};

enum class CookieStoreResult
{
    Stored,   // stored, replaced or (when already expired) removed an older one
    Rejected, // malformed, too large, for a domain the URL may not set, or Secure where it may not be
};

class CookieJar
{
public:
    // Limits that keep a hostile server from filling memory or the jar's file.
    static constexpr size_t kMaxCookieBytes = 4096; // name and value together
    static constexpr size_t kMaxAttributeBytes = 1024;
    static constexpr size_t kMaxPerDomain = 50;
    static constexpr size_t kMaxCookies = 3000;

    // RFC 6265 5.2 and 5.3, with RFC 6265bis's public suffixes, Secure only over https and the "__Secure-"
    // and
    // "__Host-" name prefixes: one Set-Cookie value received from url.
    CookieStoreResult SetCookie(const CookieUrl& url, std::string_view setCookie, std::int64_t now);
    // RFC 6265 5.4: "name=value" pairs joined by "; " for a request to url; longer paths first, then older
    // cookies first. Only cookies named onlyName when it is not empty.
    std::string GetCookieHeader(const CookieUrl& url, std::int64_t now, std::string_view onlyName = {}) const;

    // The persistent cookies that have not expired, one a line, tab-separated.
    std::string SavePersistent(std::int64_t now) const;
    // Replaces the jar by the persistent cookies of a saved text; malformed or expired lines are skipped.
    void LoadPersistent(std::string_view text, std::int64_t now);

    size_t Count() const { return m_cookies.size(); }

private:
    // RFC 6265bis 5.7: a Secure cookie of the name whose domain matches the cookie's (either way) and whose
    // path the cookie's path matches.
    bool ShadowsSecureCookie(const Cookie& cookie) const;
    void Insert(Cookie cookie, std::int64_t now);
    void RemoveExpired(std::int64_t now);
    size_t CountInDomain(const std::string& domain) const;
    void EvictOldestWhere(bool (*matches)(const Cookie&, const std::string&), const std::string& domain);
    std::int64_t NextCreation(std::int64_t now);

    std::vector<Cookie> m_cookies;
    std::int64_t m_lastCreation = 0;
};

} // namespace tovix::net
