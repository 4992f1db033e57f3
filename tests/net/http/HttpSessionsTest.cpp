// What both session kinds do alike, against the test peers.
#include "net/http/IHttpSession.h"

#include "net/http/ClientIdParams.h"

#include "platform/kernel/detail/Clock.h"
#include "tests/net/http/HttpPeerTest.h"
#include "tests/support/RecordingNotify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::BothSessions;
using tovix::test::GatewayPeer;
using tovix::test::Narrow;
using tovix::test::OriginPeer;
using tovix::test::RequestHeader;
using tovix::test::SessionKind;
using tovix::test::Wide;

// The tests of a session cut short from another thread.
class SessionThreads : public BothSessions
{
};

// The first line of a recorded request, without its line break. Text that has no line break comes
// back whole, since substr then takes everything up to the end.
std::string RequestLine(const std::string& request)
{
    return request.substr(0, request.find("\r\n"));
}

TEST_P(BothSessions, BodiesArriveDecoded)
{
    // Characters of two and three bytes in UTF-8 surround a run long enough to need many chunks.
    // The text has 3021 bytes (14 + 3000 + 7), and the length checked at the end counts these
    // bytes, not characters.
    const std::string text = "Привет, " + std::string(3000, 'x') + " 世界";
    // A JSON fragment that is spliced into each route below, so every way of sending carries the
    // same text and one comparison serves all rows.
    const std::string body = "\"body\": \"" + text + "\"";
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/plain": [{)" + body +
                           R"(, "headers": [["Content-Type", "Text/HTML; charset=UTF-8"]]}],
        "/chunked": [{)" + body +
                           R"(, "chunked": true, "chunk_size": 100}],
        "/gzip": [{)" + body +
                           R"(, "gzip": true}],
        "/chunked-gzip": [{)" +
                           body + R"(, "gzip": true, "chunked": true, "chunk_size": 10}],
        "/until-close": [{)" +
                           body + R"(, "length": false}],
        "/continue": [{)" + body +
                           R"(, "continue": true}]}})"));
    struct Row
    {
        const char* path;
        bool gzip;
        bool chunked;
    };
    // The gzip and chunked flags tell how the answer travelled, not the state of the body: the
    // text read is already unpacked even where a flag stays true. "/until-close" has no length, so
    // there the end of the connection ends the body.
    for (const Row& row : {Row{"/plain", false, false}, Row{"/chunked", false, true},
                           Row{"/gzip", true, false}, Row{"/chunked-gzip", true, true},
                           Row{"/until-close", false, false}, Row{"/continue", false, false}})
    {
        SCOPED_TRACE(row.path);
        const tovix::test::Fetched fetched = Fetch(GetParam(), peer.Url(row.path));
        ASSERT_TRUE(fetched.ok);
        EXPECT_EQ(fetched.response.status, 200);
        EXPECT_EQ(fetched.body, text);
        EXPECT_EQ(fetched.response.gzip, row.gzip);
        // WinInet's reads come de-chunked, so its answers never say chunked.
        EXPECT_EQ(fetched.response.chunked, row.chunked && GetParam() == SessionKind::Own);
        EXPECT_EQ(Narrow(fetched.response.finalUrl), peer.Url(row.path));
    }
    const tovix::test::Fetched typed = Fetch(GetParam(), peer.Url("/plain"));
    // The content type is lowered as a whole, including its parameter, while the charset keeps the
    // spelling the server sent.
    EXPECT_EQ(Narrow(typed.response.contentType), "text/html; charset=utf-8");
    EXPECT_EQ(Narrow(typed.response.charset), "UTF-8");
    EXPECT_EQ(typed.response.contentLength, static_cast<int>(text.size()));
}

TEST_P(BothSessions, RedirectsCarryTheReferer)
{
    // A relative redirect, then an absolute one to another server.
    OriginPeer origin;
    // The origin has to run before the first server is set up, because its address, port included,
    // is written into that server's redirect.
    ASSERT_TRUE(origin.Start(R"({"routes": {"/end": [{"body": "arrived"}]}})"));
    OriginPeer first;
    ASSERT_TRUE(first.Start(R"({"routes": {
        "/start": [{"status": 302, "headers": [["Location", "next?a=1"]]}],
        "/next": [{"status": 301, "headers": [["Location", ")" +
                            origin.Url("/end", "origin.test") + R"("]]}]}})"));
    MHttpRequest request;
    request.url = Wide(first.Url("/start"));
    request.headers.push_back(u"X-Caller: yes");
    const tovix::test::Fetched fetched = Fetch(GetParam(), request);
    ASSERT_TRUE(fetched.ok);
    EXPECT_EQ(fetched.response.status, 200);
    EXPECT_EQ(fetched.body, "arrived");
    EXPECT_EQ(Narrow(fetched.response.finalUrl), origin.Url("/end", "origin.test"));
    const std::vector<std::string> hops = first.Requests();
    ASSERT_EQ(hops.size(), 2u);
    const std::vector<std::string> last = origin.Requests();
    ASSERT_EQ(last.size(), 1u);
    // The relative "next?a=1" is resolved against "/start": it replaces the last path segment and
    // brings its own query.
    EXPECT_EQ(RequestLine(hops[1]), "GET /next?a=1 HTTP/1.1");
    EXPECT_EQ(RequestHeader(hops[0], "X-Caller"), "yes");
    EXPECT_EQ(RequestHeader(hops[1], "Referer"), first.Url("/start"));
    // The own client's Referer is the address that redirected, WinInet's the one the session asked for.
    const bool own = GetParam() == SessionKind::Own;
    EXPECT_EQ(RequestHeader(last[0], "Referer"), first.Url(own ? "/next?a=1" : "/start"));
    // The own client sends only its own lines after a redirect; WinInet keeps the caller's.
    const std::string kept = own ? "<none>" : "yes";
    EXPECT_EQ(RequestHeader(hops[1], "X-Caller"), kept);
    EXPECT_EQ(RequestHeader(last[0], "X-Caller"), kept);
}

TEST_P(BothSessions, TheRequestTargetIsPercentEncoded)
{
    OriginPeer peer;
    ASSERT_TRUE(
        peer.Start(R"({"routes": {"/jump": [{"status": 302, "headers": [["Location", "/echo/my file.txt"]]}],
                                          "*": [{"body": "ok"}]}})"));
    struct Row
    {
        std::u16string path;
        const char* line; // the request line that arrives last
    };
    // The literal with control characters is in pieces because a hexadecimal escape takes in every
    // hexadecimal digit that follows: "\x01b" in one piece would be the single character 0x1B. An
    // escape already in the URL stays as it is, so "%20" doesn't become "%2520". A Cyrillic letter
    // goes out as its UTF-8 bytes, for example U+0444 as %D1%84.
    const Row rows[] = {
        {u"/dir/my file.txt", "GET /dir/my%20file.txt HTTP/1.1"},
        {u"/a\x01"
         u"b\tc\x7F"
         u"d",
         "GET /a%01b%09c%7Fd HTTP/1.1"},
        {u"/\u0444\u0430\u0439\u043b?q=\u0444", "GET /%D1%84%D0%B0%D0%B9%D0%BB?q=%D1%84 HTTP/1.1"},
        {u"/kept%20as%25is?a=b&c", "GET /kept%20as%25is?a=b&c HTTP/1.1"},
        {u"/jump", "GET /echo/my%20file.txt HTTP/1.1"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(tovix::test::Narrow(CString(row.path)));
        MHttpRequest request;
        request.url = Wide(peer.Url("")) + CString(row.path);
        const tovix::test::Fetched fetched = Fetch(GetParam(), request);
        ASSERT_TRUE(fetched.ok);
        EXPECT_EQ(fetched.response.status, 200);
        // The last request is the one to look at: "/jump" makes two, and the blank to be escaped
        // is in the address it redirects to.
        EXPECT_EQ(RequestLine(peer.Requests().back()), row.line);
    }
    // A URL with a line break would end the request line early: nothing is sent.
    const size_t before = peer.Requests().size();
    // A lone carriage return or a lone line feed is refused just like the pair. The refusal has a
    // status of its own, and the count after the loop shows that the peer received nothing.
    for (const char16_t* breaking : {u"/x\r\nInjected: 1", u"/x\ny", u"/x\rz"})
    {
        MHttpRequest request;
        request.url = Wide(peer.Url("")) + CString(breaking);
        const tovix::test::Fetched fetched = Fetch(GetParam(), request);
        EXPECT_FALSE(fetched.ok);
        EXPECT_EQ(fetched.response.status, HTTP_STATUS_BAD_URL);
    }
    EXPECT_EQ(peer.Requests().size(), before);
}

TEST_P(BothSessions, HeadBytesAreKeptAsBytes)
{
    // The peer writes each character of its head as one byte: these are the UTF-8 bytes of "файл" and "ф".
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/jump": [{"status": 302, "headers": [["Set-Cookie", "u8=\u00d1\u0084"],
                                              ["Location", "/echo/\u00d1\u0084\u00d0\u00b0\u00d0\u00b9\u00d0\u00bb.txt"]]}],
        "*": [{"body": "ok"}]}})"));
    const tovix::test::Fetched fetched = Fetch(GetParam(), peer.Url("/jump"));
    ASSERT_TRUE(fetched.ok);
    EXPECT_EQ(fetched.body, "ok");
    const std::vector<std::string> requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // RFC 3986 2.1: the escapes' hexadecimal digits in either case (libcurl writes them in lower case).
    std::string line = RequestLine(requests[1]);
    // Raises the whole line, so the expected text has "ECHO" and "TXT" in capitals too. The lambda
    // takes an unsigned char because toupper is undefined for negative values, which a plain char
    // may hold.
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char ch) { return std::toupper(ch); });
    EXPECT_EQ(line, "GET /ECHO/%D1%84%D0%B0%D0%B9%D0%BB.TXT HTTP/1.1");
    // The cookie of the redirect's answer goes with the very next hop, byte for byte. Had the two
    // bytes been taken for characters and encoded again, four would arrive: C3 91 C2 84.
    EXPECT_EQ(RequestHeader(requests[1], "Cookie"), "u8=\xD1\x84");
}

