/*
 * Checks the cookie store from the text of a cookie to the header of a later request: parsing,
 * acceptance, matching, order, expiry, limits and the saved form. Times are passed in as seconds
 * counted from kNow, so nothing waits on a clock. The table tests give each row a new jar through
 * ExpectSetThenGet. The other jar tests carry one jar through their steps, so there the order of
 * the Set calls is part of what is tested.
 */
#include "platform/net/detail/CookieJar.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

using tovix::net::CookieJar;
using tovix::net::CookieStoreResult;
using tovix::net::CookieUrl;

namespace
{

constexpr std::int64_t kNow = 1767225600; // 2026-01-01 00:00:00 UTC

CookieUrl Url(const std::string& text)
{
    CookieUrl url;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(tovix::net::ParseCookieUrl(text, url)) << text;
    return url;
}

CookieStoreResult Set(CookieJar& jar, const std::string& url, const std::string& cookie,
                      std::int64_t now = kNow)
{
    return jar.SetCookie(Url(url), cookie, now);
}

std::string Get(const CookieJar& jar, const std::string& url, std::int64_t now = kNow)
{
    return jar.GetCookieHeader(Url(url), now);
}

// One cookie set by an answer into an empty jar, then the header of one request.
struct SetRow
{
    const char* setUrl;
    const char* cookie;
    const char* requestUrl;
    // An empty string is a different case: the cookie is stored but not sent with this request.
    const char* expected; // nullptr: the cookie is refused
};

void ExpectSetThenGet(std::span<const SetRow> rows)
{
    for (const SetRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.setUrl) + " | " + row.cookie + " | " + row.requestUrl);
        CookieJar jar;
        const CookieStoreResult result = Set(jar, row.setUrl, row.cookie);
        if (!row.expected)
        {
            EXPECT_EQ(result, CookieStoreResult::Rejected);
            // The count shows that a refusal left nothing behind, which the result alone would not
            // tell; the request URL of such a row serves the trace only.
            EXPECT_EQ(jar.Count(), 0u);
            continue;
        }
        EXPECT_EQ(result, CookieStoreResult::Stored);
        EXPECT_EQ(Get(jar, row.requestUrl), row.expected);
    }
}

} // namespace

TEST(CookieJar, UrlPartsThatCookiesUse)
{
    CookieUrl url;
    // One URL holds everything that must be dropped or folded: the upper-case scheme and host, the
    // user part, the dot after the host, the port, the query and the fragment. The slash inside
    // the query must not lengthen the path.
    ASSERT_TRUE(tovix::net::ParseCookieUrl("HTTPS://User:pw@WWW.Example.COM.:8443/a/b?q=/x#f", url));
    EXPECT_EQ(url.host, "www.example.com");
    EXPECT_EQ(url.path, "/a/b");
    EXPECT_TRUE(url.secure);
    // Here the question mark ends the host, and the absent path becomes "/".
    ASSERT_TRUE(tovix::net::ParseCookieUrl("http://host?x=1", url));
    EXPECT_EQ(url.path, "/");
    EXPECT_FALSE(url.secure);
    // Without a scheme, or with an empty host as in the next line, there is no URL to match
    // cookies against.
    EXPECT_FALSE(tovix::net::ParseCookieUrl("host/a", url));
    EXPECT_FALSE(tovix::net::ParseCookieUrl("http:///a", url));
}

