#include "pageload/request/MFileDataResourceRequest.h"

#include "base/stream/FileUtil.h"
#include "net/cache/MCacheEngine.h"
#include "net/cache/MCacheInfo.h"
#include "net/http/IHttpSession.h"
#include "net/http/MURL.h"
#include "pageload/request/ArrivalSignal.h"
#include "platform/kernel/Kernel.h"
#include "platform/mfc/CFile.h"

#include <climits>
#include <memory>
#include <new>

namespace
{

// A session that answers 0 at its end would be read for ever: this many 0 answers in a row are the end.
constexpr int kMaxEmptyReads = 64;

bool IsPending(int status)
{
    return status == MCacheInfo::kStatusNew || status == MCacheInfo::kStatusFetching;
}

// The number after "max-age=" of a lower-case Cache-Control value; 0 when there is none.
int MaxAgeOf(const CString& value)
{
    const int at = value.Find(u"max-age=");
    if (at < 0)
        return 0;
    long long seconds = 0;
    for (int i = at + 8; i < value.GetLength() && value[i] >= u'0' && value[i] <= u'9'; ++i)
    {
        seconds = seconds * 10 + (value[i] - u'0');
        if (seconds > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(seconds);
}

// A "Pragma: no-cache" expires the entry at once, and so does a Cache-Control that names no max-age.
void SetFreshness(MCacheInfo& entry, const MHttpResponse& response)
{
    CString value;
    if (MHttpResponse::GetHeader(response.headers, u"Pragma", value) && value.CompareNoCase(u"no-cache") == 0)
        entry.SetMaxAge(0);
    if (MHttpResponse::GetHeader(response.headers, u"Cache-Control", value))
    {
        value.MakeLower();
        entry.SetMaxAge(MaxAgeOf(value));
    }
}

bool IsWebAddress(const CString& url)
{
    for (const CString scheme : {u"http://", u"https://"})
        if (url.Left(scheme.GetLength()).CompareNoCase(scheme) == 0)
            return true;
    return false;
}

std::unique_ptr<IHttpSession> CreateSessionFor(const CString& url)
{
    return url.Find(u"https://") == 0 ? CreateHttpConSession() : CreateHttpWinNetSession();
}

} // namespace

MFileDataResourceRequest::MFileDataResourceRequest()
    : m_cancelEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

MFileDataResourceRequest::~MFileDataResourceRequest()
{
    if (m_entry)
        m_entry->ReleaseUse();
    if (m_cancelEvent)
        CloseHandle(m_cancelEvent);
}

void MFileDataResourceRequest::SetUrl(const CString& url, const CString& referrer)
{
    m_url = url;
    m_referrer = referrer;
}

void MFileDataResourceRequest::SignalEndTo(zentlib::RefPtr<ArrivalSignal> signal)
{
    m_endSignal = std::move(signal);
}

void MFileDataResourceRequest::Cancel()
{
    m_cancelled.store(true, std::memory_order_release);
    if (m_cancelEvent)
        SetEvent(m_cancelEvent);
}

void MFileDataResourceRequest::Run()
{
    m_state.store(kRunning, std::memory_order_release);
    CString localPath;
    if (FileUrlToPath(m_url, localPath))
    {
        if (m_localFiles && !IsCancelled() && FileExists(localPath))
            m_filePath = localPath;
    }
    else if (IsWebAddress(m_url))
    {
        if (!IsCancelled())
            CheckCache();
        if (!IsCancelled() && m_filePath.IsEmpty())
            Download();
    }
    if (!IsCancelled() && !m_filePath.IsEmpty())
        OnDone();
    m_state.store(kDone, std::memory_order_release);
    if (m_endSignal)
        m_endSignal->Set();
}

bool MFileDataResourceRequest::IsUsable(const MCacheInfo& entry)
{
    return entry.GetStatus() == MCacheInfo::kStatusComplete && AcceptsContentType(entry.GetContentType());
}

bool MFileDataResourceRequest::AwaitUsable(const MCacheInfo& entry)
{
    for (int look = 0; look < kPendingLooks && !IsUsable(entry) && IsPending(entry.GetStatus()); ++look)
    {
        if (!m_cancelEvent || WaitForSingleObject(m_cancelEvent, kPendingInterval) != WAIT_TIMEOUT)
            return false;
    }
    return IsUsable(entry);
}

void MFileDataResourceRequest::CheckCache()
{
    MCacheEngine* cache = GetCacheEngine();
    MCacheInfo* entry = cache ? cache->UseUrl(m_url, true) : nullptr;
    if (!entry)
        return;
    if (AwaitUsable(*entry) && !IsCancelled())
    {
        entry->Touch();
        if (entry->FileExists())
        {
            m_filePath = entry->GetFilePath();
            m_contentType = entry->GetContentType();
        }
    }
    entry->ReleaseUse();
}

bool MFileDataResourceRequest::AddEntry()
{
    MCacheEngine* cache = GetCacheEngine();
    std::unique_ptr<MCacheInfo> made(cache ? new (std::nothrow) MCacheInfo(1) : nullptr);
    MCacheInfo* entry = made.get();
    if (!entry)
        return false;
    entry->SetStatus(MCacheInfo::kStatusFetching);
    entry->AddUse();
    entry->SetUrl(m_url);
    entry->SetReferrer(m_referrer);
    entry->AssignFileName();
    // NOTE: an entry of the address that is not being fetched (a failed or expired one) gives way, so that
    // the cache keeps the new answer instead of marking it as a duplicate.
    if (MCacheInfo* stale = cache->FindUrl(m_url, false); stale && !IsPending(stale->GetStatus()))
        stale->SetDiscard();
    cache->Add(std::move(made));
    m_entry = entry;
    return true;
}

void MFileDataResourceRequest::SetEntry(MCacheInfo* entry)
{
    m_entry = entry;
}

void MFileDataResourceRequest::FailEntry(int status)
{
    m_entry->DeleteFile();
    m_entry->SetStatus(status);
    // NOTE: the failed entry is marked for discarding, so that no request finds it before the cache's next
    // clean.
    m_entry->SetDiscard();
}

int MFileDataResourceRequest::StreamBody(IHttpSession& session, const MHttpResponse& response)
{
    CFile file;
    const CString path = m_entry->GetFilePath();
    if (path.IsEmpty() || !OpenFileForWrite(file, path))
        return -1;
    const std::unique_ptr<unsigned char[]> piece(new (std::nothrow) unsigned char[kBodyPiece]);
    if (!piece)
        return -1;
    const int limit = GetMaxBytes();
    if (response.contentLength > limit)
        return -1;
    int size = 0;
    for (int empty = 0; empty < kMaxEmptyReads;)
    {
        const int count = session.Read(piece.get(), kBodyPiece);
        if (count < 0)
            break;
        empty = count == 0 ? empty + 1 : 0;
        if (IsCancelled() || count > limit - size ||
            (count > 0 && !file.Write(piece.get(), static_cast<UINT>(count))))
            return -1;
        size += count;
    }
    file.Close();
    // NOTE: a body that ends before its Content-Length is a cut transfer, never a whole resource; the own
    // client's receive limit leaves its status in the response.
    const bool whole =
        response.gzip || response.chunked || response.contentLength < 1 || size == response.contentLength;
    return whole && response.status == 200 ? size : -1;
}

void MFileDataResourceRequest::Download()
{
    if (!m_entry && !AddEntry())
        return;
    // The entry was made for this request's address and referrer, so they are not read back from it: the
    // loader that queued the request reads the address meanwhile.
    const std::unique_ptr<IHttpSession> session(CreateSessionFor(m_url));
    if (!session)
    {
        FailEntry(HTTP_STATUS_NO_ANSWER);
        return;
    }
    MHttpRequest request;
    request.url = m_url;
    request.referer = m_referrer;
    request.keepHeaders = true;
    MHttpResponse response;
    const bool answered = session->Execute(nullptr, &request, &response, nullptr);
    if (IsCancelled() || !answered || response.status != 200)
    {
        // NOTE: a cancel after a 200 head leaves no status 200 on an entry without its body.
        FailEntry(response.status == 200 ? HTTP_STATUS_NO_ANSWER : response.status);
        return;
    }
    m_finalUrl = response.finalUrl;
    const int size = StreamBody(*session, response);
    if (size < 0 || IsCancelled())
    {
        FailEntry(HTTP_STATUS_NO_ANSWER);
        return;
    }
    SetFreshness(*m_entry, response);
    m_contentType = response.contentType;
    m_entry->SetContentType(response.contentType);
    m_entry->SetSize(size);
    m_entry->SetStatus(MCacheInfo::kStatusComplete);
    m_filePath = m_entry->GetFilePath();
}

std::unique_ptr<unsigned char[]> MFileDataResourceRequest::ReadFile(int& length) const
{
    length = 0;
    const int size = GetFileSize(m_filePath);
    if (size < 0 || size > GetMaxBytes())
        return nullptr;
    return ReadFileData(m_filePath, length);
}

bool MFileDataResourceRequest::AcceptsContentType(const CString&)
{
    return true;
}

int MFileDataResourceRequest::OnDone()
{
    return 1;
}

int MFileDataResourceRequest::GetMaxBytes() const
{
    return kMaxBytes;
}
