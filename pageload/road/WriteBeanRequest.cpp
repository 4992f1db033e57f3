/*
 * Builds what a page fetch through the proxy sends. WriteBeanRequest looks up the hub and copies
 * the settings once, then passes one MBufWriter through the part writers, which append in call
 * order: client, page, content items, identity. The hub may be null, so what comes from it is then
 * empty or left out. Only WriteContentItems changes the request, by setting a flag for the
 * exchange it wrote. BuildTunnelRequestText works apart from that body and makes just the HTTP
 * text in front of it, with the same User-Agent profile.
 */
#include "pageload/road/WriteBeanRequest.h"

#include "base/text/CharClasses.h"
#include "base/stream/MBufWriter.h"
#include "base/text/TextSearch.h"
#include "base/store/UserSettings.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/MPageRequest.h"
#include "device/DeviceInfo.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/CookieRecord.h"
#include "net/http/MHttpRequest.h"
#include "net/http/MURL.h"
#include "net/http/UserAgentProfile.h"
#include "net/services/MCDData.h"
#include "net/services/MQZDispatcher.h"
#include "net/services/MRunEnv.h"
#include "render/gfx/MUIApp.h"

#include <random>
#include <vector>

namespace
{

constexpr int kMaximumSize = 1024; // the writer's bound, which the body does not keep to
constexpr const char* kClientVersion = "6.6.0.31";
constexpr const char* kBuildSequence = "09062715";
constexpr unsigned char kBodyStart[] = {0x04, 0x00, 0x0F, 0x01};

// What the settings record gives the body, copied under its lock.
struct SettingsBytes
{
    // Sent under tag 0x25 as 3 when set and 0x0B when not, so the stored value itself never goes
    // out.
    BYTE gifAnimationOff;
    // Starts at 0x41, the two bits sent whatever the settings are. With requestOption1 on and
    // collapseContent off, and the other two options off, it becomes 0x41 | 0x02 | 0x10 = 0x53.
    BYTE flags;
    BYTE pictureQuality;
    // An index into the table of TextLimitKB, not a size.
    int textLimitIndex;
    BYTE viewMode;
    BYTE blockPopups;
    BYTE useProxy;
};

// The lock is held only while the fields are copied. The writers then work from the copy, so one
// body can't mix settings from before and after a change made under that lock.
SettingsBytes ReadSettings()
{
    UserSettings& settings = *UserSettings::GetInstance();
    MLockGuard guard(settings.Lock());
    SettingsBytes bytes{};
    bytes.gifAnimationOff = settings.gifAnimationOff;
    bytes.flags = 0x01 | 0x40;
    if (settings.requestOption1)
        bytes.flags |= 0x02;
    if (settings.wapCompressionOff)
        bytes.flags |= 0x04;
    if (settings.requestOption3)
        bytes.flags |= 0x08;
    // Inverted against its setting: the bit is set while collapsing is off.
    if (!settings.collapseContent)
        bytes.flags |= 0x10;
    bytes.pictureQuality = static_cast<BYTE>(settings.pictureQuality);
    bytes.textLimitIndex = settings.textLimitIndex;
    bytes.viewMode = static_cast<BYTE>(settings.viewMode);
    bytes.blockPopups = settings.blockPopups;
    bytes.useProxy = settings.useProxy;
    return bytes;
}

// The answer of GetCopy goes out through present, so a caller can leave a tag out by that answer
// instead of by testing for empty text.
CString RunEnvValue(const WCHAR* name, bool& present)
{
    CString value;
    present = MRunEnv::GetInstance().GetCopy(name, value);
    return value;
}

// For names whose tag is written in any case, so whether the value was present is dropped.
CString RunEnvValue(const WCHAR* name)
{
    bool present = false;
    return RunEnvValue(name, present);
}

void WriteTagged(MBufWriter& body, BYTE tag, const CString& text)
{
    body.WriteByte(tag);
    body.WriteUTF(text);
}

void WriteTaggedByte(MBufWriter& body, BYTE tag, BYTE value)
{
    body.WriteByte(tag);
    body.WriteByte(value);
}

// The value is narrowed to 16 bits; only -32768 to 32767 arrives unchanged.
void WriteTaggedShort(MBufWriter& body, BYTE tag, int value)
{
    body.WriteByte(tag);
    body.WriteShort(static_cast<short>(value));
}

void WriteTaggedInt(MBufWriter& body, BYTE tag, int value)
{
    body.WriteByte(tag);
    body.WriteInt(value);
}

// Tag 0x53: the identity name, then its value.
void WriteIdentity(MBufWriter& body, const char* name, const CString& value)
{
    body.WriteByte(0x53);
    body.WriteLengthString(name);
    body.WriteUTF(value);
}

// Without a hub, tag 0x13 is still written with empty text, while 0x15 and 0x21 are left out, as
// they are for empty values.
void WriteClientPart(MBufWriter& body, IRunTimeHub* hub, const SettingsBytes& settings)
{
    body.WriteBytes(kBodyStart, sizeof kBodyStart);
    body.WriteByte(0x11);
    body.WriteLengthString(kClientVersion);
    WriteTaggedByte(body, 0x12, 5);
    WriteTagged(body, 0x13, hub ? hub->GetSn() : CString());
    const CString dn = hub ? hub->GetDn() : CString();
    if (!dn.IsEmpty())
        WriteTagged(body, 0x15, dn);
    MQZDispatcher* dispatcher = hub ? hub->GetDispatcher() : nullptr;
    const CString ssid1 = dispatcher ? dispatcher->GetSsid1() : CString();
    if (!ssid1.IsEmpty())
        WriteTagged(body, 0x21, ssid1);
    MUIApp& app = MUIApp::GetInstance();
    // The width goes out 6 less than the layout width: 240 is sent as 234.
    WriteTaggedShort(body, 0x22, app.GetLayoutWidth() - 6);
    WriteTaggedShort(body, 0x23, app.GetViewHeight());
    WriteTagged(body, 0x24, GetUserAgentProfile(-1).userAgent);
    WriteTaggedByte(body, 0x25, settings.gifAnimationOff ? 3 : 0x0B);
    WriteTaggedByte(body, 0x31, settings.flags);
    WriteTaggedByte(body, 0x32, settings.pictureQuality);
    WriteTaggedByte(body, 0x33, 0x41);
}

void WriteCookies(MBufWriter& body, const CString& url)
{
    // NOTE: the body travels in plain HTTP, so the cookies of an https address are never written into it
    // (and the jar gives an http address no Secure cookie).
    if (MURL(url).IsHttps())
        return;
    std::vector<CookieRecord> records;
    GetCookieRecords(url, records);
    for (const CookieRecord& record : records)
    {
        // Each record gets its own 0x46 tag, in the form "a=1;domain=d;path=/".
        CString text;
        text.Format(u"%s=%s;domain=%s;path=%s", record.name, record.value, record.domain, record.path);
        WriteTagged(body, 0x46, text);
    }
}

void WritePagePart(MBufWriter& body, const MPageRequest& request)
{
    if (!request.url.IsEmpty())
        WriteTagged(body, 0x41, request.url);
    if (request.method.CompareNoCase(u"post") == 0)
        WriteTaggedByte(body, 0x42, 1);
    // A substring search, so a parameter after the type, such as a boundary, does not matter.
    if (request.encodingType.Find(u"multipart/form-data") >= 0)
        WriteTaggedByte(body, 0x43, 1);
    if (!request.formCharset.IsEmpty())
        WriteTagged(body, 0x44, request.formCharset);
    if (request.mode == MPageRequest::kModeProxyForDirect)
        WriteCookies(body, request.url);
    // The name of a numbered value is a decimal number and travels as a short: the pair "12", "x"
    // becomes tag 0x47, 12, then "x". Ordinary parameters below keep their names as text.
    for (int i = 0; i < request.numberedValues.GetCount(); ++i)
    {
        const NameValue& entry = request.numberedValues.GetAt(i);
        WriteTaggedShort(body, 0x47, ParseDecimal(entry.name));
        body.WriteUTF(entry.value);
    }
    for (int i = 0; i < request.params.GetCount(); ++i)
    {
        const NameValue& entry = request.params.GetAt(i);
        body.WriteByte(0x48);
        body.WriteUTFPair(entry.name, entry.value);
    }
    WriteTagged(body, 0x49, request.pageToken);
    WriteTagged(body, 0x4B, request.referrer);
}

// The content-item acknowledgement or query, for server commands and hidden pages only.
void WriteContentItems(MBufWriter& body, MPageRequest& request, MCDData* items, BYTE blockPopups)
{
    if (!request.flags[MPageRequest::kFlagServerCommand] && !request.flags[MPageRequest::kFlagNoPage])
        return;
    if (items)
    {
        // A due query goes before an update list, so one body carries at most one of the two. The
        // flag set beside each tells later code which it was.
        if (items->TakeQueryDue())
        {
            WriteTagged(body, 0x4A, u"cd_query");
            request.flags[MPageRequest::kFlagContentQuerySent] = 1;
        }
        else if (items->HasUpdateList())
        {
            CString list;
            items->BuildUpdateList(list);
            body.WriteByte(0x4A);
            body.WriteLengthString("cd_update");
            body.WriteByte(0x52);
            body.WriteUTFPair(u"cd_req", list);
            request.flags[MPageRequest::kFlagContentUpdateSent] = 1;
        }
    }
    // Written with or without content items, once the test at the top has let the request through.
    body.WriteByte(0x52);
    body.WriteUTFPair(u"pop_msg", blockPopups ? u"1" : u"0");
}

void WriteIdentityPart(MBufWriter& body, bool withRandom, BYTE useProxy)
{
    WriteIdentity(body, "bid", RunEnvValue(u"bid"));
    WriteIdentity(body, "pfid", RunEnvValue(u"pfid"));
    // Not done through WriteIdentity, because this value is written with WriteLengthString and not
    // with WriteUTF.
    body.WriteByte(0x53);
    body.WriteLengthString("bseq");
    body.WriteLengthString(kBuildSequence);
    // Shared by the three lookups below. Each call overwrites it, so it must be tested before the
    // next one.
    bool present = false;
    const CString imei = RunEnvValue(u"imei", present);
    if (present)
        WriteIdentity(body, "imei", imei);
    const CString channel = RunEnvValue(u"ch", present);
    if (present)
        WriteIdentity(body, "ch", channel);
    const CString carry = RunEnvValue(u"carry_arg", present);
    if (present)
        WriteTagged(body, 0xD1, carry);
    if (withRandom)
    {
        std::random_device source;
        // The mask clears the top bit, so the number is 0 to 2147483647 and never negative as an
        // int.
        WriteTaggedInt(body, 0x70, static_cast<int>(source() & 0x7FFFFFFF));
    }
    if (useProxy)
    {
        body.WriteByte(0xD0);
        body.WriteLengthString("default1");
    }
    WriteTaggedInt(body, 0x71, IsPocketPC() ? 0x7C : 0x7E);
    WriteTaggedByte(body, 0x14, 0);
}

} // namespace

