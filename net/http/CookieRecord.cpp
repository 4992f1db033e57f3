#include "net/http/CookieRecord.h"

#include "net/http/MURL.h"
#include "platform/kernel/Kernel.h"
#include "platform/net/WinInet.h"

namespace
{

constexpr DWORD kTimeBufferBytes = 127;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Tomorrow by the program's rule: up to the 28th the next day, from the 29th the 1st of the next month.
SYSTEMTIME CookieListExpiry(SYSTEMTIME time)
{
    if (time.wDay < 29)
    {
        ++time.wDay;
        // NOTE: the 28th of February of a common year is followed by the 1st of March, not a 29th.
        if (time.wMonth == 2 && time.wDay == 29 && !IsLeapYear(time.wYear))
        {
            time.wDay = 1;
            time.wMonth = 3;
        }
        return time;
    }
    time.wDay = 1;
    if (time.wMonth == 12)
    {
        time.wMonth = 1;
        ++time.wYear;
    }
    else
    {
        ++time.wMonth;
    }
    return time;
}

// The date part after the weekday ("02 Jan 2026 10:00:00 GMT"), or empty.
CString ExpiryDateText()
{
    SYSTEMTIME now{};
    GetSystemTime(&now);
    const SYSTEMTIME expiry = CookieListExpiry(now);
    WCHAR buffer[kTimeBufferBytes / sizeof(WCHAR) + 1] = {};
    if (!InternetTimeFromSystemTimeW(&expiry, INTERNET_RFC1123_FORMAT, buffer, kTimeBufferBytes))
        return {};
    CString text(buffer);
    const int comma = text.Find(u',');
    text = comma < 0 ? CString() : text.Mid(comma + 1);
    return text.Trim();
}

bool IsAttributeStart(const CString& value, int position)
{
    int before = position - 1;
    while (before >= 0 && (value[before] == u' ' || value[before] == u'\t'))
        --before;
    return before >= 0 && value[before] == u';';
}

} // namespace

CString GetCookiesForUrl(const CString& url)
{
    DWORD size = 0;
    InternetGetCookieW(url, nullptr, nullptr, &size);
    if (size == 0)
        return {};
    // The size comes in bytes; a buffer of as many characters has room to spare.
    std::vector<WCHAR> buffer(size + 1, 0);
    DWORD length = size;
    if (!InternetGetCookieW(url, nullptr, buffer.data(), &length))
        return {};
    return CString(buffer.data());
}

CString RemoveHttpOnlyAttribute(const CString& value)
{
    // NOTE: only an attribute counts (after a ";"), so that a cookie value holding the word stays whole.
    int position = value.Find(u"HttpOnly", 1);
    while (position >= 1 && !IsAttributeStart(value, position))
        position = value.Find(u"HttpOnly", position + 1);
    if (position < 1)
        return value;
    const int semicolon = value.Find(u';', position + 8);
    if (semicolon < 0)
        return value.Left(position);
    CString result = value.Left(position) + value.Mid(semicolon + 1);
    return result.Trim();
}

void StoreSetCookie(const CString& url, const CString& value)
{
    InternetSetCookieExW(url, nullptr, RemoveHttpOnlyAttribute(value), INTERNET_COOKIE_THIRD_PARTY, 0);
}

void StoreCookieList(const CString& url, const CString& list)
{
    int start = 0;
    while (start <= list.GetLength())
    {
        int end = list.Find(u';', start);
        if (end < 0)
            end = list.GetLength();
        CString piece = list.Mid(start, end - start);
        start = end + 1;
        piece.Trim();
        if (piece.IsEmpty())
            continue;
        const CString date = ExpiryDateText();
        if (!date.IsEmpty())
            piece += u"; expires=Fri, " + date + u"; path=/";
        StoreSetCookie(url, piece);
    }
}

void GetCookieRecords(const CString& url, std::vector<CookieRecord>& records)
{
    const CString text = GetCookiesForUrl(url);
    if (text.IsEmpty())
        return;
    const MURL parsed(url);
    int start = 0;
    while (start < text.GetLength())
    {
        int end = start;
        while (end < text.GetLength() && text[end] != u';' && text[end] != u' ')
            ++end;
        const CString piece = text.Mid(start, end - start);
        start = end + 1;
        const int equals = piece.Find(u'=');
        if (equals < 1)
            continue;
        records.push_back({piece.Left(equals), piece.Mid(equals + 1), parsed.GetHost(), u"/", {}});
    }
}