// RFC 6265 5.1.3 and 5.1.4: which requests get a cookie set by one answer.
TEST(CookieJar, DomainAndPathMatching)
{
    // A domain matches only at a dot, so badexample.com does not get the cookie of example.com,
    // and a path matches only at a slash, so /dir covers /dir/x/y but not /directory. Without a
    // usable Path the default is the request path up to its last slash: /dir/page gives /dir, and
    // /page gives /. An address has no parent domains, so 0.0.1 is refused for 127.0.0.1.
    // Domain=localhost passes because it equals the host.
    const SetRow rows[] = {
        {"http://www.example.com/", "a=1", "http://www.example.com/x", "a=1"},
        {"http://www.example.com/", "a=1", "http://sub.www.example.com/", ""}, // host-only
        {"http://www.example.com/", "a=1; Domain=example.com", "http://other.example.com/", "a=1"},
        {"http://www.example.com/", "a=1; Domain=.EXAMPLE.com", "http://example.com/", "a=1"},
        {"http://www.example.com/", "a=1; Domain=example.com", "http://badexample.com/", ""},
        {"http://www.example.com/", "a=1; Domain=other.com", "http://other.com/", nullptr},
        {"http://www.example.com/", "a=1; Domain=com", "http://x.com/", nullptr},
        {"http://localhost/", "a=1; Domain=localhost", "http://localhost/", "a=1"},
        {"http://127.0.0.1/", "a=1; Domain=0.0.1", "http://127.0.0.1/", nullptr},
        {"http://h.example/dir/page", "a=1", "http://h.example/dir", "a=1"}, // default path /dir
        {"http://h.example/dir/page", "a=1", "http://h.example/dir/x/y", "a=1"},
        {"http://h.example/dir/page", "a=1", "http://h.example/directory", ""},
        {"http://h.example/dir/page", "a=1", "http://h.example/", ""},
        {"http://h.example/page", "a=1", "http://h.example/other", "a=1"}, // default path /
        {"http://h.example/dir/page", "a=1; Path=/", "http://h.example/", "a=1"},
        {"http://h.example/", "a=1; Path=/docs/", "http://h.example/docs/x", "a=1"},
        {"http://h.example/", "a=1; Path=/docs/", "http://h.example/docs", ""},
        {"http://h.example/a/b", "a=1; Path=relative", "http://h.example/a/c", "a=1"}, // bad path: default /a
        {"https://h.example/", "a=1; Secure", "http://h.example/", ""},
        {"https://h.example/", "a=1; Secure", "https://h.example/", "a=1"},
        {"http://h.example/", "a = 1 ; HttpOnly", "http://h.example/", "a=1"},
        {"http://h.example/", "noequals", "http://h.example/", nullptr},
        {"http://h.example/", "=1", "http://h.example/", nullptr},
        {"http://h.example/", "a=1\x01", "http://h.example/", nullptr},
    };
    ExpectSetThenGet(rows);
}

// RFC 6265bis 5.7 and 4.1.3: public suffixes, Secure only over https, the "__Secure-" and "__Host-" prefixes.
TEST(CookieJar, SuffixSecureAndPrefixRules)
{
    // A Domain that is a public suffix is refused unless it is the host itself, and then the
    // cookie is host-only: co.uk gets it back, x.co.uk does not. Under kawasaki.jp a wildcard
    // makes b.kawasaki.jp a suffix, while city.kawasaki.jp is an exception and may be used.
    // "secure=no" still counts as Secure, since the value is ignored, and so is refused over http.
    // A "__Host-" name needs Secure, no Domain and the path /, whether that path is given or is
    // the default. The prefixes are recognised in any letter case.
    const SetRow rows[] = {
        {"http://x.co.uk/", "a=1; Domain=co.uk", "http://y.co.uk/", nullptr},
        {"http://x.co.uk/", "a=1; Domain=.CO.UK", "http://x.co.uk/", nullptr},
        {"http://x.co.uk/", "a=1; Domain=x.co.uk", "http://www.x.co.uk/", "a=1"},
        {"http://a.github.io/", "a=1; Domain=github.io", "http://b.github.io/", nullptr}, // a private suffix
        {"http://a.b.kawasaki.jp/", "a=1; Domain=b.kawasaki.jp", "http://c.b.kawasaki.jp/", nullptr}, // *.
        {"http://city.kawasaki.jp/", "a=1; Domain=city.kawasaki.jp", "http://w.city.kawasaki.jp/",
         "a=1"}, // !
        // The suffix itself as the host: a host-only cookie.
        {"http://co.uk/", "a=1; Domain=co.uk", "http://co.uk/", "a=1"},
        {"http://co.uk/", "a=1; Domain=co.uk", "http://x.co.uk/", ""},
        {"http://h.example/", "a=1; Secure", "https://h.example/", nullptr},
        {"http://h.example/", "a=1; secure=no", "https://h.example/", nullptr},
        {"https://h.example/", "__Secure-a=1; Secure", "https://h.example/", "__Secure-a=1"},
        {"https://h.example/", "__Secure-a=1", "https://h.example/", nullptr},
        {"https://h.example/", "__secure-a=1", "https://h.example/", nullptr},
        {"http://h.example/", "__Secure-a=1; Secure", "https://h.example/", nullptr},
        {"https://www.h.example/", "__Secure-a=1; Secure; Domain=h.example; Path=/p", "https://h.example/p",
         "__Secure-a=1"},
        {"https://h.example/", "__Host-a=1; Secure; Path=/", "https://h.example/x", "__Host-a=1"},
        {"https://h.example/x/y", "__Host-a=1; Secure", "https://h.example/x/y", nullptr}, // default /x
        {"https://h.example/", "__Host-a=1; Secure", "https://h.example/", "__Host-a=1"},
        {"https://h.example/", "__HOST-a=1; Secure; Path=/", "https://h.example/", "__HOST-a=1"},
        {"https://h.example/", "__host-a=1; Path=/", "https://h.example/", nullptr},
        {"https://h.example/", "__Host-a=1; Secure; Path=/; Domain=h.example", "https://h.example/", nullptr},
        {"https://h.example/", "__Host-a=1; Secure; Path=/p", "https://h.example/p", nullptr},
        {"http://h.example/", "__Host-a=1; Secure; Path=/", "https://h.example/", nullptr},
        {"https://h.example/", "x__Host-a=1", "https://h.example/", "x__Host-a=1"}, // not a prefix
    };
    ExpectSetThenGet(rows);
}