// Knows every name it is asked for: whatever is neither "dn" nor "ss" gets "31", which serves the
// lookup of "pfid". It always returns true, so the parameters are never left out for want of a
// value.
bool MakerIdentity(const CString& name, CString& value)
{
    value = name == u"dn" ? u"D1" : name == u"ss" ? u"240x320" : u"31";
    return true;
}

TEST_P(BothSessions, RedirectsToTheMakersSitesCarryTheClientIdentity)
{
    ASSERT_TRUE(tovix::profile::SetString("sites", "navigation", "maker.test"));
    ASSERT_TRUE(tovix::profile::SetString("hosts", "www.maker.test", "127.0.0.1"));
    SetClientIdLookup(MakerIdentity);
    OriginPeer maker;
    ASSERT_TRUE(maker.Start(R"({"routes": {"*": [{"body": "welcome"}]}})"));
    OriginPeer first;
    ASSERT_TRUE(first.Start(R"({"routes": {"*": [{"status": 302, "headers": [["Location", ")" +
                            maker.Url("/home", "www.maker.test") + R"("]]}]}})"));
    const tovix::test::Fetched fetched = Fetch(GetParam(), first.Url("/go"));
    // Comes before the ASSERT lines, because a failed ASSERT leaves the test at once and the
    // lookup would stay installed for the next one.
    SetClientIdLookup(nullptr);
    ASSERT_TRUE(fetched.ok);
    EXPECT_EQ(fetched.body, "welcome");
    const std::vector<std::string> requests = maker.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(RequestLine(requests[0]), "GET /home?dn=D1&ss=240x320&pf=31 HTTP/1.1");
}

