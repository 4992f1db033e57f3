#pragma once

#include "base/MBinData.h"
#include "platform/mfc/CString.h"

#include <vector>

class IStreamReader;

// One entry of a content item's advertisement list: three texts and an image, whose meaning their readers
// give.
struct CDAdEntry
{
    CString firstText;
    CString secondText;
    CString thirdText;
    MBinData image;
};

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

private:
    std::vector<CDAdEntry> m_entries;
};
