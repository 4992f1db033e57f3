/*
 * Runs one HTTP or HTTPS exchange on a libcurl easy handle inside a multi handle, on the thread
 * that calls Start and Read. Start sets the options and drives the transfer until the final head
 * is in; Read drives it further whenever its buffer is empty. While Drive runs libcurl, libcurl
 * calls the functions of TransferCallbacks, which fill m_head and m_buffer and set the flags that
 * Drive, Start and Read go by. Start comes first and only once, as it adds the easy handle to the
 * multi handle. Another thread stops the exchange by setting the cancel flag and calling Wake.
 */
#include "platform/net/detail/HttpTransfer.h"

#include "platform/kernel/detail/Clock.h"
#include "platform/kernel/detail/OpenSslLibrary.h"
#include "platform/net/detail/CurlLibrary.h"
#include "platform/net/detail/HostResolver.h"
#include "platform/net/detail/HostsTable.h"
#include "platform/net/detail/TestCa.h"

#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tovix::net
{
namespace
{

// libcurl is paused while this much of the body waits to be read.
constexpr size_t kPauseBytes = 256 * 1024;
// How long one wait of the driving thread lasts at most, so that the kernel clock's time-out is seen.
constexpr int kWaitSliceMs = 50;
constexpr long kReceiveBuffer = 100 * 1024;
// The largest length libcurl can count: 9223372036854775807 with a 64-bit offset.
constexpr std::uint64_t kMaxCurlOffset = std::numeric_limits<curl_off_t>::max();

// Kernel clock ticks, used as milliseconds: limits in milliseconds are added to them and compared
// with their differences.
unsigned long long Now()
{
    return kernel::CurrentClock().Ticks();
}

// "host:port:address" when the hosts table maps the host.
void AddResolve(const CurlLibrary& curl, curl_slist*& list, const std::string& host, int port)
{
    std::uint32_t address = 0;
    if (host.empty() || !LookUpHostsTable(host, address))
        return;
    // libcurl then connects to this address without asking a resolver, while the URL keeps the
    // name for the Host header and the certificate check.
    const std::string entry = host + ":" + std::to_string(port) + ":" + FormatDottedQuad(address);
    list = curl.curl_slist_append(list, entry.c_str());
}

bool IsStatusLine(const std::string& line)
{
    return line.rfind("HTTP/", 0) == 0;
}

// The size is tested first so that line[length] lies inside the text. The colon must follow the
// name at once, so a longer header name that begins the same way does not match.
bool IsHeaderOf(const std::string& line, const char* name)
{
    const size_t length = std::strlen(name);
    return line.size() > length && line[length] == ':' && strncasecmp(line.c_str(), name, length) == 0;
}

std::string Trimmed(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

// The value of a header line, without the blanks around it.
std::string HeaderValue(const std::string& line)
{
    // Without a colon find gives npos, and npos + 1 is 0: the whole line is then the value.
    return Trimmed(line.substr(line.find(':') + 1));
}

// RFC 9112 6.3: Content-Length lines (or members of one line's list) that give different values.
bool HasConflictingLengths(const std::vector<std::string>& head)
{
    // Kept across lines, so two separate Content-Length lines are compared just as the members of
    // one list are.
    std::string first;
    for (const std::string& line : head)
    {
        if (!IsHeaderOf(line, "Content-Length"))
            continue;
        const std::string value = HeaderValue(line);
        // "5, 5" gives the members 5 and 5 and no conflict; "5, 6" conflicts at its second member.
        // start may equal the size, so the empty member after a last comma is compared too, and
        // differs from a 5 before it.
        for (size_t start = 0; start <= value.size();)
        {
            size_t end = value.find(',', start);
            if (end == std::string::npos)
                end = value.size();
            const std::string member = Trimmed(value.substr(start, end - start));
            start = end + 1;
            if (first.empty())
                first = member;
            else if (member != first)
                return true;
        }
    }
    return false;
}

// A Content-Length whose digits count past what libcurl holds: libcurl reads such an answer to the close, as
// if it gave no length, though the close always comes short of it.
bool IsUncountableLength(const std::string& line)
{
    if (!IsHeaderOf(line, "Content-Length"))
        return false;
    const std::string value = HeaderValue(line);
    // When the value is all digits the search gives npos, which min brings down to the size.
    // Whatever follows the digits is ignored.
    const size_t digits = std::min(value.find_first_not_of("0123456789"), value.size());
    std::uint64_t length = 0;
    for (size_t i = 0; i < digits; ++i)
    {
        const auto digit = static_cast<std::uint64_t>(value[i] - '0');
        // Tested before multiplying, so length itself cannot overflow. With 922337203685477580
        // read so far, a final 7 still fits, as (max - 7) / 10 is that same number; a final 8
        // makes the quotient one less, and the length is uncountable.
        if (length > (kMaxCurlOffset - digit) / 10)
            return true;
        length = length * 10 + digit;
    }
    return false;
}

// The address a link (absolute, or relative to base) names, escaped as libcurl escapes a redirect's; empty
// when it names none.
std::string ResolveUrl(const CurlLibrary& curl, const std::string& base, const std::string& link)
{
    CURLU* handle = curl.curl_url();
    if (!handle)
        return {};
    char* text = nullptr;
    std::string url;
    // Setting a second URL on a handle that already holds one resolves it against the first, which
    // is how a relative link gets its scheme and host from base.
    if (curl.curl_url_set(handle, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl.curl_url_set(handle, CURLUPART_URL, link.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) ==
            CURLUE_OK &&
        curl.curl_url_get(handle, CURLUPART_URL, &text, 0) == CURLUE_OK && text)
        url = text;
    // Reached on failure too, when text may still be null; curl_free accepts that.
    curl.curl_free(text);
    curl.curl_url_cleanup(handle);
    return url;
}

} // namespace

// The functions libcurl calls while it is driven or resumed. They are static because its C
// interface takes plain function pointers; the transfer comes back through self, except in
// SslContext, which needs none.
struct TransferCallbacks
{
    static size_t Header(char* bytes, size_t size, size_t count, void* self)
    {
        auto& transfer = *static_cast<HttpTransfer*>(self);
        const size_t length = size * count;
        // The bytes have no closing zero, hence the explicit length. Once the line end is
        // stripped, the blank line that closes a head is an empty string.
        std::string line(bytes, length);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        transfer.m_lastProgress = Now();
        if (IsStatusLine(line))
        {
            // A new status line starts a new head, so nothing from an interim answer may stay: its
            // headers and length flags would be taken for the final answer's.
            transfer.m_head.clear();
            transfer.m_status = 0;
            transfer.m_chunked = false;
            transfer.m_uncountableLength = false;
            const size_t space = line.find(' ');
            if (space != std::string::npos)
                transfer.m_status = std::atoi(line.c_str() + space + 1);
        }
        if (line.empty())
        {
            // RFC 7231 6.2: the head of an interim answer is followed by the one that counts.
            transfer.m_headDone = transfer.m_status >= 200;
            // A return value other than length makes libcurl fail the transfer. m_headDone is
            // already true then, so Start has to test m_conflictingLengths before it.
            transfer.m_conflictingLengths = transfer.m_headDone && HasConflictingLengths(transfer.m_head);
            // An answer of two lengths is refused before its body: the transfer ends here.
            return transfer.m_conflictingLengths ? 0 : length;
        }
        if (IsHeaderOf(line, "Transfer-Encoding"))
        {
            // Lower-cased because coding names compare without case.
            std::string value = line;
            std::transform(value.begin(), value.end(), value.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            transfer.m_chunked = value.find("chunked") != std::string::npos;
        }
        // Stays set once one line was uncountable, until the next status line clears it.
        transfer.m_uncountableLength = transfer.m_uncountableLength || IsUncountableLength(line);
        transfer.m_head.push_back(std::move(line));
        return length;
    }

    static size_t Body(char* bytes, size_t size, size_t count, void* self)
    {
        auto& transfer = *static_cast<HttpTransfer*>(self);
        const size_t length = size * count;
        // Tested before the bytes are added, so the buffer can pass the limit by one delivery.
        // After a pause libcurl keeps these bytes and delivers them again, so they must not be
        // stored here as well.
        if (transfer.m_buffer.size() - transfer.m_bufferStart >= kPauseBytes)
        {
            transfer.m_paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        transfer.m_buffer.insert(transfer.m_buffer.end(), bytes, bytes + length);
        transfer.m_lastProgress = Now();
        return length;
    }

    // Runs regularly during a transfer. A non-zero result ends it with CURLE_ABORTED_BY_CALLBACK,
    // which ErrorOfResult turns into Cancelled.
    static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<HttpTransfer*>(self)->m_cancelled.load() ? 1 : 0;
    }

    static curl_socket_t OpenSocket(void* self, curlsocktype, curl_sockaddr* address)
    {
        auto& transfer = *static_cast<HttpTransfer*>(self);
        // Reported before the flag is read, so that a cancel made during the event still prevents
        // the socket.
        transfer.m_events.OnConnecting();
        if (transfer.m_cancelled.load())
            return CURL_SOCKET_BAD;
        // Close-on-exec keeps the connection from being inherited by a program the process starts.
        return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    }

    // Called once the connection is ready, TLS included, and just before the request goes out.
    // From here on Drive applies the receive time-out.
    static int Prerequest(void* self, char*, char*, int, int)
    {
        auto& transfer = *static_cast<HttpTransfer*>(self);
        transfer.m_events.OnSending();
        // The wait for the answer starts now; connecting has its own limit.
        transfer.m_requestSent = true;
        transfer.m_lastProgress = Now();
        return transfer.m_cancelled.load() ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
    }

    // The test CA beside the system's roots, and the certificate's dates checked on the kernel clock.
    static CURLcode SslContext(CURL*, void* context, void*)
    {
        auto* ssl = static_cast<SSL_CTX*>(context);
        // libcurl brought OpenSSL in already: its calls are found where it loaded them.
        const kernel::OpenSslLibrary* openSsl = kernel::LoadOpenSsl();
        // Going on would check the certificate's dates against the system clock, so the connection
        // fails instead.
        if (!openSsl)
            return CURLE_SSL_CERTPROBLEM;
        const std::string ca = TestCaPath();
        // Added to the store libcurl has already filled, so the system's roots stay valid beside
        // it.
        if (!ca.empty())
            openSsl->X509_STORE_load_file(openSsl->SSL_CTX_get_cert_store(ssl), ca.c_str());
        openSsl->X509_VERIFY_PARAM_set_time(
            openSsl->SSL_CTX_get0_param(ssl),
            std::chrono::system_clock::to_time_t(kernel::CurrentClock().Now()));
        return CURLE_OK;
    }
};

// A library or handle that could not be had is not reported here; Start finds the null pointers
// and fails with Internal.
HttpTransfer::HttpTransfer(TransferEvents& events, const std::atomic<bool>& cancelled)
    : m_events(events), m_cancelled(cancelled), m_curl(LoadCurl())
{
    if (!m_curl)
        return;
    m_multi = m_curl->curl_multi_init();
    m_easy = m_curl->curl_easy_init();
}

HttpTransfer::~HttpTransfer()
{
    if (!m_curl)
        return;
    // libcurl wants this order: take the easy handle out, clean it up, then clean up the multi
    // handle. The lists go last because the easy handle points at them without owning them.
    if (m_multi && m_easy)
        m_curl->curl_multi_remove_handle(m_multi, m_easy);
    if (m_easy)
        m_curl->curl_easy_cleanup(m_easy);
    if (m_multi)
        m_curl->curl_multi_cleanup(m_multi);
    m_curl->curl_slist_free_all(m_headers);
    m_curl->curl_slist_free_all(m_resolve);
}

// curl_multi_wakeup may be called from another thread while Drive waits. It ends the wait early,
// and the loop then sees the cancel flag.
void HttpTransfer::Wake()
{
    if (m_multi)
        m_curl->curl_multi_wakeup(m_multi);
}

bool HttpTransfer::Start(const TransferSetup& setup, TransferError& error)
{
    if (!m_multi || !m_easy)
    {
        error = TransferError::Internal;
        return false;
    }
    const CurlLibrary& curl = *m_curl;
    for (const std::string& line : setup.headers)
        m_headers = curl.curl_slist_append(m_headers, line.c_str());
    // No "Expect: 100-continue" before a body: the phone's servers answer at once.
    m_headers = curl.curl_slist_append(m_headers, "Expect:");
    AddResolve(curl, m_resolve, setup.host, setup.port);
    AddResolve(curl, m_resolve, setup.proxyHost, setup.proxyPort);
    // Kept in the object because libcurl does not copy CURLOPT_POSTFIELDS: the bytes must stay put
    // until the transfer ends, after setup may be gone. The URL is kept as the base for
    // RedirectUrl.
    m_body = setup.body;
    m_url = setup.url;

    CURL* easy = m_easy;
    curl.curl_easy_setopt(easy, CURLOPT_URL, setup.url.c_str());
    curl.curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Keeps libcurl from using signals for its time-outs, which would disturb a process with
    // several threads.
    curl.curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A redirect is handed to the caller as an ordinary answer; RedirectUrl gives its target.
    curl.curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // A compressed body reaches the reader as the server sent it, while chunk framing, in the next
    // option, is taken off.
    curl.curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl.curl_easy_setopt(easy, CURLOPT_HTTP_TRANSFER_DECODING, 1L);
    curl.curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headers);
    curl.curl_easy_setopt(easy, CURLOPT_RESOLVE, m_resolve);
    curl.curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, setup.limits.connectMs);
    // The whole exchange's limit is kept on the kernel clock, as the receive limit is (Drive).
    m_totalDeadline =
        setup.limits.totalMs > 0 ? Now() + static_cast<unsigned long long>(setup.limits.totalMs) : 0;
    // libcurl counts this time in whole seconds: 2500 ms becomes 2, and 500 ms would become 0,
    // which switches the check off, so at least 1 is given.
    if (setup.limits.stallMs > 0)
    {
        curl.curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
        curl.curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(setup.limits.stallMs / 1000, 1L));
    }
    curl.curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    if (!setup.userAgent.empty())
        curl.curl_easy_setopt(easy, CURLOPT_USERAGENT, setup.userAgent.c_str());
    // Only the proxy the session names, never one from the environment.
    const std::string proxy = setup.proxyHost.empty()
                                  ? std::string()
                                  : "http://" + setup.proxyHost + ":" + std::to_string(setup.proxyPort);
    curl.curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
    // Without this, the proxy's answer to CONNECT would reach Header and look like the server's
    // head.
    curl.curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (setup.post)
    {
        curl.curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets a body contain zero bytes; otherwise libcurl would measure it
        // with strlen.
        curl.curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size()));
        curl.curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_body.data());
    }
    curl.curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // No certificate store is cached for later connections, so the CA that SslContext adds goes
    // into one built for this connection.
    curl.curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl.curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, TransferCallbacks::SslContext);
    curl.curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, TransferCallbacks::Header);
    curl.curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl.curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, TransferCallbacks::Body);
    curl.curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // libcurl calls Progress only while this option is off.
    curl.curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, TransferCallbacks::Progress);
    curl.curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl.curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, TransferCallbacks::OpenSocket);
    curl.curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl.curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, TransferCallbacks::Prerequest);
    curl.curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    if (curl.curl_multi_add_handle(m_multi, easy) != CURLM_OK)
    {
        error = TransferError::Internal;
        return false;
    }
    m_lastProgress = Now();
    // Drive also returns true when the transfer ended without a final head, so the tests below
    // tell the cases apart.
    if (!Drive([this] { return m_headDone; }, error))
        return false;
    if (m_conflictingLengths)
    {
        error = TransferError::ConflictingLengths;
        return false;
    }
    if (m_headDone)
        return true;
    // An exchange that libcurl calls successful but that brought no final head is an invalid
    // response.
    error = m_result == CURLE_OK ? TransferError::InvalidResponse : ErrorOfResult();
    return false;
}

