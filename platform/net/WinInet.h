#pragma once

// The phone's WinInet: HTTP requests over libcurl, and one cookie store for the whole process, shared by
// every session and its requests, safe on any thread. The cookie store: It follows RFC 6265 (domain, path,
// expiry, Secure); its persistent cookies live in the file "cookies" of the device folder, rewritten whole
// (temporary file, synced, then renamed, under an advisory lock) after every change, and the store reads that
// file again when the device folder changes; a cookies entry that is no regular file (a FIFO, a folder) reads
// as an empty jar, at once. Session cookies end with the process. Expiry follows the kernel clock.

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
// This phone's own: removes every cookie, session and persistent, from the store and its file. FALSE with
// ERROR_WRITE_FAULT when the file cannot be emptied (the store is then as it was).
BOOL InternetClearCookies();

// RFC 1123 date in English whatever the locale, "Sun, 06 Nov 1994 08:49:37 GMT"; the weekday comes from the
// date, not from wDayOfWeek. FALSE with ERROR_INVALID_PARAMETER for another format or a date out of range,
// ERROR_INSUFFICIENT_BUFFER when bufferBytes is below INTERNET_RFC1123_BUFSIZE characters.
BOOL InternetTimeFromSystemTimeW(const SYSTEMTIME* time, DWORD rfc, LPWSTR buffer, DWORD bufferBytes);

// HTTP requests.
//
// An internet handle (InternetOpenW), a connection to one host and port under it (InternetConnectW) and
// requests on that connection (HttpOpenRequestW). A request is sent once; its status callback, inherited from
// the handle it was made under, runs on the thread of the call that reports (inside HttpSendRequestW and
// HttpEndRequestW), and only for a non-zero context. Edges the program relies on:
// - The URL is built from the connection's host and port and the request's object, never parsed out of any
// text:
//   a host that is not a plain name or address does not resolve. https (INTERNET_FLAG_SECURE) checks the
//   certificate against the system's roots plus the profile's test CA ([tls] ca=), the host name and the
//   dates.
// - Redirects (301, 302, 303, 307, 308 with a Location to an http or https address) are followed here, each
//   reported first as INTERNET_STATUS_REDIRECT with the new address (a zero-terminated wide string); headers
//   added from inside that callback go with the next request, and a request handle closed inside it ends the
//   send with ERROR_INTERNET_OPERATION_CANCELLED. 303, and 301 or 302 after a POST, continue as a GET. An
//   answer that is still a redirect after 20 of them ends the send with ERROR_HTTP_REDIRECT_FAILED.
// - Each request carries the jar's cookies for its address and stores the cookies of each answer.
// - Bodies are de-chunked and never decompressed, and end at their Content-Length whatever more the server
//   sends. A read that sees nothing for 60 s (kernel clock) fails.
//   A body that ends before its Content-Length fails its read with ERROR_INTERNET_CONNECTION_ABORTED, broken
//   or unfinished chunks with ERROR_HTTP_INVALID_SERVER_RESPONSE; an answer with Content-Lengths that differ
//   (RFC 9112 6.3) fails the send with ERROR_HTTP_INVALID_HEADER.
// - InternetCloseHandle from another thread makes a blocked call on that handle (or on a request under it)
//   fail with ERROR_INTERNET_OPERATION_CANCELLED; handles stay valid until the call has returned.
// - The hosts table of the profile ([hosts]) is asked before the system resolver, for the host and the proxy.

using HINTERNET = void*;
using INTERNET_PORT = WORD;
using INTERNET_STATUS_CALLBACK = void (*)(HINTERNET handle, DWORD_PTR context, DWORD status,
                                          LPVOID information, DWORD informationLength);
inline const INTERNET_STATUS_CALLBACK INTERNET_INVALID_STATUS_CALLBACK =
    reinterpret_cast<INTERNET_STATUS_CALLBACK>(static_cast<DWORD_PTR>(-1));

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;
constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000;
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000;
constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000;
constexpr DWORD INTERNET_FLAG_NO_COOKIES = 0x00080000;
constexpr DWORD INTERNET_FLAG_NO_UI = 0x00000200;

