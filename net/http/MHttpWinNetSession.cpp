/*
 * Runs one exchange through the connection, completing the caller's request in place, and then
 * hands out the body. DoRequest comes first: it sets the response pointer and the gzip flag that
 * reading relies on, so the response must outlive the reads. Read drains the staged reader; when
 * that ends, DropStaged records how an inflated body ended, and ReadFresh stages the next source
 * and calls Read again.
 */
#include "net/http/MHttpWinNetSession.h"

#include "base/url/UrlUtil.h"
#include "contracts/INotify.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/UserAgentProfile.h"

#include <new>

namespace
{

constexpr int kGzipInputLimit = 0xFFFFFF;
constexpr int kMaxSchemeIndex = 8;

} // namespace

std::unique_ptr<IHttpSession> CreateHttpWinNetSession()
{
    return std::unique_ptr<IHttpSession>(new (std::nothrow) MHttpWinNetSession);
}

MHttpWinNetSession::MHttpWinNetSession() = default;

MHttpWinNetSession::~MHttpWinNetSession()
{
    // The gzip stream reads from m_connection, so it goes first.
    m_staged.reset();
    m_connection.Close();
}

void MHttpWinNetSession::Close()
{
    m_connection.Close();
}

bool MHttpWinNetSession::DoRequest(INotify* listener, MHttpRequest* request, MHttpResponse* response,
                                   const Ibuf* body)
{
    if (!request || !response)
        return false;
    request->url.Trim();
    if (request->url.IsEmpty())
        return false;
    CString withoutFragment;
    StripUrlFragment(request->url, withoutFragment);
    request->url = withoutFragment;
    if (HoldsLineBreak(request->url))
    {
        response->status = HTTP_STATUS_BAD_URL;
        return false;
    }
    const int scheme = request->url.Find(u"://");
    // A separator past index 8 is taken as part of the path or query, not as the end of a scheme;
    // "https" puts it at 5.
    if (scheme < 0 || scheme > kMaxSchemeIndex)
        request->url = u"http://" + request->url;
    MHttpRequest::AddHeader(request->headers, UserAgentProfile::GetHeaderLine(GetUserAgentProfile(-1)));
    MHttpRequest::AddDefaultHeaders(request->headers, body != nullptr);
    m_connection.SetListener(listener);
    m_response = response;
    m_unbuffered = request->unbuffered;
    if (!m_connection.Open(WapProxySetting::GetInstance().IsProxyMode()))
        return false;
    bool answered = m_connection.Send(*request, *response, body);
    // One more try at most, its range line replacing a Range the caller gave; status 705 leads
    // here even when Send succeeded.
    if ((!answered && !MWinNetHTTPConnection::EndsTheTries(response->status)) ||
        response->status == HTTP_STATUS_RETRY_WITH_RANGE)
    {
        MHttpRequest::SetHeaderLine(request->headers, HTTP_RETRY_RANGE_LINE);
        answered = m_connection.Send(*request, *response, body);
    }
    m_gzip = response->gzip;
    m_chunked = response->chunked;
    if (listener)
        listener->SetDetail(nullptr);
    return answered;
}

int MHttpWinNetSession::Read(unsigned char* buffer, int n)
{
    if (m_unbuffered && !m_gzip)
        return m_connection.Read(buffer, n);
    if (!m_staged)
        return ReadFresh(buffer, n);
    const int count = m_staged->Read(buffer, n);
    if (count < 0)
    {
        DropStaged();
        return ReadFresh(buffer, n);
    }
    if (count >= n)
        return count;
    // A short count is taken as the reader's end. With 100 bytes staged and n = 300, the other 200
    // are asked of ReadFresh; if that answers -1, the 100 are still returned.
    DropStaged();
    const int rest = ReadFresh(buffer + count, n - count);
    return rest >= 0 ? count + rest : count;
}

void MHttpWinNetSession::DropStaged()
{
    if (m_gzipStream && m_staged.get() == m_gzipStream)
    {
        // Asked before the reset below destroys the stream.
        const MDataInputStream::End end = m_gzipStream->GetEnd();
        // A failed read of the compressed bytes has left its own status.
        if (end == MDataInputStream::End::Cut)
            m_response->status = HTTP_STATUS_ANSWER_TOO_LARGE;
        else if (end == MDataInputStream::End::Broken && m_response->status >= 0)
            m_response->status = HTTP_STATUS_BAD_GZIP;
        m_gzipStream = nullptr;
    }
    m_staged.reset();
}

int MHttpWinNetSession::ReadFresh(unsigned char* buffer, int n)
{
    if (m_gzip)
    {
        if (m_gzipStreamMade)
            return -1; // used up
        // Set before the allocation and never cleared, so Read and ReadFresh cannot go on calling
        // each other once the stream has ended.
        m_gzipStreamMade = true;
        auto* stream = new (std::nothrow) MDataInputStream(m_connection);
        if (!stream)
            return -1;
        m_staged.reset(stream);
        m_gzipStream = stream;
        if (stream->SetGzip(true))
        {
            stream->SetLimit(kGzipInputLimit);
            stream->SetOutputLimit(HTTP_BODY_LIMIT);
        }
        return Read(buffer, n);
    }
    if (n > kStageBytes)
        return m_connection.Read(buffer, n);
    // A one-byte read fetches up to 4096 bytes, so that the following ones come from memory.
    const int size = n < 2 ? kStageBytes : n;
    auto block = std::make_unique<MBufReader>(size);
    const int count = block->GetData() ? m_connection.Read(block->GetData(), size) : -1;
    // An empty read counts as the end too, so no empty block is staged.
    if (count <= 0)
        return -1;
    block->SetSize(count);
    m_staged = std::move(block);
    return Read(buffer, n);
}