TEST_P(BothSessions, RedirectLoopsEndAfterTwentyHops)
{
    ASSERT_TRUE(tovix::profile::SetString("sites", "navigation", "maker.test"));
    ASSERT_TRUE(tovix::profile::SetString("hosts", "www.maker.test", "127.0.0.1"));
    SetClientIdLookup(MakerIdentity);
    OriginPeer peer;
    ASSERT_TRUE(
        peer.Start(R"({"routes": {"/loop": [{"status": 302, "headers": [["Location", "/loop?hop={hit}"]]}],
                                          "/endless": [{"status": 307, "headers": [["Location", "/endless"]]}]}})"));
    // A plain loop, and one through the maker's site, whose every hop the session itself asks for again.
    for (const std::string& url : {peer.Url("/loop"), peer.Url("/endless", "www.maker.test")})
    {
        SCOPED_TRACE(url);
        // Both loops run against the same peer, whose record keeps growing, so each round counts
        // from where it began.
        const size_t before = peer.Requests().size();
        const tovix::test::Fetched fetched = Fetch(GetParam(), url);
        EXPECT_FALSE(fetched.ok);
        EXPECT_EQ(fetched.response.status, HTTP_STATUS_TOO_MANY_REDIRECTS);
        EXPECT_EQ(peer.Requests().size() - before, 21u); // the first request and 20 redirects
    }
    SetClientIdLookup(nullptr);
}

