#pragma once

#include "base/thread/MGuarded.h"
#include "base/thread/MLock.h"
#include "platform/mfc/CString.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace zentlib
{
class MBytesReader;
class MBytesWriter;
} // namespace zentlib

// One entry of the HTTP cache: a fetched resource kept as a file of the cache folder. Times are seconds of
// the coarse seconds counter (ApproxSecondsNow), compared by their difference.
//
// The numbers are atomic, because the loader that made an entry writes them while other threads read them
// without the engine's lock; the texts have a lock of the entry's own. The loader sets the content type
// before it sets the status 200, so a reader that sees 200 sees the content type too.
class MCacheInfo
{
public:
    static constexpr int kStatusNew = -1001;
    static constexpr int kStatusFetching = -1002;
    static constexpr int kStatusComplete = 200;
    static constexpr long long kUnsetKey = -1;
    // As the time of IsExpired: now.
    static constexpr int kNow = -1;
    // The longest max-age kept, and the lifetime of an entry that is given none.
    static constexpr int kMaxAgeLimit = 2592000;
    static constexpr int kDefaultLifetime = 28800;

    // hitCounter: 1 for ordinary entries, 0 for read-ahead ones (which never expire until touched). Expires
    // kDefaultLifetime seconds from now; status kStatusNew; no key, size or file.
    explicit MCacheInfo(int hitCounter);
    virtual ~MCacheInfo();
    MCacheInfo(const MCacheInfo&) = delete;
    MCacheInfo& operator=(const MCacheInfo&) = delete;

    // False when the hit counter is 0; else whether the time is later than the expiry.
    bool IsExpired(int time = kNow) const;
    // Expiry = now + the smaller of seconds and kMaxAgeLimit.
    void SetMaxAge(int seconds);
    // Last access = now; the hit counter grows by 1.
    void Touch();
    // The key from the URL when unset; then, when the entry has no file yet, its name in the cache folder:
    // the key as 16 hex digits least significant first and a rolling number of the process (1 first, after 99
    // comes 0), passing over the numbers whose file is there. The name never holds anything from the network.
    void AssignFileName();
    // Creates or replaces the file; size = length. false without a file name or when writing fails, and the
    // entry is then left without a size.
    bool WriteFile(const void* data, int length);
    // The whole file and one terminating zero byte, with its length; null without a file name or file.
    std::unique_ptr<unsigned char[]> ReadFile(int& length) const;
    // The entry has a file name and the file exists.
    bool FileExists() const;
    // Deletes the file, if any, and forgets its name.
    void DeleteFile();
    // True without a file name; otherwise only when the size is known, equals the file's size on disk, and
    // the expiry lies less than kMaxAgeLimit + 1 seconds after the time.
    bool IsValid(int time) const;
    // Whether the file is gone or shorter than its recorded size, while it is not being fetched: such an
    // entry is a miss.
    bool HasLostFile() const;
    // Appends ";" and the domain of the URL's host (its text from the first ".", the dot included) unless the
    // list holds it already; a host without "." and an empty URL change nothing.
    void AddSiteDomain(const CString& url);
    // A plain substring test of the domain list.
    bool HasDomain(const CString& domain) const;
    // In use (use count above 0) or being fetched: never counted, evicted or deleted by a clean.
    bool IsBusy() const;
    // The key from the URL when it is unset.
    void EnsureKey();

    // The fields of one index record after its marker: key, expiry, last access, size, the file name without
    // its folder, the domain list and the content type, the texts in UTF-8.
    bool WriteRecord(zentlib::MBytesWriter& writer) const;
    // Reads them back (false when the record cannot be read whole) and makes the entry complete (status 200,
    // hit counter 1). NOTE: the file name is kept only when it is a plain name in the folder, so that an
    // index someone changed can never name a file elsewhere; otherwise the entry has no file.
    bool ReadRecord(zentlib::MBytesReader& reader, const CString& folder);

    bool IsDiscarded() const { return m_discard.load(); }
    // Never found again; deleted with its file by the next clean that finds it not busy.
    void SetDiscard() { m_discard = true; }
    long long GetKey() const { return m_key.load(); }
    void SetKey(long long key) { m_key = key; }
    int GetExpiry() const { return m_expiry.load(); }
    int GetLastAccess() const { return m_lastAccess.load(); }
    int GetUseCount() const { return m_useCount.load(); }
    void AddUse() { ++m_useCount; }
    void ReleaseUse() { --m_useCount; }
    int GetHitCounter() const { return m_hitCounter.load(); }
    // Bytes of the file; -1 while unknown.
    int GetSize() const { return m_size.load(); }
    void SetSize(int size) { m_size = size; }
    // kStatusNew, kStatusFetching, kStatusComplete, or the HTTP status of a failed fetch.
    int GetStatus() const { return m_status.load(std::memory_order_acquire); }
    void SetStatus(int status) { m_status.store(status, std::memory_order_release); }

    // The full path of the file; empty until AssignFileName.
    CString GetFilePath() const;
    CString GetDomainList() const;
    CString GetContentType() const;
    void SetContentType(const CString& type);
    // Not kept in the index.
    CString GetReferrer() const { return m_referrer.Get(); }
    void SetReferrer(const CString& referrer) { m_referrer.Set(referrer); }
    CString GetUrl() const { return m_url.Get(); }
    void SetUrl(const CString& url) { m_url.Set(url); }

private:
    static int Now();

    std::atomic<bool> m_discard{false};
    std::atomic<long long> m_key{kUnsetKey};
    std::atomic<std::int32_t> m_expiry;
    std::atomic<std::int32_t> m_lastAccess;
    std::atomic<std::int32_t> m_useCount{0};
    std::atomic<std::int32_t> m_hitCounter;
    std::atomic<std::int32_t> m_size{-1};
    std::atomic<std::int32_t> m_status{kStatusNew};

    mutable zentlib::MLock m_textLock;
    CString m_filePath;
    CString m_domainList;
    zentlib::MGuarded<CString> m_referrer{m_textLock};
    zentlib::MGuarded<CString> m_url{m_textLock};
    CString m_contentType;
};
