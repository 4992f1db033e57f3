#pragma once

#include "base/thread/ITimer.h"
#include "base/thread/MLock.h"
#include "net/cache/ICacheEngine.h"
#include "net/cache/MCacheInfo.h"
#include "platform/mfc/CString.h"

#include <functional>
#include <memory>
#include <vector>

// The process's HTTP file cache: its entries in the order they were added, their files in the cache folder
// ("\Cache\" in the program folder) and the index file there ("index") that keeps them across runs. The
// engine keeps the cache small: no entry above kMaxEntryBytes, about kMaxEntries entries, and a byte total
// that follows the free space of the volume. It cleans itself on its timer, every kCleanInterval ms, but
// waits in steps of kSoonInterval ms while a browser window has a pending action; the index is saved every
// kAddsPerSave + 1 adds and when the engine goes.
class MCacheEngine : public ICacheEngine, public ITimerListener
{
public:
    static constexpr int kMaxEntryBytes = 51200;
    static constexpr int kMaxEntries = 300;
    static constexpr int kInitialSizeLimit = 2097152;
    // The free space a clean leaves on the volume.
    static constexpr int kReservedBytes = 307200;
    static constexpr int kAddsPerSave = 20;
    static constexpr UINT kSoonInterval = 5000;
    static constexpr UINT kCleanInterval = 600000;

    MCacheEngine();
    // Saves the index, deletes the entries (not their files) and ends the timer; on the UI thread, with no
    // other user left.
    ~MCacheEngine() override;
    MCacheEngine(const MCacheEngine&) = delete;
    MCacheEngine& operator=(const MCacheEngine&) = delete;

    MCacheInfo* Find(long long key, bool skipExpired) override;
    MCacheInfo* FindUrl(const CString& url, bool skipExpired) override;
    void Add(std::unique_ptr<MCacheInfo> entry) override;
    bool Query(const CString& url, std::vector<long long>& keys) override;
    // Arms the timer for kCleanInterval ms when done.
    void Clean(bool full) override;

    // Find with a use added under the lock, so that no clean deletes the entry before the caller gives it
    // back (MCacheInfo::ReleaseUse).
    MCacheInfo* Use(long long key, bool skipExpired);
    MCacheInfo* UseUrl(const CString& url, bool skipExpired);

    // Makes the cache folder, drops every entry that is not being fetched (with its file), loads the index
    // and cleans fully.
    void Init();
    // Deletes every entry that is not being fetched, with its file.
    void PurgeAll();
    // The index file gets the entries without the discard mark, whole or not at all: a crash leaves the old
    // index or the new one. Not to be called while holding the engine's lock.
    bool SaveIndex();
    // Appends the entries of the index file; a missing, unreadable or oversized index gives none.
    void LoadIndex();

    // UI thread: cleans unless a browser window has a pending action (then asks again in kSoonInterval ms).
    int OnTimer(UINT interval, INT_PTR parameter) override;

    // What the last clean counted, and the byte limit it set.
    int GetLiveCount() const;
    long long GetLiveBytes() const;
    int GetSizeLimit() const;
    const CString& GetFolder() const { return m_folder; }
    const CString& GetIndexPath() const { return m_indexPath; }
    // Calls visit for every entry in list order, under the lock.
    void VisitEntries(const std::function<void(const MCacheInfo&)>& visit) const;

private:
    // The entry whose file has this path (names compared without case), or null; under the lock.
    MCacheInfo* FindByPath(const CString& path) const;
    // The clean's steps, under the lock.
    void CountLiveEntries(bool full, int& count, long long& bytes);
    void DeleteOrphanFiles();
    void Evict(int& count, long long& bytes);
    void DeleteDiscarded();
    void UpdateSizeLimit();
    // The timer is armed on the UI thread; from other threads the arm is posted there.
    void ArmTimer(UINT interval);

    int m_liveCount = 0;
    long long m_liveBytes = 0;
    int m_sizeLimit = kInitialSizeLimit;
    std::vector<std::unique_ptr<MCacheInfo>> m_entries;
    mutable zentlib::MLock m_lock;
    CString m_folder;
    CString m_indexPath;
    int m_addCounter = 0;
    // Taken before m_lock by a save, so that saves reach the disk in the order of their snapshots.
    zentlib::MLock m_saveLock;
};

// The process's engine, made and initialised on the first call (which also makes sure the temporary folder
// exists). NOTE: never destroyed, since loading threads and pool workers may use it until the process ends;
// its index is saved at exit instead.
MCacheEngine* GetCacheEngine();