TEST_P(BothSessions, RetriesServerErrorsThenAsksForARange)
{
    tovix::kernel::TestClock clock; // the pauses between tries pass at once
    tovix::kernel::ScopedClock useClock(clock);
    const bool own = GetParam() == SessionKind::Own;
    // One scripted list of answers and what must come of it. An index in "rangedFrom" that equals
    // the number of requests means that none of them carries the range line.
    struct Row
    {
        const char* answers;
        bool ok;
        int status;
        size_t requests;   // that the peer received
        size_t rangedFrom; // the first request that carries the range line
    };
    // A 500, 502 or 504 is tried again, while a 503 is handed to the caller as an ordinary answer
    // after one request. In the first row the own client has the range line on request 2, its
    // third, while WinInet's value 3 lies past its last request. In the last row WinInet sends
    // requests 0 to 2 without the line and 3 to 5 with it, and reports the last server status
    // instead of giving up with one of its own.
    const Row rows[] = {
        // The own client's third attempt carries the range line; WinInet's third try does not.
        {R"([{"status": 500}, {"status": 500}, {"body": "ok"}])", true, 200, 3, own ? 2u : 3u},
        {R"([{"status": 503}])", true, 503, 1, 1},
        // The own client gives up after three attempts; WinInet tries three times, then three more with the
        // range line.
        {R"([{"status": 500}, {"status": 502}, {"status": 504}])", false, own ? HTTP_STATUS_GAVE_UP : 504,
         own ? 3u : 6u, own ? 2u : 3u},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.answers);
        // A new peer for each row starts both its script of answers and its record of requests
        // from the beginning.
        OriginPeer peer;
        ASSERT_TRUE(peer.Start(std::string(R"({"routes": {"/flaky": )") + row.answers + "}}"));
        const tovix::test::Fetched fetched = Fetch(GetParam(), peer.Url("/flaky"));
        EXPECT_EQ(fetched.ok, row.ok);
        EXPECT_EQ(fetched.response.status, row.status);
        const std::vector<std::string> requests = peer.Requests();
        ASSERT_EQ(requests.size(), row.requests);
        for (size_t i = 0; i < requests.size(); ++i)
            EXPECT_EQ(RequestHeader(requests[i], "Range"), i >= row.rangedFrom ? "bytes=0-900000" : "<none>")
                << i;
    }
}

// No real time has to pass: the listener hears "con" before each connection and moves the test
// clock on, so the number of requests tells where the budget ran out.
TEST_P(BothSessions, TriesEndWithTheTimeBudget)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock useClock(clock);
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/loop": [{"status": 302, "headers": [["Location", "/loop?hop={hit}"]]}],
        "/failing": [{"status": 500}]}})"));
    tovix::test::RecordingNotify listener;
    const bool own = GetParam() == SessionKind::Own;
    // Each connection attempt costs the time the listener moves the clock on by.
    const DWORD step = own ? 10000 : 70000;
    // For WinInet the first try moves the clock to 70 s and the second to 140 s, which is over its
    // 120 s. The tries with the range line start a budget of their own and end after two in the
    // same way. The lambda holds the clock and the step by reference, so both must outlive the
    // session.
    listener.onDetail = [&](const std::string& detail)
    {
        if (detail == "con")
            clock.Advance(step);
    };
    MHttpRequest request;
    // The own client follows redirects until 90 s have passed; WinInet tries again until 120 s have.
    request.url = Wide(peer.Url(own ? "/loop" : "/failing"));
    std::unique_ptr<IHttpSession> session(NewSession(GetParam()));
    MHttpResponse response;
    EXPECT_FALSE(session->Execute(&listener, &request, &response, nullptr));
    if (own)
    {
        EXPECT_EQ(response.status, HTTP_STATUS_GAVE_UP);
        EXPECT_EQ(peer.Requests().size(), 9u); // at 10 s, 20 s, ... 90 s; the tenth would go out at 100 s
    }
    else
    {
        EXPECT_EQ(response.status, 500);
        EXPECT_EQ(peer.Requests().size(), 4u); // two tries, over 120 s, then two with the range line
    }
}