constexpr DWORD HTTP_ADDREQ_FLAG_ADD_IF_NEW = 0x10000000;
constexpr DWORD HTTP_ADDREQ_FLAG_ADD = 0x20000000;
constexpr DWORD HTTP_ADDREQ_FLAG_REPLACE = 0x80000000;

constexpr DWORD HTTP_QUERY_CONTENT_TYPE = 1;
constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_STATUS_TEXT = 20;
constexpr DWORD HTTP_QUERY_RAW_HEADERS = 21;
constexpr DWORD HTTP_QUERY_RAW_HEADERS_CRLF = 22;
constexpr DWORD HTTP_QUERY_CONTENT_ENCODING = 29;
constexpr DWORD HTTP_QUERY_LOCATION = 33;
constexpr DWORD HTTP_QUERY_SET_COOKIE = 43;
constexpr DWORD HTTP_QUERY_CONTENT_DISPOSITION = 47;
constexpr DWORD HTTP_QUERY_CONTENT_RANGE = 68;
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;

constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;
constexpr DWORD INTERNET_OPTION_URL = 34;
// This phone's own: the limit of a whole exchange, body included.
constexpr DWORD INTERNET_OPTION_TOTAL_TIMEOUT = 0x7F01;

constexpr DWORD INTERNET_STATUS_RESOLVING_NAME = 10;
constexpr DWORD INTERNET_STATUS_CONNECTING_TO_SERVER = 20;
constexpr DWORD INTERNET_STATUS_SENDING_REQUEST = 30;
constexpr DWORD INTERNET_STATUS_RECEIVING_RESPONSE = 40;
constexpr DWORD INTERNET_STATUS_DETECTING_PROXY = 80;
constexpr DWORD INTERNET_STATUS_REDIRECT = 110;

constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
constexpr DWORD ERROR_INTERNET_SEC_CERT_DATE_INVALID = 12037;
constexpr DWORD ERROR_INTERNET_SEC_CERT_CN_INVALID = 12038;
constexpr DWORD ERROR_INTERNET_INVALID_CA = 12045;
constexpr DWORD ERROR_INTERNET_SECURE_FAILURE = 12175;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr DWORD ERROR_HTTP_INVALID_HEADER = 12153;
constexpr DWORD ERROR_HTTP_HEADER_ALREADY_EXISTS = 12155;
constexpr DWORD ERROR_HTTP_REDIRECT_FAILED = 12156;

struct INTERNET_BUFFERSW
{
    DWORD dwStructSize;
    INTERNET_BUFFERSW* Next;
    LPCWSTR lpcszHeader;
    DWORD dwHeadersLength;
    DWORD dwHeadersTotal;
    LPVOID lpvBuffer;
    DWORD dwBufferLength;
    DWORD dwBufferTotal; // the size of the body to come
    DWORD dwOffsetLow;
    DWORD dwOffsetHigh;
};

// accessType DIRECT (or PRECONFIG, the same here) or PROXY with proxy "host" or "host:port" (port 80 when
// none is given; an http proxy, through which https goes in a CONNECT tunnel). The agent, when not empty, is
// sent as the User-Agent unless a request gives its own.
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);
// The previous callback (null when none), INTERNET_INVALID_STATUS_CALLBACK for an unknown handle.
INTERNET_STATUS_CALLBACK InternetSetStatusCallbackW(HINTERNET handle, INTERNET_STATUS_CALLBACK callback);
// A connection to server:port (0: the default port of the scheme chosen per request); INTERNET_SERVICE_HTTP
// only. User and password are not supported (ERROR_INVALID_PARAMETER when given).
HINTERNET InternetConnectW(HINTERNET internet, LPCWSTR server, INTERNET_PORT port, LPCWSTR user,
                           LPCWSTR password, DWORD service, DWORD flags, DWORD_PTR context);
