/*
 * Keeps content items as files with in-memory copies and decides when to ask for newer ones. An
 * incoming item goes to StoreItem, which drops the copy and then changes the file; an announced
 * version goes to OnItemVersion, which queues the name if the local file differs, and
 * BuildUpdateList turns queued names into request text. Readers get their data through
 * GetItemData, which the parsing methods share. SetFolder has to come first, since ItemPath
 * refuses every name until a folder is set.
 */
#include "net/services/MCDData.h"

#include "base/text/CharClasses.h"
#include "base/text/CoarseTime.h"
#include "base/stream/FileUtil.h"
#include "base/stream/MBufInputStream.h"
#include "base/store/UserSettings.h"
#include "base/thread/MAppTimerTable.h"
#include "base/thread/MUIBridge.h"
#include "contracts/AppTimers.h"
#include "contracts/IRunTimeHub.h"
#include "net/services/CDAdList.h"
#include "net/services/CDLinkList.h"
#include "net/services/CDNameValueParse.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int kLongestTimerWait = 1800; // seconds
constexpr int kTimerSlack = 15;

bool IsKeepVersion(const CString& version)
{
    return version.CompareNoCase(MCDData::kKeepVersion) == 0;
}

// Versions are kept, and so compared, on their first 63 characters.
CString StoredVersion(const CString& version)
{
    return version.Left(MCDData::kMaxVersionLength);
}

// The parse of the item's data in one of its forms.
template <class Parse> bool ParseItem(MCDData& items, const CString& name, Parse parse)
{
    MBufInputStream stream;
    // When the item is absent the parse does not run, so the caller's list keeps what it held.
    return items.GetItemData(name, stream) && parse(stream);
}

} // namespace

MCDData::MCDData() = default;
MCDData::~MCDData() = default;

void MCDData::SetExchangeBusy(bool busy)
{
    m_exchangeBusy = busy;
    if (busy)
        return;
    std::function<void()> wake;
    {
        MLockGuard guard(&m_wakeLock);
        // The wake is copied under the lock and called after it is released, so it can itself call
        // SetExchangeEndWake. The busy flag is already false by then.
        wake = m_exchangeEndWake;
    }
    if (wake)
        wake();
}

void MCDData::SetExchangeEndWake(std::function<void()> wake)
{
    MLockGuard guard(&m_wakeLock);
    m_exchangeEndWake = std::move(wake);
}

bool MCDData::AcceptItem(const CString&, const CString&, const unsigned char*, int)
{
    return true;
}

void MCDData::OnItemStored(const CString& name, const CString&)
{
    if (name != kParamsItem)
        return;
    ReloadParams();
    ScheduleQuery();
}

void MCDData::SetFolder(const CString& path)
{
    // The folder is set first because ReloadParams finds its file through ItemPath. The directory
    // is created from the path without its closing backslash.
    m_folder.Set(path);
    CreateDirNoTrailingSlash(path.Left(path.GetLength() - 1));
    ReloadParams();
}

bool MCDData::GetParam(const CString& name, int& value)
{
    MLockGuard guard(&m_lock);
    return m_params.GetIntValue(name, value);
}