// The clock moves on with every byte read, 40 ms a byte: fast enough for no stall, too slow for a time
// budget.
TEST_P(BothSessions, ADownloadHasNoTimeBudgetOnlyItsStallLimits)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock useClock(clock);
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"/slow": [{"body_size": 4000, "trickle": 0.0005}]}})"));
    struct Row
    {
        int kind;
        bool whole; // the 160 s of the clock the body takes are allowed
    };
    for (const Row row : {Row{MHttpRequest::KIND_DOWNLOAD, true}, Row{MHttpRequest::KIND_DIRECT_PAGE, false}})
    {
        SCOPED_TRACE(row.kind);
        MHttpRequest request;
        request.url = Wide(peer.Url("/slow"));
        request.kind = row.kind;
        request.unbuffered = true;
        std::unique_ptr<IHttpSession> session(NewSession(GetParam()));
        MHttpResponse response;
        ASSERT_TRUE(session->Execute(nullptr, &request, &response, nullptr));
        size_t received = 0;
        unsigned char buffer[1000];
        // Execute has returned before the clock first moves, so a limit can only show in a later
        // Read, which then gives zero or less and ends the loop. One read returns at most 1000
        // bytes and so moves the clock by 40 s at most.
        for (int count; (count = session->Read(buffer, sizeof(buffer))) > 0;)
        {
            received += static_cast<size_t>(count);
            clock.Advance(static_cast<DWORD>(count) * 40);
        }
        EXPECT_EQ(received == 4000, row.whole) << received;
        if (!row.whole)
        {
            // The session writes this status into the response after Execute has returned, when a
            // read fails. The response object must therefore stay alive for as long as the body is
            // being read.
            EXPECT_EQ(response.status,
                      GetParam() == SessionKind::Own ? HTTP_STATUS_GAVE_UP : HTTP_STATUS_TIMED_OUT);
        }
    }
}

// Each certificate gets a peer of its own, and the URL names secure.test throughout. The
// certificate is thus the only thing that differs between the rows.
TEST_P(BothSessions, OnlyTheValidCertificateIsAccepted)
{
    tovix::kernel::TestClock clock; // the certificates' dates are checked on it; the pauses pass at once
    tovix::kernel::ScopedClock useClock(clock);
    for (const CertificateCase& row : CertificateCases())
    {
        SCOPED_TRACE(row.what);
        OriginPeer peer;
        ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body": "secret"}]}})", row.pair->cert, row.pair->key));
        const tovix::test::Fetched fetched = Fetch(GetParam(), peer.Url("/s", "secure.test", "https"));
        EXPECT_EQ(fetched.ok, row.accepted);
        EXPECT_EQ(fetched.body, row.accepted ? "secret" : "");
        // A refused certificate is said so, and not tried again.
        EXPECT_EQ(fetched.response.status, row.accepted ? 200 : HTTP_STATUS_CERTIFICATE_REFUSED);
        EXPECT_EQ(peer.Requests().empty(), !row.accepted); // nothing is sent over a refused connection
        const std::vector<std::string> lines = peer.Process().Lines();
        // The peer prints a "TLS" line for a connection, so exactly one line means that a refusal
        // led to no second attempt. The request record can't show this, since it is empty after a
        // refusal in any case.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "TLS"), 1);
    }
}

TEST_P(BothSessions, BrokenAnswersFailWithTheirOwnStatus)
{
    // Fifty bytes, half of the 100 that "/cut-short" promises, so the close comes in the middle of
    // the body.
    const std::string cut = std::string(50, 'c');
    OriginPeer peer;
    // Inside the raw strings "\r\n" is still a JSON escape, which the peer turns into the real
    // line break. "/huge-chunk" names a chunk of 2^64 - 1 bytes, "/unfinished-chunks" lacks the
    // closing chunk of size 0, and "/cut-gzip" ends after the ten-byte gzip header, before any
    // compressed data.
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/huge-chunk": [{"raw": "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nabc\r\n0\r\n\r\n"}],
        "/unfinished-chunks": [{"raw": "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n"}],
        "/bad-gzip": [{"raw": "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 10\r\n\r\nnot gzip!!"}],
        "/cut-gzip": [{"raw": "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n\u001f\u008b\u0008\u0000\u0000\u0000\u0000\u0000\u0000\u0003"}],
        "/cut-short": [{"raw": "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n)" +
                           cut + R"("}],
        "/uncountable-length": [{"raw": "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n)" +
                           cut + R"("}],
        "/two-lengths": [{"raw": "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef"}],
        "/length-list": [{"raw": "HTTP/1.1 200 OK\r\nContent-Length: 5, 6\r\n\r\nabcdef"}],
        "/same-lengths": [{"raw": "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nabcde"}]}})"));
    // A fault is found at one of two points. Lengths that contradict each other show in the head,
    // so no answer is obtained at all. Bad chunks, bad gzip data and an early close show only
    // while the body is read: "ok" is then true, the bytes that came before the fault are kept,
    // and the status changes afterwards.
    struct Row
    {
        const char* path;
        bool ok;    // an answer was obtained
        int status; // after the body was read
        const char* body;
    };
    // A repeated length is a conflict only if the values differ: 5 and 6 are refused, whether in
    // two lines or in one list, while 5 and 5 count as one length of 5.
    const Row rows[] = {
        {"/huge-chunk", true, HTTP_STATUS_BAD_CHUNKS, ""},
        {"/unfinished-chunks", true, HTTP_STATUS_BAD_CHUNKS, "abcde"},
        {"/bad-gzip", true, HTTP_STATUS_BAD_GZIP, ""},
        {"/cut-gzip", true, HTTP_STATUS_BAD_GZIP, ""},
        {"/cut-short", true, HTTP_STATUS_BODY_CUT_SHORT,
         "cccccccccccccccccccccccccccccccccccccccccccccccccc"},
        // A length past any count never arrives: the close comes short of it.
        {"/uncountable-length", true, HTTP_STATUS_BODY_CUT_SHORT,
         "cccccccccccccccccccccccccccccccccccccccccccccccccc"},
        {"/two-lengths", false, HTTP_STATUS_CONFLICTING_LENGTHS, ""},
        {"/length-list", false, HTTP_STATUS_CONFLICTING_LENGTHS, ""},
        {"/same-lengths", true, 200, "abcde"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        const size_t before = peer.Requests().size();
        const tovix::test::Fetched fetched = Fetch(GetParam(), peer.Url(row.path));
        EXPECT_EQ(fetched.ok, row.ok);
        EXPECT_EQ(fetched.response.status, row.status);
        EXPECT_EQ(fetched.body, row.body);
        EXPECT_EQ(peer.Requests().size() - before, 1u); // none of them is tried again
    }
}