// Runs the transfer until done() holds or it ends, and returns true for both, even when it ended
// in failure: the caller has to look at m_result. False means a cancel or a time-out seen here,
// with error set. Calling it again after the end is harmless, as m_finished stays set.
template <typename Done> bool HttpTransfer::Drive(Done done, TransferError& error)
{
    for (;;)
    {
        int running = 0;
        m_curl->curl_multi_perform(m_multi, &running);
        int left = 0;
        while (CURLMsg* message = m_curl->curl_multi_info_read(m_multi, &left))
        {
            if (message->msg == CURLMSG_DONE)
            {
                m_finished = true;
                m_result = message->data.result;
                // libcurl reads a body counted past its numbers to the close, which comes short of it; a 204
                // or 304 has no body whatever its head says.
                if (m_result == CURLE_OK && m_uncountableLength && !m_chunked && m_status != 204 &&
                    m_status != 304)
                    m_result = CURLE_PARTIAL_FILE;
            }
        }
        // Tested before cancel and time-out, so data that has already arrived is not lost to
        // either.
        if (done() || m_finished)
            return true;
        if (m_cancelled.load())
        {
            error = TransferError::Cancelled;
            return false;
        }
        const unsigned long long now = Now();
        // The receive limit counts from the last header, body bytes or Read, and only after the
        // request went out. The total limit applies throughout, connecting included; a deadline of
        // 0 means none.
        if ((m_requestSent && now - m_lastProgress > static_cast<unsigned long long>(kReceiveTimeoutMs)) ||
            (m_totalDeadline > 0 && now > m_totalDeadline))
        {
            error = TransferError::TimedOut;
            return false;
        }
        // Returns early on socket activity or Wake. The short limit matters because the kernel
        // clock may move differently from the time this wait measures.
        m_curl->curl_multi_poll(m_multi, nullptr, 0, kWaitSliceMs, nullptr);
    }
}

