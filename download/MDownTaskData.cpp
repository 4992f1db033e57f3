// The worker-facing side of the download task: the split into ranges, the buffered writes and the end.
#include "base/url/ContentRange.h"
#include "base/stream/FileUtil.h"
#include "base/store/UserSettings.h"
#include "contracts/DownloadRequest.h"
#include "contracts/IDownLoadCenter.h"
#include "download/MDownTaskMT.h"
#include "download/MDownThreadMT.h"
#include "net/http/MHttpResponse.h"
#include "render/gfx/MUIBridge.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
constexpr int kSavesEvery = 30; // chunks between saves, less one
// NOTE: every save is a synced commit of the store; on a fast line the chunk count alone would make the
// commits, not the network, set the pace. A kill then costs at most this much of the transfer again.
constexpr DWORD kProgressSaveMs = 1000;
constexpr int kMaxAutoRestarts = 2;

// RFC 9110 8.8: what names the answer's version, the entity tag first.
CString ValidatorOf(const MHttpResponse& response)
{
    CString value;
    if (!MHttpResponse::GetHeader(response.headers, u"ETag", value))
        MHttpResponse::GetHeader(response.headers, u"Last-Modified", value);
    return value;
}

// The decimal number at the start of the text (blanks skipped), capped just above INT_MAX; -1 for none.
long long LeadingNumber(const CString& text)
{
    long long value = -1;
    for (int index = 0; index < text.GetLength(); index++)
    {
        const WCHAR c = text[index];
        if (c == u' ' && value < 0)
            continue;
        if (c < u'0' || c > u'9')
            break;
        value = std::min<long long>((value < 0 ? 0 : value) * 10 + (c - u'0'), 1LL + INT_MAX);
    }
    return value;
}

// NOTE: the record keeps 32-bit offsets: a file of 2^31 bytes or more cannot be kept.
bool IsTooLarge(const MHttpResponse& response)
{
    CString length;
    MHttpResponse::GetHeader(response.headers, u"Content-Length", length);
    const int slash = response.contentRange.Find(u'/');
    const long long total = slash >= 0 ? LeadingNumber(response.contentRange.Mid(slash + 1)) : -1;
    return LeadingNumber(length) > INT_MAX || total > INT_MAX;
}

bool IsNoSpaceError(DWORD error)
{
    return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_DISK_FULL;
}
} // namespace

DownloadRange* MDownTaskMT::NextFreeRange(MDownThreadMT*)
{
    MLockGuard guard(&m_lock);
    if (m_restartPending || m_failPending)
        return nullptr;
    if (m_ranges.empty())
    {
        auto probe = std::make_unique<DownloadRange>();
        probe->end = RangeSize() - 1;
        m_ranges.push_back(std::move(probe));
    }
    for (const auto& range : m_ranges)
    {
        if (range->free && !range->IsComplete())
        {
            range->free = 0;
            return range.get();
        }
    }
    return nullptr;
}

int MDownTaskMT::ReleaseRange(DownloadRange* range, MDownThreadMT* worker)
{
    MLockGuard guard(&m_lock);
    range->free = 1;
    TaskWriteBuffer* buffer = BufferOf(worker);
    if (!buffer || buffer->count == 0)
        return 1;
    // NOTE: a worker's buffer is written when it lets go of its range, so that a range another worker takes
    // next never claims bytes that are only in memory.
    if (m_file && FlushBufferLocked(*buffer))
        return 1;
    return DropBufferLocked(*buffer, range);
}

void MDownTaskMT::OnBodyEnd(DownloadRange* range, bool clean, MDownThreadMT*)
{
    MLockGuard guard(&m_lock);
    // An answer of unknown size is whole only when its body ended in order.
    if (clean && !range->bounded && range->end < 0 && range->next > 0)
    {
        range->end = range->next - 1;
        SaveLocked();
    }
}

