/*
 * Runs MHttpConSession, the client that writes and reads HTTP itself, against local peers with
 * scripted answers, and checks both what went over the wire and what the caller gets. Fetch sends
 * a request and gathers the response and body; the peers keep the requests they received, which
 * the tests then read back in order of arrival. Tests with pauses between attempts put a TestClock
 * in place first, so the pauses take no real time and can be counted. Tunnel tests add a gateway
 * and look at its CONNECT requests.
 */
#include "net/http/MHttpConSession.h"

#include "base/stream/MBinData.h"
#include "net/http/HttpAnswerHead.h"
#include "net/http/UserAgentProfile.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/net/http/HttpPeerTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using tovix::test::GatewayPeer;
using tovix::test::Narrow;
using tovix::test::OriginPeer;
using tovix::test::RequestBody;
using tovix::test::RequestHead;
using tovix::test::RequestHeader;
using tovix::test::SessionKind;
using tovix::test::Wide;

std::string RequestLine(const std::string& request)
{
    return request.substr(0, request.find("\r\n"));
}

// A raw 200 answer, as a JSON string's text, whose head (every line's CR LF counted) is size bytes long.
std::string AnswerWithHeadOf(size_t size)
{
    const std::string status = "HTTP/1.1 200 OK";
    const std::string fill = "X-Fill: ";
    std::string text = status + "\\r\\n";
    // 19 bytes are spoken for: 15 of the status line, its CR LF and the CR LF of the empty line. A
    // size from 20 to 28 leaves too little for one fill line and below 19 the subtraction wraps,
    // so callers pass 29 or more.
    for (size_t rest = size - status.size() - 4; rest > 0;)
    {
        // Lines of up to 1000 bytes, the last one never shorter than its name.
        size_t line = std::min<size_t>(rest, 1000);
        // With 1005 bytes left, a line of 1000 would leave 5, less than the 10 of an empty fill
        // line; so this one takes 995 and the last has 10.
        if (rest - line > 0 && rest - line < fill.size() + 2)
            line = rest - fill.size() - 2;
        text += fill + std::string(line - fill.size() - 2, 'x') + "\\r\\n";
        rest -= line;
    }
    return text + "\\r\\nok";
}

class OwnClient : public tovix::test::HttpPeerTest
{
protected:
    tovix::test::Fetched Get(const std::string& url) { return Fetch(SessionKind::Own, url); }
};

