/*
 * Runs the WinInet session against a local peer and checks both what goes out and what comes back.
 * The peer takes its answers as JSON, where each route has a list of them. Most tests go through
 * the fixture's Fetch; those that care about single reads create a session themselves, call
 * Execute first and then Read in a loop until the body ends.
 */
#include "net/http/MHttpWinNetSession.h"

#include "platform/kernel/detail/Clock.h"
#include "tests/net/http/HttpPeerTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

using tovix::test::Narrow;
using tovix::test::OriginPeer;
using tovix::test::RequestHeader;
using tovix::test::SessionKind;
using tovix::test::Wide;

// Bytes as a JSON string that the origin sends back byte for byte (it writes heads as Latin-1).
std::string AsLatin1Json(const std::string& bytes)
{
    std::string json;
    // The loop variable is unsigned so that a byte from 0x80 up is not sign-extended: 0xD0 has to
    // print as 00d0, not as ffffffd0.
    for (const unsigned char byte : bytes)
    {
        char escape[8];
        // An escape takes six characters and a terminator, which fits the array of 8.
        std::snprintf(escape, sizeof escape, "\\u%04x", byte);
        json += escape;
    }
    return json;
}

class WinInetSession : public tovix::test::HttpPeerTest
{
};

TEST_F(WinInetSession, AddressIsTrimmedCompletedAndCutAtItsFragment)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body": "ok"}]}})"));
    MHttpRequest request;
    // The address has blanks on both sides, no scheme and a fragment, so one fetch covers all the
    // tidying.
    request.url = Wide("  127.0.0.1:" + std::to_string(peer.Port()) + "/page?q=1#part \t");
    const tovix::test::Fetched fetched = Fetch(SessionKind::WinInet, request);
    ASSERT_TRUE(fetched.ok);
    // The session writes the tidied address back into the caller's request, so request.url is no
    // longer the text set above.
    EXPECT_EQ(Narrow(request.url), peer.Url("/page?q=1"));
    EXPECT_EQ(Narrow(fetched.response.finalUrl), peer.Url("/page?q=1"));
    // The request line carries only path and query; host and fragment stay out of it.
    const std::string sent = peer.Requests().at(0);
    EXPECT_EQ(sent.substr(0, sent.find("\r\n")), "GET /page?q=1 HTTP/1.1");
}

TEST_F(WinInetSession, ReadsOfEverySizeGiveTheBodyInOrder)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body_size": 30000}]}})"));
    // Small reads are served from staged blocks, large ones straight from WinInet.
    for (const std::vector<int>& pattern :
         {std::vector<int>{1}, std::vector<int>{5000}, std::vector<int>{1, 4095, 4096, 4097, 7, 1}})
    {
        SCOPED_TRACE(pattern.front());
        // Each pattern gets a new session, so nothing staged for one pattern can leak into the
        // next.
        std::unique_ptr<IHttpSession> session(CreateHttpWinNetSession());
        MHttpRequest request;
        request.url = Wide(peer.Url("/"));
        MHttpResponse response;
        ASSERT_TRUE(session->Execute(nullptr, &request, &response, nullptr));
        std::string body;
        std::vector<unsigned char> buffer(5000);
        for (size_t i = 0;; ++i)
        {
            // The sizes repeat in a cycle until the body ends. The last pattern goes one below,
            // onto and one above 4096 and mixes in tiny reads, so small and large reads have to
            // hand over to each other without losing their place.
            const int count = session->Read(buffer.data(), pattern[i % pattern.size()]);
            // Only a negative count ends the body; a 0 adds nothing and the loop asks again.
            if (count < 0)
                break;
            body.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(count));
        }
        ASSERT_EQ(body.size(), 30000u);
        // Byte i of the peer's body is i modulo 256, so byte 300 is 44. Bytes lost or read twice
        // shift the pattern, and a shift by a full 256 is caught by the size check above.
        for (size_t i = 0; i < body.size(); ++i)
            ASSERT_EQ(static_cast<unsigned char>(body[i]), i % 256) << i;
    }
}

TEST_F(WinInetSession, ContentLengthCapsTheReads)
{
    tovix::kernel::TestClock clock; // reading on to the close would never end
    tovix::kernel::ScopedClock useClock(clock);
    OriginPeer peer;
    // The peer sends 150 bytes under a head that announces 100 and then keeps the connection open,
    // so the end has to come from the count.
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"raw": "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n)" +
                           std::string(150, 'x') + R"(", "stall": "after"}]}})"));
    const tovix::test::Fetched fetched = Fetch(SessionKind::WinInet, peer.Url("/"));
    ASSERT_TRUE(fetched.ok);
    EXPECT_EQ(fetched.response.contentLength, 100);
    EXPECT_EQ(fetched.body, std::string(100, 'x'));
}

