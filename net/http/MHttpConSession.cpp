#include "net/http/MHttpConSession.h"

#include "base/stream/MBinData.h"
#include "base/thread/MEvent.h"
#include "base/thread/MThread.h"
#include "base/stream/MbufStreamReader.h"
#include "base/text/TextConversion.h"
#include "contracts/INotify.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/ClientIdParams.h"
#include "net/http/CookieRecord.h"
#include "net/http/UserAgentProfile.h"
#include "platform/kernel/Kernel.h"

#include <algorithm>
#include <new>

namespace
{

constexpr int kRetryPauseMs = 1000;
constexpr int kLastAttempt = 2;
constexpr int kGzipInputLimit = 0xFFFFFF;
constexpr size_t kTunnelHeadBytes = 8192;
constexpr int kReadAllPiece = 1024;

bool IsRedirectStatus(int status)
{
    return status >= 300 && status <= 307;
}

bool IsRetriedStatus(int status)
{
    switch (status)
    {
    case 500:
    case 502:
    case 504:
    case HTTP_STATUS_HOST_UNRESOLVED:
    case HTTP_STATUS_CONNECT_FAILED:
    case HTTP_STATUS_HEAD_NOT_SENT:
    case HTTP_STATUS_BODY_NOT_SENT:
    case HTTP_STATUS_NO_STATUS_LINE:
        return true;
    default:
        return false;
    }
}

bool IsProxyMode()
{
    return WapProxySetting::GetInstance().IsProxyMode();
}

} // namespace

// Watches one session's exchange from a thread of its own and closes its connection once a time limit is met
// (a close wakes every call blocked on the socket).
class ExchangeWatch : public zentlib::MThread
{
public:
    // budget 0: the exchange may take any time.
    ExchangeWatch(MHttpConSession& session, int timeout, int budget, DWORD start)
        : m_session(session), m_timeout(std::max(timeout, 1)), m_budget(budget), m_start(start),
          m_slice(std::clamp(m_timeout / 4, 10, 1000)), m_phaseStart(start)
    {
    }

    ~ExchangeWatch() override
    {
        m_stop = true;
        m_wake.Set();
        WaitForExit();
    }

    // An attempt begins: connecting, the tunnel and the handshake have the timeout.
    void Connecting()
    {
        m_phaseStart = GetTickCount();
        m_receiving = false;
    }

    // The connection is up: the answer must not stall.
    void Receiving()
    {
        m_windowBytes = 0;
        m_phaseStart = GetTickCount();
        m_receiving = true;
    }

    // The status of the limit met: -9018 connecting or a stall, -9008 the time budget; 0 while none was.
    int Expired() const { return m_expired.load(); }

    void Run() override
    {
        while (!m_stop.load() && !Check())
            m_wake.Wait(static_cast<DWORD>(m_slice));
    }

    // True when the watch is over: a limit met, and the connection then closed. A connection that has
    // received all it will is past every limit.
    bool Check()
    {
        const DWORD now = GetTickCount();
        if (m_receiving.load() && m_session.ReceivedAll())
            return false;
        const int status = LimitMet(now);
        if (status == 0)
            return false;
        m_expired = status;
        m_session.CloseConnection();
        return true;
    }

    // True once the time budget has run out.
    bool PastBudget(DWORD now) const { return m_budget > 0 && static_cast<int>(now - m_start) > m_budget; }

private:
    int LimitMet(DWORD now)
    {
        if (PastBudget(now))
            return HTTP_STATUS_GAVE_UP;
        const int elapsed = static_cast<int>(now - m_phaseStart.load());
        if (elapsed < m_timeout)
            return 0;
        if (!m_receiving.load())
            return HTTP_STATUS_TIMED_OUT;
        // A new span begins; the last one must have brought enough.
        const long long received = m_session.ReceivedBytes();
        const long long least = static_cast<long long>(HTTP_STALL_BYTES_PER_SECOND) * m_timeout / 1000;
        const bool stalled = received - m_windowBytes < std::max(least, 1LL);
        m_windowBytes = received;
        m_phaseStart = now;
        return stalled ? HTTP_STATUS_TIMED_OUT : 0;
    }

    MHttpConSession& m_session;
    const int m_timeout;
    const int m_budget;
    const DWORD m_start;
    const int m_slice;
    std::atomic<DWORD> m_phaseStart;
    std::atomic<bool> m_receiving{false};
    long long m_windowBytes = 0; // received when the current span began (the watch's thread only)
    std::atomic<int> m_expired{0};
    std::atomic<bool> m_stop{false};
    zentlib::MEvent m_wake;
};

