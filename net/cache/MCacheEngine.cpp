/*
 * Keeps the list of cached entries, finds them by key, and trims the list and its files to the
 * limits. Removal has two steps: look-ups and cleans put a discard mark on an entry, and
 * DeleteDiscarded later deletes the marked ones that are not busy, so a mark never invalidates a
 * pointer by itself. One lock guards the list and the counters; a second, taken first, orders
 * index saves and keeps full cleans away from them. Init must run before the folder and index path
 * are used; after that, adds and the timer bring about further saves and cleans.
 */
#include "net/cache/MCacheEngine.h"

#include "base/text/CoarseTime.h"
#include "base/stream/FileUtil.h"
#include "base/stream/MBytesWriter.h"
#include "base/thread/MAppTimerTable.h"
#include "base/thread/MUIBridge.h"
#include "base/url/UrlUtil.h"
#include "base/store/WorkFolders.h"
#include "contracts/WindowCommands.h"
#include "device/DeviceInfo.h"
#include "net/cache/CacheIndex.h"
#include "net/cache/CacheKey.h"
#include "net/http/MURL.h"
#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace
{

constexpr WCHAR kIndexName[] = u"index";

// Whole seconds as an int, the form in which the entries are asked whether they have expired.
int Now()
{
    return static_cast<int>(ApproxSecondsNow());
}

// The names of the files (not folders) in the folder.
std::vector<CString> ListFiles(const CString& folder)
{
    std::vector<CString> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(folder + u"*.*", &data);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileW has already delivered the first match, so the loop handles it before asking
    // for the next.
    do
    {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(data.cFileName);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return names;
}

} // namespace

MCacheEngine::MCacheEngine() = default;

MCacheEngine::~MCacheEngine()
{
    // Saved here, while the entries still exist; the list is destroyed after this body.
    SaveIndex();
    MAppTimerTable::GetInstance().EndListenerTimer(this);
}

MCacheInfo* MCacheEngine::Find(long long key, bool skipExpired)
{
    MLockGuard guard(&m_lock);
    const int now = Now();
    for (const std::unique_ptr<MCacheInfo>& entry : m_entries)
    {
        if (entry->GetKey() != key || entry->IsDiscarded() || (skipExpired && entry->IsExpired(now)))
            continue;
        if (!entry->HasLostFile())
            return entry.get();
        // NOTE: an entry whose file is gone or cut short (another process, a crash) is a miss, never an
        // entry whose reader fails.
        entry->SetDiscard();
    }
    return nullptr;
}

MCacheInfo* MCacheEngine::FindUrl(const CString& url, bool skipExpired)
{
    return Find(CacheKeyOfUrl(url), skipExpired);
}

MCacheInfo* MCacheEngine::Use(long long key, bool skipExpired)
{
    // Held across both the search and the added use, so that no clean runs between them. Find
    // takes the same lock again, so the lock must be re-entrant.
    MLockGuard guard(&m_lock);
    MCacheInfo* entry = Find(key, skipExpired);
    if (entry)
        entry->AddUse();
    return entry;
}

MCacheInfo* MCacheEngine::UseUrl(const CString& url, bool skipExpired)
{
    return Use(CacheKeyOfUrl(url), skipExpired);
}

void MCacheEngine::Add(std::unique_ptr<MCacheInfo> entry)
{
    if (!entry)
        return;
    entry->EnsureKey();
    bool save = false;
    {
        // NOTE: the look-up and the append are one hold of the lock, so that of two entries of one key added
        // at once, one always gets the discard mark.
        MLockGuard guard(&m_lock);
        // Expired entries count as present here, since skipExpired is false. The new entry joins
        // the list even when marked, and a clean deletes it once it is not busy.
        if (Find(entry->GetKey(), false))
            entry->SetDiscard();
        m_entries.push_back(std::move(entry));
        // The counter passes 20 on the 21st add, which saves the index and starts the count again.
        if (++m_addCounter > kAddsPerSave)
        {
            m_addCounter = 0;
            save = true;
        }
    }
    // Saved after m_lock is released: SaveIndex takes m_saveLock first, and the opposite order
    // could deadlock with a full clean or another save.
    if (save)
    {
        SaveIndex();
        ArmTimer(kSoonInterval);
    }
}

bool MCacheEngine::Query(const CString& url, std::vector<long long>& keys)
{
    CString domain;
    if (!TextFromFirstDot(MURL(url).GetHost(), domain))
        return false;
    MLockGuard guard(&m_lock);
    const int now = Now();
    for (const std::unique_ptr<MCacheInfo>& entry : m_entries)
    {
        if (entry->IsBusy() || entry->IsDiscarded() || !entry->HasDomain(domain) || entry->IsExpired(now))
            continue;
        // The file is looked up last, so that the disk is asked only about entries that passed the
        // other tests.
        if (entry->FileExists())
            keys.push_back(entry->GetKey());
        else
            entry->SetDiscard();
    }
    // The answer covers the whole list, so keys the caller had put there before the call also make
    // it true.
    return !keys.empty();
}

void MCacheEngine::Clean(bool full)
{
    {
        // A full clean deletes the files that belong to no entry: not the one a save is writing.
        MLockGuard saving(full ? &m_saveLock : nullptr);
        MLockGuard guard(&m_lock);
        int count = 0;
        long long bytes = 0;
        // Marking comes first, then eviction among what is left, then deletion. The new byte limit
        // is set last, when the deleted files no longer take up space, and so governs the next
        // clean's eviction.
        CountLiveEntries(full, count, bytes);
        if (full)
            DeleteOrphanFiles();
        if (count > kMaxEntries || bytes > m_sizeLimit)
            Evict(count, bytes);
        m_liveCount = count;
        m_liveBytes = bytes;
        DeleteDiscarded();
        UpdateSizeLimit();
    }
    ArmTimer(kCleanInterval);
}

void MCacheEngine::CountLiveEntries(bool full, int& count, long long& bytes)
{
    const int now = Now();
    for (const std::unique_ptr<MCacheInfo>& entry : m_entries)
    {
        // Busy entries are neither judged nor counted, so the totals cover only what eviction
        // could remove.
        if (entry->IsBusy() || entry->IsDiscarded())
            continue;
        const int size = entry->GetSize();
        // An entry of exactly 51,200 bytes stays and one of 51,201 is marked. The validity test is
        // made only in a full clean.
        if (size <= kMaxEntryBytes && !entry->IsExpired(now) && entry->FileExists() &&
            (!full || entry->IsValid(now)))
        {
            ++count;
            bytes += std::max(size, 0);
        }
        else
        {
            entry->SetDiscard();
        }
    }
}

void MCacheEngine::DeleteOrphanFiles()
{
    // Works on a finished list of names, so no file is deleted while the folder search is open.
    // Marked and busy entries still own their files here, because FindByPath looks at the whole
    // list.
    for (const CString& name : ListFiles(m_folder))
    {
        const CString path = m_folder + name;
        if (path.CompareNoCase(m_indexPath) != 0 && !FindByPath(path))
            DeleteFilePath(path);
    }
}

void MCacheEngine::Evict(int& count, long long& bytes)
{
    // Least recently used first, with ties in their former order. The list keeps this order
    // afterwards, so later look-ups and the saved index follow it too.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const std::unique_ptr<MCacheInfo>& left, const std::unique_ptr<MCacheInfo>& right)
                     { return left->GetLastAccess() < right->GetLastAccess(); });
    for (const std::unique_ptr<MCacheInfo>& entry : m_entries)
    {
        // NOTE: eviction goes on until the cache is back within its limits; stopping at 100/70 of them, above
        // the limits that start it, let the cache grow by every add between two cleans.
        if (count <= kMaxEntries && bytes <= m_sizeLimit)
            return;
        if (entry->IsBusy() || entry->IsDiscarded())
            continue;
        entry->SetDiscard();
        --count;
        bytes -= std::max(entry->GetSize(), 0);
    }
}

