#include "download/MDownTaskMT.h"

#include "base/text/CharClasses.h"
#include "base/stream/FileUtil.h"
#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "contracts/BridgeCommand.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/DownloadRequest.h"
#include "contracts/IDownLoadCenter.h"
#include "download/MDownThreadMT.h"
#include "net/http/MHttpResponse.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <iterator>

namespace
{
constexpr int kDefaultRangeSize = 307200;

int NextTaskId()
{
    static std::atomic<int> counter{0};
    return ++counter;
}

// "DT" and the tick count, the first such key the store does not hold yet.
CString NewRecordKey()
{
    IDB* store = MDataBase::GetInstance();
    for (DWORD number = GetTickCount();; number++)
    {
        CString key;
        key.Format(u"DT%u", number);
        if (store->GetSize(key) < 0)
            return key;
    }
}
} // namespace

int ThreadsPerDownload()
{
    UserSettings* settings = UserSettings::GetInstance();
    MLockGuard guard(settings->Lock());
    const int threads = settings->GetThreadsPerDownload();
    settings->threadsPerDownload = static_cast<std::uint16_t>(threads);
    return threads;
}

bool MDownTaskMT::IsRecordKey(const CString& key)
{
    return key.GetLength() > 2 && key.Left(2) == u"DT" &&
           IsAllDigits(key.GetString() + 2, key.GetLength() - 2);
}

MDownTaskMT::MDownTaskMT(IDownLoadCenter* center) : m_center(center), m_id(NextTaskId())
{
    m_speed.Reset(GetTickCount());
}

MDownTaskMT::~MDownTaskMT() = default;

void MDownTaskMT::Init(const CString& url, const CString& referrer, const CString& path)
{
    {
        MLockGuard guard(&m_lock);
        m_rangesEstablished = false;
        m_state = kWaiting;
        m_file.reset();
        m_key = NewRecordKey();
        m_url = url;
        m_referrer = referrer;
        m_path = path;
    }
    Save();
}

bool MDownTaskMT::LoadFromKey(const CString& key)
{
    MLockGuard guard(&m_lock);
    m_chunksSinceSave = 0;
    m_file.reset();
    m_key = key;
    zentlib::MBytesReader reader;
    if (!MDataBase::GetInstance()->ReadBuffer(key, reader))
        return false;
    unsigned char established = 0;
    int count = 0;
    reader.ReadString(m_url);
    reader.ReadString(m_referrer);
    reader.ReadString(m_path);
    reader.ReadByte(established);
    reader.ReadInt(m_state);
    reader.ReadString(m_notifyUrl);
    reader.ReadInt(m_unopened);
    reader.ReadInt(count);
    m_rangesEstablished = established != 0;
    m_ranges.clear();
    bool whole = count >= 0;
    for (int index = 0; whole && index < count; index++)
    {
        const unsigned char* payload = nullptr;
        int length = 0;
        whole = reader.ReadField(payload, length) && length == static_cast<int>(sizeof(DownloadRange));
        if (!whole)
            break;
        auto range = std::make_unique<DownloadRange>();
        std::memcpy(range.get(), payload, sizeof(DownloadRange));
        range->free = 1;
        m_ranges.push_back(std::move(range));
    }
    // NOTE: the version's validator follows the ranges, so that a resumed download asks for the same version;
    // the descriptor mark follows it (a record without one is not marked).
    reader.ReadString(m_validator);
    unsigned char fromDescriptor = 0;
    reader.ReadByte(fromDescriptor);
    m_fromDescriptor = fromDescriptor != 0;
    if (m_state != kFinished && m_state != kFailed)
        m_state = kPaused;
    // NOTE: a damaged record's ranges are not believed: its task starts again from nothing.
    if (!whole || !RangesHoldTogetherLocked())
    {
        ResetRangesLocked();
        m_state = kPaused;
    }
    // Every range of a file cut into ranges has a firm end, also the whole answer's one range that older runs
    // kept unbounded.
    if (m_rangesEstablished)
    {
        for (const auto& range : m_ranges)
            range->bounded = 1;
    }
    return !m_url.IsEmpty();
}