// Gives up to n bytes of the body: a positive count that may be less than n, 0 at the end of the
// body or when n is 0, and -1 with error set on failure. Bytes already buffered are handed out
// before a failure is reported.
long HttpTransfer::Read(char* buffer, size_t n, TransferError& error)
{
    if (n == 0)
        return 0;
    // Time the caller spent between reads must not count as silence of the server.
    m_lastProgress = Now();
    const auto waiting = [this] { return m_buffer.size() - m_bufferStart; };
    if (waiting() == 0 && m_paused)
    {
        // Cleared before the call, since curl_easy_pause may deliver the held bytes at once
        // through Body, which can pause again and set the flag anew.
        m_paused = false;
        m_curl->curl_easy_pause(m_easy, CURLPAUSE_CONT);
    }
    // Resuming may already have filled the buffer, so waiting() is asked again before driving.
    if (waiting() == 0 && !Drive([&] { return waiting() > 0; }, error))
        return -1;
    if (waiting() == 0)
    {
        // Drive returned true with nothing buffered, so the transfer has ended and its result
        // decides between end of body and error.
        if (m_result == CURLE_OK)
            return 0;
        error = m_cancelled.load() ? TransferError::Cancelled : ErrorOfResult();
        return -1;
    }
    const size_t count = std::min(n, waiting());
    std::memcpy(buffer, m_buffer.data() + m_bufferStart, count);
    m_bufferStart += count;
    // Storage is reset only when everything was read. Read drives the transfer only with an empty
    // buffer, so new bytes start at the front again and nothing has to be moved.
    if (m_bufferStart == m_buffer.size())
    {
        m_buffer.clear();
        m_bufferStart = 0;
    }
    return static_cast<long>(count);
}