bool MDownTaskMT::OnResponse(const MHttpResponse& response, MDownThreadMT* worker)
{
    Accepted accepted;
    {
        MLockGuard guard(&m_lock);
        DownloadRange* range = worker ? worker->GetRange() : nullptr;
        const int status = response.status;
        if (m_restartPending || m_failPending || !range || (status != 200 && status != 206))
            return false;
        if (IsTooLarge(response))
        {
            m_note = kTooLargeText;
            m_failPending = true;
            return false;
        }
        ContentRange part;
        const bool hasPart = ContentRange::Parse(part, response.contentRange) && part.first >= 0;
        if (!AcceptLocked(response, hasPart ? &part : nullptr, range, accepted))
            return false;
    }
    // NOTE: the name is taken, and further workers start, once the lock is released: the centre is asked
    // which names the other tasks hold.
    if (!accepted.name.IsEmpty())
        TakeServerName(accepted.name);
    if (accepted.split)
    {
        MLockGuard guard(&m_lock);
        StartWorkersLocked();
    }
    SetKindFromResponse(response);
    return true;
}

bool MDownTaskMT::AcceptLocked(const MHttpResponse& response, const ContentRange* part, DownloadRange* range,
                               Accepted& accepted)
{
    const CString validator = ValidatorOf(response);
    if (response.status == 200)
    {
        // NOTE: a whole answer to a range is a new version, or a server without ranges: the file starts again
        // from nothing.
        if (m_rangesEstablished)
        {
            m_restartPending = true;
            return false;
        }
        TakeWholeLocked(response, response.contentLength, validator, range, accepted);
        return true;
    }
    // NOTE: a part of another version, or one that does not start at the byte asked for, would splice wrong
    // bytes into the file: refused.
    if (!m_validator.IsEmpty() && !validator.IsEmpty() && validator != m_validator)
    {
        m_restartPending = m_rangesEstablished;
        return false;
    }
    if (part && (part->first != range->next || part->last < part->first ||
                 (part->total > 0 && part->last >= part->total)))
        return false;
    if (!part || part->total <= 0)
        return AcceptUnknownTotalLocked(response, part, validator, range, accepted);
    const int total = part->total;
    const int size = TotalSizeLocked();
    if (size >= 0 && total - 1 != size)
    {
        m_failPending = true; // the file's size changed under the download
        return false;
    }
    if (m_rangesEstablished || part->first != 0)
        return true;
    m_validator = validator;
    accepted.name = ServerNameLocked(response);
    SplitLocked(total);
    accepted.split = true;
    return true;
}

bool MDownTaskMT::AcceptUnknownTotalLocked(const MHttpResponse& response, const ContentRange* part,
                                           const CString& validator, DownloadRange* range, Accepted& accepted)
{
    // A file cut into ranges has a known total.
    if (m_rangesEstablished)
        return false;
    // The rest of the one range, where it stands: the place of its bytes must be known.
    if (range->next > 0)
        return part != nullptr;
    const int length = response.contentLength;
    const int count = part ? part->last - part->first + 1 : length;
    if (part && length > 0 && length != count)
        return false;
    // NOTE: a part that holds everything asked for (the probe asks one byte past its end) may be only the
    // start of the file: the range is opened to the file's end and the whole is asked for.
    const bool askedToTheEnd = range->end < 0;
    if (!askedToTheEnd && count > 0 && count >= range->end - range->next + 2)
    {
        range->end = -1;
        range->bounded = 0;
        return false;
    }
    // 8.106: an answer of no known total is one range of its length (without one, to the connection's end).
    TakeWholeLocked(response, count, validator, range, accepted);
    return true;
}

void MDownTaskMT::TakeWholeLocked(const MHttpResponse& response, int length, const CString& validator,
                                  DownloadRange* range, Accepted& accepted)
{
    range->first = 0;
    range->next = 0;
    range->end = length > 0 ? length - 1 : -1;
    range->bounded = 0;
    m_validator = validator;
    accepted.name = ServerNameLocked(response);
    SaveLocked();
}