std::unique_ptr<IHttpSession> CreateHttpConSession()
{
    return std::unique_ptr<IHttpSession>(new (std::nothrow) MHttpConSession);
}

MHttpConSession::MHttpConSession() = default;

MHttpConSession::~MHttpConSession()
{
    m_watch.reset(); // its thread may still close the connection
    m_currentReader = nullptr;
    m_gzipStream.reset();
    m_chunkReader.reset();
    ReplaceConnection(nullptr);
}

void MHttpConSession::SetDetail(const WCHAR* text)
{
    if (INotify* listener = m_listener.load())
        listener->SetDetail(text);
}

void MHttpConSession::ReplaceConnection(std::unique_ptr<MTCPBufConnection> connection)
{
    std::unique_ptr<MTCPBufConnection> previous;
    {
        MLockGuard guard(&m_connectionLock);
        previous = std::move(m_connection);
        m_connection = std::move(connection);
    }
    // The previous connection's reader thread is waited for outside the lock.
}

void MHttpConSession::CloseConnection()
{
    MLockGuard guard(&m_connectionLock);
    if (m_connection)
        m_connection->Close();
}

long long MHttpConSession::ReceivedBytes()
{
    MLockGuard guard(&m_connectionLock);
    return m_connection ? m_connection->TotalSize() : 0;
}

bool MHttpConSession::ReceivedAll()
{
    MLockGuard guard(&m_connectionLock);
    return m_connection && m_connection->IsFinished();
}

int MHttpConSession::TimedOut() const
{
    return m_watch ? m_watch->Expired() : 0;
}

void MHttpConSession::Close()
{
    m_listener = nullptr;
    m_closed = true;
    CloseConnection();
}

bool MHttpConSession::DoRequest(INotify* listener, MHttpRequest* request, MHttpResponse* response,
                                const Ibuf* body)
{
    if (!request || !response)
        return false;
    m_listener = listener;
    m_response = response;
    m_request = *request;
    MHttpRequest::AddDefaultHeaders(m_request.headers, body != nullptr);
    // NOTE: every https address goes over TLS, whatever its port or the kind of request, so that no request
    // for a secure address goes out in clear.
    m_secure = MURL(m_request.url).IsHttps();
    const DWORD start = GetTickCount();
    MHttpRequest::AddHeader(m_request.headers, UserAgentProfile::GetHeaderLine(GetUserAgentProfile(-1)));
    m_watch.reset(new (std::nothrow)
                      ExchangeWatch(*this, m_request.timeout, m_request.TimeBudget(kTimeBudgetMs), start));
    if (!m_watch || !m_watch->Start())
        return false;
    int attempt = 0;
    int redirects = 0;
    bool afterRedirect = false;
    for (;;)
    {
        if (m_closed.load())
            return false;
        if (attempt > kLastAttempt)
        {
            m_response->status = HTTP_STATUS_GAVE_UP;
            CloseConnection();
            return false;
        }
        if (attempt == kLastAttempt)
            MHttpRequest::SetHeaderLine(m_request.headers, HTTP_RETRY_RANGE_LINE);
        if ((attempt < kLastAttempt || afterRedirect) && m_watch->PastBudget(GetTickCount()))
        {
            m_response->status = HTTP_STATUS_GAVE_UP;
            return false;
        }
        m_watch->Connecting();
        if (!Connect(body, m_secure))
            m_response->contentLength = 0;
        if (const int limit = TimedOut())
            m_response->status = limit;
        const int status = m_response->status;
        afterRedirect = false;
        if (IsRedirectStatus(status) && m_redirect && ++redirects > HTTP_MAX_REDIRECTS)
        {
            m_response->status = HTTP_STATUS_TOO_MANY_REDIRECTS;
            CloseConnection();
            return false;
        }
        if (IsRedirectStatus(status) && m_redirect)
        {
            // The next request carries only the lines that WriteRequest adds itself, and no body.
            m_request.headers.clear();
            body = nullptr;
            m_response->contentLength = -1;
            m_secure = MURL(m_request.url).IsHttps();
            afterRedirect = true;
            continue;
        }
        if (IsRetriedStatus(status))
        {
            m_response->lastTryStatus = status;
            m_response->headers.clear();
            CString detail;
            detail.Format(u"%d", status);
            SetDetail(detail.GetString());
            ++attempt;
            if (!m_closed.load())
                Sleep(kRetryPauseMs);
            continue;
        }
        if (status == HTTP_STATUS_RETRY_WITH_RANGE)
        {
            MHttpRequest::SetHeaderLine(m_request.headers, HTTP_RETRY_RANGE_LINE);
            ++attempt;
            continue;
        }
        // Every other failure of the transport is final.
        if (status < 0)
        {
            CloseConnection();
            return false;
        }
        m_response->finalUrl = m_request.url;
        return true;
    }
}