// RFC 6265bis 5.7: an answer over http cannot replace or shadow a Secure cookie of the same name.
TEST(CookieJar, PlainAnswersLeaveSecureCookiesAlone)
{
    // The rows below share this jar, so each one meets the Secure cookie and whatever the rows
    // before it stored.
    CookieJar jar;
    ASSERT_EQ(Set(jar, "https://www.h.example/", "id=s; Secure; Domain=h.example; Path=/p"),
              CookieStoreResult::Stored);
    struct Row
    {
        const char* setUrl;
        const char* cookie;
        CookieStoreResult result;
    };
    // A plain answer is refused when three things meet: the same name, domains that match in
    // either direction, and a path at or under /p. Changing any one of them lets the cookie in, as
    // the rows with path /, other.example and the name "other" show. The last row comes over https
    // and is stored beside the first cookie, because a host-only cookie and one with a Domain are
    // separate.
    const Row rows[] = {
        {"http://www.h.example/", "id=plain; Domain=h.example; Path=/p", CookieStoreResult::Rejected},
        {"http://www.h.example/p/q", "id=plain", CookieStoreResult::Rejected}, // host-only, under /p
        {"http://h.example/", "id=plain; Path=/p/deeper", CookieStoreResult::Rejected},
        {"http://www.h.example/", "id=plain; Path=/", CookieStoreResult::Stored}, // / is not under /p
        {"http://other.example/", "id=plain; Path=/p", CookieStoreResult::Stored},
        {"http://www.h.example/p/q", "other=plain", CookieStoreResult::Stored},
        {"https://www.h.example/p/q", "id=over-https", CookieStoreResult::Stored},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.setUrl) + " | " + row.cookie);
        EXPECT_EQ(Set(jar, row.setUrl, row.cookie), row.result);
    }
    // The three cookies with path /p come first, in the order they were set, since all carry the
    // time kNow; the one with path / follows. The cookie of other.example stays out.
    EXPECT_EQ(Get(jar, "https://www.h.example/p/q"), "id=s; other=plain; id=over-https; id=plain");
}

TEST(CookieJar, OrderReplacementAndSelection)
{
    CookieJar jar;
    // The times differ by a second from call to call, so the order by age is not left to a tie.
    Set(jar, "http://h.example/", "a=1", kNow);
    Set(jar, "http://h.example/", "deep=2; Path=/x/y", kNow + 1);
    Set(jar, "http://h.example/", "b=3", kNow + 2);
    // Longer paths first, then older cookies first.
    EXPECT_EQ(Get(jar, "http://h.example/x/y/z"), "deep=2; a=1; b=3");
    // A new value keeps the cookie's place; another path is another cookie.
    Set(jar, "http://h.example/", "a=changed", kNow + 3);
    // The path /x lies between /x/y and / in length, so this cookie comes second although it is
    // the newest.
    Set(jar, "http://h.example/", "a=other; Path=/x", kNow + 4);
    EXPECT_EQ(Get(jar, "http://h.example/x/y/z"), "deep=2; a=other; a=changed; b=3");
    // The third argument narrows the header to the cookie of that name.
    EXPECT_EQ(jar.GetCookieHeader(Url("http://h.example/x/y/z"), kNow, "b"), "b=3");
}

