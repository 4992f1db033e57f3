/*
 * Checks the way of a cookie from a Set-Cookie line, or from a plain list, through the store and
 * back out as a request's Cookie text or as separate records. The store lives in the device
 * folder, in a file named "cookies", so some checks go through the lookups and others read the
 * saved file. Saved expiry times depend on the clock, which the expiry test sets before it stores
 * anything.
 */
#include "net/http/CookieRecord.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using tovix::test::TempDir;

namespace
{

class Cookies : public tovix::test::DeviceFolderTest
{
protected:
    // The saved jar: one line per persistent cookie.
    std::string SavedJar() const { return tovix::test::ReadFileBytes(m_device.File("cookies")); }
};

// Gives the moment in UTC, whatever the time zone of the machine, so the expected seconds hold
// everywhere.
std::chrono::system_clock::time_point Utc(int year, unsigned month, unsigned day, int hour)
{
    const std::chrono::sys_days date =
        std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day};
    return date + std::chrono::hours{hour};
}

} // namespace

TEST(CookieRecord, HttpOnlyIsCutOut)
{
    struct Row
    {
        const char16_t* value;
        const char16_t* stored;
    };
    // The word goes together with the semicolon after it, while the blanks around it stay: "a=1;
    // HttpOnly; path=/" keeps two blanks. It counts only as a whole attribute, so a name
    // "HttpOnly=" or a value ending in it stays, and the search goes on past such a place.
    const Row rows[] = {
        {u"a=1; path=/; HttpOnly", u"a=1; path=/; "},
        {u"a=1; HttpOnly; path=/", u"a=1;  path=/"},
        {u"HttpOnly=1; path=/", u"HttpOnly=1; path=/"},
        {u"a=1;HttpOnly", u"a=1;"},
        {u"a=1; httponly", u"a=1; httponly"}, // exact case only
        {u"a=xHttpOnly; path=/", u"a=xHttpOnly; path=/"},
        {u"a=xHttpOnly; HttpOnly; path=/", u"a=xHttpOnly;  path=/"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        EXPECT_EQ(RemoveHttpOnlyAttribute(row.value), row.stored);
    }
}

TEST_F(Cookies, SetCookieLinesReachTheStore)
{
    StoreSetCookie(u"http://127.0.0.1:8080/app/x", u"sid=42; Path=/; HttpOnly");
    StoreSetCookie(u"http://127.0.0.1:8080/app/x", u"pref=ru; Path=/app; Max-Age=3600");
    StoreSetCookie(u"http://127.0.0.1:8080/app/x", u"other=1; Domain=elsewhere.example");
    // The longer path comes first, though "sid" was stored earlier. "other" is missing because its
    // Domain doesn't cover the host that set it.
    EXPECT_EQ(GetCookiesForUrl(u"http://127.0.0.1:8080/app/y"), u"pref=ru; sid=42");
    EXPECT_EQ(GetCookiesForUrl(u"http://127.0.0.1:8080/"), u"sid=42");
    EXPECT_EQ(GetCookiesForUrl(u"http://127.0.0.2/"), u"");
}

TEST_F(Cookies, RecordsForTheProxy)
{
    StoreSetCookie(u"http://site.example/a/b", u"a=1; Path=/");
    StoreSetCookie(u"http://site.example/a/b", u"b=; Path=/");
    StoreSetCookie(u"http://site.example/a/b", u"d=2 3; Path=/");
    std::vector<CookieRecord> records;
    GetCookieRecords(u"http://site.example/page", records);
    // "d=2 3" splits at the blank: "3" has no "=" and is skipped.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, u"a");
    EXPECT_EQ(records[0].value, u"1");
    EXPECT_EQ(records[0].domain, u"site.example");
    EXPECT_EQ(records[0].path, u"/");
    EXPECT_EQ(records[0].extra, u"");
    EXPECT_EQ(records[1].name, u"b");
    EXPECT_EQ(records[1].value, u"");
    EXPECT_EQ(records[2].name, u"d");
    EXPECT_EQ(records[2].value, u"2");

    records.clear();
    GetCookieRecords(u"http://nothing.example/", records);
    EXPECT_TRUE(records.empty());
}

TEST_F(Cookies, DownloadCookiesLiveAboutOneDay)
{
    struct Row
    {
        std::chrono::system_clock::time_point now;
        const char* expires; // as saved, seconds since 1970
    };
    // The hour is kept and only the date moves: 10 April 12:00 gives 1775908800, which is 86400
    // seconds later. 29 April gives 1 May 12:00, two days later.
    const Row rows[] = {
        {Utc(2026, 4, 10, 12), "1775908800"},  // 11 April 12:00
        {Utc(2026, 4, 27, 12), "1777377600"},  // 28 April
        {Utc(2026, 4, 28, 12), "1777464000"},  // 29 April
        {Utc(2026, 4, 29, 12), "1777636800"},  // 1 May: from the 29th on, the 1st of the next month
        {Utc(2026, 4, 30, 12), "1777636800"},  // 1 May
        {Utc(2026, 5, 31, 12), "1780315200"},  // 1 June
        {Utc(2026, 12, 31, 23), "1798844400"}, // 1 January 2027
        {Utc(2027, 2, 28, 8), "1803888000"},   // 1 March: 2027 has no 29 February
        {Utc(2028, 2, 28, 8), "1835424000"},   // 29 February 2028
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        // A folder for each row, so a line saved by an earlier row can't satisfy the search below.
        TempDir device;
        ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
        tovix::kernel::TestClock clock(0, row.now);
        tovix::kernel::ScopedClock scope(clock);
        // Blanks around a pair are dropped and empty pieces between semicolons are skipped, which
        // leaves two cookies.
        StoreCookieList(u"http://dl.example/file", u" a=1 ;; b=2;");
        EXPECT_EQ(GetCookiesForUrl(u"http://dl.example/other/path"), u"a=1; b=2");
        const std::string saved = tovix::test::ReadFileBytes(device.File("cookies"));
        // The tabs on both sides make the number match a whole field, not a part of a longer one.
        EXPECT_NE(saved.find(std::string("\t") + row.expires + "\t"), std::string::npos) << saved;
    }
}
