#pragma once

// The cookie half of the phone's WinInet: one cookie store for the whole process, shared by every session and
// safe on any thread. It follows RFC 6265 (domain, path, expiry, Secure); its persistent cookies live in the
// file "cookies" of the device folder, rewritten whole (temporary file, synced, then renamed, under an
// advisory lock) after every change, and the store reads that file again when the device folder changes; a
// cookies entry that is no regular file (a FIFO, a folder) reads as an empty jar, at once. Session cookies
// end with the process. Expiry follows the kernel clock.

#include "platform/win/WinTypes.h"

constexpr DWORD INTERNET_COOKIE_THIRD_PARTY = 0x10;
constexpr DWORD INTERNET_RFC1123_FORMAT = 0;
constexpr DWORD INTERNET_RFC1123_BUFSIZE = 30; // characters, with the terminator
constexpr DWORD COOKIE_STATE_ACCEPT = 1;
constexpr DWORD COOKIE_STATE_REJECT = 5;

// The cookies to send to url as "name=value" pairs joined by "; " (only the one named cookieName when it is
// given). With a null cookieData, *size receives the bytes needed, the terminator included, and the answer is
// TRUE. Otherwise *size is the buffer's length in characters: too small answers FALSE with
// ERROR_INSUFFICIENT_BUFFER and the characters needed in *size; success copies the text and its terminator
// and leaves its length in *size. No cookie: FALSE with ERROR_NO_MORE_ITEMS and *size 0.
BOOL InternetGetCookieW(LPCWSTR url, LPCWSTR cookieName, LPWSTR cookieData, LPDWORD size);

// Stores one Set-Cookie value received from url (with cookieName, "name=value" of the two). An expiry in the
// past deletes the cookie. COOKIE_STATE_ACCEPT when stored or deleted; COOKIE_STATE_REJECT when the cookie is
// malformed, too large, or for a domain that url may not set; FALSE with ERROR_INVALID_PARAMETER for a null
// or unusable url or data, FALSE with ERROR_WRITE_FAULT when the change cannot be saved (the store is then as
// it was). The flags are accepted and change nothing.
DWORD InternetSetCookieExW(LPCWSTR url, LPCWSTR cookieName, LPCWSTR cookieData, DWORD flags,
                           DWORD_PTR reserved);
// The same; TRUE when the cookie was accepted.
BOOL InternetSetCookieW(LPCWSTR url, LPCWSTR cookieName, LPCWSTR cookieData);

// RFC 1123 date in English whatever the locale, "Sun, 06 Nov 1994 08:49:37 GMT"; the weekday comes from the
// date, not from wDayOfWeek. FALSE with ERROR_INVALID_PARAMETER for another format or a date out of range,
// ERROR_INSUFFICIENT_BUFFER when bufferBytes is below INTERNET_RFC1123_BUFSIZE characters.
BOOL InternetTimeFromSystemTimeW(const SYSTEMTIME* time, DWORD rfc, LPWSTR buffer, DWORD bufferBytes);