bool MDownTaskMT::RangesHoldTogetherLocked() const
{
    if (m_ranges.empty())
        return !m_rangesEstablished;
    // The file in order from byte 0, each range's bytes within it; only a file's one range may have an end
    // not firm: of a size that came from a length (-1 while not known), or, in a record of an older run, of a
    // file cut into that range alone.
    int expectedFirst = 0;
    for (const auto& range : m_ranges)
    {
        if (range->first != expectedFirst || range->next < range->first || range->end == INT_MAX)
            return false;
        if (!range->bounded && m_ranges.size() != 1)
            return false;
        const bool firm = range->bounded || m_rangesEstablished;
        if (firm ? range->end < range->first || range->next > range->end + 1 : range->end < -1)
            return false;
        expectedFirst = range->end + 1;
    }
    return true;
}

void MDownTaskMT::Save()
{
    MLockGuard guard(&m_lock);
    SaveLocked();
}

void MDownTaskMT::SaveLocked()
{
    zentlib::MBytesWriter writer;
    writer.WriteString(m_url);
    writer.WriteString(m_referrer);
    writer.WriteString(m_path);
    writer.WriteByte(m_rangesEstablished ? 1 : 0);
    writer.WriteInt(m_state);
    writer.WriteString(m_notifyUrl);
    writer.WriteInt(m_unopened);
    writer.WriteInt(static_cast<int>(m_ranges.size()));
    for (const auto& range : m_ranges)
    {
        DownloadRange stored = *range;
        // Bytes still in a buffer are not on disk: the record claims only what is.
        for (const auto& buffer : m_buffers)
        {
            if (buffer->count > 0 && buffer->end == stored.next)
                stored.next = buffer->start;
        }
        writer.AppendField(reinterpret_cast<const unsigned char*>(&stored), sizeof(stored));
    }
    writer.WriteString(m_validator);
    writer.WriteByte(m_fromDescriptor ? 1 : 0);
    MDataBase::GetInstance()->WriteBuffer(m_key, writer);
    m_lastSaveTick = GetTickCount();
}

void MDownTaskMT::RemoveRecord()
{
    Stop();
    MDataBase::GetInstance()->Delete(GetRecordKey());
}

int MDownTaskMT::RangeSize() const
{
    UserSettings* settings = UserSettings::GetInstance();
    MLockGuard guard(settings->Lock());
    return settings->rangeSize > 0 ? settings->rangeSize : kDefaultRangeSize;
}

MDownTaskMT::Started MDownTaskMT::Start()
{
    MLockGuard guard(&m_lock);
    Started started = Started::kWorkers;
    m_state = kDownloading;
    m_speed.Reset(GetTickCount());
    CheckFileLocked();
    if (m_rangesEstablished)
        StartWorkersLocked();
    else if (DownloadedBytesLocked() >= 1)
        started = Started::kNoResume;
    else
        StartWorkersLocked(1);
    return started;
}

void MDownTaskMT::SendStarted()
{
    SendToView<DownloadCommand::kStateChanged>(this);
}

void MDownTaskMT::CheckFileLocked()
{
    int claimed = 0;
    // A range that holds no byte yet claims nothing of the file.
    for (const auto& range : m_ranges)
    {
        if (range->next > range->first)
            claimed = std::max(claimed, range->next);
    }
    if (claimed == 0)
        return;
    const int length = GetFileSize(m_path);
    if (length >= claimed)
        return;
    // NOTE: never a file with holes of zeros: what is not on disk any more is fetched again from nothing.
    ResetRangesLocked();
    SaveLocked();
}

void MDownTaskMT::StartWorkersLocked(int limit)
{
    // A task being paused takes no new worker: its pause has already stopped the ones it has.
    if (m_state != kDownloading)
        return;
    const int wanted = std::min(limit, ThreadsPerDownload());
    while (static_cast<int>(m_workers.size()) < wanted)
    {
        zentlib::RefPtr<MDownThreadMT> worker =
            zentlib::RefPtr<MDownThreadMT>::Adopt(new MDownThreadMT(this, this));
        m_workers.push_back(worker);
        if (!worker->Start())
        {
            m_workers.pop_back();
            return;
        }
    }
}

