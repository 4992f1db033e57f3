#pragma once

#include "platform/mfc/CString.h"

#include <string>
#include <vector>

// Whole header lines ("Name: value", no CR LF), as both records hold them.
using HttpHeaderLines = std::vector<CString>;

// What the caller asks of one HTTP exchange. A plain record: a session copies it and works on its copy.
class MHttpRequest
{
public:
    // Kinds; the session frame keeps timings for 1 to 3.
    static constexpr int KIND_OTHER = 0;
    static constexpr int KIND_PROXY_PAGE = 1;
    static constexpr int KIND_DIRECT_PAGE = 2;
    static constexpr int KIND_ASSIGNMENT = 3;
    static constexpr int KIND_DOWNLOAD = 5; // like a direct page when deciding on TLS for https

    MHttpRequest();
    ~MHttpRequest();
    MHttpRequest(const MHttpRequest&) = default;
    MHttpRequest& operator=(const MHttpRequest&) = default;

    // Appends the line unless it is empty.
    static void AddHeader(HttpHeaderLines& lines, const CString& line);
    // Appends "name :value", the form of the proxy request's device lines (never for origin servers); true.
    static bool AddHeaderPair(HttpHeaderLines& lines, const CString& name, const CString& value);
    // A "Name: value" line replaces the first line of that header name (letters without case), or is
    // appended; a line without ": " changes nothing.
    static void SetHeaderLine(HttpHeaderLines& lines, const CString& line);
    // True when some line begins with the text (letters without case); callers pass "Name:" for one header.
    static bool HasHeader(const HttpHeaderLines& lines, const CString& name);
    // Adds Content-Type (with a body), Accept and Accept-Charset unless the caller gave them.
    static void AddDefaultHeaders(HttpHeaderLines& lines, bool hasBody);

    // The time the whole exchange may take at most, in ms, given the session's own; 0 for none.
    // NOTE: a download has none: a slow file without ranges could never arrive; its stall and low-speed
    // limits end it.
    int TimeBudget(int sessionBudget) const { return kind == KIND_DOWNLOAD ? 0 : sessionBudget; }

    HttpHeaderLines headers;  // completed by the session (defaults, User-Agent, range)
    bool keepHeaders = false; // the own client copies the lines it does not parse into the response
    int timeout = 45000;      // milliseconds
    int kind = KIND_OTHER;
    CString url;
    CString referer;
    bool unbuffered = false; // WinInet reads go straight to WinInet
};

// RFC 9112 3.2: the request target as it goes on the wire: spaces, control bytes and non-ASCII characters (as
// their UTF-8 bytes) percent-encoded, every other character (escapes too) as it stands.
std::string EncodeRequestTarget(const CString& target);
// True when the URL holds a CR or an LF, which would end the request line: such a request is never sent.
bool HoldsLineBreak(const CString& url);

// True when the line begins with the name (letters without case) and a ':' follows it, with blanks allowed
// between them.
bool IsHeaderLineOf(const CString& line, const CString& name);