bool MHttpConSession::Connect(const Ibuf* body, bool secure)
{
    m_currentReader = nullptr;
    m_chunked = m_gzip = false;
    m_bodyLeft = -1;
    m_gzipStream.reset();
    m_chunkReader.reset();
    m_target.reset();
    ReplaceConnection(nullptr);
    std::unique_ptr<MTCPBufConnection> connection(new (std::nothrow) MTCPBufConnection);
    m_target.reset(new (std::nothrow) MURL(m_request.url));
    if (!connection || !m_target)
        return false;
    if (HoldsLineBreak(m_request.url))
    {
        m_response->status = HTTP_STATUS_BAD_URL;
        return false;
    }
    ReplaceConnection(std::move(connection));
    if (m_closed.load())
        return false; // a Close that came before the new connection existed
    m_response->finalUrl = m_target->GetUrl();
    m_response->gzip = m_response->chunked = false;
    m_redirect = false;
    const bool tls = secure || m_target->GetPort() == 443;
    const bool proxyMode = IsProxyMode();
    if (!ConnectSocket(proxyMode, tls))
        return false;
    // NOTE: the tunnel names the address's own port, so that an https server on another port is reached
    // where it listens.
    if (tls && !OpenTunnel(ToUtf8String(m_target->GetHost()), proxyMode, m_target->GetPort()))
        return false; // a refused tunnel or handshake is not retried
    // A request that would go out past the budget is not sent.
    if (m_watch && m_watch->PastBudget(GetTickCount()))
    {
        m_response->status = HTTP_STATUS_GAVE_UP;
        return false;
    }
    if (m_watch)
        m_watch->Receiving();
    m_connection->StartReader();
    SetDetail(u"send");
    if (!WriteRequest(body))
        return false;
    SetDetail(u"wait");
    const bool ok = ReadHead();
    SetDetail(nullptr);
    auto* chunk = static_cast<MBufReader*>(m_currentReader);
    // RFC 7230 3.3.3: a chunked answer's length comes from its chunks, never from a Content-Length.
    if (m_response->contentLength > 0 && chunk && !m_response->chunked)
        m_connection->SetAnswerSize(m_connection->GetConsumed() + m_response->contentLength);
    m_gzip = m_response->gzip;
    m_chunked = m_response->chunked;
    m_bodyLeft = m_gzip || m_chunked || m_response->contentLength <= 0 ? -1 : m_response->contentLength;
    m_currentReader = nullptr;
    return ok && chunk && m_connection->Unget(chunk);
}

bool MHttpConSession::ConnectSocket(bool proxyMode, bool tls)
{
    SetDetail(proxyMode ? u"con" : u"dns");
    std::string address;
    int port = m_target->GetPort();
    if (proxyMode)
    {
        address = WapProxySetting::GetInstance().GetHost();
        port = WapProxySetting::GetInstance().GetPort();
    }
    else
    {
        const char* resolved = m_target->GetAddress();
        if (!resolved)
        {
            m_response->status = HTTP_STATUS_HOST_UNRESOLVED;
            return false;
        }
        address = resolved;
        SetDetail(u"con");
    }
    if (tls)
        m_connection->SetSecure(true, ToUtf8String(m_target->GetHost()));
    // NOTE: a connection that fails is -9002 with TLS too, not whatever status the response held, so that it
    // is retried as any other failed connect.
    if (!m_connection->Connect(address.c_str(), port))
    {
        m_response->status = HTTP_STATUS_CONNECT_FAILED;
        return false;
    }
    return true;
}

bool MHttpConSession::ReadTunnelHead()
{
    // NOTE: the head is read to its empty line, byte by byte, so that nothing of it is taken for TLS, and
    // only its status line decides: a "200" elsewhere in the head opens no tunnel.
    std::string head;
    unsigned char byte = 0;
    while (head.size() < kTunnelHeadBytes && head.find("\r\n\r\n") == std::string::npos)
    {
        if (m_connection->Recv(&byte, 1) != 1)
            return false;
        head += static_cast<char>(byte);
    }
    // RFC 9110 9.3.6: any 2xx answer opens the tunnel.
    const size_t space = head.find(' ');
    return head.find("\r\n\r\n") != std::string::npos && head.rfind("HTTP/", 0) == 0 &&
           space != std::string::npos && head.compare(space + 1, 1, "2") == 0;
}

