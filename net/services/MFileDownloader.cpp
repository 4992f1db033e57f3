/*
 * Fetches a URL into a file by repeated range requests, with the file's own length as the record
 * of progress. Download loops over FetchRange, which measures the file, asks for the next range on
 * a new session, has TakeAnswerHead check the headers and only then lets CopyBody append. Expected
 * size, validator and part end carry over between rounds, so Init must come before Download.
 * Cancel reaches a running transfer through the atomic flag and the session pointer, which is
 * shared under a lock.
 */
#include "net/services/MFileDownloader.h"

#include "base/url/ContentRange.h"
#include "base/stream/FileUtil.h"
#include "base/stream/MFile.h"
#include "net/http/IHttpSession.h"
#include "net/http/MHttpRequest.h"
#include "net/http/MHttpResponse.h"

#include <algorithm>

namespace
{
constexpr int kStatusWhole = 200;
constexpr int kStatusPart = 206;
constexpr int kStatusUnsatisfiable = 416;

// RFC 7232 2.2, 2.3: what names the answer's version, the entity tag first.
CString ValidatorOf(const MHttpResponse& response)
{
    CString value;
    if (!MHttpResponse::GetHeader(response.headers, u"ETag", value))
        MHttpResponse::GetHeader(response.headers, u"Last-Modified", value);
    return value;
}
} // namespace

MFileDownloader::MFileDownloader() = default;

MFileDownloader::~MFileDownloader() = default;

int MFileDownloader::ReportProgress()
{
    const LONGLONG expected = m_expectedSize;
    // A whole answer without a length makes the expected size negative, which gives 0 here. While
    // the total is unknown the assumed size is the divisor, so 52428800 bytes give 50 and a longer
    // file can pass 100.
    const int percent = expected > 0 ? static_cast<int>(m_position * 100 / expected) : 0;
    return OnProgress(percent);
}

int MFileDownloader::OnProgress(int)
{
    return 1;
}

int MFileDownloader::OnFinished()
{
    return 1;
}

void MFileDownloader::Cancel()
{
    // The flag is set before the lock is taken: NewSession reads it under the same lock, so a
    // cancel either finds the session and closes it or keeps the new one from being installed.
    m_cancelled = true;
    MLockGuard guard(&m_sessionLock);
    if (m_session)
        m_session->Close();
}

void MFileDownloader::OnRangeDone() {}

void MFileDownloader::Init(const CString& url, const CString& referer, const CString& filePath)
{
    m_cancelled = false;
    m_url = url;
    m_referer = referer;
    m_filePath = filePath;
    m_errorText.Empty();
    m_expectedSize = kAssumedSize;
    m_position = 0;
    m_sizeKnown = false;
    m_partEnd = 0;
    m_validator.Empty();
    DropSession();
}