void MDownTaskMT::SplitLocked(int total)
{
    const int last = total - 1;
    const long long rangeSize = RangeSize();
    // The one range before the split holds no byte yet (the part starts at byte 0, where it stands): the
    // probe, or a whole answer's range of a length only, which becomes a firm range of the range size too.
    DownloadRange& probe = *m_ranges.front();
    probe.end = static_cast<int>(std::min<long long>(rangeSize - 1, last));
    probe.bounded = 1;
    while (m_ranges.back()->end < last)
    {
        auto range = std::make_unique<DownloadRange>();
        range->first = range->next = m_ranges.back()->end + 1;
        range->end = static_cast<int>(std::min<long long>(range->first + rangeSize - 1, last));
        m_ranges.push_back(std::move(range));
    }
    m_rangesEstablished = true;
    SaveLocked();
}

CString MDownTaskMT::ServerNameLocked(const MHttpResponse& response)
{
    if (m_nameFixed || response.contentDisposition.IsEmpty())
        return CString();
    m_nameFixed = true;
    CString name;
    if (!MHttpResponse::GetAttachmentFileName(response, name) || m_file)
        return CString();
    // NOTE: a name from the network is only ever a leaf in the task's folder.
    return MakeLeafFileName(name);
}

void MDownTaskMT::TakeServerName(const CString& name)
{
    const CString wanted = DirectoryPartOf(GetFilePath()) + name;
    // NOTE: unique against the files and against every listed task's target, which may have no file yet.
    CString path;
    if (m_center)
        path = m_center->UniqueTarget(wanted, this);
    else
        MakeUniqueFileName(path, wanted);
    MLockGuard guard(&m_lock);
    if (m_file)
        return;
    m_path = path;
    SaveLocked();
}

int MDownTaskMT::OnData(const unsigned char* bytes, int count, int offset, MDownThreadMT* worker)
{
    MLockGuard guard(&m_lock);
    DownloadRange* range = worker->GetRange();
    m_speed.Add(count, GetTickCount());
    if (!m_file && !OpenFileLocked())
        return FileFailure();
    if (!ExtendFileLocked(offset))
        return FileFailure();
    TaskWriteBuffer* buffer = BufferOf(worker);
    if (!buffer)
    {
        m_buffers.push_back(std::make_unique<TaskWriteBuffer>());
        buffer = m_buffers.back().get();
        buffer->worker = worker;
    }
    if (buffer->end != offset && buffer->count > 0 && !FlushBufferLocked(*buffer))
        return DropBufferLocked(*buffer, range);
    if (buffer->end == 0 || buffer->end != offset)
    {
        buffer->start = offset;
        buffer->end = offset;
        buffer->count = 0;
    }
    for (int done = 0; done < count;)
    {
        const int take = std::min(count - done, TaskWriteBuffer::kSize - buffer->count);
        std::memcpy(buffer->bytes.data() + buffer->count, bytes + done, static_cast<size_t>(take));
        buffer->count += take;
        buffer->end += take;
        done += take;
        if (buffer->count == TaskWriteBuffer::kSize && !FlushBufferLocked(*buffer))
            return DropBufferLocked(*buffer, range);
    }
    if (range)
        range->next += count;
    return 1;
}

bool MDownTaskMT::ExtendFileLocked(int offset)
{
    const auto wanted = static_cast<ULONGLONG>(offset);
    if (wanted <= m_fileLength)
        return true;
    const ULONGLONG length = m_file->GetLength();
    if (length == CFile::kFailed)
        return false;
    if (length >= wanted)
    {
        m_fileLength = length;
        return true;
    }
    // NOTE: the file grows to its whole size at once when that is known, not chunk by chunk; the record
    // still claims only written bytes.
    const ULONGLONG target = std::max(wanted, static_cast<ULONGLONG>(TotalSizeLocked() + 1LL));
    if (!m_file->SetLength(target))
        return false;
    m_fileLength = target;
    return true;
}

int MDownTaskMT::FileFailure()
{
    return IsNoSpaceError(GetLastError()) ? -1 : 0;
}

int MDownTaskMT::DropBufferLocked(TaskWriteBuffer& buffer, DownloadRange* range)
{
    const int answer = FileFailure();
    // The buffered bytes are lost: the range fetches them again.
    if (range && buffer.start < range->next && buffer.end >= range->next)
        range->next = buffer.start;
    buffer.count = 0;
    buffer.end = 0;
    return answer;
}