bool MHttpConSession::OpenTunnel(const std::string& host, bool sendConnect, int port)
{
    if (sendConnect)
    {
        const std::string line = "CONNECT " + host + ":" + std::to_string(port) + " HTTP/1.1\r\n\r\n";
        if (m_connection->Send(reinterpret_cast<const unsigned char*>(line.data()),
                               static_cast<int>(line.size())) <= 0 ||
            !m_connection->WaitReadable(kTunnelWaitSeconds) || !ReadTunnelHead())
        {
            m_response->status = HTTP_STATUS_TUNNEL_REFUSED;
            return false;
        }
    }
    if (m_connection->PerformHandshake())
        return true;
    m_response->status =
        m_connection->CertificateRefused() ? HTTP_STATUS_CERTIFICATE_REFUSED : HTTP_STATUS_HANDSHAKE_FAILED;
    return false;
}

bool MHttpConSession::WriteRequest(const Ibuf* body)
{
    if (!m_connection)
        return false;
    CString head = body ? u"POST " : u"GET ";
    head += Utf8ToString(EncodeRequestTarget(IsProxyMode() && !m_secure ? m_target->GetAbsoluteTarget()
                                                                        : m_target->GetPathAndQuery()));
    head += u" HTTP/1.1\r\n";
    if (!m_request.referer.IsEmpty())
    {
        const int slash = m_request.referer.ReverseFind(u'/');
        if (slash < 7)
            m_request.referer += u'/'; // a bare scheme and host
        head.AppendFormat(u"Referer: %s\r\n", m_request.referer);
    }
    for (const CString& line : m_request.headers)
    {
        if (line.Find(u' ') < 0)
            continue;
        head += line;
        if (line.GetLength() < 2 || line.Right(2) != CString(u"\r\n"))
            head += u"\r\n";
    }
    if (body)
        head.AppendFormat(u"Content-Length: %d\r\n", body->GetSize());
    head.AppendFormat(u"Host: %s", m_target->GetHost());
    // RFC 9110 7.2: the port only when it is not the scheme's default.
    if (m_target->GetPort() != (m_target->IsHttps() ? 443 : 80))
        head.AppendFormat(u":%d", m_target->GetPort());
    head += u"\r\nConnection: close\r\n";
    const CString cookies = GetCookiesForUrl(m_request.url);
    if (!cookies.IsEmpty())
        head += u"Cookie: " + cookies + u"\r\n";
    head += u"\r\n";
    const std::string bytes = ToUtf8String(head);
    if (m_connection->Send(reinterpret_cast<const unsigned char*>(bytes.data()),
                           static_cast<int>(bytes.size())) < static_cast<int>(bytes.size()))
    {
        m_response->status = HTTP_STATUS_HEAD_NOT_SENT;
        return false;
    }
    if (body && body->GetSize() > 0 &&
        m_connection->Send(body->GetBuffer(), body->GetSize()) < body->GetSize())
    {
        m_response->status = HTTP_STATUS_BODY_NOT_SENT;
        return false;
    }
    return true;
}

bool MHttpConSession::ReadHead()
{
    if (!ReadAnswerHead(*this, m_head))
    {
        m_response->status = m_head.status;
        return false;
    }
    m_response->status = m_head.status;
    // NOTE: an answer whose length is two numbers is refused; the last one won silently.
    if (HasConflictingLengths(m_head.lines))
    {
        m_response->status = HTTP_STATUS_CONFLICTING_LENGTHS;
        return false;
    }
    for (const CString& line : m_head.lines)
    {
        CString name;
        CString value;
        if (!SplitHeaderLine(line, name, value) || TakeAnswerHeader(name, value, *m_response))
            continue;
        if (name.CompareNoCase(u"Set-Cookie") == 0)
        {
            // NOTE: the head's bytes are kept: a UTF-8 value is stored as the text it spells, not widened
            // byte by byte (which would send it back encoded twice).
            StoreSetCookie(m_response->finalUrl, HeadValueAsUtf8(value));
        }
        else if (name.CompareNoCase(u"Location") == 0)
        {
            // NOTE: only a redirect moves the request on, and only to an http or https address; a 3xx without
            // such a Location is the final answer, so that the request is not sent again and again until its
            // time runs out.
            // A Location's bytes are read as UTF-8; the request line percent-encodes them again.
            // A Location such as "ext:..." or "tel:..." stays as it is when resolved, and parses as http.
            CString next = MURL(m_response->finalUrl).ResolveLink(HeadValueAsUtf8(value));
            if (IsRedirectStatus(m_head.status) && !value.IsEmpty() &&
                (next.Left(7).CompareNoCase(u"http://") == 0 || next.Left(8).CompareNoCase(u"https://") == 0))
            {
                AppendClientIdParamsOnRedirect(next);
                m_request.referer = m_request.url;
                m_request.url = next;
                m_redirect = true;
            }
        }
        else if (m_request.keepHeaders)
        {
            m_response->headers.push_back(line);
        }
    }
    return true;
}

