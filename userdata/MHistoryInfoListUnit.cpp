/*
 * Keeps the visited pages in memory, newest first, and writes the whole list to the store after
 * each addition or clearing. A finished page comes in through AddFromRequest, which filters it,
 * and Add, which removes at most one older entry before it inserts the new one in front. The same
 * thread takes the lock again in nested calls (Load calls Read; Add calls RemoveAt, InsertFirst
 * and Save), so the lock must allow re-entry.
 */
#include "userdata/MHistoryInfoListUnit.h"

#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/store/MDataBase.h"
#include "base/text/TextSearch.h"
#include "base/store/UserSettings.h"
#include "contracts/MPageRequest.h"
#include "net/http/MURL.h"

#include <cassert>

namespace
{

constexpr const WCHAR* kHistoryKey = u"his2";

bool HistoryOff()
{
    UserSettings* settings = UserSettings::GetInstance();
    return settings && settings->historyOff != 0;
}

// The field order must match the one in Save; any direct byte other than zero reads as true.
bool ReadEntry(zentlib::MBytesReader& reader, MHistoryInfo& entry)
{
    unsigned char direct = 0;
    if (!reader.ReadString(entry.title) || !reader.ReadString(entry.url) || !reader.ReadByte(direct))
        return false;
    entry.direct = direct != 0;
    return true;
}

} // namespace

MHistoryInfoListUnit::MHistoryInfoListUnit()
{
    if (!HistoryOff())
        Load();
    // Published last, so whoever reaches the list through the slot finds it already loaded.
    ServiceSlot<MHistoryInfoList>::Set(this);
}

MHistoryInfoListUnit::~MHistoryInfoListUnit()
{
    ServiceSlot<MHistoryInfoList>::Set(nullptr);
}

int MHistoryInfoListUnit::Load()
{
    MLockGuard guard(&m_lock);
    std::vector<unsigned char> bytes;
    if (!MDataBase::GetInstance()->ReadWhole(kHistoryKey, bytes))
    {
        m_entries.clear();
        return 0;
    }
    zentlib::MBytesReader reader(bytes.data(), static_cast<int>(bytes.size()));
    return Read(reader);
}

int MHistoryInfoListUnit::Read(zentlib::MBytesReader& reader)
{
    MLockGuard guard(&m_lock);
    m_entries.clear();
    int count = 0;
    if (!reader.ReadInt(count))
        return 0;
    // The count is only an upper limit: one larger than the data ends at the first failed read
    // with 0, and the entries read so far stay. A negative count gives an empty list and 1.
    for (int i = 0; i < count; i++)
    {
        MHistoryInfo entry;
        if (!ReadEntry(reader, entry))
            return 0;
        m_entries.push_back(entry);
    }
    return 1;
}

int MHistoryInfoListUnit::Save()
{
    MLockGuard guard(&m_lock);
    zentlib::MBytesWriter writer;
    writer.WriteInt(static_cast<int>(m_entries.size()));
    for (const MHistoryInfo& entry : m_entries)
    {
        writer.WriteString(entry.title);
        writer.WriteString(entry.url);
        writer.WriteByte(entry.direct ? 1 : 0);
    }
    MDataBase::GetInstance()->WriteBuffer(kHistoryKey, writer);
    return 1;
}

int MHistoryInfoListUnit::Clear()
{
    // Held over both steps, so no addition from another thread falls between the emptying and the
    // write.
    MLockGuard guard(&m_lock);
    m_entries.clear();
    return Save();
}

void MHistoryInfoListUnit::AddFromRequest(const MPageRequest& request)
{
    if (!request.flags[MPageRequest::kFlagRecordInHistory] || StartsWith(request.url, u"javascript") ||
        request.IsInternal() || request.GetSourceUrl().IsEmpty())
        return;
    Add({request.title, request.GetRecordedUrl(), request.mode == MPageRequest::kModeDirect});
}

void MHistoryInfoListUnit::Add(const MHistoryInfo& entry)
{
    if (HistoryOff())
        return;
    MLockGuard guard(&m_lock);
    int sameUrl = -1;
    for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0 && sameUrl < 0; i--)
        if (m_entries[static_cast<size_t>(i)].url == entry.url)
            sameUrl = i;
    // Replacing an entry of the same URL leaves the number of entries of its host as it was, so
    // this branch needs no host check. It also keeps the title at full length.
    if (sameUrl >= 0)
    {
        RemoveAt(sameUrl);
        InsertFirst(entry);
    }
    else
    {
        if (const int victim = FindHostVictim(entry.url); victim >= 0)
            RemoveAt(victim);
        MHistoryInfo cut = entry;
        if (cut.title.GetLength() > kMaxTitleOnHostPath)
            cut.title = cut.title.Left(kMaxTitleOnHostPath);
        InsertFirst(cut);
    }
    Save();
}

// Takes no lock itself: Add calls it with the lock held. With entries of the host at 2, 5 and 9,
// the scan counts 9 as one, 5 as two and 2 as three, and answers 2. Fewer than three give -1.
int MHistoryInfoListUnit::FindHostVictim(const CString& url) const
{
    const CString host = MURL(url).GetHost();
    int count = 0;
    for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; i--)
        if (MURL(m_entries[static_cast<size_t>(i)].url).GetHost() == host && ++count == kMaxOfOneHost)
            return i;
    return -1;
}

void MHistoryInfoListUnit::InsertFirst(const MHistoryInfo& entry)
{
    MLockGuard guard(&m_lock);
    m_entries.insert(m_entries.begin(), entry);
    // The list is newest first, so cutting the tail drops the oldest entry.
    if (m_entries.size() > static_cast<size_t>(kMaxEntries))
        m_entries.resize(kMaxEntries);
}

void MHistoryInfoListUnit::RemoveAt(int index)
{
    MLockGuard guard(&m_lock);
    assert(index >= 0 && index < static_cast<int>(m_entries.size()));
    m_entries.erase(m_entries.begin() + index);
}

MHistoryInfo MHistoryInfoListUnit::GetAt(int index)
{
    MLockGuard guard(&m_lock);
    assert(index >= 0 && index < static_cast<int>(m_entries.size()));
    return m_entries[static_cast<size_t>(index)];
}

int MHistoryInfoListUnit::GetCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_entries.size());
}

// The range test and the copy share one lock, so the list cannot shrink between them, as it could
// between separate calls of GetCount and GetAt.
bool MHistoryInfoListUnit::GetEntry(int index, MHistoryInfo& out)
{
    MLockGuard guard(&m_lock);
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return false;
    out = m_entries[static_cast<size_t>(index)];
    return true;
}
