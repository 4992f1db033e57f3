/*
 * Keeps the bookkeeping of one cached resource and does the disk work on its file, and turns the
 * entry into an index record and back. AssignFileName must give the entry a key and a path before
 * WriteFile can store data; the size recorded there lets IsValid and HasLostFile compare the entry
 * with the disk. The texts are shared under m_textLock, and WriteFile, ReadFile and the checks
 * work on a copy of the path, so that they hold no lock during disk work.
 */
#include "net/cache/MCacheInfo.h"

#include "base/text/CoarseTime.h"
#include "base/stream/FileUtil.h"
#include "base/text/Int64Helpers.h"
#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/text/TextConversion.h"
#include "base/url/UrlUtil.h"
#include "base/store/WorkFolders.h"
#include "net/cache/CacheKey.h"
#include "net/http/MURL.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{

constexpr int kKeyDigits = 16;
constexpr unsigned kFileNumbers = 100;

// later - earlier on the wrapping seconds counter.
int SecondsAfter(int later, int earlier)
{
    // Unsigned subtraction wraps where a signed one would overflow: later -2147483648 and earlier
    // 2147483647 give 1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

int SecondsFrom(int time, int seconds)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(time) + static_cast<std::uint32_t>(seconds));
}

// The rolling number of the file names: 1 first, then up to 99, then 0 and round again.
unsigned NextFileNumber()
{
    static std::atomic<unsigned> counter{0};
    // The atomic step gives different numbers to entries named at the same time; each holds only
    // its own text lock.
    return (counter.fetch_add(1) + 1) % kFileNumbers;
}

// Whether the name is one that AssignFileName gives: 16 upper-case hex digits and a number below 100.
bool IsCacheFileName(const CString& name)
{
    const std::u16string_view text = name.View();
    // One or two digits must follow the 16; this also keeps begin() + kKeyDigits inside the text.
    if (text.size() <= kKeyDigits || text.size() > kKeyDigits + 2)
        return false;
    const auto isHex = [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); };
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    return std::all_of(text.begin(), text.begin() + kKeyDigits, isHex) &&
           std::all_of(text.begin() + kKeyDigits, text.end(), isDigit);
}

} // namespace

MCacheInfo::MCacheInfo(int hitCounter)
    : m_expiry(SecondsFrom(Now(), kDefaultLifetime)), m_lastAccess(Now()), m_hitCounter(hitCounter)
{
}

MCacheInfo::~MCacheInfo() = default;

int MCacheInfo::Now()
{
    return static_cast<std::int32_t>(ApproxSecondsNow());
}

bool MCacheInfo::IsExpired(int time) const
{
    if (m_hitCounter == 0)
        return false;
    // At the expiry second itself the entry is still fresh.
    return SecondsAfter(time == kNow ? Now() : time, m_expiry) > 0;
}

void MCacheInfo::SetMaxAge(int seconds)
{
    // Only the upper end is limited: 5000000 becomes 2592000, while -1 puts the expiry one second
    // into the past.
    m_expiry = SecondsFrom(Now(), std::min(seconds, kMaxAgeLimit));
}

void MCacheInfo::Touch()
{
    m_lastAccess = Now();
    ++m_hitCounter;
}

void MCacheInfo::AssignFileName()
{
    // Comes before the lock because m_url is guarded by the same m_textLock.
    EnsureKey();
    MLockGuard guard(&m_textLock);
    if (!m_filePath.IsEmpty())
        return;
    CString digits;
    // Key 0x1A gives "A1" and fourteen zeros.
    Int64ToHexReversed(static_cast<std::uint64_t>(GetKey()), digits);
    const CString folder = GetCacheDir();
    // NOTE: a name whose file is there belongs to another entry of the key (every run numbers from 1 again):
    // it is passed over, so that this entry's file never replaces that one's.
    for (unsigned attempt = 0; attempt < kFileNumbers; ++attempt)
    {
        m_filePath.Format(u"%s%s%d", folder.GetString(), digits.GetString(), NextFileNumber());
        if (!::FileExists(m_filePath))
            break;
    }
}

bool MCacheInfo::WriteFile(const void* data, int length)
{
    const CString path = GetFilePath();
    const bool written = !path.IsEmpty() && WriteFileData(path, data, length);
    // After a failed write the -1 makes IsValid refuse an entry that has a path, whatever file is
    // left there.
    m_size = written ? length : -1;
    return written;
}

std::unique_ptr<unsigned char[]> MCacheInfo::ReadFile(int& length) const
{
    length = 0;
    const CString path = GetFilePath();
    return path.IsEmpty() ? nullptr : ReadFileData(path, length);
}

