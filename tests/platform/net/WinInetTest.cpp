/*
 * Checks the cookie calls of WinINet and the conversion of a system time to RFC 1123 text. The
 * cookie tests go through the helpers SetCookie and GetCookies and share one store per process,
 * backed by the file "cookies" in the device folder. They look at both sides: what the calls
 * answer, and what the file holds for the next run. The date test needs neither the folder nor the
 * store.
 */
#include "platform/net/WinInet.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/kernel/LastError.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

// For ASCII only, since each byte becomes one unit.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// The cookie text for url as the program asks for it: the size first, then the text.
std::u16string GetCookies(const std::u16string& url)
{
    DWORD size = 0;
    if (!InternetGetCookieW(url.c_str(), nullptr, nullptr, &size) || size == 0)
        return {};
    // The size query answers in bytes while the buffer is counted in units, so this is twice the
    // need: kept=1 takes 7 units with its terminator, and the query says 14.
    std::vector<WCHAR> buffer(size);
    // A marker of its own, so that a failed second call cannot pass for an empty store.
    if (!InternetGetCookieW(url.c_str(), nullptr, buffer.data(), &size))
        return u"<failed>";
    return std::u16string(buffer.data());
}

// The name is null, so the cookie text holds name, value and attributes together. The result is a
// COOKIE_STATE value, or FALSE with the last error set when the call itself fails.
DWORD SetCookie(const std::u16string& url, const std::u16string& cookie)
{
    return InternetSetCookieExW(url.c_str(), nullptr, cookie.c_str(), INTERNET_COOKIE_THIRD_PARTY, 0);
}

class WinInetCookies : public tovix::test::DeviceFolderTest
{
};

} // namespace

