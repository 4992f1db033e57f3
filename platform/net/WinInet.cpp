/*
 * Implements the cookie calls and the HTTP date formatter. The cookie calls turn their UTF-16
 * arguments into UTF-8, parse the address, and hand both to the one CookieStore of the process;
 * its outcome comes back as a return value, with the last error set on failure. The date formatter
 * shares nothing with them and works from its arguments alone.
 */
#include "platform/net/WinInet.h"

#include "platform/kernel/LastError.h"
#include "platform/kernel/detail/Utf8Text.h"
#include "platform/net/detail/CookieStore.h"

#include <cstdio>
#include <string>

namespace
{

constexpr size_t kMaxUrlCharacters = 64 * 1024;
constexpr size_t kMaxCookieCharacters = 64 * 1024;

// UTF-16 (zero-terminated, at most maxCharacters) to UTF-8; false when too long or not convertible.
bool ToUtf8(LPCWSTR text, size_t maxCharacters, std::string& out)
{
    size_t length = 0;
    // Counting stops as soon as the limit is passed, so a long or unterminated text is not read
    // much beyond it. The text must not be null; callers check that first.
    while (text[length] != 0)
        if (++length > maxCharacters)
            return false;
    return tovix::kernel::Utf16ToUtf8(std::u16string_view(text, length), out);
}

bool ParseUrl(LPCWSTR url, tovix::net::CookieUrl& out)
{
    std::string text;
    return url && ToUtf8(url, kMaxUrlCharacters, text) && tovix::net::ParseCookieUrl(text, out);
}

} // namespace

BOOL InternetGetCookieW(LPCWSTR url, LPCWSTR cookieName, LPWSTR cookieData, LPDWORD size)
{
    tovix::net::CookieUrl parsed;
    std::string name;
    // A null cookieName leaves name empty, so the store sees a null and an empty name alike.
    if (!size || !ParseUrl(url, parsed) || (cookieName && !ToUtf8(cookieName, kMaxCookieCharacters, name)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string text;
    try
    {
        text = tovix::kernel::Utf8ToUtf16(tovix::net::CookieStore::Instance().Get(parsed, name));
    }
    catch (...)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (text.empty())
    {
        *size = 0;
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    // The count includes the terminator. For "a=1" it is 4: a null buffer gets 8 as a size in
    // bytes, a buffer of 3 characters fails with 4 in *size, and a successful copy leaves 3.
    const DWORD needed = static_cast<DWORD>(text.size() + 1);
    if (!cookieData)
    {
        *size = needed * sizeof(WCHAR);
        return TRUE;
    }
    if (*size < needed)
    {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    text.copy(cookieData, text.size());
    cookieData[text.size()] = 0;
    *size = static_cast<DWORD>(text.size());
    return TRUE;
}

DWORD InternetSetCookieExW(LPCWSTR url, LPCWSTR cookieName, LPCWSTR cookieData, DWORD flags,
                           DWORD_PTR reserved)
{
    tovix::net::CookieUrl parsed;
    std::string name;
    std::string data;
    if (!cookieData || !ParseUrl(url, parsed) || !ToUtf8(cookieData, kMaxCookieCharacters, data) ||
        (cookieName && !ToUtf8(cookieName, kMaxCookieCharacters, name)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    try
    {
        // Name "sid" with data "1; path=/" becomes "sid=1; path=/"; without a name, the data
        // already holds the whole cookie.
        const std::string cookie = name.empty() ? data : name + "=" + data;
        tovix::net::CookieStoreResult result = tovix::net::CookieStoreResult::Rejected;
        // NOTE: a cookie that cannot be saved is a failure, not an accepted cookie that a restart forgets.
        if (!tovix::net::CookieStore::Instance().Set(parsed, cookie, result))
        {
            SetLastError(ERROR_WRITE_FAULT);
            return FALSE;
        }
        return result == tovix::net::CookieStoreResult::Stored ? COOKIE_STATE_ACCEPT : COOKIE_STATE_REJECT;
    }
    catch (...)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

BOOL InternetSetCookieW(LPCWSTR url, LPCWSTR cookieName, LPCWSTR cookieData)
{
    // COOKIE_STATE_REJECT is not zero, so a plain truth test would count a refused cookie as
    // stored.
    return InternetSetCookieExW(url, cookieName, cookieData, 0, 0) == COOKIE_STATE_ACCEPT;
}

BOOL InternetClearCookies()
{
    try
    {
        if (tovix::net::CookieStore::Instance().Clear())
            return TRUE;
        SetLastError(ERROR_WRITE_FAULT);
    }
    catch (...)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return FALSE;
}

BOOL InternetTimeFromSystemTimeW(const SYSTEMTIME* time, DWORD rfc, LPWSTR buffer, DWORD bufferBytes)
{
    static constexpr const char* kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The month check also keeps the kMonths index in range, and the year limits keep the year at
    // four digits, so the text has a fixed length.
    if (!time || !buffer || rfc != INTERNET_RFC1123_FORMAT || time->wMonth < 1 || time->wMonth > 12 ||
        time->wDay < 1 || time->wDay > 31 || time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59 ||
        time->wYear < 1601 || time->wYear > 9999)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (bufferBytes < INTERNET_RFC1123_BUFSIZE * sizeof(WCHAR))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Zeller's congruence over the Gregorian calendar gives the weekday.
    int month = time->wMonth;
    int year = time->wYear;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the year's end.
    if (month < 3)
    {
        month += 12;
        --year;
    }
    // The congruence counts from Saturday as 0; adding 6 makes Sunday 0, to match kDays. For 6
    // November 1994 the sum is 6 + 31 + 1994 + 498 - 19 + 4 + 6 = 2520, which leaves 0, Sunday.
    const int weekday =
        (time->wDay + 13 * (month + 1) / 5 + year + year / 4 - year / 100 + year / 400 + 6) % 7;
    char text[INTERNET_RFC1123_BUFSIZE + 8];
    const int length =
        std::snprintf(text, sizeof(text), "%s, %02u %s %04u %02u:%02u:%02u GMT", kDays[weekday], time->wDay,
                      kMonths[time->wMonth - 1], time->wYear, time->wHour, time->wMinute, time->wSecond);
    // A full date has 29 characters, which with the terminator just fills
    // INTERNET_RFC1123_BUFSIZE.
    if (length <= 0 || length >= static_cast<int>(INTERNET_RFC1123_BUFSIZE))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Runs through length itself to copy the terminator; the text is plain ASCII, so each byte
    // widens to one character.
    for (int i = 0; i <= length; ++i)
        buffer[i] = static_cast<WCHAR>(text[i]);
    return TRUE;
}