bool MCacheInfo::FileExists() const
{
    const CString path = GetFilePath();
    return !path.IsEmpty() && ::FileExists(path);
}

void MCacheInfo::DeleteFile()
{
    MLockGuard guard(&m_textLock);
    if (m_filePath.IsEmpty())
        return;
    DeleteFilePath(m_filePath);
    // The size stays, so HasLostFile reports an entry that had one as lost, unless it is being
    // fetched.
    m_filePath.Empty();
}

bool MCacheInfo::IsValid(int time) const
{
    const CString path = GetFilePath();
    if (path.IsEmpty())
        return true;
    const int size = m_size;
    // SetMaxAge sets no expiry further ahead than the limit, so a larger distance shows a time
    // that does not fit the counter. An expiry already past is accepted here, and a time of kNow
    // is not translated.
    return size >= 0 && GetFileSize(path) == size && SecondsAfter(m_expiry, time) < kMaxAgeLimit + 1;
}

bool MCacheInfo::HasLostFile() const
{
    const int size = m_size;
    if (GetStatus() == kStatusFetching || size < 0)
        return false;
    const CString path = GetFilePath();
    // With 500 recorded, 400 bytes on disk are a loss; 600 are not, though IsValid refuses them.
    return path.IsEmpty() || GetFileSize(path) < size;
}

void MCacheInfo::AddSiteDomain(const CString& url)
{
    if (url.IsEmpty())
        return;
    CString domain;
    if (!TextFromFirstDot(MURL(url).GetHost(), domain))
        return;
    MLockGuard guard(&m_textLock);
    // Host "a.b.c" adds ";.b.c". A domain inside a longer listed one is not added, as HasDomain
    // finds it anyway.
    if (m_domainList.Find(domain) < 0)
        m_domainList += u";" + domain;
}

bool MCacheInfo::HasDomain(const CString& domain) const
{
    MLockGuard guard(&m_textLock);
    return m_domainList.Find(domain) >= 0;
}

bool MCacheInfo::IsBusy() const
{
    return m_useCount > 0 || GetStatus() == kStatusFetching;
}

void MCacheInfo::EnsureKey()
{
    if (GetKey() == kUnsetKey)
        SetKey(CacheKeyOfUrl(GetUrl()));
}

bool MCacheInfo::WriteRecord(zentlib::MBytesWriter& writer) const
{
    MLockGuard guard(&m_textLock);
    // The order must match ReadRecord. The first failing write stops the chain, so false can leave
    // part of a record behind.
    return writer.WriteInt64(m_key) && writer.WriteInt(m_expiry) && writer.WriteInt(m_lastAccess) &&
           writer.WriteInt(m_size) && writer.WriteStringA(ToUtf8String(FileNamePartOf(m_filePath))) &&
           writer.WriteStringA(ToUtf8String(m_domainList)) &&
           writer.WriteStringA(ToUtf8String(m_contentType));
}

bool MCacheInfo::ReadRecord(zentlib::MBytesReader& reader, const CString& folder)
{
    long long key = 0;
    int expiry = 0;
    int lastAccess = 0;
    int size = 0;
    std::string name;
    std::string domains;
    std::string type;
    // Reading into locals first leaves the entry unchanged when the record is cut short.
    if (!reader.ReadInt64(key) || !reader.ReadInt(expiry) || !reader.ReadInt(lastAccess) ||
        !reader.ReadInt(size) || !reader.ReadStringA(name) || !reader.ReadStringA(domains) ||
        !reader.ReadStringA(type))
        return false;
    m_key = key;
    m_expiry = expiry;
    m_lastAccess = lastAccess;
    m_size = size;
    m_hitCounter = 1;
    SetStatus(kStatusComplete);
    const CString leaf = Utf8ToString(name);
    MLockGuard guard(&m_textLock);
    // A refused name leaves the path empty, and with a size of 0 or more HasLostFile then makes
    // the entry a miss.
    m_filePath = IsCacheFileName(leaf) ? folder + leaf : CString();
    m_domainList = Utf8ToString(domains);
    m_contentType = Utf8ToString(type);
    return true;
}

CString MCacheInfo::GetFilePath() const
{
    MLockGuard guard(&m_textLock);
    return m_filePath;
}

CString MCacheInfo::GetDomainList() const
{
    MLockGuard guard(&m_textLock);
    return m_domainList;
}

CString MCacheInfo::GetContentType() const
{
    MLockGuard guard(&m_textLock);
    return m_contentType;
}

void MCacheInfo::SetContentType(const CString& type)
{
    MLockGuard guard(&m_textLock);
    m_contentType = type;
}
