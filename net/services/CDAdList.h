#pragma once

#include "render/page/CDAdEntry.h"

#include <utility>
#include <vector>

class IStreamReader;

// A content item of the advertisement form (download advertisements).
class CDAdList
{
public:
    static constexpr int kType = 20001;

    // As CDLinkList::Parse, with entries of four typed fields: the third text, the first, the second, the
    // image.
    bool Parse(IStreamReader& reader);
    void Clear() { m_entries.clear(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CDAdEntry& GetAt(int index) const { return m_entries[static_cast<size_t>(index)]; }
    // The entries, for the advertisement strip; the list is empty after.
    std::vector<CDAdEntry> TakeEntries() { return std::exchange(m_entries, {}); }

private:
    std::vector<CDAdEntry> m_entries;
};