bool MFileDownloader::Download()
{
    DeleteFilePath(m_filePath);
    MFile file;
    if (!file.Open(m_filePath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
    {
        Fail(u"crate file error");
        OnFinished();
        return false;
    }
    Round round = Round::More;
    while (round == Round::More && !m_cancelled)
        round = FetchRange(file);
    file.Close();
    DropSession();
    if (round != Round::Failed)
        return true;
    if (m_cancelled)
    {
        m_errorText.Empty(); // what broke once the session was closed is the cancel itself
        return true;
    }
    OnFinished();
    return false;
}

MFileDownloader::Round MFileDownloader::FetchRange(MFile& file)
{
    const ULONGLONG length = file.GetLength();
    if (length == CFile::kFailed)
        return Round::Failed;
    m_position = static_cast<LONGLONG>(length);
    // After the last part FetchRange still answers More; the end is found here in the next round,
    // without another request.
    if (m_sizeKnown && m_position >= m_expectedSize)
        return Round::Complete;
    MHttpRequest request;
    request.url = m_url;
    request.referer = m_referer;
    AddRangeHeaders(request.headers);
    IHttpSession* session = NewSession();
    if (!session)
        return Round::Complete; // cancelled
    MHttpResponse response;
    if (!session->Execute(nullptr, &request, &response, nullptr))
    {
        FailConnection();
        return Round::Failed;
    }
    // Happens when no answer told the size and the last part ended at the file's end, so that this
    // range starts past the last byte.
    if (response.status == kStatusUnsatisfiable && IsWholeFile(response))
    {
        m_expectedSize = m_position.load();
        m_sizeKnown = true;
        return Round::Complete;
    }
    if (response.status != kStatusWhole && response.status != kStatusPart)
    {
        CString text;
        text.Format(u"Ошибка при загрузке и установке (code =% d)", response.status);
        Fail(text);
        return Round::Failed;
    }
    if (!TakeAnswerHead(response, file))
        return Round::Failed;
    const LONGLONG brought = CopyBody(*session, file);
    OnRangeDone();
    if (brought < 0)
    {
        Fail();
        return Round::Failed;
    }
    if (response.status == kStatusWhole)
    {
        // NOTE: a whole answer that ends before its length is a broken connection, not a finished file.
        if (!m_cancelled && response.contentLength >= 0 && m_position < response.contentLength)
        {
            FailConnection();
            return Round::Failed;
        }
        return Round::Complete;
    }
    // NOTE: a range that brings nothing would be asked for again for ever: the download fails instead. A
    // body longer than its part would splice the next part in at the wrong place.
    if ((brought == 0 && !m_cancelled && m_position < m_expectedSize) || m_position > m_partEnd)
    {
        Fail();
        return Round::Failed;
    }
    return Round::More;
}

void MFileDownloader::AddRangeHeaders(HttpHeaderLines& headers) const
{
    // Both ends are inclusive: the first range, 0-306176, asks for 306177 bytes. With a known size
    // of 400000 the next is 306177-400000, whose end lies one past the last byte; HTTP has the
    // server cut it to what exists.
    const LONGLONG end =
        m_sizeKnown ? std::min<LONGLONG>(m_expectedSize, m_position + kRangeSpan) : m_position + kRangeSpan;
    CString range;
    range.Format(u"Range: bytes=%lld-%lld", static_cast<long long>(m_position.load()),
                 static_cast<long long>(end));
    MHttpRequest::AddHeader(headers, range);
    // RFC 7233 3.2: the rest of this version, or the whole of another.
    if (m_position > 0 && !m_validator.IsEmpty())
        MHttpRequest::AddHeader(headers, u"If-Range: " + m_validator);
}

bool MFileDownloader::TakeAnswerHead(const MHttpResponse& response, MFile& file)
{
    if (response.status == kStatusPart)
        return TakePart(response);
    // NOTE: a whole answer starts at the file's first byte, also when it comes to a later range.
    if (m_position > 0 && !file.SetLength(0))
        return false;
    m_position = 0;
    m_expectedSize = response.contentLength;
    m_sizeKnown = response.contentLength >= 0;
    // The file now starts again from this answer, so its validator replaces that of the parts just
    // cut off.
    m_validator = ValidatorOf(response);
    return true;
}

bool MFileDownloader::TakePart(const MHttpResponse& response)
{
    ContentRange range;
    if (!ContentRange::Parse(range, response.contentRange))
        return false;
    // NOTE: a part that does not begin where the file ends would be written in the wrong place.
    if (range.first != m_position || range.last < range.first)
        return false;
    const CString validator = ValidatorOf(response);
    // The first part fixes the version, even when it has no validator; a later part that brings
    // one after none fails too.
    if (m_position == 0)
        m_validator = validator;
    else if (validator != m_validator)
        return false; // another version of the file
    const bool known = range.total != ContentRange::kUnknown;
    // The last position is inclusive: with a total of 1000 the highest one accepted is 999.
    if (known && (range.last >= range.total || (m_sizeKnown && range.total != m_expectedSize)))
        return false;
    if (!known && m_sizeKnown)
        return false;
    if (known)
        m_expectedSize = range.total;
    m_sizeKnown = known;
    // A part 0-306176 gives 306177, the position FetchRange must not find passed after the body.
    m_partEnd = static_cast<LONGLONG>(range.last) + 1;
    return true;
}

bool MFileDownloader::IsWholeFile(const MHttpResponse& response) const
{
    ContentRange range;
    const CString validator = ValidatorOf(response);
    // For a file of 5000 bytes the answer must name no range and a total of 5000. At position 0 a
    // 416 is not taken as an empty file but fails by its status.
    return m_position > 0 && ContentRange::Parse(range, response.contentRange) &&
           range.first == ContentRange::kUnknown && range.total == m_position &&
           (validator.IsEmpty() || validator == m_validator);
}

LONGLONG MFileDownloader::CopyBody(IHttpSession& session, MFile& file)
{
    unsigned char piece[kReadPiece];
    LONGLONG written = 0;
    while (!m_cancelled)
    {
        const int count = session.Read(piece, kReadPiece);
        if (count <= 0)
            break;
        if (!file.Write(piece, static_cast<UINT>(count)))
            return -1;
        written += count;
        m_position += count;
        if (!ReportProgress())
            Cancel();
    }
    return written;
}

IHttpSession* MFileDownloader::NewSession()
{
    std::unique_ptr<IHttpSession> session(CreateHttpWinNetSession());
    MLockGuard guard(&m_sessionLock);
    // Destroyed under the lock, so Cancel cannot be closing it at the same moment.
    m_session.reset();
    if (m_cancelled)
        return nullptr;
    m_session = std::move(session);
    // The plain pointer stays valid for the round, since Cancel only closes the session and the
    // download thread alone replaces it.
    return m_session.get();
}

void MFileDownloader::DropSession()
{
    std::unique_ptr<IHttpSession> session;
    {
        MLockGuard guard(&m_sessionLock);
        // Swapped out under the lock but destroyed after it, so Cancel finds a whole session or
        // none and does not wait for the teardown.
        session.swap(m_session);
    }
}

void MFileDownloader::Fail(const CString& text)
{
    m_errorText = text;
}

void MFileDownloader::FailConnection()
{
    CString text;
    text.Format(u"Ошибка подключения, url =% s", m_url);
    Fail(text);
}