// Splits the URL with libcurl's own parser, so the parts agree with what a transfer would use. On
// false, parts may already be partly written.
bool ParseHttpUrl(const std::string& url, HttpUrlParts& parts)
{
    const CurlLibrary* curl = LoadCurl();
    CURLU* handle = curl ? curl->curl_url() : nullptr;
    if (!handle)
        return false;
    const auto part = [&](CURLUPart which, unsigned flags, std::string& out)
    {
        char* text = nullptr;
        // Leaves out untouched when the URL lacks the part. The text belongs to libcurl and is
        // freed after copying.
        if (curl->curl_url_get(handle, which, &text, flags) != CURLUE_OK || !text)
            return false;
        out = text;
        curl->curl_free(text);
        return true;
    };
    std::string scheme;
    std::string port;
    std::string path;
    std::string query;
    // CURLU_DEFAULT_PORT fills in a port the URL does not give, such as 443 for https, so a
    // missing port is no failure.
    const bool parsed = curl->curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                        part(CURLUPART_SCHEME, 0, scheme) && part(CURLUPART_HOST, 0, parts.host) &&
                        part(CURLUPART_PORT, CURLU_DEFAULT_PORT, port) && part(CURLUPART_PATH, 0, path);
    // A query is optional, and its absence does not make the URL invalid.
    if (parsed && !part(CURLUPART_QUERY, 0, query))
        query.clear();
    curl->curl_url_cleanup(handle);
    if (!parsed || (scheme != "http" && scheme != "https"))
        return false;
    parts.secure = scheme == "https";
    parts.port = std::atoi(port.c_str());
    // A path /a with the query b=1 becomes /a?b=1. The fragment is not asked for, so it is
    // dropped.
    parts.target = (path.empty() ? "/" : path) + (query.empty() ? "" : "?" + query);
    return parts.port > 0 && parts.port <= 0xFFFF;
}