void MDownTaskMT::Stop()
{
    StopWorkers();
}

void MDownTaskMT::StopAndWait()
{
    for (const auto& worker : StopWorkers())
        worker->Join();
}

MDownTaskMT::Workers MDownTaskMT::StopWorkers()
{
    Workers workers;
    {
        MLockGuard guard(&m_lock);
        if (m_state == kFinished || m_state == kPaused)
            return {};
        m_state = kPaused;
        workers = m_workers;
    }
    for (const auto& worker : workers)
    {
        worker->Stop();
        OnThreadDone(worker.Get());
    }
    MLockGuard guard(&m_lock);
    // NOTE: a finish the last worker decided stands.
    if (m_state != kFinished)
        m_state = kPaused;
    SaveLocked();
    m_speed.Reset(GetTickCount());
    return workers;
}

void MDownTaskMT::SetWaiting()
{
    MLockGuard guard(&m_lock);
    if (m_state != kDownloading && m_state != kFinished)
        m_state = kWaiting;
}

void MDownTaskMT::Restart()
{
    Stop();
    MLockGuard guard(&m_lock);
    ResetRangesLocked();
    m_autoRestarts = 0;
    m_state = kWaiting;
    SaveLocked();
}

void MDownTaskMT::ResetRangesLocked()
{
    m_ranges.clear();
    m_rangesEstablished = false;
    m_validator.Empty();
    m_restartPending = false;
}

bool MDownTaskMT::Rename(const CString& name)
{
    const CString current = GetFilePath();
    const CString path = DirectoryPartOf(current) + name;
    if (path == current)
        return true;
    // NOTE: a name in use, by a file or by another task, is refused as the file manager's rename is: the task
    // would take the other file for its own. Its own name in other letter case is its own file.
    bool moved = path.CompareNoCase(current) == 0 ||
                 (m_center ? m_center->UniqueTarget(path, this) == path : !FileExists(path));
    if (moved)
    {
        MLockGuard guard(&m_lock);
        if (FileExists(m_path))
            moved = RenameFile(m_path, path);
        // NOTE: the old path stays on any failure, so the record always names the file on disk.
        if (moved)
        {
            m_path = path;
            SaveLocked();
        }
    }
    if (!moved)
        CenteredMessageBox(kNameTakenText, nullptr, kMessageBoxOk);
    return moved;
}

int MDownTaskMT::TotalSize()
{
    MLockGuard guard(&m_lock);
    return TotalSizeLocked();
}

int MDownTaskMT::TotalSizeLocked() const
{
    // NOTE: the size is known once ranges are established or the only range came from a Content-Length; a
    // file of exactly the range size is not unknown.
    if (m_ranges.empty())
        return -1;
    if (m_rangesEstablished)
        return m_ranges.back()->end;
    if (m_ranges.size() == 1 && !m_ranges.front()->bounded)
        return m_ranges.front()->end;
    return -1;
}

int MDownTaskMT::DownloadedBytes()
{
    MLockGuard guard(&m_lock);
    return DownloadedBytesLocked();
}

int MDownTaskMT::DownloadedBytesLocked() const
{
    int sum = 0;
    for (const auto& range : m_ranges)
        sum += range->next - range->first;
    return sum;
}

int MDownTaskMT::ElapsedMs()
{
    MLockGuard guard(&m_lock);
    return std::max(m_speed.elapsed, 0);
}

unsigned MDownTaskMT::RemainingMs()
{
    MLockGuard guard(&m_lock);
    const int size = TotalSizeLocked();
    const int received = DownloadedBytesLocked();
    // Every byte there: nothing remains.
    if (size <= 0 || received > size)
        return 0;
    m_smoothedSpeed = std::max(4 * m_smoothedSpeed / 5 + static_cast<unsigned>(m_speed.speed) / 5, 500u);
    return static_cast<unsigned>(size - received) / m_smoothedSpeed * 1000;
}

int MDownTaskMT::RunBytes()
{
    MLockGuard guard(&m_lock);
    return m_speed.runBytes;
}

