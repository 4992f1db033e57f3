#include "net/http/MURL.h"

#include "base/text/CharClasses.h"
#include "base/text/TextConversion.h"
#include "base/text/TextSearch.h"
#include "platform/net/Winsock.h"

#include <cstring>

namespace
{

constexpr int kMaxSchemeIndex = 8; // "://" within the first nine characters

bool StartsWithNoCase(const CString& text, const char16_t* prefix)
{
    const std::u16string_view view = text.View();
    const std::u16string_view head(prefix);
    if (view.size() < head.size())
        return false;
    for (size_t i = 0; i < head.size(); ++i)
        if (CharLowerOne(view[i]) != CharLowerOne(head[i]))
            return false;
    return true;
}

// RFC 3986 3.1: scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ).
bool IsSchemeName(std::u16string_view text)
{
    const auto alpha = [](char16_t ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'); };
    if (text.empty() || !alpha(text[0]))
        return false;
    for (const char16_t ch : text)
        if (!alpha(ch) && !(ch >= u'0' && ch <= u'9') && ch != u'+' && ch != u'-' && ch != u'.')
            return false;
    return true;
}

// The link's first ':' and "http://" tell a link with a scheme of its own (tel:, mailto:) from a relative
// one that merely holds a colon or an address further on.
bool HasOwnScheme(const CString& link)
{
    const int colon = link.Find(u':');
    const int http = link.Find(u"http://");
    // NOTE: the text before the colon must also be a scheme name, so that "/a:b", "img/a:b.gif" and
    // "//host:8080/x" resolve as the relative links they are instead of being taken as they stand.
    return colon >= 1 && colon <= 15 && (http < 0 || (http > 6 && http != colon - 4)) &&
           IsSchemeName(link.View().substr(0, static_cast<size_t>(colon)));
}

struct CleanedLink
{
    std::u16string text;
    int levelsUp = 0;
};

bool SegmentStart(const std::u16string_view link, size_t index, size_t first)
{
    return index == first || link[index - 1] == u'/';
}

// Drops "./" segments and a leading ".", and applies "../" to what has been copied so far (or counts a level
// up when nothing to drop has been copied yet).
CleanedLink CleanRelativeLink(std::u16string_view link)
{
    CleanedLink cleaned;
    std::u16string& out = cleaned.text;
    out.reserve(link.size());
    const size_t first = (!link.empty() && link[0] == u'/') ? 1 : 0;
    size_t i = first;
    while (i < link.size())
    {
        if (link.substr(i, 3) == u"../")
        {
            if (out.size() < 2)
            {
                ++cleaned.levelsUp;
            }
            else
            {
                if (out.back() == u'/')
                    out.pop_back();
                const size_t slash = out.rfind(u'/');
                out.erase(slash == std::u16string::npos ? 0 : slash + 1);
            }
            i += 3;
        }
        else if (link.substr(i, 2) == u"./" && SegmentStart(link, i, first))
        {
            i += 2;
        }
        else if (link[i] == u'.' && out.empty())
        {
            ++i;
        }
        else
        {
            out += link[i++];
        }
    }
    return cleaned;
}

// Index of the "/" that ends scheme and host in a url text; its last character when there is none.
size_t RootPosition(const std::u16string& directory)
{
    const size_t separator = directory.find(u"://");
    const size_t hostStart = separator == std::u16string::npos ? 0 : separator + 3;
    const size_t slash = directory.find(u'/', hostStart);
    if (slash != std::u16string::npos)
        return slash;
    return directory.empty() ? 0 : directory.size() - 1;
}

void CutAfter(std::u16string& text, size_t position)
{
    if (position + 1 < text.size())
        text.erase(position + 1);
}

} // namespace

MURL::MURL() = default;

MURL::MURL(const CString& url)
{
    Parse(url);
}

MURL::~MURL() = default;

int MURL::Parse(const CString& url)
{
    m_address.clear();
    m_scheme.Empty();
    m_host.Empty();
    m_path.Empty();
    m_query.Empty();
    m_fragment.Empty();

    m_https = StartsWithNoCase(url, u"https://");
    m_port = m_https ? 443 : 80;

    CString rest = url;
    const int separator = rest.Find(u"://");
    if (separator >= 0 && separator <= kMaxSchemeIndex)
    {
        m_scheme = rest.Left(separator);
        rest = rest.Mid(separator + 3);
    }
    else
    {
        m_scheme = u"http";
    }

    const int question = rest.Find(u'?');
    if (question > 0)
    {
        m_query = rest.Mid(question);
        rest = rest.Left(question);
    }

    const int slash = rest.Find(u'/');
    if (slash < 0)
    {
        m_host = rest;
        rest.Empty();
    }
    else
    {
        m_host = rest.Left(slash);
        rest = rest.Mid(slash);
    }

    const int colon = m_host.Find(u':');
    if (colon > 0)
    {
        m_port = ParseLeadingDigits(m_host.Mid(colon + 1));
        m_host = m_host.Left(colon);
    }

    m_url = SchemeHostPort();
    // NOTE: a query straight after the host (http://host?x) stays in the url text, behind a "/", so that the
    // url text names the same page and links resolve against it.
    if (!rest.IsEmpty() || !m_query.IsEmpty())
    {
        m_path = rest;
        const int hash = m_query.ReverseFind(u'#');
        if (hash > 0)
        {
            m_fragment = m_query.Mid(hash + 1);
            m_query = m_query.Left(hash);
        }
        m_url += m_path.IsEmpty() ? CString(u"/") : m_path;
        m_url += m_query;
        if (!m_fragment.IsEmpty())
            m_url += u'#' + m_fragment;
    }
    m_url.Trim();
    return 1;
}

CString MURL::SchemeHostPort() const
{
    CString text = m_scheme + u"://" + m_host;
    const bool defaultPort = m_https ? m_port == 443 : m_port == 80;
    if (!defaultPort)
        text.AppendFormat(u":%d", m_port);
    return text;
}

CString MURL::GetPathAndQuery() const
{
    // NOTE: a fragment never goes to a server, also the one that the parse keeps in a path without a query
    // (a redirect's Location can carry one).
    CString path = m_path;
    if (const int hash = m_query.IsEmpty() ? path.Find(u'#') : -1; hash >= 0)
        path = path.Left(hash);
    // NOTE: a query without a path still needs the "/" of a request target.
    if (path.IsEmpty())
        return u'/' + m_query;
    return path + m_query;
}

CString MURL::GetAbsoluteTarget() const
{
    return SchemeHostPort() + GetPathAndQuery();
}

const char* MURL::GetAddress()
{
    if (m_address.empty())
    {
        std::string resolved;
        if (!ResolveHostAddress(ToUtf8String(m_host.View()).c_str(), resolved))
            return nullptr;
        m_address = resolved;
    }
    return m_address.c_str();
}

CString MURL::BaseWithoutFragment() const
{
    int hash = -1;
    if (!m_fragment.IsEmpty())
        hash = m_url.ReverseFind(u'#');
    else if (m_query.IsEmpty())
        hash = m_url.Find(u'#'); // NOTE: the parse keeps this fragment in the path; it goes all the same
    return hash < 0 ? m_url : m_url.Left(hash);
}

CString MURL::ResolveLink(const CString& linkText) const
{
    CString link = linkText;
    link.Trim();
    // NOTE: a link of white space only names this page, as an empty one does.
    if (link.IsEmpty())
        return m_url;
    if (StartsWith(link, u"ext:"))
        return link;
    if (link[0] == u'?')
    {
        const int question = m_url.ReverseFind(u'?');
        if (question >= 1)
            return m_url.Left(question) + link;
        if (m_url.ReverseFind(u'/') <= 7)
            return m_url + u'/' + link;
        return m_url + link;
    }
    if (StartsWith(link, u"http://") || StartsWith(link, u"https://"))
        return link;
    if (HasOwnScheme(link))
        return link;
    // NOTE: a fragment link replaces the base's fragment instead of adding a second one.
    if (link[0] == u'#')
        return BaseWithoutFragment() + link;
    if (StartsWith(link, u"//"))
        return m_scheme + u':' + link;
    // NOTE: keeps a non-default port, as the url text does.
    if (link[0] == u'\\')
        return SchemeHostPort() + link;
    return ResolveRelative(link);
}

CString MURL::ResolveRelative(const CString& link) const
{
    std::u16string directory = m_url.Str();
    directory.reserve(directory.size() + static_cast<size_t>(link.GetLength()) + 2);
    const size_t question = directory.find(u'?');
    if (question != std::u16string::npos && question >= 9)
        directory.erase(question + 1);
    const size_t lastSlash = directory.rfind(u'/');
    if (lastSlash != std::u16string::npos && lastSlash >= 8)
        directory.erase(lastSlash);

    const CleanedLink cleaned = CleanRelativeLink(link.View());
    // NOTE: the root is the first "/" after "://", whatever the host's length.
    const size_t root = RootPosition(directory);
    if (link[0] == u'/')
    {
        CutAfter(directory, root);
    }
    else
    {
        for (int level = 0; level < cleaned.levelsUp; ++level)
        {
            size_t cut = directory.rfind(u'/');
            while (cut != std::u16string::npos && cut > root && directory[cut - 1] == u'/')
                cut = directory.rfind(u'/', cut - 1);
            if (cut == std::u16string::npos || cut <= root)
            {
                CutAfter(directory, root);
                break;
            }
            directory.erase(cut);
        }
    }
    if (directory.empty() || directory.back() != u'/')
        directory += u'/';
    directory += cleaned.text;
    return CString(std::move(directory));
}

int ResolveHostAddress(const char* host, std::string& address)
{
    if (!host)
        return 0;
    if (inet_addr(host) != INADDR_NONE)
    {
        address = host;
        return 1;
    }
    const hostent* entry = gethostbyname(host);
    if (!entry || !entry->h_addr_list || !entry->h_addr_list[0])
        return 0;
    in_addr first{};
    std::memcpy(&first, entry->h_addr_list[0], sizeof(first));
    const char* text = inet_ntoa(first);
    if (!text)
        return 0;
    address = text;
    return 1;
}

bool IsFileUrl(const CString& text)
{
    return StartsWith(text, u"file://");
}

bool FileUrlToPath(const CString& text, CString& path)
{
    if (!IsFileUrl(text))
    {
        path.Empty();
        return false;
    }
    path = text.Mid(7);
    return true;
}
