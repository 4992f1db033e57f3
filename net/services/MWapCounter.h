#pragma once

#include "base/thread/MLock.h"
#include "platform/mfc/CString.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class IDB;

// The usage counts the program sends to the maker's statistics server: every host whose pages it fetched
// directly, the names of "ext:as:" and "ext:es:" links, phone calls and text messages started from pages,
// with the network timings and the client identity. At the 40th count since the last sync, or at the first
// count of a new day, the set goes out as one scrambled "<sync" text on a thread of its own and counting
// starts again. The counts survive restarts in the key-value store under "wapcex", saved when the counter
// goes (the runtime hub's end).
//
// Hosts and names are counted under the counter's lock from the loading threads and the UI thread; the sync
// body is built under it. NOTE: the call and message counts are atomic, so a sync that reads and resets them
// on a loading thread loses no count added meanwhile on the UI thread.
class MWapCounter
{
public:
    static constexpr const WCHAR* kStoreKey = u"wapcex";
    static constexpr const WCHAR* kLegacyDayKey = u"wapd";
    static constexpr const WCHAR* kLegacyHostsKey = u"wapc";
    static constexpr const WCHAR* kLegacyNamesKey = u"wapa";
    static constexpr int kRecordMarker = 999;
    static constexpr int kSyncCount = 40;
    static constexpr int kMaxLegacyEntries = 30;
    static constexpr int kMaxStoredCount = 2000;
    // Tags of the stored triples.
    static constexpr int kTagDay = 1000;
    static constexpr int kTagCalls = 1001;
    static constexpr int kTagMessages = 1002;
    static constexpr int kTagHost = 1003;
    static constexpr int kTagName = 1004;
    static constexpr int kTagEnd = 404;

    // Empty, then the stored counts of the process's key-value store.
    MWapCounter();
    // Saves the counts.
    virtual ~MWapCounter();
    MWapCounter(const MWapCounter&) = delete;
    MWapCounter& operator=(const MWapCounter&) = delete;

    // Counts the host of a URL ("http://" put before a text without "://"), then syncs when due.
    void RecordHost(const CString& url);
    // Counts a name, then syncs when due.
    void Record(const CString& name);
    // The counters of calls and messages; they start no sync.
    void AddCallCount(int n) { m_callCount += n; }
    void AddSmsCount(int n) { m_messageCount += n; }

    // The legacy keys ("wapd", then the lists "wapc" and "wapa", each deleted once read), then "wapcex". A
    // stored call or message count outside 0 to 2,000 counts as 0.
    void Load();
    // Writes "wapcex" (the day becomes today first when it is unknown).
    void Save();

    int GetDay();
    int GetCallCount() const { return m_callCount.load(); }
    int GetMessageCount() const { return m_messageCount.load(); }
    // Counts added since the last sync (loaded ones included).
    int GetTotal();
    int GetHostCount(const CString& host);
    int GetNameCount(const CString& name);

private:
    void Count(std::map<CString, int>& counts, const CString& key);
    // Under the lock: the sync when 40 counts have gathered or the day has changed (once one is known).
    void CheckSync();
    void StartSync();
    // The text before scrambling; the network timings and counters it sends are reset.
    std::string BuildSyncBody();
    // A legacy list of n pairs of a text and a count, its counts summed into total, and its key deleted;
    // false when there is none or it is too long to be read (more than 30 pairs).
    static bool LoadLegacyList(IDB& store, const WCHAR* key, std::map<CString, int>& counts, int& total);
    void LoadRecord(IDB& store);

    std::uint32_t m_day = 0;
    std::atomic<int> m_callCount{0};
    std::atomic<int> m_messageCount{0};
    std::map<CString, int> m_hosts;
    std::map<CString, int> m_names;
    int m_total = 0;
    zentlib::MLock m_lock;
};