// A request: verb "GET" (default) or "POST", object the path and query (bytes outside printable ASCII, and
// '#', are sent %-escaped), referrer sent as "Referer: ". Accept types, when given, are sent as "Accept:".
HINTERNET HttpOpenRequestW(HINTERNET connection, LPCWSTR verb, LPCWSTR object, LPCWSTR version,
                           LPCWSTR referrer, LPCWSTR* acceptTypes, DWORD flags, DWORD_PTR context);
// "Name: value" lines separated by CR LF (length -1: zero-terminated). ADD appends; ADD_IF_NEW fails with
// ERROR_HTTP_HEADER_ALREADY_EXISTS when the name is there; REPLACE replaces the first line of the name (an
// empty value removes it) and fails with ERROR_HTTP_HEADER_NOT_FOUND when there is none, unless ADD is given
// too. A line without ':' or with a control character answers ERROR_INVALID_PARAMETER.
BOOL HttpAddRequestHeadersW(HINTERNET request, LPCWSTR headers, DWORD length, DWORD modifiers);
// Sends the request with extra headers (added as with ADD | REPLACE) and the optional body; TRUE once the
// head of the final answer has arrived, whatever its status.
BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength);
// A body of in->dwBufferTotal bytes to be written with InternetWriteFile; HttpEndRequestW sends the request.
BOOL HttpSendRequestExW(HINTERNET request, INTERNET_BUFFERSW* in, INTERNET_BUFFERSW* out, DWORD flags,
                        DWORD_PTR context);
// Appends body bytes; FALSE with ERROR_INVALID_PARAMETER past the announced total.
BOOL InternetWriteFile(HINTERNET file, LPCVOID buffer, DWORD length, LPDWORD written);
BOOL HttpEndRequestW(HINTERNET request, INTERNET_BUFFERSW* out, DWORD flags, DWORD_PTR context);
// Facts of the final answer's head (ERROR_INTERNET_INCORRECT_HANDLE_STATE before one arrived). A header level
// answers the value of its first line (the next with *index, which then moves on),
// ERROR_HTTP_HEADER_NOT_FOUND without one; RAW_HEADERS every line, the status line first, each ending with a
// NUL and an empty one last; RAW_HEADERS_CRLF the same with CR LF. HTTP_QUERY_FLAG_NUMBER answers a DWORD.
// *length is in bytes: a buffer too small answers ERROR_INSUFFICIENT_BUFFER and the bytes needed (the
// terminator included); success leaves the bytes without the terminator. The wide form widens each byte as it
// came; HttpQueryInfoA gives the bytes themselves.
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD length, LPDWORD index);
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD length, LPDWORD index);
// INTERNET_OPTION_URL: the address of the final answer (after redirects), wide; *length in bytes as above.
BOOL InternetQueryOptionW(HINTERNET handle, DWORD option, LPVOID buffer, LPDWORD length);
// Time limits of a request not yet sent, a DWORD of milliseconds each (0: none; from 1 s up, in whole
// seconds but for the connect limit): INTERNET_OPTION_CONNECT_TIMEOUT for connecting and the TLS handshake
// (60 s unless set), INTERNET_OPTION_RECEIVE_TIMEOUT for a stall (fewer than 8 bytes a second on average over
// that long, the wait for the head included), INTERNET_OPTION_TOTAL_TIMEOUT for the whole exchange of each
// hop. A request that meets one fails with ERROR_INTERNET_TIMEOUT. Other options: ERROR_INVALID_PARAMETER.
BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length);
// Up to toRead body bytes, waiting for at least one; *read 0 (and TRUE) at the end of the body.
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read);
// Frees the handle; a request (or every request under a connection or internet handle) still busy on another
// thread is cancelled.
BOOL InternetCloseHandle(HINTERNET handle);
