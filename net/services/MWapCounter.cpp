/*
 * Gathers usage counts, keeps them between runs and sends them off in sets. The constructor loads
 * what was stored and the destructor saves it; in between, RecordHost and Record go through Count,
 * which lets CheckSync decide each time whether the set is due. A due set is turned into one text,
 * scrambled and handed to a WapCountSyner, after which the maps and the total start again from
 * nothing. Day, maps and total share the lock, which Count, CheckSync and StartSync expect to be
 * held already.
 */
#include "net/services/MWapCounter.h"

#include "base/text/CoarseTime.h"
#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/store/MDataBase.h"
#include "base/thread/RefPtr.h"
#include "base/text/TextConversion.h"
#include "base/text/TextEscapes.h"
#include "contracts/IRunTimeHub.h"
#include "net/http/MNetStatistics.h"
#include "net/http/MURL.h"
#include "net/services/MRunEnv.h"
#include "net/services/ScrambleStatsText.h"
#include "net/services/WapCountSyner.h"

#include <vector>

namespace
{

// Run-environment attributes of the sync element, attribute name and key, in their order.
constexpr MRunEnv::Attribute kIdentityAttributes[] = {
    {"sn", u"sn"},       {"m_cua", u"cua"},   {"m_ver", u"ver"},     {"m_bid", u"bid"},
    {"m_pfid", u"pfid"}, {"m_bseq", u"bseq"}, {"m_ch", u"ch"},       {"m_ss", u"ss"},
    {"m_imei", u"imei"}, {"m_dn", u"dn"},     {"m_ssid1", u"ssid1"},
};

// NOTE: every text from outside goes into the body escaped for HTML, so that a host or a name can never end
// an element or open another.
std::string Escaped(const CString& text)
{
    return ToUtf8String(HtmlEscape(text, true));
}

void AppendNumber(std::string& body, const char* name, int value)
{
    body += ' ';
    body += name;
    body += "=\"" + std::to_string(value) + '"';
}

void AppendCounts(std::string& body, const std::map<CString, int>& counts)
{
    for (const auto& [key, count] : counts)
        body += "<nv><n>" + Escaped(key) + "</n><v>" + std::to_string(count) + "</v></nv>";
}

int InStoredRange(int count)
{
    return count < 0 || count > MWapCounter::kMaxStoredCount ? 0 : count;
}

int CountOf(const std::map<CString, int>& counts, const CString& key)
{
    // Looked up with find because operator[] would add the missing key with a count of 0, and that
    // entry would be sent and saved.
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

} // namespace

MWapCounter::MWapCounter()
{
    Load();
}

MWapCounter::~MWapCounter()
{
    Save();
}

void MWapCounter::RecordHost(const CString& url)
{
    const CString full = url.Find(u"://") < 0 ? u"http://" + url : url;
    const MURL parsed(full);
    MLockGuard guard(&m_lock);
    Count(m_hosts, parsed.GetHost());
}

void MWapCounter::Record(const CString& name)
{
    MLockGuard guard(&m_lock);
    Count(m_names, name);
}

void MWapCounter::Count(std::map<CString, int>& counts, const CString& key)
{
    // A new key starts at 0. The total spans both maps, so 25 host counts and 15 name counts make
    // the 40 that start a sync.
    ++counts[key];
    ++m_total;
    CheckSync();
}

void MWapCounter::CheckSync()
{
    const auto today = static_cast<std::uint32_t>(ApproxDayNumber());
    // Day 0 means unknown and starts no sync by itself. With a known day, the first count on
    // another day sends the older counts together with the one just added.
    if (m_total < kSyncCount && (m_day == 0 || m_day == today))
        return;
    m_day = today;
    StartSync();
    // The text sent was built from the maps before this point, so clearing them does not affect
    // it.
    m_hosts.clear();
    m_names.clear();
    m_total = 0;
}

void MWapCounter::StartSync()
{
    if (m_hosts.empty() && m_names.empty())
        return;
    zentlib::MakeRef<WapCountSyner>(ScrambleStatsText(BuildSyncBody()))->Start();
}

std::string MWapCounter::BuildSyncBody()
{
    CString stamp;
    TimestampText(stamp);
    std::string body = Escaped(GetRunTimeSn()) + "|" + ToUtf8String(stamp) + "|<sync";
    MNetStatistics& statistics = MNetStatistics::GetInstance();
    // exchange reads and resets in one step, so nothing added in between is lost. When the first
    // value is sent, the phone number time is not touched and waits for a later sync.
    if (const int assign = statistics.assignLast.exchange(0); assign > 0)
        AppendNumber(body, "m_distime", assign);
    else if (const int phone = statistics.phoneNumberServerTime.exchange(0); phone > 0)
        AppendNumber(body, "m_phonetime", phone);
    if (statistics.connectTime > 0)
        AppendNumber(body, "m_gprstime", statistics.connectAndWarmUpTime.exchange(0));
    // The attribute is left out unless the count is positive.
    if (const int calls = m_callCount.exchange(0); calls > 0)
        AppendNumber(body, "telcount", calls);
    if (const int messages = m_messageCount.exchange(0); messages > 0)
        AppendNumber(body, "smscount", messages);
    if (statistics.proxyPagesCount > 0)
    {
        AppendNumber(body, "m_wapcontime", statistics.directRequestsTotal.exchange(0));
        AppendNumber(body, "m_waploadtime", statistics.directLoadsTotal.exchange(0));
        AppendNumber(body, "m_wapcount", statistics.directLoadsCount.exchange(0));
    }
    const std::string serverTimes = statistics.TakeProxyPageTimes();
    if (!serverTimes.empty())
        body += " m_servertime=\"" + Escaped(Utf8ToString(serverTimes)) + '"';
    const MRunEnv& environment = MRunEnv::GetInstance();
    // These belong to the sync element itself, so they must come before its opening tag is closed.
    // Hosts then follow in "f" and names in "as".
    environment.AppendAttributes(kIdentityAttributes, body);
    body += "><f>";
    AppendCounts(body, m_hosts);
    body += "</f><as>";
    AppendCounts(body, m_names);
    body += "</as></sync>";
    return body;
}

void MWapCounter::Load()
{
    IDB& store = *MDataBase::GetInstance();
    MLockGuard guard(&m_lock);
    unsigned char day[4];
    if (store.Read(kLegacyDayKey, day, sizeof day) == static_cast<int>(sizeof day))
    {
        // Low byte first: 16, 39, 0, 0 give 16 + 39 * 256 = 10,000. The top byte is converted
        // before its shift so that it cannot run into the sign bit of an int.
        m_day = static_cast<std::uint32_t>(day[0] | day[1] << 8 | day[2] << 16) |
                static_cast<std::uint32_t>(day[3]) << 24;
        store.Delete(kLegacyDayKey);
    }
    // NOTE: a legacy list too long to be read is left alone, but the stored record is still read.
    int added = 0;
    if (LoadLegacyList(store, kLegacyHostsKey, m_hosts, added))
        m_total = added;
    // Reset so that the hosts' sum is not added a second time with the names.
    added = 0;
    if (LoadLegacyList(store, kLegacyNamesKey, m_names, added))
        m_total += added;
    // Read after the legacy keys, so where both hold a day or the same host or name, the value of
    // this record stays.
    LoadRecord(store);
    // Checked here once, after the record has been read, since LoadRecord takes the numbers as
    // they are.
    m_callCount = InStoredRange(m_callCount);
    m_messageCount = InStoredRange(m_messageCount);
}

bool MWapCounter::LoadLegacyList(IDB& store, const WCHAR* key, std::map<CString, int>& counts, int& total)
{
    std::vector<unsigned char> bytes;
    if (!store.ReadWhole(key, bytes))
        return false;
    zentlib::MBytesReader reader(bytes.data(), static_cast<int>(bytes.size()));
    int count = 0;
    if (reader.ReadInt(count) && count > kMaxLegacyEntries)
        return false;
    for (int i = 0; i < count; ++i)
    {
        CString name;
        int value = 0;
        // A list that breaks off keeps the pairs read so far.
        if (!reader.ReadString(name) || !reader.ReadInt(value))
            break;
        counts[name] = value;
        total += value;
    }
    store.Delete(key);
    return true;
}

void MWapCounter::LoadRecord(IDB& store)
{
    std::vector<unsigned char> bytes;
    if (!store.ReadWhole(kStoreKey, bytes))
        return;
    zentlib::MBytesReader reader(bytes.data(), static_cast<int>(bytes.size()));
    int marker = 0;
    // Without the marker nothing is taken from the record.
    if (!reader.ReadInt(marker) || marker != kRecordMarker)
        return;
    for (;;)
    {
        int tag = 0;
        CString text;
        int value = 0;
        // The end tag counts only once its whole triple has been read. Save writes no such tag, so
        // its records end here when the bytes run out.
        if (!reader.ReadInt(tag) || !reader.ReadString(text) || !reader.ReadInt(value) || tag == kTagEnd)
            return;
        switch (tag)
        {
        case kTagDay:
            m_day = static_cast<std::uint32_t>(value);
            break;
        case kTagCalls:
            m_callCount = value;
            break;
        case kTagMessages:
            m_messageCount = value;
            break;
        case kTagHost:
        case kTagName:
            (tag == kTagHost ? m_hosts : m_names)[text] = value;
            // Stored counts go on counting towards the next sync: a host with 3 and a name with 2
            // bring the total up by 5.
            m_total += value;
            break;
        // An unknown tag does no harm to the rest: its text and value are already read, so the
        // loop stands at the next triple.
        default:
            break;
        }
    }
}

void MWapCounter::Save()
{
    MLockGuard guard(&m_lock);
    // With a day stored, the next run can tell at its first count that the day has changed.
    if (m_day == 0)
        m_day = static_cast<std::uint32_t>(ApproxDayNumber());
    zentlib::MBytesWriter writer;
    writer.WriteInt(kRecordMarker);
    // Plain numbers carry an empty text so that every entry has the one shape LoadRecord reads.
    const auto triple = [&writer](int tag, const CString& text, int value)
    {
        writer.WriteInt(tag);
        writer.WriteString(text);
        writer.WriteInt(value);
    };
    triple(kTagDay, CString(), static_cast<int>(m_day));
    triple(kTagCalls, CString(), m_callCount);
    triple(kTagMessages, CString(), m_messageCount);
    for (const auto& [host, count] : m_hosts)
        triple(kTagHost, host, count);
    for (const auto& [name, count] : m_names)
        triple(kTagName, name, count);
    MDataBase::GetInstance()->WriteBuffer(kStoreKey, writer);
}

int MWapCounter::GetDay()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_day);
}

int MWapCounter::GetTotal()
{
    MLockGuard guard(&m_lock);
    return m_total;
}

int MWapCounter::GetHostCount(const CString& host)
{
    MLockGuard guard(&m_lock);
    return CountOf(m_hosts, host);
}

int MWapCounter::GetNameCount(const CString& name)
{
    MLockGuard guard(&m_lock);
    return CountOf(m_names, name);
}