TEST_P(BothSessions, LargeBodiesAreCutAtTheLimit)
{
    // The limit is spliced into the script as a number, so "/gzip-at-limit" has exactly that many
    // bytes and follows the constant if it changes.
    const std::string limit = std::to_string(HTTP_BODY_LIMIT);
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/gzip-bomb": [{"body_size": 17000000, "gzip": true}],
        "/gzip-at-limit": [{"body_size": )" +
                           limit + R"(, "gzip": true}],
        "/endless-chunks": [{"body_size": 17000000, "chunked": true, "chunk_size": 65536}]}})"));
    struct Row
    {
        const char* path;
        int status;
        bool whole; // the body as large as the limit, not cut
    };
    // For a packed answer the limit applies to the unpacked size, as the few bytes on the wire say
    // little about it. A body of exactly the limit passes with status 200, so the limit itself is
    // still allowed.
    for (const Row& row :
         {Row{"/gzip-bomb", HTTP_STATUS_ANSWER_TOO_LARGE, false}, Row{"/gzip-at-limit", 200, true},
          Row{"/endless-chunks", HTTP_STATUS_ANSWER_TOO_LARGE, false}})
    {
        SCOPED_TRACE(row.path);
        const tovix::test::Fetched fetched = Fetch(GetParam(), peer.Url(row.path));
        ASSERT_TRUE(fetched.ok);
        EXPECT_EQ(fetched.response.status, row.status);
        // A body that is cut may end anywhere up to the limit, and the test doesn't fix the place.
        // Only the row marked whole has to reach it exactly.
        EXPECT_LE(fetched.body.size(), static_cast<size_t>(HTTP_BODY_LIMIT));
        if (row.whole)
        {
            EXPECT_EQ(fetched.body.size(), static_cast<size_t>(HTTP_BODY_LIMIT));
        }
    }
}

// Unlike the other tests of time limits, this one installs no test clock, and each request sets a
// short timeout. The rows stall at different stages: in the handshake, before the head, in a body
// that trickles, and in the middle of a body.
TEST_P(BothSessions, SlowPeersEndAtTheRequestsTimeout)
{
    OriginPeer silentTls;
    ASSERT_TRUE(silentTls.Start(R"({"handshake": false, "routes": {}})", Certificates().valid.cert,
                                Certificates().valid.key));
    OriginPeer slow;
    ASSERT_TRUE(slow.Start(R"({"routes": {
        "/silent": [{"stall": "head"}],
        "/trickle": [{"body_size": 100, "trickle": 0.3}],
        "/half": [{"body_size": 200000, "stall": "body"}]}})"));
    struct Row
    {
        std::string url;
        bool answered; // the head came before the limit
    };
    const Row rows[] = {
        {silentTls.Url("/", "secure.test", "https"), false}, // accepts and never shakes hands
        {slow.Url("/silent"), false},                        // takes the request and answers nothing
        {slow.Url("/trickle"), false}, // a byte every 0.3 s: a stall, though never silent
        {slow.Url("/half"), true},     // half the body, then nothing
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.url);
        MHttpRequest request;
        request.url = Wide(row.url);
        request.timeout = 1000;
        const tovix::test::Fetched fetched = Fetch(GetParam(), request);
        EXPECT_EQ(fetched.ok, row.answered);
        // The status is the same in all rows, also where the head had arrived. For "/half" Execute
        // succeeds and the timeout comes while the body is read, so it replaces the status of the
        // answer.
        EXPECT_EQ(fetched.response.status, HTTP_STATUS_TIMED_OUT);
    }
    // Three of the four rows use this peer, so one request each makes three, and any repeated one
    // would go beyond that.
    EXPECT_LE(slow.Requests().size(), 3u); // none is tried again
}

