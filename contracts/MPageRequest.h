#pragma once

#include "base/stream/NameValue.h"
#include "base/text/TextSearch.h"
#include "base/url/UrlUtil.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

// Where a page was left: the focused control, the scroll offset and the chosen option, restored when it is
// shown again.
struct PageViewPos
{
    CString controlName;
    std::int32_t value = 0;
    std::int32_t scrollY = 0;
    std::int32_t optionIndex = 0;
};

// One page request: the address, how it is fetched (method, form encoding, parameters, files), the road
// (mode), and what the loaders learned about the page (its own address, title, token, expiry). A plain value:
// copied, assigned and compared, never shared.
class MPageRequest
{
public:
    // Indexes of the ten flags; other parts of the program name them by these numbers.
    enum Flag
    {
        kFlagFirst = 0,             // copied only
        kFlagExpiry = 1,            // the page may not be reused after the expiry tick
        kFlagRecordInHistory = 2,   // set in a fresh record
        kFlagInternalRequest = 3,   // makes IsInternal true
        kFlagErrorPage = 4,         // the direct loader shows its error page
        kFlagServerCommand = 5,     // the answer went to the download manager; makes IsInternal true
        kFlagNoPage = 6,            // built but not handed to the window
        kFlagContentUpdateSent = 7, // the request carried the content-item acknowledgement
        kFlagContentQuerySent = 8,  // the request carried the content-item query
        kFlagSendReferer = 9,       // a direct fetch sends the referrer
        kFlagCount = 10
    };

    // The road a request takes (mode). The proxy modes go to the proxy loader, the direct ones to the direct
    // loader.
    enum Mode : std::int32_t
    {
        kModeOfCurrentPage = 0,
        kModeProxy = 1,
        kModeDirect = 2,
        kModeProxyForDirect = 3,  // an answer of the direct road that only the proxy road renders
        kModeDirectByServer = 4,  // direct at the server's request
        kModeProxyOther = 5,      // a proxy mode, as 1
        kModeDirectServerForm = 6 // direct for a form of a server page
    };

    MPageRequest() { flags[kFlagRecordInHistory] = 1; }
    MPageRequest(const MPageRequest& other) = default;
    MPageRequest& operator=(const MPageRequest& other) = default;
    ~MPageRequest() = default;

    void Assign(const MPageRequest& other) { *this = other; }

    // The source URL when there is one, else the URL: the effective address that is shown, compared with the
    // history and used for the cookies of server pages.
    const CString& GetSourceUrl() const { return sourceUrl.IsEmpty() ? url : sourceUrl; }
    // The effective address as it is kept for later (the browsing history): without its query when that holds
    // a form's password.
    CString GetRecordedUrl() const
    {
        if (!secretQuery)
            return GetSourceUrl();
        CString bare;
        StripUrlQuery(GetSourceUrl(), bare);
        return bare;
    }
    // The effective address is an "ext:" text, or the internal-request or server-command flag is set.
    // NOTE: an empty address is no page of the program's own: a page that lost its address stays a
    // stranger's.
    bool IsInternal() const
    {
        return StartsWith(GetSourceUrl(), u"ext:") || flags[kFlagInternalRequest] ||
               flags[kFlagServerCommand];
    }
    // The mobile-site test applied to the URL.
    bool IsMobileSiteUrl() const { return ::IsMobileSiteUrl(url); }
    // Whether a page built for the other request may serve this one: the URLs equal (or differ by one
    // trailing "/"), no "javascript" URL, equal method, encoding type, form charset and mode, and the same
    // parameters in the same order. Everything else is ignored.
    bool IsSameRequest(const MPageRequest& other) const
    {
        if (!SameUrlButForTrailingSlash(url, other.url) || StartsWith(url, u"javascript"))
            return false;
        if (method != other.method || encodingType != other.encodingType ||
            formCharset != other.formCharset || mode != other.mode)
            return false;
        return params.Equals(other.params);
    }
    // The URL before its last "#", and the text after it; a "#" at index 0 does not count.
    CString GetUrlWithoutFragment() const
    {
        const int hash = FragmentMark(url);
        return hash < 0 ? url : url.Left(hash);
    }
    CString GetFragment() const
    {
        const int hash = FragmentMark(url);
        return hash < 0 ? CString() : url.Mid(hash + 1);
    }
    // Appends a parameter without looking for the name.
    void AddParam(const CString& name, const CString& value) { params.Add(name, value); }

    CString sourceUrl;
    PageViewPos viewPos;
    CString title;
    CString refreshTaskId; // the WML refresh task that asked for the page again
    CString noCacheMarker; // not empty: a direct fetch sends "Cache-Control: no-cache"
    CString pageToken;     // "pageinfo" of the server page built for this request
    CString tokenCopy;     // the token of a page asked for again
    CString url;
    CString method; // "post" (any case) for a form post
    CString encodingType;
    CString formCharset;
    CString referrer;
    CString commandText; // the "ext:" text that opened the request
    // The road, a Mode.
    std::int32_t mode = kModeOfCurrentPage;
    std::int32_t linkMode = 0; // 1: links go to the page's own script first
    std::uint32_t expiryTick = 0;
    // The page asks to be loaded again this often (ms); 0: never. Cleared when a history page is reused.
    std::int32_t autoRefreshInterval = 0;
    std::int32_t extra = 0;
    // The number under which the direct road keeps what it received for the request while the proxy road
    // decides on it (a direct load that comes back with it shows that answer); 0: none.
    std::uint32_t keptAnswer = 0;
    BYTE flags[kFlagCount] = {};
    // 1 when no user action started the load (a refresh, a timer or enter-forward task, or a redirect of
    // one): an answer that is no page is offered to the user as a question, never fetched by itself.
    BYTE automatic = 0;
    // 1 when the query of the address carries a form's password field (a form sent by GET).
    BYTE secretQuery = 0;
    NameValueList params;
    NameValueList fileParts;
    NameValueList numberedValues; // server-page form fields by numeric field id
    std::vector<CString> fileFieldNames;

private:
    static bool SameUrlButForTrailingSlash(const CString& left, const CString& right)
    {
        return left == right || left + u"/" == right || left == right + u"/";
    }
    // The last "#" when it stands at index 1 or later, else -1.
    static int FragmentMark(const CString& text)
    {
        const int hash = text.ReverseFind(u'#');
        return hash >= 1 ? hash : -1;
    }
};
