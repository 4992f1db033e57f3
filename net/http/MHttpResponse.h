#pragma once

#include "net/http/MHttpRequest.h"
#include "platform/mfc/CString.h"

// Transport failures, written into MHttpResponse::status in place of an HTTP status.
constexpr int HTTP_STATUS_NO_ANSWER = -1;          // no answer yet
constexpr int HTTP_STATUS_NO_CONNECTION = -9000;   // no data connection could be brought up
constexpr int HTTP_STATUS_HOST_UNRESOLVED = -9001; // the host name did not resolve
constexpr int HTTP_STATUS_CONNECT_FAILED = -9002;  // connecting to the server or the gateway failed
constexpr int HTTP_STATUS_HEAD_NOT_SENT = -9004;   // the request head was not sent completely
constexpr int HTTP_STATUS_BODY_NOT_SENT = -9005;   // the request body was not sent completely
constexpr int HTTP_STATUS_NO_STATUS_LINE = -9007;  // no status line came, or it held no space
constexpr int HTTP_STATUS_GAVE_UP = -9008;         // all attempts or the time budget were used up
// NOTE: answers of unknown size and inflated bodies end at HTTP_BODY_LIMIT; rather than let the cut look like
// the end of the body, the reads that meet it leave this status. So do the other failures of a body below.
constexpr int HTTP_STATUS_ANSWER_TOO_LARGE = -9009;    // the answer was cut at the receive limit
constexpr int HTTP_STATUS_TOO_MANY_REDIRECTS = -9010;  // still a redirect after HTTP_MAX_REDIRECTS hops
constexpr int HTTP_STATUS_BAD_URL = -9011;             // the URL holds a CR or LF: nothing was sent
constexpr int HTTP_STATUS_CERTIFICATE_REFUSED = -9012; // the server's certificate was not accepted
constexpr int HTTP_STATUS_HANDSHAKE_FAILED = -9013;    // the TLS handshake failed otherwise
constexpr int HTTP_STATUS_BAD_CHUNKS = -9014;          // the chunked framing broke, or ended early
constexpr int HTTP_STATUS_BAD_GZIP = -9015;            // the gzip body was malformed or cut
constexpr int HTTP_STATUS_BODY_CUT_SHORT = -9016;      // the body ended before its Content-Length
constexpr int HTTP_STATUS_CONFLICTING_LENGTHS = -9017; // RFC 9112 6.3: Content-Lengths that differ
// Connecting with the TLS handshake took longer than the request's timeout, the answer stalled (fewer than
// HTTP_STALL_BYTES_PER_SECOND on average over that long) or the whole exchange outgrew its time budget.
constexpr int HTTP_STATUS_TIMED_OUT = -9018;
constexpr int HTTP_STATUS_TUNNEL_REFUSED = -9019; // the gateway answered CONNECT with no 2xx head
constexpr int HTTP_STALL_BYTES_PER_SECOND = 8;
// Redirects a request follows at most, as WinInet does.
constexpr int HTTP_MAX_REDIRECTS = 20;
// The bytes kept of an answer of unknown length, and of an inflated body; a larger one is cut with status
// HTTP_STATUS_ANSWER_TOO_LARGE.
constexpr long long HTTP_BODY_LIMIT = 0xFFFFFF;
// An answer with this status makes both sessions repeat the request with this range line (the standard Range
// header, RFC 9110 14.2, so that servers honour it).
constexpr int HTTP_STATUS_RETRY_WITH_RANGE = 705;
inline const WCHAR* const HTTP_RETRY_RANGE_LINE = u"Range: bytes=0-900000";

// What a session learnt of one HTTP exchange. A plain record: the caller creates it, the session fills it.
class MHttpResponse
{
public:
    MHttpResponse();
    ~MHttpResponse();
    MHttpResponse(const MHttpResponse&) = default;
    MHttpResponse& operator=(const MHttpResponse&) = default;

    // The value of the first line of that header (the name matched whole, letters without case), without the
    // blanks after the colon; true. Without such a line, or without a name, an empty value and false.
    static bool GetHeader(const HttpHeaderLines& lines, const CString& name, CString& value);
    // The number after the first "=" of the Cache-Control value (its leading digits, 0 for none); -1 without
    // Cache-Control.
    static int GetMaxAge(const MHttpResponse& response);
    // The file name that the content disposition gives, as a leaf name that cannot leave its folder; false
    // and an empty name when it gives none.
    static bool GetAttachmentFileName(const MHttpResponse& response, CString& name);
    // The status a failed exchange is told by: that of its last try when the tries were used up
    // (HTTP_STATUS_GAVE_UP, as the own client ends them), else its own.
    static int GetFailureStatus(const MHttpResponse& response);

    HttpHeaderLines headers;
    bool gzip = false;    // Content-Encoding: gzip
    bool chunked = false; // chunked transfer coding
    int status = HTTP_STATUS_NO_ANSWER;
    int lastTryStatus = 0; // what the last try that was tried again got (0: none was)
    int contentLength = -1;
    int elapsed = 0;     // milliseconds, set by the session frame for kinds 1 to 3
    int spare = 0;       // kept in the record; no session sets it
    CString finalUrl;    // the address that answered, after redirects
    CString charset;     // after "charset=" in the content type, as written
    CString contentType; // lower case
    CString contentRange;
    CString contentDisposition;
    CString spareText; // kept in the record; no session sets it
};