TEST_F(WinInetSession, Status705AsksAgainWithTheRangeLine)
{
    OriginPeer peer;
    // Answers in a list are handed out in turn: the first request gets the 705 and the second gets
    // the body. The caller makes one Fetch and sees only the second answer.
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"status": 705}, {"body": "ranged"}]}})"));
    const tovix::test::Fetched fetched = Fetch(SessionKind::WinInet, peer.Url("/"));
    ASSERT_TRUE(fetched.ok);
    EXPECT_EQ(fetched.body, "ranged");
    const std::vector<std::string> requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(RequestHeader(requests[0], "Range"), "<none>");
    EXPECT_EQ(RequestHeader(requests[1], "Range"), "bytes=0-900000");
}

TEST_F(WinInetSession, AnswerFactsComeFromTheHead)
{
    // Raw UTF-8 bytes, two for each of the five Cyrillic letters.
    const std::string utf8 = "attachment; filename=\"\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt\"";
    // D6 D0 is one character in GBK but not valid UTF-8, since D0 cannot continue a sequence that
    // D6 opens. The bytes alone can therefore tell the encodings apart. The %20 has to come out as
    // a blank.
    const std::string gbk = "attachment; filename=\xD6\xD0%20a.txt";
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/utf8": [{"headers": [["Content-Disposition", ")" +
                           AsLatin1Json(utf8) + R"("],
                               ["Content-Type", "Text/Plain; charset=KOI8-R"], ["X-Extra", "1"]], "body": "u"}],
        "/gbk": [{"headers": [["Content-Disposition", ")" +
                           AsLatin1Json(gbk) + R"("],
                              ["Content-Range", "bytes 0-0/1"]], "body": "g", "gzip": true}]}})"));
    const tovix::test::Fetched utf8Answer = Fetch(SessionKind::WinInet, peer.Url("/utf8"));
    ASSERT_TRUE(utf8Answer.ok);
    EXPECT_EQ(utf8Answer.response.contentDisposition, CString(u"attachment; filename=\"отчёт.txt\""));
    // The content type is lower-cased as a whole, while the charset keeps the server's spelling.
    // Code that compares the two has to fold case.
    EXPECT_EQ(Narrow(utf8Answer.response.contentType), "text/plain; charset=koi8-r");
    EXPECT_EQ(Narrow(utf8Answer.response.charset), "KOI8-R");
    // Every line of the head but the status line, in order.
    ASSERT_GE(utf8Answer.response.headers.size(), 4u);
    // Header lines keep their spelling as sent, unlike contentType. Index 0 is the
    // Content-Disposition line.
    EXPECT_EQ(Narrow(utf8Answer.response.headers[1]), "Content-Type: Text/Plain; charset=KOI8-R");
    EXPECT_EQ(Narrow(utf8Answer.response.headers[2]), "X-Extra: 1");
    const tovix::test::Fetched gbkAnswer = Fetch(SessionKind::WinInet, peer.Url("/gbk"));
    ASSERT_TRUE(gbkAnswer.ok);
    EXPECT_EQ(gbkAnswer.response.contentDisposition, CString(u"attachment; filename=中 a.txt"));
    EXPECT_EQ(Narrow(gbkAnswer.response.contentRange), "bytes 0-0/1");
    EXPECT_TRUE(gbkAnswer.response.gzip);
    EXPECT_EQ(gbkAnswer.body, "g"); // inflated by the session, not by WinInet
}

TEST_F(WinInetSession, UnbufferedReadsGoStraightToWinInet)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body": "0123456789"}]}})"));
    std::unique_ptr<IHttpSession> session(CreateHttpWinNetSession());
    MHttpRequest request;
    request.url = Wide(peer.Url("/"));
    request.unbuffered = true;
    MHttpResponse response;
    ASSERT_TRUE(session->Execute(nullptr, &request, &response, nullptr));
    unsigned char byte = 0;
    std::string body;
    // Anything but exactly one byte ends the loop, the negative count at the end of the body
    // included.
    while (session->Read(&byte, 1) == 1)
        body += static_cast<char>(byte);
    EXPECT_EQ(body, "0123456789");
}

TEST_F(WinInetSession, SmallReadsComeFromAStagedBlockUnlessUnbuffered)
{
    // The whole body arrives with the head; after a close only what the session holds itself can be read.
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(
        R"({"routes": {"*": [{"raw": "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789"}]}})"));
    for (const bool unbuffered : {false, true})
    {
        SCOPED_TRACE(unbuffered ? "unbuffered" : "staged");
        std::unique_ptr<IHttpSession> session(CreateHttpWinNetSession());
        MHttpRequest request;
        request.url = Wide(peer.Url("/"));
        request.unbuffered = unbuffered;
        MHttpResponse response;
        ASSERT_TRUE(session->Execute(nullptr, &request, &response, nullptr));
        unsigned char byte = 0;
        // This one-byte read makes the buffered session fetch a whole block, which leaves nine
        // bytes in its own hands.
        ASSERT_EQ(session->Read(&byte, 1), 1);
        EXPECT_EQ(byte, '0');
        // Close takes the WinInet side away but not the staged bytes, so Read may still be called
        // afterwards.
        session->Close();
        std::string rest;
        while (session->Read(&byte, 1) == 1)
            rest += static_cast<char>(byte);
        EXPECT_EQ(rest, unbuffered ? "" : "123456789");
    }
}

} // namespace