TEST_F(WinInetCookies, StoreAndBufferRules)
{
    const std::u16string url = u"http://127.0.0.1:8080/app/page";
    // Starts at a value other than zero, so that the check below proves the call reset it.
    DWORD size = 123;
    EXPECT_FALSE(InternetGetCookieW(url.c_str(), nullptr, nullptr, &size));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(size, 0u);

    EXPECT_EQ(SetCookie(url, u"id=\u0416\u4E2D; Path=/"), COOKIE_STATE_ACCEPT);
    // No path is given, so it comes from the address: /app/page gives /app.
    EXPECT_TRUE(InternetSetCookieW(url.c_str(), u"theme", u"dark"));
    EXPECT_EQ(SetCookie(url, u"x=1; Domain=other.example"), COOKIE_STATE_REJECT);
    EXPECT_EQ(SetCookie(u"not a url", u"x=1"), static_cast<DWORD>(FALSE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    const std::u16string expected = u"theme=dark; id=\u0416\u4E2D"; // its default path /app is longer
    ASSERT_TRUE(InternetGetCookieW(url.c_str(), nullptr, nullptr, &size));
    // Bytes, since no buffer was passed: 17 characters and the terminator make 18 units, or 36
    // bytes.
    EXPECT_EQ(size, (expected.size() + 1) * sizeof(WCHAR));

    // One unit short, as the terminator has no room. With a buffer, sizes are in units: 17 go in,
    // and 18 come back as the need.
    std::vector<WCHAR> buffer(expected.size());
    size = static_cast<DWORD>(buffer.size());
    EXPECT_FALSE(InternetGetCookieW(url.c_str(), nullptr, buffer.data(), &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, expected.size() + 1);

    buffer.resize(size);
    ASSERT_TRUE(InternetGetCookieW(url.c_str(), nullptr, buffer.data(), &size));
    EXPECT_EQ(std::u16string(buffer.data()), expected);
    // On success the terminator is no longer counted.
    EXPECT_EQ(size, expected.size());

    buffer.assign(64, 0);
    size = 64;
    // With a name given, only that cookie is returned.
    ASSERT_TRUE(InternetGetCookieW(url.c_str(), u"theme", buffer.data(), &size));
    EXPECT_EQ(std::u16string(buffer.data()), u"theme=dark");
}

TEST_F(WinInetCookies, ARestartKeepsPersistentCookiesAndDropsSessionCookies)
{
    const std::string device = m_device.Path();
    // A process of its own stands for the first run. Its memory ends with it, so this process can
    // learn of the cookies only through the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The first run of the program: it stores two cookies and ends.
        const bool ok = tovix::profile::OpenDevice(device) &&
                        SetCookie(u"http://site.example/", u"kept=1; Max-Age=86400") == COOKIE_STATE_ACCEPT &&
                        SetCookie(u"http://site.example/", u"session=1") == COOKIE_STATE_ACCEPT &&
                        GetCookies(u"http://site.example/") == u"kept=1; session=1";
        // Leaves without running destructors or exit handlers, so the child does not clean up what
        // the fixture of the parent still uses. The file must therefore be complete before this
        // point.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(GetCookies(u"http://site.example/"), u"kept=1");
    const std::string jar = device + "/cookies";
    // The keyword is needed, because stat alone names the function.
    struct stat info
    {
    };
    ASSERT_EQ(stat(jar.c_str(), &info), 0);
    // Only the owner may read or write the jar.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(jar + ".tmp"));

    // Removing the cookie removes it from the file too.
    SetCookie(u"http://site.example/", u"kept=; Max-Age=0");
    // Just the heading line is left; the file itself stays.
    EXPECT_EQ(tovix::test::ReadFileBytes(jar), "# cookies 1\n");
}

TEST_F(WinInetCookies, ExpiryFollowsTheKernelClock)
{
    tovix::kernel::TestClock clock;
    // In place before the cookie is set, so that its end is reckoned on the same clock that is
    // moved later: 60 seconds of life against a step of 61.
    tovix::kernel::ScopedClock scope(clock);
    SetCookie(u"http://site.example/", u"short=1; Max-Age=60");
    EXPECT_EQ(GetCookies(u"http://site.example/"), u"short=1");
    clock.Advance(61 * 1000);
    EXPECT_EQ(GetCookies(u"http://site.example/"), u"");
}

TEST_F(WinInetCookies, ManyThreadsShareOneStore)
{
    constexpr int kThreads = 8;
    constexpr int kCookiesEach = 5;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < kCookiesEach; ++i)
                {
                    const std::u16string name = Wide("t" + std::to_string(t) + "c" + std::to_string(i));
                    // Each thread has its own site, so its cookies can be checked apart from the
                    // others. Max-Age makes them persistent; session cookies would not be in the
                    // file.
                    SetCookie(u"http://site" + Wide(std::to_string(t)) + u".example/",
                              name + u"=1; Max-Age=600");
                    GetCookies(u"http://site" + Wide(std::to_string(t)) + u".example/");
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        const std::u16string cookies = GetCookies(u"http://site" + Wide(std::to_string(t)) + u".example/");
        for (int i = 0; i < kCookiesEach; ++i)
            EXPECT_NE(cookies.find(Wide("t" + std::to_string(t) + "c" + std::to_string(i) + "=1")),
                      std::u16string::npos);
    }
    // Every change reached the file.
    const std::string saved = tovix::test::ReadFileBytes(m_device.File("cookies"));
    // One heading line and one line for each cookie: 1 + 8 * 5 = 41.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1 + kThreads * kCookiesEach);
}

TEST_F(WinInetCookies, ASpecialJarFileIsAnEmptyJarAtOnce)
{
    // In a child with a deadline: a jar opened before its type was known would wait on the FIFO for ever.
    ASSERT_EQ(mkfifo(m_device.File("cookies").c_str(), 0600), 0);
    // The cookie has no Max-Age, so it is accepted without being written to the file.
    EXPECT_EQ(tovix::test::RunInChildWithin(10,
                                            []
                                            {
                                                return GetCookies(u"http://site.example/").empty() &&
                                                               SetCookie(u"http://site.example/", u"s=1") ==
                                                                   COOKIE_STATE_ACCEPT
                                                           ? 0
                                                           : 1;
                                            }),
              0);
}

TEST_F(WinInetCookies, ACookieThatCannotBeSavedIsRefused)
{
    // A directory in the place of the jar makes each save fail.
    std::filesystem::create_directory(m_device.File("cookies"));
    EXPECT_EQ(SetCookie(u"http://site.example/", u"kept=1; Max-Age=86400"), static_cast<DWORD>(FALSE));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    // The value may carry attributes here too, and Max-Age makes this one persistent, so it fails
    // in the same way.
    EXPECT_FALSE(InternetSetCookieW(u"http://site.example/", u"other", u"1; Max-Age=86400"));
    EXPECT_EQ(GetCookies(u"http://site.example/"), u""); // not kept either
    // A session cookie needs no saving.
    EXPECT_EQ(SetCookie(u"http://site.example/", u"session=1"), COOKIE_STATE_ACCEPT);
    EXPECT_EQ(GetCookies(u"http://site.example/"), u"session=1");
}

TEST_F(WinInetCookies, ClearingEmptiesTheStoreAndItsFile)
{
    SetCookie(u"http://site.example/", u"kept=1; Max-Age=86400");
    SetCookie(u"http://other.example/", u"session=1");
    ASSERT_TRUE(InternetClearCookies());
    EXPECT_EQ(GetCookies(u"http://site.example/"), u"");
    EXPECT_EQ(GetCookies(u"http://other.example/"), u"");
    EXPECT_EQ(tovix::test::ReadFileBytes(m_device.File("cookies")), "# cookies 1\n");

    // A file that cannot be emptied keeps the store as it was, so that it does not claim what a restart
    // undoes.
    SetCookie(u"http://site.example/", u"kept=1; Max-Age=86400");
    // The file has to go first, because a directory cannot be created over it.
    std::filesystem::remove(m_device.File("cookies"));
    std::filesystem::create_directory(m_device.File("cookies"));
    EXPECT_FALSE(InternetClearCookies());
    EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    EXPECT_EQ(GetCookies(u"http://site.example/"), u"kept=1");
}

TEST(WinInetTime, Rfc1123Dates)
{
    struct Row
    {
        SYSTEMTIME time;
        const char16_t* expected; // nullptr: refused
    };
    // The fields are year, month, day of the week, day, hour, minute, second and millisecond. The
    // weekday is worked out from the date: 29 February 2024 is given as day 0, a Sunday, and still
    // comes out as Thu. Its 999 milliseconds are dropped, not rounded up. Month 13 and hour 24 are
    // refused.
    const Row rows[] = {
        {{1994, 11, 0, 6, 8, 49, 37, 0}, u"Sun, 06 Nov 1994 08:49:37 GMT"},
        {{2026, 1, 5, 2, 0, 0, 0, 0}, u"Fri, 02 Jan 2026 00:00:00 GMT"},
        {{2024, 2, 0, 29, 23, 59, 59, 999}, u"Thu, 29 Feb 2024 23:59:59 GMT"},
        {{2000, 3, 0, 1, 12, 0, 0, 0}, u"Wed, 01 Mar 2000 12:00:00 GMT"},
        {{2026, 13, 0, 1, 0, 0, 0, 0}, nullptr},
        {{2026, 1, 0, 1, 24, 0, 0, 0}, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.time.wYear * 100 + row.time.wMonth);
        WCHAR buffer[64] = {};
        // The size is in bytes: the text needs (29 + 1) * 2 = 60, and the 64 units hold 128.
        const BOOL ok = InternetTimeFromSystemTimeW(&row.time, INTERNET_RFC1123_FORMAT, buffer, 127);
        EXPECT_EQ(ok != FALSE, row.expected != nullptr);
        if (row.expected)
        {
            EXPECT_EQ(std::u16string(buffer), row.expected);
        }
    }
    const SYSTEMTIME time = rows[0].time;
    WCHAR buffer[64] = {};
    // 58 bytes hold the 29 characters but not the terminator.
    EXPECT_FALSE(InternetTimeFromSystemTimeW(&time, INTERNET_RFC1123_FORMAT, buffer, 29 * sizeof(WCHAR)));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The buffer is large enough here, so the refusal is about the format.
    EXPECT_FALSE(InternetTimeFromSystemTimeW(&time, 1, buffer, sizeof(buffer)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
