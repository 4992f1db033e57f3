#pragma once

#include "platform/mfc/CString.h"

#include <vector>

// One cookie as the proxy request writer sends it.
struct CookieRecord
{
    CString name;
    CString value;
    CString domain;
    CString path;
    CString extra; // left empty; kept in the record
};

// The cookies of the platform store for a URL: "name=value" pairs joined by "; ", or empty.
CString GetCookiesForUrl(const CString& url);
// Stores the value of one Set-Cookie line received from the URL, without its HttpOnly attribute.
void StoreSetCookie(const CString& url, const CString& value);
// Stores every ";"-separated cookie of a list (the cookies that come with a download) with an expiry of about
// one day and the path "/".
void StoreCookieList(const CString& url, const CString& list);
// The cookies of the URL as records: domain the URL's host, path "/".
void GetCookieRecords(const CString& url, std::vector<CookieRecord>& records);

// The Set-Cookie value without its HttpOnly attribute: the text before it, then (when a ";" follows) the text
// after that ";", trimmed. An "HttpOnly" that is not an attribute (inside a value, or first) stays.
CString RemoveHttpOnlyAttribute(const CString& value);
