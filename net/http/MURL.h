#pragma once

#include "platform/mfc/CString.h"

#include <string>

// The parsed form of one URL, by the program's own rules (not RFC 3986): the HTTP clients take host, port,
// address and request target from it, the page loaders resolve every link of a page against it.
class MURL
{
public:
    MURL();
    explicit MURL(const CString& url);
    virtual ~MURL();

    // Replaces every field by the parse of the text (the resolved address is forgotten); answers 1 always.
    int Parse(const CString& url);

    // The request target: path followed by query; "/" when both are empty.
    CString GetPathAndQuery() const;
    // RFC 7230 5.3.2: the absolute form of the request target (for a proxy): scheme "://" host, ":port" when
    // not the default, then path and query; no fragment.
    CString GetAbsoluteTarget() const;
    // True for an https address (the scheme in either case).
    bool IsHttps() const { return m_https; }
    // The host's address as dotted-quad text, resolved on the first call and kept; null when the host does
    // not resolve (nothing is kept then, so the next call tries again).
    const char* GetAddress();
    // The absolute form of a link of a page at this URL.
    CString ResolveLink(const CString& link) const;

    // The normalized URL: scheme "://" host, ":port" when not the default, path, query, "#" fragment.
    const CString& GetUrl() const { return m_url; }
    const CString& GetScheme() const { return m_scheme; }
    const CString& GetHost() const { return m_host; }
    int GetPort() const { return m_port; }
    const CString& GetPath() const { return m_path; }
    const CString& GetQuery() const { return m_query; }
    const CString& GetFragment() const { return m_fragment; }

private:
    // scheme "://" host, and ":port" when it is not the scheme's default.
    CString SchemeHostPort() const;
    // The base without its fragment, for links that give a fragment of their own.
    CString BaseWithoutFragment() const;
    CString ResolveRelative(const CString& link) const;

    std::string m_address;
    CString m_url;
    CString m_scheme;
    CString m_host;
    int m_port = 80;
    bool m_https = false;
    CString m_path;
    CString m_query;
    CString m_fragment;
};

// 1 and the host's dotted-quad address on success, 0 on failure (null host, failed look-up or conversion).
// A numeric host is its own address.
int ResolveHostAddress(const char* host, std::string& address);
// True when the text begins with "file://" (case-sensitive).
bool IsFileUrl(const CString& text);
// True and the text without "file://" when it begins with it; else false and an empty path.
bool FileUrlToPath(const CString& text, CString& path);