bool MDownTaskMT::OpenFileLocked()
{
    auto file = std::make_unique<MFile>();
    if (!file->Open(m_path, CFile::modeWrite | CFile::typeBinary))
    {
        MakeUniqueFileName(m_path, m_path);
        CreateDirectoryPath(DirectoryPartOf(m_path));
        if (!file->Open(m_path,
                        CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeBinary))
            return false;
    }
    m_file = std::move(file);
    m_fileLength = 0;
    return true;
}

bool MDownTaskMT::WriteAt(int offset, const unsigned char* bytes, int count)
{
    return m_file->Seek(offset, CFile::begin) != CFile::kFailed &&
           m_file->Write(bytes, static_cast<UINT>(count));
}

bool MDownTaskMT::FlushBufferLocked(TaskWriteBuffer& buffer)
{
    if (buffer.count == 0)
        return true;
    if (!WriteAt(buffer.start, buffer.bytes.data(), buffer.count))
        return false;
    buffer.start += buffer.count;
    buffer.count = 0;
    return true;
}

TaskWriteBuffer* MDownTaskMT::BufferOf(MDownThreadMT* worker)
{
    for (const auto& buffer : m_buffers)
    {
        if (buffer->worker == worker)
            return buffer.get();
    }
    return nullptr;
}

bool MDownTaskMT::OnRangeProgress(DownloadRange* range, MDownThreadMT*)
{
    if (!range)
        return false;
    MLockGuard guard(&m_lock);
    if (++m_chunksSinceSave > kSavesEvery && GetTickCount() - m_lastSaveTick >= kProgressSaveMs)
    {
        m_chunksSinceSave = 0;
        SaveLocked();
    }
    return true;
}

bool MDownTaskMT::GetUrlAndRef(CString& url, CString& referrer, CString& validator)
{
    MLockGuard guard(&m_lock);
    url = m_url;
    referrer = m_referrer;
    validator = m_validator;
    return true;
}

bool MDownTaskMT::OnThreadDone(MDownThreadMT* worker)
{
    Ending ending;
    {
        MLockGuard guard(&m_lock);
        const auto found = std::find_if(m_workers.begin(), m_workers.end(),
                                        [worker](const auto& held) { return held.Get() == worker; });
        if (found == m_workers.end())
            return true;
        m_workers.erase(found);
        if (!m_workers.empty())
            return true;
        FlushAndCloseLocked();
        ending = DecideEndLocked();
        SaveLocked();
    }
    if (ending.notify)
        MUIBridge::GetInstance().Send<DownloadCommand::kStateChanged>(this);
    if (m_center)
        m_center->Schedule(this);
    return true;
}

void MDownTaskMT::FlushAndCloseLocked()
{
    if (m_file)
    {
        for (const auto& buffer : m_buffers)
        {
            if (!FlushBufferLocked(*buffer))
                break; // the rest is dropped; the record claims none of it
        }
        // The file was grown to the size first announced; a whole file ends at the size it has now.
        if (IsWholeLocked())
            m_file->SetLength(static_cast<ULONGLONG>(TotalSizeLocked() + 1LL));
        m_file.reset();
    }
    m_buffers.clear();
}

bool MDownTaskMT::IsWholeLocked() const
{
    const int size = TotalSizeLocked();
    return !m_failPending && !m_restartPending && size >= 0 && DownloadedBytesLocked() > size;
}

MDownTaskMT::Ending MDownTaskMT::DecideEndLocked()
{
    Ending ending;
    if (m_restartPending && m_autoRestarts < kMaxAutoRestarts)
    {
        m_autoRestarts++;
        ResetRangesLocked();
        DeleteFilePath(m_path);
        if (m_state != kPaused)
            m_state = kWaiting;
        return ending;
    }
    if (IsWholeLocked())
    {
        m_state = kFinished;
        m_autoRestarts = 0;
        return ending;
    }
    m_failPending = false;
    m_restartPending = false;
    if (m_state != kPaused)
    {
        m_state = kFailed;
        ending.notify = true;
    }
    m_speed.Reset(GetTickCount());
    return ending;
}