int MDownTaskMT::Speed()
{
    MLockGuard guard(&m_lock);
    return m_speed.speed;
}

bool MDownTaskMT::HasEstablishedRanges()
{
    MLockGuard guard(&m_lock);
    return m_rangesEstablished;
}

bool MDownTaskMT::GetCellState(int* state, int cell, int cellSize)
{
    MLockGuard guard(&m_lock);
    const int low = cell * cellSize;
    const int high = low + cellSize;
    const auto found =
        std::find_if(m_ranges.begin(), m_ranges.end(), [low](const auto& range) { return range->end > low; });
    if (found == m_ranges.end())
        return false;
    const int next = (*found)->next;
    if (low > next)
        *state = 0;
    else if (high < next || next >= (*found)->end)
        *state = 2;
    else
        *state = high == 0 ? 0 : 1;
    return true;
}

void MDownTaskMT::SetKindFromResponse(const MHttpResponse& response)
{
    const CString type = response.contentType;
    static const struct
    {
        const WCHAR* part;
        int kind;
    } kinds[] = {{u"vnd.sun.j2me.app-descriptor", kJavaDescriptor},
                 {u"application/java-archive", kJavaArchive},
                 {u"application/vnd.oma.dd+xml", kOmaDescriptor},
                 {u"application/vnd.oma.drm", kOmaDrm}};
    const auto found = std::find_if(std::begin(kinds), std::end(kinds),
                                    [&](const auto& entry) { return type.Find(entry.part) >= 0; });
    m_kind.Set(found == std::end(kinds) ? kOther : found->kind);
}

int MDownTaskMT::GetState()
{
    MLockGuard guard(&m_lock);
    return m_state;
}

void MDownTaskMT::SetState(int state)
{
    MLockGuard guard(&m_lock);
    m_state = state;
}

void MDownTaskMT::SetUrl(const CString& url)
{
    MLockGuard guard(&m_lock);
    m_url = url;
}

void MDownTaskMT::SetNotifyUrl(const CString& url)
{
    MLockGuard guard(&m_lock);
    m_notifyUrl = url;
}

void MDownTaskMT::SetNote(const CString& note)
{
    MLockGuard guard(&m_lock);
    m_note = note;
}

CString MDownTaskMT::GetNote()
{
    MLockGuard guard(&m_lock);
    return m_note;
}

CString MDownTaskMT::GetNotifyUrl()
{
    MLockGuard guard(&m_lock);
    return m_notifyUrl;
}

CString MDownTaskMT::GetUrl()
{
    MLockGuard guard(&m_lock);
    return m_url;
}

CString MDownTaskMT::GetReferrer()
{
    MLockGuard guard(&m_lock);
    return m_referrer;
}

CString MDownTaskMT::GetFilePath()
{
    MLockGuard guard(&m_lock);
    return m_path;
}

CString MDownTaskMT::GetRecordKey()
{
    MLockGuard guard(&m_lock);
    return m_key;
}

void MDownTaskMT::SetUnopened(bool unopened)
{
    MLockGuard guard(&m_lock);
    m_unopened = unopened ? 1 : 0;
}

bool MDownTaskMT::IsUnopened()
{
    MLockGuard guard(&m_lock);
    return m_unopened == 1;
}

void MDownTaskMT::SetNameFixed(bool fixed)
{
    MLockGuard guard(&m_lock);
    m_nameFixed = fixed;
}

void MDownTaskMT::SetFromDescriptor(bool fromDescriptor)
{
    MLockGuard guard(&m_lock);
    m_fromDescriptor = fromDescriptor;
}

bool MDownTaskMT::IsFromDescriptor()
{
    MLockGuard guard(&m_lock);
    return m_fromDescriptor;
}

int MDownTaskMT::WorkerCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_workers.size());
}

CString MDownTaskMT::DumpRanges()
{
    MLockGuard guard(&m_lock);
    CString text;
    for (const auto& range : m_ranges)
    {
        CString one;
        one.Format(u"%d-%d-%d%s", range->first, range->next, range->end, range->bounded ? u"" : u"~");
        text += text.IsEmpty() ? one : u" " + one;
    }
    return text;
}
