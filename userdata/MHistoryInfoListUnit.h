#pragma once

// The browsing history under "his2": newest first, at most 100 entries and three of one host. A unit of the
// runtime hub, published as the process's MHistoryInfoList while it exists. Loading threads add the pages
// they finish: one lock guards the list and its store write, so additions keep the order in which they were
// made and readers get copies.

#include "base/thread/MLock.h"
#include "contracts/MHistoryInfoList.h"

#include <vector>

namespace zentlib
{
class MBytesReader;
} // namespace zentlib

class MHistoryInfoListUnit : public MHistoryInfoList
{
public:
    // Loads the stored list unless the history-off setting is set.
    MHistoryInfoListUnit();
    ~MHistoryInfoListUnit() override;
    MHistoryInfoListUnit(const MHistoryInfoListUnit&) = delete;
    MHistoryInfoListUnit& operator=(const MHistoryInfoListUnit&) = delete;

    // Replaces the list by the stored one (whatever the setting): 1, or 0 for a damaged record, whose entries
    // before the damage stay.
    int Load();
    // Replaces the list by the entries of a "his2" record, as Load.
    int Read(zentlib::MBytesReader& reader);
    // Writes the whole list; answers 1.
    int Save();
    // Empties the list and writes it (also while the history is off).
    int Clear() override;
    // A copy of the entry goes in front (nothing while the history is off); the older entry of the same URL
    // goes, else the third of the same host counted from the oldest end, and the title is cut to 50.
    void Add(const MHistoryInfo& entry);
    // A copy in front; the oldest past 100 goes.
    void InsertFirst(const MHistoryInfo& entry);
    // index must be below GetCount.
    void RemoveAt(int index);
    // A copy of the entry at index, which must be below GetCount.
    MHistoryInfo GetAt(int index);

    void AddFromRequest(const MPageRequest& request) override;
    int GetCount() override;
    bool GetEntry(int index, MHistoryInfo& out) override;

    static constexpr int kMaxEntries = 100;
    static constexpr int kMaxOfOneHost = 3;
    static constexpr int kMaxTitleOnHostPath = 50;

private:
    // The index of the entry whose removal keeps the host rule, or -1.
    int FindHostVictim(const CString& url) const;

    zentlib::MLock m_lock;
    std::vector<MHistoryInfo> m_entries;
};