bool MCDData::IsValidItemName(const CString& name)
{
    if (name.IsEmpty())
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
    {
        const WCHAR ch = name[i];
        const bool letterOrDigit =
            (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9');
        // The ranges are spelled out, so accented letters fail along with dots, colons and
        // slashes; ItemPath relies on this when it joins the name to the folder.
        if (!letterOrDigit && ch != u'_')
            return false;
    }
    return true;
}

bool MCDData::ItemPath(const CString& name, CString& path)
{
    const CString folder = GetFolder();
    // Without the empty-folder test the bare name would become a path relative to the current
    // directory.
    if (!IsValidItemName(name) || folder.IsEmpty())
        return false;
    path = folder + name;
    return true;
}

bool MCDData::ReadItemFile(const CString& path, Ibuf& data)
{
    int length = 0;
    const std::unique_ptr<unsigned char[]> bytes = ReadFileData(path, length);
    // The smallest item file is 129 bytes, which gives zero bytes of data.
    if (!bytes || length <= kVersionFieldBytes || bytes[0] != '@')
        return false;
    return data.SetData(bytes.get() + kItemHeaderBytes, length - kItemHeaderBytes);
}

bool MCDData::WriteItemFile(const CString& path, const CString& version, const unsigned char* data,
                            int length)
{
    if (length < 0 || length > kMaxItemBytes)
        return false;
    // The zero fill supplies the padding and the terminator of the version field. Character i
    // lands at offsets 1 + 2i and 2 + 2i, low byte first, so the 63rd ends at offset 126 and
    // offsets 127 and 128 stay zero.
    std::vector<unsigned char> file(static_cast<size_t>(kItemHeaderBytes) + static_cast<size_t>(length), 0);
    file[0] = '@';
    const CString kept = StoredVersion(version);
    for (int i = 0; i < kept.GetLength(); ++i)
    {
        file[1 + 2 * i] = static_cast<unsigned char>(kept[i] & 0xFF);
        file[2 + 2 * i] = static_cast<unsigned char>(kept[i] >> 8);
    }
    std::copy(data, data + length, file.begin() + kItemHeaderBytes);
    return ReplaceFileData(path, file.data(), static_cast<int>(file.size()));
}

bool MCDData::ReadItemVersion(const CString& name, CString& version)
{
    CString path;
    CFile file;
    if (!ItemPath(name, path) || !OpenFileForRead(file, path))
        return false;
    unsigned char head[kItemHeaderBytes];
    if (file.GetLength() <= static_cast<ULONGLONG>(kVersionFieldBytes) || file.Read(head, sizeof head) < 1 ||
        head[0] != '@')
        return false;
    version.Empty();
    const UINT got = std::min<UINT>(static_cast<UINT>(file.GetLength()), sizeof head);
    // Units are rebuilt low byte first, so 0x31 0x00 gives "1"; the last possible pair is at
    // offsets 127 and 128, just before the data.
    for (UINT i = 1; i + 1 < got; i += 2)
    {
        const WCHAR ch = static_cast<WCHAR>(head[i] | head[i + 1] << 8);
        if (ch == 0)
            break;
        version.AppendChar(ch);
    }
    return true;
}

bool MCDData::GetItemData(const CString& name, Ibuf& buffer)
{
    // A refused name simply misses here and is turned down by ItemPath below.
    if (CopyBuffer(name, buffer))
        return true;
    CString path;
    if (!ItemPath(name, path))
        return false;
    MBufInputStream data;
    {
        MLockGuard guard(&m_fileLock);
        if (!ReadItemFile(path, data))
            return false;
        PutBuffer(name, data.GetBuffer(), data.GetSize());
    }
    // The bytes are in a local stream by now, so filling the caller's buffer does not hold up
    // StoreItem on m_fileLock.
    return data.CopyTo(buffer);
}

bool MCDData::LoadLinkList(const CString& name, CDLinkList& list)
{
    return ParseItem(*this, name, [&](IStreamReader& stream) { return list.Parse(stream); });
}

bool MCDData::LoadAdList(const CString& name, CDAdList& list)
{
    return ParseItem(*this, name, [&](IStreamReader& stream) { return list.Parse(stream); });
}

bool MCDData::ReadNameValueItem(const CString& name, NameValueList& list)
{
    return ParseItem(*this, name, [&](IStreamReader& stream) { return CDNameValueParse(stream, list); });
}

bool MCDData::GetUrlReplaceList(NameValueList& list)
{
    return ReadNameValueItem(kUrlReplaceItem, list);
}

void MCDData::ReloadParams()
{
    NameValueList pairs;
    CString path;
    // When the file is missing or cannot be parsed, the earlier parameters and cycle stay in
    // force. After a store, StoreItem has already dropped the old copy, so this parse reads the
    // new file.
    if (!ItemPath(kParamsItem, path) || !FileExists(path) || !ReadNameValueItem(kParamsItem, pairs))
        return;
    MLockGuard guard(&m_lock);
    m_params.SetValues(pairs);
    int cycle = 0;
    m_queryCycle = m_params.GetIntValue(u"cyc_cd", cycle) ? cycle : kDefaultQueryCycle;
}

bool MCDData::TakeQueryDue()
{
    // The exchange tests and withholds in one step, so of two threads only one can take the query.
    // The permission is used up even when pending names make the answer false.
    if (m_queryWithheld.exchange(true))
        return false;
    return !HasUpdateList();
}

bool MCDData::HasUpdateList()
{
    MLockGuard guard(&m_lock);
    return !m_pendingNames.empty();
}

void MCDData::BuildUpdateList(CString& text)
{
    std::vector<CString> names;
    {
        MLockGuard guard(&m_lock);
        // The names are copied because ReadItemVersion reads files and asks for the folder, which
        // is guarded by m_lock too. With "a" at version 12 and no file for "b", the text is
        // "a:12;b:;".
        names = m_pendingNames;
    }
    for (const CString& name : names)
    {
        CString version;
        ReadItemVersion(name, version);
        text += name + u':' + version + u';';
    }
}

void MCDData::ClearUpdateList()
{
    MLockGuard guard(&m_lock);
    m_pendingNames.clear();
}

void MCDData::RemovePending(const CString& name)
{
    MLockGuard guard(&m_lock);
    // OnItemVersion may queue a name twice; this removes every occurrence.
    std::erase(m_pendingNames, name);
}

void MCDData::ScheduleQuery()
{
    if (GetRunTimeSn().IsEmpty())
        return;
    // A cycle above the limit falls back to the default instead of being capped: 200000 becomes
    // 86400.
    if (m_queryCycle > kMaxQueryCycle)
        m_queryCycle = kDefaultQueryCycle;
    const int cycle = m_queryCycle;
    UserSettings* settings = UserSettings::GetInstance();
    const std::uint32_t now = ApproxSecondsNow();
    std::int32_t last = 0;
    {
        MLockGuard guard(settings->Lock());
        last = settings->lastContentQuery;
    }
    // The counters wrap at 2^32: their difference is taken the short way round.
    const long long passed = std::llabs(static_cast<std::int32_t>(now - static_cast<std::uint32_t>(last)));
    if (passed < cycle)
    {
        // With a cycle of 86400 and 86000 seconds passed, 400 are left and the timer gets 415; the
        // slack puts its end past the cycle. With 6400 left it gets 1800, and a later call must
        // measure the rest.
        const long long left = cycle - passed;
        const long long wait = left <= kLongestTimerWait ? left + kTimerSlack : kLongestTimerWait;
        MAppTimerTable::GetInstance().PostTimer(AppTimer::kContentQuery, static_cast<UINT>(wait * 1000), 0);
        return;
    }
    // The time is saved before the query is posted, so another call within the cycle only arms the
    // timer.
    settings->SetLastContentQuery(static_cast<int>(now));
    settings->Save();
    MUIBridge::GetInstance().PostUrl(kQueryCommand);
}

void MCDData::StoreItem(const CString& name, const CString& version, const unsigned char* data, int length)
{
    CString path;
    if (!ItemPath(name, path))
        return;
    MLockGuard guard(&m_fileLock);
    // Dropping the copy under the lock that GetItemData holds while loading makes the next reader
    // go to the file, whether it was kept, deleted or rewritten.
    DropBuffer(name);
    if (IsKeepVersion(version))
        return;
    if (version == kDeleteVersion)
        DeleteFilePath(path);
    else
        WriteItemFile(path, version, data, length);
}

void MCDData::OnItemVersion(const CString& name, const CString& version)
{
    CString path;
    if (!ItemPath(name, path))
        return;
    if (version == kDeleteVersion)
    {
        // NOTE: the in-memory copy goes with the file, so a deleted item is not served on.
        MLockGuard guard(&m_fileLock);
        DropBuffer(name);
        DeleteFilePath(path);
        return;
    }
    CString local;
    // The announced version is cut like the stored one: a version of 70 characters is on disk with
    // 63, and comparing it whole would queue the item at every announcement.
    if (ReadItemVersion(name, local) && local == StoredVersion(version))
        return;
    MLockGuard guard(&m_lock);
    m_pendingNames.push_back(name);
}