short TextLimitKB(int index)
{
    static constexpr short kLimits[] = {0, 8, 15, 50, 100, 200};
    // The range test must come before the table is read. The 6 is the table's length, so a new
    // entry needs it raised too.
    return index >= 0 && index < 6 ? kLimits[index] : 0;
}

std::unique_ptr<MBufWriter> WriteBeanRequest(MPageRequest& request, bool withRandom)
{
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    const SettingsBytes settings = ReadSettings();
    auto body = std::make_unique<MBufWriter>(kMaximumSize);
    WriteClientPart(*body, hub, settings);
    WriteTaggedInt(*body, 0x72, request.tokenCopy.IsEmpty() ? 0 : 1);
    // The tag depends on the index and not on the limit: index 2 sends 15, index 0 sends no tag,
    // and an index outside the table, such as 9, sends the tag with 0.
    if (settings.textLimitIndex != 0)
        WriteTaggedShort(*body, 0x34, TextLimitKB(settings.textLimitIndex));
    WriteTaggedByte(*body, 0x35, settings.viewMode);
    WriteTagged(*body, 0x36, hub ? hub->GetFontInfo() : CString());
    WritePagePart(*body, request);
    WriteTagged(*body, 0x4C, hub ? hub->GetExtValue() : CString());
    WriteContentItems(*body, request, hub ? hub->GetContentItems() : nullptr, settings.blockPopups);
    WriteIdentityPart(*body, withRandom, settings.useProxy);
    return body;
}