TEST(CookieJar, ExpiryByMaxAgeAndExpires)
{
    CookieJar jar;
    Set(jar, "http://h.example/", "session=1");
    Set(jar, "http://h.example/", "short=1; Max-Age=60");
    // This date is kNow + 600, which is why the cookie is missing from the check at that time
    // below.
    Set(jar, "http://h.example/", "dated=1; Expires=Thu, 01 Jan 2026 00:10:00 GMT");
    // Max-Age wins over Expires, whichever comes first.
    Set(jar, "http://h.example/", "both=1; Max-Age=3600; Expires=Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(Get(jar, "http://h.example/"), "session=1; short=1; dated=1; both=1");
    // A cookie is already gone at its expiry second: 60 seconds of age, asked for at kNow + 60, no
    // longer counts.
    EXPECT_EQ(Get(jar, "http://h.example/", kNow + 60), "session=1; dated=1; both=1");
    EXPECT_EQ(Get(jar, "http://h.example/", kNow + 600), "session=1; both=1");
    EXPECT_EQ(Get(jar, "http://h.example/", kNow + 3600), "session=1");

    // A cookie that arrives already expired deletes the one it names.
    Set(jar, "http://h.example/", "session=gone; Max-Age=0");
    Set(jar, "http://h.example/", "both=x; Expires=Sun, 06 Nov 1994 08:49:37 GMT");
    // The clock is back at kNow, and "short" and "dated" appear again: asking for a header at a
    // later time has not removed them from the jar.
    EXPECT_EQ(Get(jar, "http://h.example/"), "short=1; dated=1");
    // A bad Max-Age is ignored, and so the cookie stays a session cookie.
    Set(jar, "http://h.example/", "bad=1; Max-Age=12x");
    // By this time "short" and "dated" have run out, so only the cookie without an expiry is left.
    EXPECT_EQ(Get(jar, "http://h.example/", kNow + 100000), "bad=1");
    // Enormous ages neither overflow nor expire.
    Set(jar, "http://h.example/", "huge=1; Max-Age=999999999999999999999");
    // The number has 21 digits and does not fit in 64 bits, so the age has to be capped and not
    // wrapped into the past.
    EXPECT_EQ(Get(jar, "http://h.example/", kNow + 100000), "bad=1; huge=1");
}

// RFC 6265 5.1.1.
TEST(CookieJar, CookieDates)
{
    struct Row
    {
        const char* text;
        std::int64_t seconds; // -1: not a date
    };
    // The first four rows spell the same second in different layouts; the two-digit year 94 is
    // read as 1994. The refused rows have a day that February lacks, an hour past 23, a year that
    // is too early, no month, and no text at all.
    const Row rows[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
        {"Sun Nov  6 08:49:37 1994", 784111777},
        {"6 nov 1994 8:49:37", 784111777},
        {"Fri, 01 Jan 2026 00:00:00 GMT", 1767225600}, // the weekday is not looked at
        {"Thu, 29 Feb 2024 12:00:00 GMT", 1709208000},
        {"Fri, 30 Feb 2024 12:00:00 GMT", -1},
        {"Sun, 06 Nov 1994 24:00:00 GMT", -1},
        {"Sun, 06 Nov 1600 08:49:37 GMT", -1},
        {"Sun, 06 1994 08:49:37 GMT", -1},
        {"", -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        std::int64_t seconds = 0;
        const bool parsed = tovix::net::ParseCookieDate(row.text, seconds);
        // The valid dates in the table are all after 1970, so a negative number can stand for a
        // refusal.
        EXPECT_EQ(parsed, row.seconds >= 0);
        if (parsed)
        {
            EXPECT_EQ(seconds, row.seconds);
        }
    }
}

TEST(CookieJar, LimitsAgainstAFloodingServer)
{
    CookieJar jar;
    // The loop runs to the cap inclusive and so sets one cookie too many; the rising times make c0
    // the oldest.
    for (int i = 0; i <= static_cast<int>(CookieJar::kMaxPerDomain); ++i)
        Set(jar, "http://h.example/", "c" + std::to_string(i) + "=v", kNow + i);
    EXPECT_EQ(jar.Count(), CookieJar::kMaxPerDomain);
    const std::string header = Get(jar, "http://h.example/", kNow + 100);
    // Searching for "c0=" with its equals sign does not hit c10= or c20=, whose digits differ
    // after the c.
    EXPECT_EQ(header.find("c0="), std::string::npos) << "the oldest goes first";
    // The name is written out, so this line needs a cap of at least 50; with a lower one the loop
    // would never set c50.
    EXPECT_NE(header.find("c50=v"), std::string::npos);

    // The cap still holds when expired cookies of another domain go first.
    CookieJar aging;
    // It runs out at kNow + 1, before the cookies of the other domain arrive at kNow + 10.
    Set(aging, "http://other.example/", "brief=1; Max-Age=1");
    for (size_t i = 0; i <= CookieJar::kMaxPerDomain; ++i)
        Set(aging, "http://h.example/", "c" + std::to_string(i) + "=v", kNow + 10);
    // The total covers both domains. Had the removal of the expired cookie been taken as room
    // enough, the jar would hold one more than the cap, so a cookie of h.example has to go as
    // well.
    EXPECT_EQ(aging.Count(), CookieJar::kMaxPerDomain);

    // The value alone fills the limit, so the name puts the cookie over it.
    EXPECT_EQ(Set(jar, "http://h.example/", "big=" + std::string(CookieJar::kMaxCookieBytes, 'x')),
              CookieStoreResult::Rejected);
    // An attribute longer than the limit is ignored, not the cookie.
    EXPECT_EQ(Set(jar, "http://x.example/", "p=1; Path=/" + std::string(CookieJar::kMaxAttributeBytes, 'p')),
              CookieStoreResult::Stored);
    // With its Path ignored the cookie gets the default path /, which is why this request finds
    // it; under the long path the header would be empty.
    EXPECT_EQ(Get(jar, "http://x.example/"), "p=1");
}

TEST(CookieJar, SavedTextKeepsPersistentCookiesOnly)
{
    CookieJar jar;
    Set(jar, "https://www.example.com/",
        "keep=1; Max-Age=3600; Domain=example.com; Path=/p; Secure; HttpOnly");
    // This cookie has no expiry and the next one runs out at kNow + 10, so neither is in the text
    // saved at kNow + 20.
    Set(jar, "http://h.example/", "session=1");
    Set(jar, "http://h.example/", "soon=1; Max-Age=10");
    const std::string saved = jar.SavePersistent(kNow + 20);
    // The 0 after the domain marks a cookie that had a Domain attribute, and the two ones stand
    // for Secure and HttpOnly. The first long number is the expiry, kNow + 3600; the second is the
    // creation time, kNow times 1000000. Name and value come last, and tabs separate the fields.
    EXPECT_EQ(saved, "# cookies 1\n"
                     "example.com\t0\t/p\t1\t1\t1767229200\t1767225600000000\tkeep\t1\n");

    CookieJar restarted;
    restarted.LoadPersistent(saved, kNow + 20);
    // The request goes to another subdomain over https and below /p, so it succeeds only if
    // domain, path and value came through the reload.
    EXPECT_EQ(Get(restarted, "https://a.example.com/p/q", kNow + 20), "keep=1");
    EXPECT_EQ(Get(restarted, "http://h.example/", kNow + 20), "");
    // A later cookie is still ordered after the loaded ones.
    Set(restarted, "https://a.example.com/", "later=1; Domain=example.com; Path=/p", kNow + 20);
    // Both paths are /p, so age decides: the loaded cookie kept its creation time kNow, and the
    // new one was made 20 seconds later.
    EXPECT_EQ(Get(restarted, "https://a.example.com/p/q", kNow + 20), "keep=1; later=1");
}

TEST(CookieJar, DamagedSavedTextLosesOnlyItsBadLines)
{
    // Only the first and the last line are good, and the last lacks its line end on purpose. The
    // lines between fail in turn on missing fields, a flag other than 0 or 1, a path without a
    // slash, an expiry in the past, a number too big for 64 bits, a carriage return in the value,
    // one field too many, and an empty domain.
    const std::string text = "# cookies 1\n"
                             "good.example\t1\t/\t0\t0\t1767229200\t5\tgood\t1\n"
                             "short.example\t1\t/\n"
                             "flag.example\t2\t/\t0\t0\t1767229200\t6\tn\tv\n"
                             "path.example\t1\tnoslash\t0\t0\t1767229200\t7\tn\tv\n"
                             "old.example\t1\t/\t0\t0\t100\t8\tn\tv\n"
                             "num.example\t1\t/\t0\t0\t99999999999999999999\t9\tn\tv\n"
                             "ctl.example\t1\t/\t0\t0\t1767229200\t10\tn\tv\r\n"
                             "many.example\t1\t/\t0\t0\t1767229200\t11\tn\tv\textra\n"
                             "\t1\t/\t0\t0\t1767229200\t12\tn\tv\n"
                             "last.example\t1\t/\t0\t0\t1767229200\t13\tlast\t1";
    CookieJar jar;
    jar.LoadPersistent(text, kNow);
    // The count shows that bad lines were dropped on loading, not merely left out of the headers.
    EXPECT_EQ(jar.Count(), 2u);
    EXPECT_EQ(Get(jar, "http://good.example/"), "good=1");
    EXPECT_EQ(Get(jar, "http://last.example/"), "last=1");
}
