/*
 * Carries a request from its collected headers, limits and body through sending and redirects to
 * the reading of its answer. Send runs one Exchange per address until FollowRedirect finds the
 * answer final, and only then do Read and Query work. m_target and m_url move on together at each
 * hop, and Setup builds the next transfer from them, so cookies stored from one answer can go out
 * with the next request. m_sent allows a single send, even when that send fails. Cancel reaches a
 * running transfer from another thread through the shared flag and a wake under m_transferLock.
 */
#include "platform/net/detail/InternetRequest.h"

#include "platform/kernel/LastError.h"
#include "platform/net/detail/CookieStore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace tovix::net
{
namespace
{

bool SameNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

std::string NameOf(const std::string& line)
{
    // A line without a colon, such as a status line, comes back whole. Spaces before the colon are
    // dropped, so "Accept : x" gives "Accept".
    std::string name = line.substr(0, line.find(':'));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// Trims spaces and tabs on both sides, so "Location:  /a " gives "/a". A line with no colon, or
// with nothing but blanks after it, gives an empty string.
std::string ValueOf(const std::string& line)
{
    const size_t colon = line.find(':');
    const size_t start = line.find_first_not_of(" \t", colon + 1);
    if (colon == std::string::npos || start == std::string::npos)
        return {};
    const size_t end = line.find_last_not_of(" \t");
    return line.substr(start, end - start + 1);
}

// A header line the request may carry: a name before ':', no control characters (that could end the line).
bool IsHeaderLine(const std::string& line)
{
    const size_t colon = line.find(':');
    return colon != std::string::npos && colon > 0 &&
           std::none_of(line.begin(), line.end(),
                        [](char ch)
                        {
                            // Where char is signed, bytes from 0x80 up would be negative and count
                            // as control characters without this cast. Tab stays allowed, as
                            // header values may contain it.
                            const auto byte = static_cast<unsigned char>(ch);
                            return (byte < 0x20 && byte != '\t') || byte == 0x7F;
                        });
}

// A host that is a plain name or an IPv4 or bracketed IPv6 address; anything else (user information, a path,
// a port) would make the address mean something else.
bool IsPlainHost(const std::string& host)
{
    // 253 characters is the longest a DNS name can be in text form.
    if (host.empty() || host.size() > 253)
        return false;
    // The first character that is not a hex digit, colon or dot must be the closing bracket at the
    // very end. "[::1]" has it at index 4 of 5 characters and passes; "[::1]:80]" also has it at
    // 4, but its last index is 8, so it fails.
    if (host.front() == '[')
        return host.back() == ']' && host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
    return host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_") ==
           std::string::npos;
}

// The object as a request target: from "/", with bytes outside printable ASCII (and '#') %-escaped.
std::string RequestTarget(const std::string& object)
{
    // A '#' left as it is would start a fragment and cut the target short. '%' is not in the list,
    // so escapes the caller has already made are not escaped twice.
    static const std::string kEscaped = "#\"<>\\^`{|}";
    // An empty object becomes "/", and "a b" becomes "/a%20b".
    std::string target = object.empty() || object.front() != '/' ? "/" : "";
    for (const char ch : object)
    {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte <= 0x20 || byte >= 0x7F || kEscaped.find(ch) != std::string::npos)
        {
            // Room for '%', two hex digits and the terminating null.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            target += escape;
        }
        else
        {
            target += ch;
        }
    }
    return target;
}

std::string BuildUrl(const HttpUrlParts& parts)
{
    const int standard = parts.secure ? 443 : 80;
    std::string url = (parts.secure ? "https://" : "http://") + parts.host;
    if (parts.port != standard)
        url += ":" + std::to_string(parts.port);
    return url + parts.target;
}

DWORD ErrorCode(TransferError error)
{
    switch (error)
    {
    case TransferError::None:
        return ERROR_SUCCESS;
    case TransferError::Cancelled:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    case TransferError::NameNotResolved:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case TransferError::CannotConnect:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case TransferError::TimedOut:
        return ERROR_INTERNET_TIMEOUT;
    case TransferError::CertificateDate:
        return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
    case TransferError::CertificateName:
        return ERROR_INTERNET_SEC_CERT_CN_INVALID;
    case TransferError::CertificateAuthority:
        return ERROR_INTERNET_INVALID_CA;
    case TransferError::SecureFailure:
        return ERROR_INTERNET_SECURE_FAILURE;
    case TransferError::Reset:
        return ERROR_INTERNET_CONNECTION_RESET;
    case TransferError::CutShort:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case TransferError::BadFraming:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case TransferError::ConflictingLengths:
        return ERROR_HTTP_INVALID_HEADER;
    case TransferError::InvalidResponse:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case TransferError::Internal:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
    // Reached only by a value outside the enumeration, since the switch covers all its members.
    return ERROR_INTERNET_INTERNAL_ERROR;
}

// Other 3xx codes, such as 304, are final answers for the caller.
bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

const char* HeaderNameOf(DWORD level)
{
    switch (level)
    {
    case HTTP_QUERY_CONTENT_TYPE:
        return "Content-Type";
    case HTTP_QUERY_CONTENT_LENGTH:
        return "Content-Length";
    case HTTP_QUERY_CONTENT_ENCODING:
        return "Content-Encoding";
    case HTTP_QUERY_LOCATION:
        return "Location";
    case HTTP_QUERY_SET_COOKIE:
        return "Set-Cookie";
    case HTTP_QUERY_CONTENT_DISPOSITION:
        return "Content-Disposition";
    case HTTP_QUERY_CONTENT_RANGE:
        return "Content-Range";
    default:
        return nullptr;
    }
}

std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

InternetRequest::InternetRequest(std::shared_ptr<InternetConnection> connection, bool post,
                                 const std::string& object, DWORD flags, DWORD_PTR context)
    : InternetObject(Kind::Request, context, connection->Callback()), m_connection(std::move(connection)),
      m_post(post), m_flags(flags)
{
    // From here on only m_connection may be used, because the parameter was moved from in the
    // initialiser list. The callback was copied from the connection before that, so a later change
    // on the connection does not reach this request.
    m_target.secure = (flags & INTERNET_FLAG_SECURE) != 0;
    m_target.host = m_connection->Host();
    m_target.port = m_connection->Port() != 0 ? m_connection->Port() : (m_target.secure ? 443 : 80);
    m_target.target = RequestTarget(object);
    m_url = BuildUrl(m_target);
}

InternetRequest::~InternetRequest() = default;

void InternetRequest::Cancel()
{
    // The flag is set before the wake, so a woken transfer finds it set. The lock keeps Exchange
    // from replacing, and so destroying, the transfer during Wake. If no transfer exists yet, the
    // flag alone is enough, as the next one is given a reference to it.
    InternetObject::Cancel();
    std::lock_guard guard(m_transferLock);
    if (m_transfer)
        m_transfer->Wake();
}

// Lines are applied one at a time, so a line that fails leaves those before it in place. Splitting
// is at LF with an optional CR before it, and blank lines are skipped.
bool InternetRequest::AddHeaders(const std::string& text, DWORD modifiers)
{
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (!IsHeaderLine(line))
        {
            FailWith(ERROR_INVALID_PARAMETER);
            return false;
        }
        const std::string name = NameOf(line);
        const auto same =
            std::find_if(m_headers.begin(), m_headers.end(),
                         [&](const std::string& held) { return SameNoCase(NameOf(held), name); });
        // This test comes before the replace branch, so with both flags set an existing header is
        // reported and not replaced.
        if ((modifiers & HTTP_ADDREQ_FLAG_ADD_IF_NEW) && same != m_headers.end())
        {
            FailWith(ERROR_HTTP_HEADER_ALREADY_EXISTS);
            return false;
        }
        // Replacing acts on the first header of that name: "Accept: a/b" overwrites it, and a bare
        // "Accept:" removes it. If there is none, the line is appended when the add flag is also
        // given and fails otherwise. Without the replace flag a line is appended even if its name
        // is already there.
        if (modifiers & HTTP_ADDREQ_FLAG_REPLACE)
        {
            if (same == m_headers.end() && !(modifiers & HTTP_ADDREQ_FLAG_ADD))
            {
                FailWith(ERROR_HTTP_HEADER_NOT_FOUND);
                return false;
            }
            if (same != m_headers.end())
            {
                if (ValueOf(line).empty())
                    m_headers.erase(same);
                else
                    *same = line;
                continue;
            }
        }
        m_headers.push_back(line);
    }
    return true;
}

bool InternetRequest::SetTimeout(DWORD option, DWORD milliseconds)
{
    if (m_sent)
    {
        FailWith(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return false;
    }
    // Limits the value to what a 32-bit long can hold, so that 0xFFFFFFFF becomes 2147483647 ms,
    // about 24.8 days, and not a negative number.
    const long value = static_cast<long>(std::min<DWORD>(milliseconds, 0x7FFFFFFF));
    switch (option)
    {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
        m_limits.connectMs = value;
        return true;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
        m_limits.stallMs = value;
        return true;
    case INTERNET_OPTION_TOTAL_TIMEOUT:
        m_limits.totalMs = value;
        return true;
    default:
        FailWith(ERROR_INVALID_PARAMETER);
        return false;
    }
}

bool InternetRequest::BeginBody(DWORD total)
{
    if (m_sent || m_bodyOpen)
    {
        FailWith(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return false;
    }
    m_bodyOpen = true;
    m_bodyTotal = total;
    m_body.clear();
    return true;
}

bool InternetRequest::WriteBody(const void* bytes, DWORD length)
{
    // The pieces together may not exceed the announced total. With a total of 10 and 8 bytes held,
    // a piece of 3 is refused and nothing of it is kept. The same failure branch serves a missing
    // BeginBody, so the error code is picked by m_bodyOpen.
    if (!m_bodyOpen || m_body.size() + length > m_bodyTotal)
    {
        FailWith(m_bodyOpen ? ERROR_INVALID_PARAMETER : ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return false;
    }
    m_body.append(static_cast<const char*>(bytes), length);
    return true;
}

bool InternetRequest::EndBody()
{
    if (!m_bodyOpen)
    {
        FailWith(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return false;
    }
    m_bodyOpen = false;
    // Send receives m_body itself and assigns it to m_body, which leaves a std::string unchanged.
    return Send(m_body);
}

bool InternetRequest::Send(const std::string& body)
{
    if (m_sent)
    {
        FailWith(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return false;
    }
    // Set before the first exchange, so a failed send cannot be repeated on this object.
    // m_answered stays false in that case, which keeps Read and Query closed.
    m_sent = true;
    m_body = body;
    // Hops 0 to 19 may follow a redirect, which allows kMaxRedirects of them and 21 exchanges in
    // all. A further redirect answering hop 20 ends as TooMany.
    for (int hop = 0;; ++hop)
    {
        if (!Exchange())
            return false;
        switch (FollowRedirect(hop < kMaxRedirects))
        {
        case Hop::Followed:
            continue;
        case Hop::Final:
            m_answered = true;
            return true;
        case Hop::Cancelled:
            FailWith(ERROR_INTERNET_OPERATION_CANCELLED);
            return false;
        case Hop::TooMany:
            FailWith(ERROR_HTTP_REDIRECT_FAILED);
            return false;
        }
    }
}

bool InternetRequest::Exchange()
{
    Notify(INTERNET_STATUS_RESOLVING_NAME, Widen(m_target.host));
    // The status callback runs on this thread inside Notify and may itself have cancelled the
    // request, so the flag is checked before any network work starts.
    if (IsCancelled())
    {
        FailWith(ERROR_INTERNET_OPERATION_CANCELLED);
        return false;
    }
    if (!IsPlainHost(m_target.host))
    {
        FailWith(ERROR_INTERNET_NAME_NOT_RESOLVED);
        return false;
    }
    // TransferEvents is a private base, so the conversion has to happen here in a member;
    // std::make_unique could not do it from *this.
    TransferEvents& events = *this;
    auto transfer = std::make_unique<HttpTransfer>(events, m_cancelled);
    // Start runs through this plain pointer without the lock, so that Cancel can take the lock and
    // wake it. The pointer stays valid because m_transfer is replaced only here, on the thread
    // that is now in Start.
    HttpTransfer* running = transfer.get();
    {
        std::lock_guard guard(m_transferLock);
        m_transfer = std::move(transfer);
    }
    TransferError error = TransferError::None;
    if (!running->Start(Setup(), error))
    {
        // A cancel takes precedence over whatever error the interrupted transfer reports.
        FailWith(ErrorCode(IsCancelled() ? TransferError::Cancelled : error));
        return false;
    }
    // Must come before FollowRedirect changes m_url, so that cookies are filed under the address
    // that set them.
    StoreCookies();
    return true;
}

TransferSetup InternetRequest::Setup() const
{
    TransferSetup setup;
    setup.url = m_url;
    setup.host = m_target.host;
    setup.port = m_target.port;
    setup.secure = m_target.secure;
    setup.post = m_post;
    // A GET sends no body even if Send was given one.
    setup.body = m_post ? m_body : std::string();
    setup.headers = m_headers;
    setup.limits = m_limits;
    if (!(m_flags & INTERNET_FLAG_NO_COOKIES))
    {
        CookieUrl url;
        const std::string cookies = ParseCookieUrl(m_url, url) ? CookieStore::Instance().Get(url, "") : "";
        // The line goes into the copy in setup and not into m_headers. Each hop therefore sends
        // the cookies for its own address, and those of earlier hops do not pile up.
        if (!cookies.empty())
            setup.headers.push_back("Cookie: " + cookies);
    }
    const InternetSession& session = m_connection->Session();
    setup.userAgent = session.Agent();
    setup.proxyHost = session.ProxyHost();
    setup.proxyPort = session.ProxyPort();
    return setup;
}

void InternetRequest::StoreCookies() const
{
    CookieUrl url;
    if ((m_flags & INTERNET_FLAG_NO_COOKIES) || !ParseCookieUrl(m_url, url))
        return;
    // Set-Cookie may occur several times, and each line is stored by itself. The status line is in
    // the list too but has no matching name.
    for (const std::string& line : m_transfer->HeadLines())
    {
        CookieStoreResult result = CookieStoreResult::Rejected;
        if (SameNoCase(NameOf(line), "Set-Cookie"))
            CookieStore::Instance().Set(url, ValueOf(line), result);
    }
}

InternetRequest::Hop InternetRequest::FollowRedirect(bool allowed)
{
    const int status = m_transfer->Status();
    HttpUrlParts next;
    // A redirect status whose address is missing or not http or https counts as a final answer, so
    // the caller can still read its head and body.
    if ((m_flags & INTERNET_FLAG_NO_AUTO_REDIRECT) || !IsRedirect(status) ||
        !ParseHttpUrl(m_transfer->RedirectUrl(), next))
        return Hop::Final;
    // NOTE: a loop ends in a failure, not in a redirect answer that looks final.
    if (!allowed)
        return Hop::TooMany;
    const std::string url = BuildUrl(next);
    Notify(INTERNET_STATUS_REDIRECT, Widen(url));
    // The callback has just been told the new address and can stop the request here. m_target and
    // m_url still name the old address at this point.
    if (IsCancelled())
        return Hop::Cancelled;
    // RFC 7231 6.4: after a 303, and (as browsers do) a 301 or 302 answering a POST, the request goes on as a
    // GET.
    if (status == 303 || ((status == 301 || status == 302) && m_post))
    {
        m_post = false;
        m_body.clear();
    }
    m_target = next;
    m_url = url;
    return Hop::Followed;
}

void InternetRequest::OnConnecting()
{
    Notify(INTERNET_STATUS_CONNECTING_TO_SERVER, Widen(m_target.host));
}

void InternetRequest::OnSending()
{
    // The transfer has no separate event for waiting on the answer, so both states are reported
    // together here.
    Notify(INTERNET_STATUS_SENDING_REQUEST, {});
    Notify(INTERNET_STATUS_RECEIVING_RESPONSE, {});
}

void InternetRequest::Notify(DWORD status, const std::u16string& information)
{
    // Read once into a local, so that a SetCallback on another thread cannot turn it null between
    // the test and the call.
    const INTERNET_STATUS_CALLBACK callback = Callback();
    if (!callback || Context() == 0)
        return;
    // The callback gets a pointer it could write through, so it is handed a copy. The length is in
    // bytes without the terminator: "a.com" is reported as 10. Empty text becomes a null pointer
    // with length 0.
    std::u16string text = information;
    callback(Handle(), Context(), status, text.empty() ? nullptr : text.data(),
             static_cast<DWORD>(text.size() * sizeof(char16_t)));
}

bool InternetRequest::Read(void* buffer, DWORD length, DWORD& read)
{
    // Cleared first so that every failure reports zero bytes. Success with zero bytes marks the
    // end of the body.
    read = 0;
    if (!m_answered)
    {
        FailWith(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return false;
    }
    // Checked before the transfer is asked, so a cancelled request gives out no more body bytes,
    // not even ones already waiting.
    if (IsCancelled())
    {
        FailWith(ERROR_INTERNET_OPERATION_CANCELLED);
        return false;
    }
    TransferError error = TransferError::None;
    const long count = m_transfer->Read(static_cast<char*>(buffer), length, error);
    if (count < 0)
    {
        FailWith(ErrorCode(error));
        return false;
    }
    read = static_cast<DWORD>(count);
    return true;
}

bool InternetRequest::Query(DWORD level, DWORD* index, std::string& value)
{
    if (!m_answered)
    {
        FailWith(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return false;
    }
    const std::vector<std::string>& head = m_transfer->HeadLines();
    switch (level)
    {
    case HTTP_QUERY_STATUS_CODE:
        value = std::to_string(m_transfer->Status());
        return true;
    case HTTP_QUERY_STATUS_TEXT:
    {
        const std::string status = head.empty() ? std::string() : head.front();
        // The text starts after the second space: "HTTP/1.1 404 Not Found" has spaces at 8 and 12
        // and gives "Not Found". A line that ends after the code, such as "HTTP/2 200", gives an
        // empty value.
        const size_t code = status.find(' ');
        const size_t text = code == std::string::npos ? code : status.find(' ', code + 1);
        value = text == std::string::npos ? std::string() : status.substr(text + 1);
        return true;
    }
    case HTTP_QUERY_RAW_HEADERS:
    case HTTP_QUERY_RAW_HEADERS_CRLF:
    {
        // The null has to be built by count, because a string made from the literal "\0" would be
        // empty. The CR LF form gets one more line end after the loop, the blank line that closes
        // a head.
        const std::string end = level == HTTP_QUERY_RAW_HEADERS ? std::string(1, '\0') : std::string("\r\n");
        value.clear();
        for (const std::string& line : head)
            value += line + end;
        if (level == HTTP_QUERY_RAW_HEADERS_CRLF)
            value += end;
        return true;
    }
    default:
        break;
    }
    const char* name = HeaderNameOf(level);
    if (!name)
    {
        FailWith(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The index counts from 0 among headers of the same name and is moved on after a hit, so
    // repeated calls walk through them. With two Set-Cookie lines, index 0 gives the first and
    // becomes 1, then gives the second and becomes 2, and the third call fails as not found.
    DWORD wanted = index ? *index : 0;
    // Starts at 1 to pass over the status line.
    for (size_t i = 1; i < head.size(); ++i)
    {
        // The count goes down only on a matching name, because || does not evaluate its right side
        // for the others.
        if (!SameNoCase(NameOf(head[i]), name) || wanted-- > 0)
            continue;
        value = ValueOf(head[i]);
        if (index)
            ++*index;
        return true;
    }
    FailWith(ERROR_HTTP_HEADER_NOT_FOUND);
    return false;
}

} // namespace tovix::net
