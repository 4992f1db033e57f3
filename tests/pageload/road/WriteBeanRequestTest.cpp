/*
 * Checks the request bodies written for the proxy road, and the text of the tunnel's requests,
 * mostly against golden files. A test prepares a request together with the state the writer also
 * reads, which is the user settings, the cookie jar and the pending content items, then writes the
 * body and examines its bytes or their readable dump. Writing also sets flags in the request
 * itself, so a request is both input and result. Settings and cookies belong to the process, so
 * rows and tests have to undo what they change.
 */
#include "pageload/road/WriteBeanRequest.h"

#include "base/stream/MBufInputStream.h"
#include "base/stream/MBufWriter.h"
#include "base/store/UserSettings.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/CookieRecord.h"
#include "net/http/MHttpRequest.h"
#include "tests/net/services/ContentStreams.h"
#include "tests/pageload/road/ProxyLoaderFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/ProxyBodyDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tovix::test
{
namespace
{

// The size is passed explicitly because bodies contain zero bytes, and a string made from the
// pointer alone would end at the first one.
std::string Bytes(const MBufWriter& body)
{
    return std::string(reinterpret_cast<const char*>(body.GetBuffer()), body.GetSize());
}

// The pending names of an update list with one item the client does not hold.
void MakeItemPending(MCDData& items)
{
    MBufInputStream stream;
    // The fixture's SetUp deletes the item folder, so the client can't already hold this item and
    // the list leaves it pending.
    SetStream(stream, UpdateList({{"sl_side_bar", "v2"}}));
    ASSERT_TRUE(items.OnRecord(stream, MCDData::kUpdateList));
    ASSERT_TRUE(items.HasUpdateList());
}

class WriteBeanRequestTest : public ProxyLoaderFixture
{
protected:
    void TearDown() override
    {
        for (const WCHAR* url :
             {u"https://cookies.example/", u"https://secure.example/", u"http://tunnel.example:8000/"})
            ExpireCookies(url);
        ProxyLoaderFixture::TearDown();
    }

    // The request is taken by reference so that the caller sees the flags the writer sets in it.
    // The returned body belongs to the caller and is freed here once its bytes are copied.
    std::string Write(MPageRequest& request, bool withRandom = false)
    {
        std::unique_ptr<MBufWriter> body(WriteBeanRequest(request, withRandom));
        return Bytes(*body);
    }
};

TEST_F(WriteBeanRequestTest, GoldenBodies)
{
    UserSettings& settings = *UserSettings::GetInstance();
    const struct
    {
        const char* name;
        std::function<void(MPageRequest&)> prepare;
    } rows[] = {
        // A plain GET: no method, encoding, charset, cookie, field or parameter entries.
        {"get", [](MPageRequest&) {}},
        // The method matched without case, the encoding type with it.
        {"post",
         [](MPageRequest& request)
         {
             request.method = u"POST";
             request.encodingType = u"MULTIPART/FORM-DATA";
             request.formCharset = u"utf-8";
             request.tokenCopy = u"t0";
             request.pageToken = u"t1";
             request.referrer = u"http://127.0.0.1/from";
             request.numberedValues.Add(u"12", u"twelve");
             request.AddParam(u"user", u"bob");
             request.AddParam(u"city", u"Москва");
         }},
        {"multipart",
         [](MPageRequest& request)
         {
             // Same method and encoding type as the row above, but in small letters and without
             // charset, tokens or parameters.
             request.method = u"post";
             request.encodingType = u"multipart/form-data";
         }},
        // Mode 3 carries the address's cookies; every settings byte the body holds is changed.
        {"cookies",
         [&](MPageRequest& request)
         {
             request.mode = MPageRequest::kModeProxyForDirect;
             request.url = u"http://cookies.example/c";
             StoreSetCookie(u"http://cookies.example/c", u"a=1");
             StoreSetCookie(u"http://cookies.example/c", u"b=2");
             // This cookie is Secure while the request's address is plain http, so the row also
             // covers a cookie that doesn't belong to the request.
             StoreSetCookie(u"https://cookies.example/c", u"s=3; Secure");
             settings.gifAnimationOff = 1;
             settings.requestOption1 = 1;
             settings.wapCompressionOff = 1;
             settings.requestOption3 = 1;
             settings.collapseContent = 1;
             settings.pictureQuality = 4;
             settings.textLimitIndex = 7;
             settings.viewMode = 1;
             settings.useProxy = 1;
             settings.blockPopups = 0;
         }},
        {"update",
         [&](MPageRequest& request)
         {
             // A pending list alone is not enough: the request must also carry the server command
             // flag, as the next test shows with a plain request.
             MakeItemPending(items);
             request.flags[MPageRequest::kFlagServerCommand] = 1;
         }},
        {"query",
         [&](MPageRequest& request)
         {
             items.SetQueryPending(true);
             request.flags[MPageRequest::kFlagNoPage] = 1;
         }},
        {"command", [](MPageRequest& request) { request.flags[MPageRequest::kFlagServerCommand] = 1; }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Settings and items outlast a row, so they are reset before prepare runs. Otherwise the
        // cookies row's settings and the update row's pending list would turn up in later bodies.
        // The cookies themselves stay until TearDown, but the later rows ask another host.
        settings.SetDefaults();
        items.ClearUpdateList();
        items.SetQueryPending(false);
        MPageRequest request = ProxyRequest(u"http://127.0.0.1/page");
        row.prepare(request);
        const std::string bytes = Write(request);
        EXPECT_TRUE(MatchesGoldenBytes(bytes, std::string("request-") + row.name + ".bin"));
        // The bytes are the strict check; the dump of the same body makes a difference readable.
        EXPECT_TRUE(MatchesGoldenText(ProxyBodyDump(bytes), std::string("request-") + row.name + ".txt"));
        // The length 7 is needed because the literal contains zeros: without it the expected
        // string would be the single byte 0x71.
        EXPECT_EQ(bytes.substr(bytes.size() - 7), std::string("\x71\0\0\0\x7c\x14\0", 7));
    }
}

TEST_F(WriteBeanRequestTest, TheRequestLearnsWhichExchangeItCarries)
{
    MPageRequest plain = ProxyRequest(u"http://127.0.0.1/page");
    // The list is pending before the plain request is written, so the 0 below shows that an
    // ordinary page request doesn't take the update along.
    MakeItemPending(items);
    Write(plain);
    EXPECT_EQ(plain.flags[MPageRequest::kFlagContentUpdateSent], 0);

    MPageRequest update = plain;
    update.flags[MPageRequest::kFlagServerCommand] = 1;
    Write(update);
    EXPECT_EQ(update.flags[MPageRequest::kFlagContentUpdateSent], 1);
    EXPECT_EQ(update.flags[MPageRequest::kFlagContentQuerySent], 0);

    MPageRequest query = update;
    // The copy comes from a request whose update flag is already 1. It is cleared by hand so that
    // the final check tells what this write did.
    query.flags[MPageRequest::kFlagContentUpdateSent] = 0;
    items.SetQueryPending(true);
    // With the list gone, only the query is left for the same server command flag to carry.
    items.ClearUpdateList();
    Write(query);
    EXPECT_EQ(query.flags[MPageRequest::kFlagContentQuerySent], 1);
    EXPECT_EQ(query.flags[MPageRequest::kFlagContentUpdateSent], 0);
}

TEST_F(WriteBeanRequestTest, NoCookieOfAnHttpsAddressTravelsInThePlainBody)
{
    StoreSetCookie(u"https://secure.example/s", u"s=1");
    MPageRequest request = ProxyRequest(u"https://secure.example/s");
    // This is the mode in which the golden cookies row sends cookies; in a mode that sends none,
    // their absence would prove nothing.
    request.mode = MPageRequest::kModeProxyForDirect;
    const std::string fields = ProxyBodyDump(Write(request));
    EXPECT_EQ(fields.find("0x46"), std::string::npos) << fields;
    // The address entry must be there, so an empty or broken dump can't pass the check above.
    EXPECT_NE(fields.find("0x41 \"https://secure.example/s\""), std::string::npos) << fields;
}

TEST_F(WriteBeanRequestTest, TheTunnelsCopyCarriesARandomNumber)
{
    MPageRequest request = ProxyRequest(u"http://127.0.0.1/page");
    std::string bytes = Write(request, true);
    // Tag 0x70 stands right before the final 0x71 entry and the end.
    const size_t random = bytes.size() - 7 - 5;
    ASSERT_EQ(bytes[random], '\x70');
    EXPECT_EQ(bytes[random + 1] & 0x80, 0); // not negative
    // The number differs from run to run, so it is zeroed before the golden comparison; everything
    // around it must still match.
    bytes.replace(random + 1, 4, std::string(4, '\0'));
    EXPECT_TRUE(MatchesGoldenBytes(bytes, "request-tunnel.bin"));
    EXPECT_TRUE(MatchesGoldenText(ProxyBodyDump(bytes), "request-tunnel.txt"));
}

TEST_F(WriteBeanRequestTest, TheTunnelsRequestText)
{
    StoreSetCookie(u"http://tunnel.example:8000/", u"k=v");
    MHttpRequest request;
    request.url = u"tunnel.example:8000/";
    MHttpRequest::AddHeader(request.headers, u"Content-Type: application/xml");
    MHttpRequest::AddHeader(request.headers, u"X-No-Space:left-out");
    MBufWriter body(1024);
    body.WriteStringA("0123456789");
    WapProxySetting& proxy = WapProxySetting::GetInstance();
    // Three texts are joined in one golden file, so their order matters: with a body, the same
    // request with the WAP proxy in use, and then another address without a body.
    std::string text = Utf8(BuildTunnelRequestText(request, &body));
    proxy.SetUse(true);
    text += Utf8(BuildTunnelRequestText(request, &body));
    // The setting is a process-wide singleton, so it is switched off for the third text and for
    // the tests that follow.
    proxy.SetUse(false);
    request.url = u"http://tunnel.example/x?y=1";
    text += Utf8(BuildTunnelRequestText(request, nullptr));
    EXPECT_TRUE(MatchesGoldenText(text, "tunnel-requests.txt"));
}

TEST_F(WriteBeanRequestTest, TextLimits)
{
    const int expected[] = {0, 8, 15, 50, 100, 200, 0, 0};
    // Index -1 is checked against 0 without reading the table, which has no such element. Index 3
    // expects 50, while 6, past the last real limit, expects 0 again.
    for (int index = -1; index < 7; ++index)
        EXPECT_EQ(TextLimitKB(index), index < 0 ? 0 : expected[index]) << index;
}

} // namespace
} // namespace tovix::test