bool MHttpConSession::OpenBodyReader()
{
    if (!m_connection || m_chunkReader || m_gzipStream)
        return false;
    if (m_chunked)
    {
        m_chunkReader.reset(new (std::nothrow) MChunkStreamReader(*m_connection));
        m_currentReader = m_chunkReader.get();
    }
    if (m_gzip)
    {
        IStreamReader& source = m_currentReader ? *m_currentReader : *m_connection;
        m_gzipStream.reset(new (std::nothrow) MDataInputStream(source));
        if (m_gzipStream && m_gzipStream->SetGzip(true))
        {
            m_gzipStream->SetLimit(kGzipInputLimit);
            m_gzipStream->SetOutputLimit(HTTP_BODY_LIMIT);
        }
        m_currentReader = m_gzipStream.get();
    }
    if (!m_chunked && !m_gzip)
        m_currentReader = m_connection->WaitChunk(std::max(m_request.timeout, kMinChunkWaitMs));
    return m_currentReader != nullptr;
}

int MHttpConSession::EndStatus() const
{
    if (const int limit = TimedOut())
        return limit;
    if (m_connection && m_connection->WasCut())
        return HTTP_STATUS_ANSWER_TOO_LARGE;
    if (m_gzipStream && m_gzipStream->GetEnd() == MDataInputStream::End::Cut)
        return HTTP_STATUS_ANSWER_TOO_LARGE;
    if (m_chunkReader && m_chunkReader->IsBroken())
        return HTTP_STATUS_BAD_CHUNKS;
    if (m_gzipStream && m_gzipStream->GetEnd() == MDataInputStream::End::Broken)
        return HTTP_STATUS_BAD_GZIP;
    return m_bodyLeft > 0 ? HTTP_STATUS_BODY_CUT_SHORT : 0;
}

void MHttpConSession::ReportEnd()
{
    if (m_endReported)
        return;
    m_endReported = true;
    const int status = EndStatus();
    if (status != 0 && m_response)
        m_response->status = status;
}

int MHttpConSession::Read(unsigned char* buffer, int n)
{
    // NOTE: a plain body of known length ends after that many bytes, whatever else the peer sent after it.
    if (m_bodyLeft == 0)
        return -1;
    if (m_bodyLeft > 0 && n > m_bodyLeft)
        n = static_cast<int>(m_bodyLeft);
    const int count = ReadBody(buffer, n);
    if (m_bodyLeft > 0 && count > 0)
        m_bodyLeft -= count;
    return count;
}

int MHttpConSession::ReadBody(unsigned char* buffer, int n)
{
    // The phone's recursion over the current reader, as a loop: a short read moves on to the next reader;
    // once there is none, the bytes gathered in this call are the answer (0 too), or -1 when no reader
    // answered.
    int total = 0;
    bool answered = false;
    for (;;)
    {
        if (!m_currentReader && !OpenBodyReader())
        {
            ReportEnd();
            return answered ? total : -1;
        }
        const int count = m_currentReader->Read(buffer + total, n - total);
        if (count < 0)
        {
            ReportEnd();
            return answered ? total : count;
        }
        if (count >= n - total)
            return total + count;
        total += count;
        answered = true;
        m_currentReader = nullptr;
    }
}

bool MHttpConSession::ReadAll(MBinData& target)
{
    MBinData all;
    if (!m_connection || !m_connection->ReadAll(all))
        return false;
    MbufStreamReader reader(all);
    std::string line;
    while (reader.ReadLineA(line, "\n") && line != "\r" && !line.empty())
    {
    }
    unsigned char piece[kReadAllPiece];
    int count = 0;
    while ((count = reader.Read(piece, kReadAllPiece)) > 0)
        target.Append(piece, count);
    return true;
}