CString BuildTunnelRequestText(const MHttpRequest& request, const Ibuf* body)
{
    // A copy, so the added lines do not end up in the caller's request.
    HttpHeaderLines lines = request.headers;
    MHttpRequest::AddDefaultHeaders(lines, body != nullptr);
    MHttpRequest::AddHeader(lines, UserAgentProfile::GetHeaderLine(GetUserAgentProfile(-1)));
    CString url = request.url;
    const int schemeEnd = url.Find(u"://");
    // A "://" at index 5, as in an https address, follows a scheme. One past index 8 is taken as
    // part of a path or query, so the address counts as having no scheme and gets one.
    if (schemeEnd < 0 || schemeEnd > 8)
        url = u"http://" + url;
    const MURL target(url);

    CString text = body ? u"POST " : u"GET ";
    // In proxy mode the target names only host and port: host h on port 8080 gives "GET
    // server=h-8080 HTTP/1.1", and the path and query are not in the text.
    if (WapProxySetting::GetInstance().IsProxyMode())
    {
        CString server;
        server.Format(u"server=%s-%d", target.GetHost(), target.GetPort());
        text += server;
    }
    else
    {
        text += target.GetPathAndQuery();
    }
    text += u" HTTP/1.1\r\n";
    CString host;
    host.Format(u"Host: %s", target.GetHost());
    if (target.GetPort() != 80)
        host.AppendFormat(u":%d", target.GetPort());
    text += host + u"\r\n";
    // Only the length is written here. The caller has to send the body's bytes right after the
    // returned text.
    if (body)
        text.AppendFormat(u"Content-Length: %d\r\n", body->GetSize());
    for (const CString& line : lines)
    {
        // A line without a space is dropped, so "Name:" with no value does not go out, nor does
        // "Name:value" written without one.
        if (line.Find(u' ') < 0)
            continue;
        text += line;
        // Lines may come with or without their line end. A second one would make an empty line,
        // which ends the headers early.
        if (!EndsWith(line, u"\r\n"))
            text += u"\r\n";
    }
    // Asked with the completed address, so the lookup gets a scheme even when the request had
    // none.
    const CString cookies = GetCookiesForUrl(url);
    if (!cookies.IsEmpty())
        text += u"Cookie: " + cookies + u"\r\n";
    return text + u"\r\n";
}