TEST_F(OwnClient, WritesItsOwnHead)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body": "ok"}]}})"));
    MHttpRequest request;
    request.url = Wide(peer.Url("/form?x=1"));
    request.referer = Wide("http://referring.test");
    // Three forms of a caller's line: plain, without the space after the colon, and with its own
    // CR LF, which must not be sent twice.
    request.headers = {u"X-Spaced: yes", u"NoSpace:here", u"X-Ended: yes\r\n"};
    MBinData body;
    body.SetData(reinterpret_cast<const unsigned char*>("a=1&b=2"), 7);
    ASSERT_TRUE(Fetch(SessionKind::Own, request, &body).ok);
    const std::string sent = peer.Requests().at(0);
    // The start is compared as one piece, so the order counts as well: Referer, now with the slash
    // of an empty path, then the caller's lines, then the client's own. The request names no
    // method; the body makes it a POST.
    const std::string expectedStart = "POST /form?x=1 HTTP/1.1\r\nReferer: http://referring.test/\r\n"
                                      "X-Spaced: yes\r\nX-Ended: yes\r\nContent-Type: text/html\r\nAccept: ";
    EXPECT_EQ(sent.substr(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(RequestHeader(sent, "NoSpace"), "<none>"); // a line without a space is not sent
    EXPECT_EQ(RequestHeader(sent, "Accept-Charset"), "gb2312,utf-8;q=0.7,*;q=0.7");
    EXPECT_EQ(RequestHeader(sent, "Content-Length"), "7");
    EXPECT_EQ(RequestHeader(sent, "Host"), "127.0.0.1:" + std::to_string(peer.Port()));
    EXPECT_EQ(RequestHeader(sent, "Connection"), "close");
    EXPECT_EQ(RequestHeader(sent, "User-Agent"), Narrow(BuildDefaultUserAgent())); // the selected profile 1
    EXPECT_EQ(RequestBody(sent), "a=1&b=2");
}

TEST_F(OwnClient, RedirectsAreNotAttemptsAndDropTheCallersLines)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock useClock(clock);
    OriginPeer peer;
    // The four requests: /a gives 500 and a pause, /a again gives 302, so /b is asked within the
    // second attempt and gives 500, and after another pause /b is asked as the third attempt.
    // Location b is relative and resolves against /a.
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/a": [{"status": 500}, {"status": 302, "headers": [["Location", "b"]]}],
        "/b": [{"status": 500}, {"body": "at b"}]}})"));
    MHttpRequest request;
    request.url = Wide(peer.Url("/a"));
    request.headers = {u"X-Caller: yes"};
    const tovix::test::Fetched fetched = Fetch(SessionKind::Own, request);
    ASSERT_TRUE(fetched.ok); // a redirect that counted would have made the fourth request a fourth attempt
    EXPECT_EQ(fetched.body, "at b");
    const std::vector<std::string> requests = peer.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(RequestHeader(requests[1], "X-Caller"), "yes");
    EXPECT_EQ(RequestHeader(requests[2], "X-Caller"), "<none>");
    EXPECT_EQ(RequestHeader(requests[2], "User-Agent"), "<none>");
    EXPECT_EQ(RequestHeader(requests[2], "Referer"), peer.Url("/a"));
    EXPECT_EQ(RequestHeader(requests[3], "Range"), "bytes=0-900000"); // the third attempt
    EXPECT_EQ(clock.Ticks(), 2000u);                                  // two pauses of 1000 ms
}

TEST_F(OwnClient, AnswersThatEndTheRequest)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock useClock(clock);
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/705": [{"status": 705}, {"body": "ranged"}],
        "/no-location": [{"status": 302, "body": "moved, but not said where"}],
        "/elsewhere": [{"status": 301, "headers": [["Location", "ftp://files.test/x"]]}],
        "/to-command": [{"status": 302, "headers": [["Location", "ext:startpage"]]}],
        "/created": [{"status": 201, "headers": [["Location", "/new"]], "body": "made"}],
        "/no-space": [{"raw": "HTTP/1.1\r\n\r\n"}],
        "/head-at-bound": [{"raw": ")" +
                           AnswerWithHeadOf(HttpAnswerHead::kMaxHeadBytes) + R"("}],
        "/head-past-bound": [{"raw": ")" +
                           AnswerWithHeadOf(HttpAnswerHead::kMaxHeadBytes + 1) + R"("}],
        "/kept": [{"headers": [["X-Kept", "1"], ["Set-Cookie", "k=v"]], "body": "kept"}]}})"));
    struct Row
    {
        const char* path;
        bool ok;
        int status;
        const char* body;
        size_t requests;
    };
    // Here ok means that an answer came in, whatever its status: a redirect that isn't followed is
    // true with its 302. A head that can't be read is a failed attempt, and after three of those
    // the client gives up. The head bound is inclusive: kMaxHeadBytes passes, one byte more does
    // not.
    const Row rows[] = {
        {"/705", true, 200, "ranged", 2},                            // at once with the range line
        {"/no-location", true, 302, "moved, but not said where", 1}, // NOTE: final, not asked again
        {"/elsewhere", true, 301, "", 1},                            // only http and https are followed
        {"/to-command", true, 302, "", 1},                           // which no command text parses as
        {"/created", true, 201, "made", 1},
        {"/no-space", false, HTTP_STATUS_GAVE_UP, "", 3},
        {"/head-at-bound", true, 200, "ok", 1},
        {"/head-past-bound", false, HTTP_STATUS_GAVE_UP, "", 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        // The peer's list grows over all rows, so each row counts only what it added.
        const size_t before = peer.Requests().size();
        const DWORD start = static_cast<DWORD>(clock.Ticks());
        const tovix::test::Fetched fetched = Get(peer.Url(row.path));
        EXPECT_EQ(fetched.ok, row.ok);
        EXPECT_EQ(fetched.response.status, row.status);
        EXPECT_EQ(fetched.body, row.body);
        EXPECT_EQ(peer.Requests().size() - before, row.requests);
        EXPECT_EQ(Narrow(fetched.response.finalUrl), peer.Url(row.path));
        if (std::string(row.path) == "/705")
        {
            EXPECT_EQ(clock.Ticks(), start); // no pause
        }
    }
    // Index 1 is the second request for /705, which holds only while that row comes first.
    EXPECT_EQ(RequestHeader(peer.Requests().at(1), "Range"), "bytes=0-900000");

    MHttpRequest request;
    request.url = Wide(peer.Url("/kept"));
    request.keepHeaders = true;
    const tovix::test::Fetched kept = Fetch(SessionKind::Own, request);
    ASSERT_EQ(kept.response.headers.size(), 1u); // the lines the client does not read itself
    EXPECT_EQ(Narrow(kept.response.headers[0]), "X-Kept: 1");
}