void MCacheEngine::DeleteDiscarded()
{
    std::erase_if(m_entries,
                  [](const std::unique_ptr<MCacheInfo>& entry)
                  {
                      // A marked entry that is busy stays with its file until a later clean finds
                      // it idle.
                      if (!entry->IsDiscarded() || entry->IsBusy())
                          return false;
                      entry->DeleteFile();
                      return true;
                  });
}

void MCacheEngine::UpdateSizeLimit()
{
    // What the cache may hold in total while 307,200 bytes stay free; its own bytes are added
    // because they already occupy the disk. With 1,000,000 free and 500,000 live the limit becomes
    // 1,192,800.
    const long long limit = static_cast<long long>(GetFreeDiskSpace(m_folder)) + m_liveBytes - kReservedBytes;
    if (limit < kInitialSizeLimit)
        m_sizeLimit = static_cast<int>(std::max<long long>(limit, std::numeric_limits<int>::min()));
}

MCacheInfo* MCacheEngine::FindByPath(const CString& path) const
{
    for (const std::unique_ptr<MCacheInfo>& entry : m_entries)
    {
        if (entry->GetFilePath().CompareNoCase(path) == 0)
            return entry.get();
    }
    return nullptr;
}

void MCacheEngine::Init()
{
    m_folder = GetCacheDir();
    // The folder path ends with "\", which is cut off for the creation.
    CreateDirectoryPath(m_folder.Left(m_folder.GetLength() - 1));
    m_indexPath.Format(u"%s%s", m_folder.GetString(), kIndexName);
    // Must come before LoadIndex, or the entries just loaded would be deleted with their files.
    PurgeAll();
    LoadIndex();
    Clean(true);
}