TEST_P(BothSessions, GatewayCarriesPlainRequestsAndTunnels)
{
    OriginPeer secure;
    ASSERT_TRUE(secure.Start(R"({"routes": {"*": [{"body": "tunnelled"}]}})", Certificates().valid.cert,
                             Certificates().valid.key));
    OriginPeer plain;
    ASSERT_TRUE(plain.Start(R"({"routes": {"*": [{"body": "forwarded"}]}})"));
    GatewayPeer gateway;
    ASSERT_TRUE(gateway.Start({"secure.test=127.0.0.1", "origin.test=127.0.0.1"}));
    // Has to follow the gateway's start, because it writes the gateway's port into the profile.
    // TearDown sets the requests back to direct.
    ThroughGateway(gateway);
    const tovix::test::Fetched tunnelled = Fetch(GetParam(), secure.Url("/t", "secure.test", "https"));
    EXPECT_TRUE(tunnelled.ok);
    EXPECT_EQ(tunnelled.body, "tunnelled");
    const tovix::test::Fetched forwarded = Fetch(GetParam(), plain.Url("/p?q=1", "origin.test"));
    EXPECT_TRUE(forwarded.ok);
    EXPECT_EQ(forwarded.body, "forwarded");
    const std::vector<std::string> requests = gateway.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string port = std::to_string(secure.Port());
    // The gateway sees an https request only as a CONNECT with host and port. The GET travels
    // inside the tunnel and reaches the server with a bare path, while the plain request names the
    // full URL so that the gateway knows where to send it.
    EXPECT_EQ(RequestLine(requests[0]), "CONNECT secure.test:" + port + " HTTP/1.1");
    EXPECT_EQ(RequestLine(requests[1]), "GET " + plain.Url("/p?q=1", "origin.test") + " HTTP/1.1");
    ASSERT_EQ(secure.Requests().size(), 1u);
    EXPECT_EQ(RequestLine(secure.Requests()[0]), "GET /t HTTP/1.1");
}

// The URL has no port, so https means 443. The CONNECT line must name that port even so, while the
// Host line inside the tunnel leaves it out.
TEST_P(BothSessions, TheDefaultPortIsLeftOutOfTheHostLine)
{
    OriginPeer secure;
    ASSERT_TRUE(secure.Start(R"({"routes": {"*": [{"body": "tunnelled"}]}})", Certificates().valid.cert,
                             Certificates().valid.key));
    // The gateway takes secure.test's port 443 to the peer.
    GatewayPeer gateway;
    // The peer listens on a port of its own choice, so this mapping is what lets a URL without a
    // port reach it.
    ASSERT_TRUE(gateway.Start({"secure.test:443=127.0.0.1:" + std::to_string(secure.Port())}));
    ThroughGateway(gateway);
    const tovix::test::Fetched fetched = Fetch(GetParam(), "https://secure.test/t");
    ASSERT_TRUE(fetched.ok);
    EXPECT_EQ(fetched.body, "tunnelled");
    ASSERT_EQ(gateway.Requests().size(), 1u);
    EXPECT_EQ(RequestLine(gateway.Requests()[0]), "CONNECT secure.test:443 HTTP/1.1");
    ASSERT_EQ(secure.Requests().size(), 1u);
    EXPECT_EQ(RequestHeader(secure.Requests()[0], "Host"), "secure.test");
}

TEST_P(BothSessions, CookiesSetByOneRequestGoWithTheNext)
{
    OriginPeer peer;
    // "theme=dark" names no path and takes that of the request's folder, which for "/set" is "/".
    // It therefore goes with "/check" and "/other" as well.
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/set": [{"headers": [["Set-Cookie", "session=abc; Path=/"], ["Set-Cookie", "theme=dark"]]}],
        "*": [{"body": "ok"}]}})"));
    ASSERT_TRUE(Fetch(GetParam(), peer.Url("/set")).ok);
    ASSERT_TRUE(Fetch(GetParam(), peer.Url("/check")).ok);
    // The third request is made by the session kind that took no part so far, so its cookies can
    // only come from the shared store.
    const SessionKind other = GetParam() == SessionKind::Own ? SessionKind::WinInet : SessionKind::Own;
    ASSERT_TRUE(Fetch(other, peer.Url("/other")).ok);
    const std::vector<std::string> requests = peer.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(RequestHeader(requests[0], "Cookie"), "<none>");
    EXPECT_EQ(RequestHeader(requests[1], "Cookie"), "session=abc; theme=dark");
    EXPECT_EQ(RequestHeader(requests[2], "Cookie"), "session=abc; theme=dark"); // one jar for both kinds
}