TEST_F(OwnClient, ContentLengthEndsTheBodyWithoutWaitingForTheClose)
{
    tovix::kernel::TestClock clock; // a wait for the close would never end
    tovix::kernel::ScopedClock useClock(clock);
    OriginPeer peer;
    // The peer sends 14 bytes after the head and then keeps the connection open, so the length of
    // 10 is the only sign of the end; the four bytes behind it are not part of the body.
    ASSERT_TRUE(
        peer.Start(R"({"routes": {"*": [{"raw": "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789more",
                                           "stall": "after"}]}})"));
    const tovix::test::Fetched fetched = Get(peer.Url("/"));
    ASSERT_TRUE(fetched.ok);
    EXPECT_EQ(fetched.body, "0123456789");
}

TEST_F(OwnClient, AnAnswerCutAtTheReceiveLimitIsReported)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body_size": 17000000, "length": false}]}})"));
    const tovix::test::Fetched fetched = Get(peer.Url("/"));
    ASSERT_TRUE(fetched.ok);
    // A cut answer still counts as ok, with a body shorter than what was sent; the status is what
    // tells it from a whole one.
    EXPECT_EQ(fetched.response.status, HTTP_STATUS_ANSWER_TOO_LARGE);
    EXPECT_LT(fetched.body.size(), 17000000u);
}

TEST_F(OwnClient, HttpsOnAnotherPortIsTunnelledToThatPort)
{
    OriginPeer secure;
    ASSERT_TRUE(secure.Start(R"({"routes": {"*": [{"body": "secret"}]}})", Certificates().valid.cert,
                             Certificates().valid.key));
    const std::string url = secure.Url("/s", "secure.test", "https");
    // Directly: TLS to the address's own port, no gateway.
    EXPECT_EQ(Get(url).body, "secret");
    GatewayPeer gateway;
    ASSERT_TRUE(gateway.Start({"secure.test=127.0.0.1"}));
    ThroughGateway(gateway);
    // A page of the direct kind is tunnelled as well: once a gateway is set, https doesn't pass it
    // by for either kind.
    for (int kind : {MHttpRequest::KIND_OTHER, MHttpRequest::KIND_DIRECT_PAGE})
    {
        MHttpRequest request;
        request.url = Wide(url);
        request.kind = kind;
        EXPECT_EQ(Fetch(SessionKind::Own, request).body, "secret");
    }
    const std::vector<std::string> tunnels = gateway.Requests();
    ASSERT_EQ(tunnels.size(), 2u);
    for (const std::string& tunnel : tunnels)
        EXPECT_EQ(RequestLine(tunnel), "CONNECT secure.test:" + std::to_string(secure.Port()) + " HTTP/1.1");
}