void MCacheEngine::PurgeAll()
{
    MLockGuard guard(&m_lock);
    std::erase_if(m_entries,
                  [](const std::unique_ptr<MCacheInfo>& entry)
                  {
                      // The fetching status alone spares an entry; IsBusy is not asked, so a
                      // pointer from Find or Use to any other entry does not outlast this call.
                      if (entry->GetStatus() == MCacheInfo::kStatusFetching)
                          return false;
                      entry->DeleteFile();
                      return true;
                  });
}

bool MCacheEngine::SaveIndex()
{
    MLockGuard saving(&m_saveLock);
    zentlib::MBytesWriter writer;
    {
        // Held only while the entries are written to memory, so that look-ups do not wait for the
        // disk. The path is empty until Init has run, and nothing is saved then.
        MLockGuard guard(&m_lock);
        if (m_indexPath.IsEmpty() || !WriteCacheIndex(m_entries, writer))
            return false;
    }
    return ReplaceFileData(m_indexPath, writer.GetBuffer(), writer.GetSize());
}

void MCacheEngine::LoadIndex()
{
    int length = 0;
    const int size = GetFileSize(m_indexPath);
    if (size <= 0 || size > kMaxCacheIndexBytes)
        return;
    const std::unique_ptr<unsigned char[]> bytes = ReadFileData(m_indexPath, length);
    // Checked again after reading, since the file may have grown since its size was asked.
    if (!bytes || length > kMaxCacheIndexBytes)
        return;
    std::vector<std::unique_ptr<MCacheInfo>> read;
    ReadCacheIndex(bytes.get(), length, m_folder, read);
    // Parsing is done by now, so the lock is held only for the append.
    MLockGuard guard(&m_lock);
    for (std::unique_ptr<MCacheInfo>& entry : read)
        m_entries.push_back(std::move(entry));
}

int MCacheEngine::OnTimer(UINT interval, INT_PTR parameter)
{
    // -1 stands for no pending action. Both branches arm the timer again, Clean doing so itself
    // with the longer interval.
    if (MUIBridge::GetInstance().SendCommand(WindowCommand::kAnyPendingAction, 0) == -1)
        Clean(false);
    else
        ArmTimer(kSoonInterval);
    return 1;
}

int MCacheEngine::GetLiveCount() const
{
    MLockGuard guard(&m_lock);
    return m_liveCount;
}

long long MCacheEngine::GetLiveBytes() const
{
    MLockGuard guard(&m_lock);
    return m_liveBytes;
}

int MCacheEngine::GetSizeLimit() const
{
    MLockGuard guard(&m_lock);
    return m_sizeLimit;
}

void MCacheEngine::VisitEntries(const std::function<void(const MCacheInfo&)>& visit) const
{
    MLockGuard guard(&m_lock);
    // The callback must not add, purge or clean, since that would change the list during the loop.
    for (const std::unique_ptr<MCacheInfo>& entry : m_entries)
        visit(*entry);
}

void MCacheEngine::ArmTimer(UINT interval)
{
    MAppTimerTable::GetInstance().PostListenerTimer(this, interval, 0);
}

MCacheEngine* GetCacheEngine()
{
    // The first call runs this once while concurrent callers wait, so Init must not call
    // GetCacheEngine. A failed allocation leaves the answer null for good, and no exit handler is
    // registered.
    static MCacheEngine* const engine = []
    {
        GetTempDir();
        auto* made = new (std::nothrow) MCacheEngine;
        if (made)
        {
            made->Init();
            std::atexit([] { GetCacheEngine()->SaveIndex(); });
        }
        return made;
    }();
    return engine;
}