// Usable as soon as Start has succeeded. The first Location line counts; without one, or with an
// empty value, the result is empty.
std::string HttpTransfer::RedirectUrl() const
{
    // NOTE: from the head read here, not from libcurl, which works its redirect address out only once the
    // whole answer is in: right after the head, it often has none yet.
    const auto location = std::find_if(m_head.begin(), m_head.end(),
                                       [](const std::string& line) { return IsHeaderOf(line, "Location"); });
    if (!m_curl || location == m_head.end())
        return {};
    const std::string link = HeaderValue(*location);
    return link.empty() ? std::string() : ResolveUrl(*m_curl, m_url, link);
}

// Meaningful only after Drive has recorded the transfer's end in m_result. Some codes are split
// further by the state Header left, such as m_chunked, or by OpenSSL's verify result.
TransferError HttpTransfer::ErrorOfResult() const
{
    switch (static_cast<CURLcode>(m_result))
    {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_URL_MALFORMAT:
        return TransferError::NameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return TransferError::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return TransferError::TimedOut;
    case CURLE_ABORTED_BY_CALLBACK:
        return TransferError::Cancelled;
    case CURLE_PEER_FAILED_VERIFICATION:
    {
        // OpenSSL's reason tells date, name and authority problems apart; a code not listed below
        // counts as an authority problem.
        long verify = X509_V_OK;
        m_curl->curl_easy_getinfo(m_easy, CURLINFO_SSL_VERIFYRESULT, &verify);
        if (verify == X509_V_ERR_CERT_HAS_EXPIRED || verify == X509_V_ERR_CERT_NOT_YET_VALID)
            return TransferError::CertificateDate;
        // A sound chain with the wrong name: libcurl checks the name itself after the chain and then leaves
        // an unspecified result (or none).
        if (verify == X509_V_OK || verify == X509_V_ERR_UNSPECIFIED ||
            verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH)
            return TransferError::CertificateName;
        return TransferError::CertificateAuthority;
    }
    case CURLE_SSL_CONNECT_ERROR:
        return TransferError::SecureFailure;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return TransferError::InvalidResponse;
    // Chunked answers that stop early are a framing error. CutShort covers a body shorter than its
    // Content-Length, including the uncountable ones that Drive marks with this code.
    case CURLE_PARTIAL_FILE:
        return m_chunked ? TransferError::BadFraming : TransferError::CutShort;
    case CURLE_RECV_ERROR:
        // libcurl reports chunks it cannot read as a receive error.
        return m_headDone && m_chunked ? TransferError::BadFraming : TransferError::Reset;
    case CURLE_SEND_ERROR:
        return TransferError::Reset;
    default:
        return TransferError::Internal;
    }
}

} // namespace tovix::net