TEST_F(OwnClient, ATunnelRefusedByTheGatewayFailsTheRequest)
{
    GatewayPeer gateway;
    ASSERT_TRUE(gateway.Start({}, "HTTP/1.1 403 Forbidden\r\n\r\n"));
    ThroughGateway(gateway);
    // Unlike an unreadable answer head, which is asked for three times, a refused tunnel ends the
    // request at once.
    const tovix::test::Fetched fetched = Get("https://secure.test:4443/");
    EXPECT_FALSE(fetched.ok);
    EXPECT_EQ(fetched.response.status, HTTP_STATUS_TUNNEL_REFUSED);
    EXPECT_EQ(gateway.Requests().size(), 1u); // not tried again
}

TEST_F(OwnClient, TheTunnelsHeadIsReadToItsEnd)
{
    OriginPeer secure;
    ASSERT_TRUE(secure.Start(R"({"routes": {"*": [{"body": "tunnelled"}]}})", Certificates().valid.cert,
                             Certificates().valid.key));
    const std::string mapped = "secure.test=127.0.0.1";
    struct Row
    {
        const char* what;
        std::string head; // the gateway's answer to CONNECT, before it relays
        bool opened;
    };
    // The code in the status line decides: 204 opens the tunnel, 407 doesn't although 200 stands
    // further down, and a line without the HTTP version isn't taken as a head at all.
    const Row rows[] = {
        // Longer than one small receive: none of it may reach the TLS handshake.
        {"a long 200 head",
         "HTTP/1.1 200 Connection established\r\nX-Pad: " + std::string(400, 'p') + "\r\n\r\n", true},
        {"another 2xx", "HTTP/1.0 204 No Content\r\n\r\n", true},
        {"a refusal with 200 in it", "HTTP/1.1 407 Proxy Authentication Required\r\nX-Id: 200\r\n\r\n",
         false},
        {"no head", "200 OK\r\n\r\n", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        GatewayPeer gateway;
        ASSERT_TRUE(gateway.Start({mapped}, {}, row.head));
        // Each row has a gateway of its own that ends with the row, so the client has to be
        // pointed at the new one after its Start and before Get.
        ThroughGateway(gateway);
        const tovix::test::Fetched fetched = Get(secure.Url("/t", "secure.test", "https"));
        EXPECT_EQ(fetched.ok, row.opened);
        EXPECT_EQ(fetched.body, row.opened ? "tunnelled" : "");
        EXPECT_EQ(fetched.response.status, row.opened ? 200 : HTTP_STATUS_TUNNEL_REFUSED);
    }
}

TEST_F(OwnClient, ReadAllGivesTheRawBodyAndTheHeadLinesAreKept)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"headers": [["X-One", "1"], ["Content-Type", "text/plain"]],
                                                "body": "raw body", "chunked": true, "chunk_size": 3}]}})"));
    // Made by hand and not through Fetch, since ReadAll and GetAnswerLines are called on the
    // session after the request. The cast holds as long as CreateHttpConSession makes an
    // MHttpConSession; release passes the ownership on to the new pointer.
    std::unique_ptr<MHttpConSession> session(static_cast<MHttpConSession*>(CreateHttpConSession().release()));
    MHttpRequest request;
    request.url = Wide(peer.Url("/"));
    MHttpResponse response;
    ASSERT_TRUE(session->Execute(nullptr, &request, &response, nullptr));
    EXPECT_EQ(tovix::test::ReadBody(*session), "raw body");
    MBinData raw;
    // The raw bytes are still there after the body has been read: ReadBody gave the 8 bytes
    // without framing, this gives them as they came, in chunks of 3, 3 and 2.
    ASSERT_TRUE(session->ReadAll(raw));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.GetBuffer()), raw.GetSize()),
              "3\r\nraw\r\n3\r\n bo\r\n2\r\ndy\r\n0\r\n\r\n");
    std::vector<std::string> lines;
    for (const CString& line : session->GetAnswerLines())
        lines.push_back(Narrow(line));
    // The status line isn't among them, while lines the client reads for itself, such as
    // Transfer-Encoding, are.
    EXPECT_EQ(lines, std::vector<std::string>(
                         {"X-One: 1", "Content-Type: text/plain", "Transfer-Encoding: chunked"}));
}

} // namespace
