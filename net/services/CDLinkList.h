#pragma once

#include "base/stream/MBinData.h"
#include "platform/mfc/CString.h"

#include <vector>

class IStreamReader;

// One entry of a content item's link list: two texts and an image, whose meaning their readers give.
struct CDLinkEntry
{
    CString firstText;
    CString secondText;
    MBinData image;
};

// A content item of the link form (search engines, side-bar links, download search).
class CDLinkList
{
public:
    static constexpr int kType = 20001;

    // Replaces the entries by those of the stream: the type code 20001, the entry count and its sizes, then
    // per entry a type code, its sizes, and three typed fields: the second text, the first text, the image.
    // False when the type is another or the head is short; a short entry ends the list, the entries before
    // it stay.
    bool Parse(IStreamReader& reader);
    void Clear() { m_entries.clear(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CDLinkEntry& GetAt(int index) const { return m_entries[static_cast<size_t>(index)]; }

private:
    std::vector<CDLinkEntry> m_entries;
};