TEST_P(SessionThreads, CloseWakesAStalledRead)
{
    tovix::kernel::TestClock clock; // without the close, the read would wait for ever
    tovix::kernel::ScopedClock useClock(clock);
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body_size": 200000, "stall": "body"}]}})"));
    std::unique_ptr<IHttpSession> session(NewSession(GetParam()));
    MHttpRequest request;
    request.url = Wide(peer.Url("/stalled"));
    MHttpResponse response;
    ASSERT_TRUE(session->Execute(nullptr, &request, &response, nullptr));
    // Written by the reader thread and read by this one, hence atomic.
    std::atomic<long long> received{0};
    std::thread reader(
        [&]
        {
            unsigned char buffer[4096];
            int count = 0;
            // A read that is woken by the close has to return zero or less, otherwise this loop
            // would go on and the join below would never return.
            while ((count = session->Read(buffer, sizeof buffer)) > 0)
                received += count;
        });
    // Waits until the peer has stopped in the middle of the body, so that the close meets an
    // unfinished transfer and not one still being sent.
    ASSERT_TRUE(peer.Process().WaitForLine("STALLED"));
    session->Close();
    // The reader uses the session until its loop ends, so the join must come before the session is
    // destroyed.
    reader.join();
    EXPECT_LT(received.load(), 200000);
    session.reset(); // and nothing of it is left behind (the sanitizer checks at exit)
}

// The exit's closing: an exchange that waits on a silent server ends, a session made meanwhile asks nothing,
// and once it is over sessions work again.
TEST_P(SessionThreads, ClosedSessionsEndTheStalledExchangeAndEveryOneMadeMeanwhile)
{
    tovix::kernel::TestClock clock; // no time limit ends the stalled exchange
    tovix::kernel::ScopedClock useClock(clock);
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"/silent": [{"stall": "head"}], "*": [{"body": "ok"}]}})"));
    // Starts as true, so the check for false proves that Execute came back and reported a failure.
    std::atomic<bool> answered{true};
    std::thread stalled(
        [&]
        {
            std::unique_ptr<IHttpSession> session(NewSession(GetParam()));
            MHttpRequest request;
            request.url = Wide(peer.Url("/silent"));
            MHttpResponse response;
            answered = session->Execute(nullptr, &request, &response, nullptr);
        });
    ASSERT_TRUE(peer.Process().WaitForLine("STALLED"));
    {
        // Sessions stay closed for as long as this object lives. The join is inside the block, so
        // it is the closing that ends the stalled exchange, and the end of the block lets sessions
        // work again for "/after".
        const ClosedSessions closed;
        stalled.join();
        EXPECT_FALSE(answered.load());
        EXPECT_FALSE(Fetch(GetParam(), peer.Url("/meanwhile")).ok);
    }
    EXPECT_TRUE(Fetch(GetParam(), peer.Url("/after")).ok);
    const std::vector<std::string> requests = peer.Requests();
    // The stalled request and "/after" make two: "/meanwhile" failed without reaching the peer.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(RequestLine(requests[1]), "GET /after HTTP/1.1");
}

// GoogleTest puts this text into the test's name, as in
// "Kinds/BothSessions.BodiesArriveDecoded/Own", and allows no blanks there. KindName's "own
// client" would therefore not do.
std::string KindTestName(const ::testing::TestParamInfo<SessionKind>& row)
{
    return row.param == SessionKind::Own ? "Own" : "WinInet";
}

INSTANTIATE_TEST_SUITE_P(Kinds, BothSessions, ::testing::Values(SessionKind::Own, SessionKind::WinInet),
                         KindTestName);
// Tests belong to the fixture they name, so the suite above doesn't run those of SessionThreads
// although the class derives from BothSessions. Having a suite name of their own, the thread tests
// can also be picked out by a filter.
INSTANTIATE_TEST_SUITE_P(Kinds, SessionThreads, ::testing::Values(SessionKind::Own, SessionKind::WinInet),
                         KindTestName);

} // namespace
