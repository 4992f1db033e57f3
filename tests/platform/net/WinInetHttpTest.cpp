/*
 * Runs the WinINet HTTP calls against peers started on the local machine and compares two views:
 * what the caller gets back, and what the peer received. A test starts a peer with routes written
 * as JSON, calls Open for the session, connection and request handles, sends, and then queries or
 * reads the answer. The fixture owns those three handles and a journal, whose address travels
 * through the handles as context so that the status callback can write to it. Open overwrites the
 * handles, so a test that opens more than once has to call TearDown in between.
 */
#include "platform/net/WinInet.h"

#include "platform/kernel/LastError.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestPeer.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::OriginPeer;
using tovix::test::RequestBody;
using tovix::test::RequestHeader;

// Each byte becomes one UTF-16 unit, so only ASCII comes through: a UTF-8 character of two bytes
// would turn into two units.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Keeps only the low byte of each unit, so it too is for ASCII text.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// Without a CRLF, find gives npos and the whole text comes back.
std::string RequestLine(const std::string& request)
{
    return request.substr(0, request.find("\r\n"));
}

// What the status callback saw, on which thread; onStatus runs inside the callback.
struct Journal
{
    // Held while RecordStatus appends. The tests read the lists without it, after the calls that
    // raise events have returned.
    std::mutex lock;
    std::vector<std::string> events;
    // Grows together with events: entry i is the thread that reported event i.
    std::vector<std::thread::id> threads;
    std::function<void(HINTERNET, DWORD, const std::string&)> onStatus;
};

void RecordStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID information, DWORD length)
{
    auto* journal = reinterpret_cast<Journal*>(context);
    // The length counts bytes, so it is halved to get UTF-16 units: 18 bytes make the 9 characters
    // of 127.0.0.1. A status without information gives an empty text.
    const std::string text =
        information ? Narrow(std::u16string(static_cast<const WCHAR*>(information), length / sizeof(WCHAR)))
                    : "";
    {
        // The lock ends before onStatus runs. A hook may call WinINet again, and a status raised
        // by that call on the same thread would otherwise lock a std::mutex the thread already
        // holds.
        std::lock_guard guard(journal->lock);
        journal->events.push_back(std::to_string(status) + (text.empty() ? "" : " " + text));
        journal->threads.push_back(std::this_thread::get_id());
    }
    if (journal->onStatus)
        journal->onStatus(handle, status, text);
}

class WinInetHttp : public tovix::test::DeviceFolderTest
{
protected:
    // Closes children before their parents: request, connection, session. Null handles are skipped
    // and closed ones are set to null, so the loops can call this before each row, even before
    // anything is open, and the framework can call it again at the end.
    void TearDown() override
    {
        for (HINTERNET* handle : {&m_request, &m_connect, &m_internet})
        {
            if (*handle)
                InternetCloseHandle(*handle);
            *handle = nullptr;
        }
    }

    // A request for path on 127.0.0.1:port (or host), with the journal as the callback's context.
    HINTERNET Open(int port, const std::string& path, const char* verb = "GET", DWORD flags = 0,
                   const std::string& host = "127.0.0.1", const std::u16string& proxy = {})
    {
        // An empty proxy selects a direct connection. The checks here are EXPECT because an ASSERT
        // returns without a value, which a function that returns a handle cannot do.
        m_internet = InternetOpenW(u"", proxy.empty() ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PROXY,
                                   proxy.empty() ? nullptr : proxy.c_str(), nullptr, 0);
        EXPECT_NE(m_internet, nullptr);
        // Set on the session before the other two handles are made, since they take the callback
        // over from their parent on creation. The null result says that no callback was set
        // before.
        EXPECT_EQ(InternetSetStatusCallbackW(m_internet, RecordStatus), nullptr);
        const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&journal);
        m_connect = InternetConnectW(m_internet, Wide(host).c_str(), static_cast<INTERNET_PORT>(port),
                                     nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, context);
        EXPECT_NE(m_connect, nullptr);
        const std::u16string wideVerb = Wide(verb);
        const std::u16string object = Wide(path);
        m_request = HttpOpenRequestW(m_connect, wideVerb.c_str(), object.c_str(), nullptr, nullptr, nullptr,
                                     flags, context);
        EXPECT_NE(m_request, nullptr);
        return m_request;
    }

    // A failure comes back as text with the error code in it, so one string comparison covers both
    // outcomes and a mismatch prints the code.
    static std::string Query(HINTERNET request, DWORD level, DWORD* index = nullptr)
    {
        char buffer[4096] = {};
        DWORD length = sizeof(buffer);
        if (!HttpQueryInfoA(request, level, buffer, &length, index))
            return "<error " + std::to_string(GetLastError()) + ">";
        // Built from the returned length and not up to the first NUL: the raw headers have a NUL
        // after each line, and those must stay in.
        return std::string(buffer, length);
    }

    // A successful read of zero bytes marks the end of the body. A failed read ends the loop as
    // well, so a body that breaks off shows up as a shorter text, not as an error.
    static std::string ReadAll(HINTERNET request)
    {
        std::string body;
        char buffer[4096];
        DWORD read = 0;
        while (InternetReadFile(request, buffer, sizeof(buffer), &read) && read > 0)
            body.append(buffer, read);
        return body;
    }

    // The handles carry this object's address as their context, so it has to outlive them;
    // TearDown closes them while the fixture still exists.
    Journal journal;
    // A test that closes one of these handles itself must set the member to null, or TearDown
    // would close it a second time.
    HINTERNET m_internet = nullptr;
    HINTERNET m_connect = nullptr;
    HINTERNET m_request = nullptr;
};

TEST_F(WinInetHttp, AddedHeadersFollowTheirModifiers)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body": "ok"}]}})"));
    HINTERNET request = Open(peer.Port(), "/h");
    struct Row
    {
        const char16_t* line;
        DWORD modifiers;
        BOOL ok;
        DWORD error;
    };
    // The order matters, since the rows work on one request. The first row adds X-One and X-Two,
    // the second finds X-One although the case differs, the third overwrites it and the fourth
    // removes X-Two. X-Three cannot be replaced while it is absent, but REPLACE together with ADD
    // creates it. A line without a colon or with a bare CR inside is refused.
    const Row rows[] = {
        {u"X-One: 1\r\nX-Two: 2", HTTP_ADDREQ_FLAG_ADD, TRUE, 0},
        {u"x-one: again", HTTP_ADDREQ_FLAG_ADD_IF_NEW, FALSE, ERROR_HTTP_HEADER_ALREADY_EXISTS},
        {u"X-One: replaced", HTTP_ADDREQ_FLAG_REPLACE, TRUE, 0},
        {u"X-Two:", HTTP_ADDREQ_FLAG_REPLACE, TRUE, 0}, // an empty value removes the line
        {u"X-Three: 3", HTTP_ADDREQ_FLAG_REPLACE, FALSE, ERROR_HTTP_HEADER_NOT_FOUND},
        {u"X-Three: 3", HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD, TRUE, 0},
        {u"no colon", HTTP_ADDREQ_FLAG_ADD, FALSE, ERROR_INVALID_PARAMETER},
        {u"X-Bad: a\rInjected: b", HTTP_ADDREQ_FLAG_ADD, FALSE, ERROR_INVALID_PARAMETER},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.line));
        // Clears what an earlier row left, so that the error checked below comes from this call.
        SetLastError(0);
        // A length of -1 means that the line ends at its NUL.
        EXPECT_EQ(HttpAddRequestHeadersW(request, row.line, static_cast<DWORD>(-1), row.modifiers), row.ok);
        if (!row.ok)
        {
            EXPECT_EQ(GetLastError(), row.error);
        }
    }
    ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    const std::string sent = peer.Requests().at(0);
    EXPECT_EQ(RequestHeader(sent, "X-One"), "replaced");
    EXPECT_EQ(RequestHeader(sent, "X-Two"), "<none>");
    EXPECT_EQ(RequestHeader(sent, "X-Three"), "3");
    // The refused line must leave nothing behind, neither whole nor as the part after its CR.
    EXPECT_EQ(RequestHeader(sent, "Injected"), "<none>");
}

TEST_F(WinInetHttp, RedirectsAreReportedBeforeTheyAreFollowed)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/first": [{"status": 302, "headers": [["Location", "/second?x=1"]]}],
        "/second": [{"body": "there"}]}})"));
    // Has to be in place before the send, because the redirect is reported while HttpSendRequestW
    // is still running.
    journal.onStatus = [](HINTERNET handle, DWORD status, const std::string&)
    {
        if (status == INTERNET_STATUS_REDIRECT)
            HttpAddRequestHeadersW(handle, u"Referer: from-callback", static_cast<DWORD>(-1),
                                   HTTP_ADDREQ_FLAG_ADD);
    };
    HINTERNET request = Open(peer.Port(), "/first");
    ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_CODE), "200");
    EXPECT_EQ(ReadAll(request), "there");
    const std::string second = "http://127.0.0.1:" + std::to_string(peer.Port()) + "/second?x=1";
    // Each hop reports the same four events, and the redirect stands between the two groups. It
    // carries the absolute address although Location held only a path. The list is compared after
    // the body was read, so it also shows that reading reported nothing more.
    const std::vector<std::string> expected = {"10 127.0.0.1", "20 127.0.0.1", "30", "40", "110 " + second,
                                               "10 127.0.0.1", "20 127.0.0.1", "30", "40"};
    EXPECT_EQ(journal.events, expected);
    // The callbacks ran inside the send on the calling thread, not on a worker.
    for (const std::thread::id thread : journal.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
    ASSERT_EQ(peer.Requests().size(), 2u);
    // The header was added during the callback, so the second request must be put together only
    // after the callback has returned.
    EXPECT_EQ(RequestHeader(peer.Requests()[1], "Referer"), "from-callback");
    WCHAR url[256] = {};
    // The option takes and returns its length in bytes, and the result does not count a
    // terminator.
    DWORD length = sizeof(url);
    ASSERT_TRUE(InternetQueryOptionW(request, INTERNET_OPTION_URL, url, &length));
    EXPECT_EQ(Narrow(std::u16string(url, length / sizeof(WCHAR))), second);
}

TEST_F(WinInetHttp, RedirectsEndWhereTheyPoint)
{
    // Every redirect's body is still on its way when its head is in (half of it is sent, the rest never
    // comes): where the redirect leads is known from the head alone.
    OriginPeer target;
    ASSERT_TRUE(target.Start(R"({"routes": {"*": [{"body": "arrived"}]}})"));
    OriginPeer peer;
    // The address of target is pasted into the JSON, so target has to be running before this peer
    // starts.
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/relative": [{"status": 302, "headers": [["Location", "d/there"]], "body": "moved on", "stall": "body"}],
        "/absolute": [{"status": 301, "headers": [["Location", ")" +
                           target.Url("/there") + R"("]], "body": "moved on", "stall": "body"}],
        "/chain": [{"status": 303, "headers": [["Location", "/chain-2"]], "body": "moved on", "stall": "body"}],
        "/chain-2": [{"status": 303, "headers": [["Location", "/d/there"]], "body": "moved on", "stall": "body"}],
        "*": [{"body": "arrived"}]}})"));
    struct Row
    {
        const char* path;
        std::string url; // where it ends
    };
    // A Location of d/there is resolved against /relative and gives /d/there. The absolute one
    // leads to the other peer, and the chain passes two redirects before it arrives.
    const Row rows[] = {
        {"/relative", peer.Url("/d/there")},
        {"/absolute", target.Url("/there")},
        {"/chain", peer.Url("/d/there")},
    };
    // How much of a stalled body is in along with its head can differ from one try to the next, so
    // each path is tried 50 times, and wrong endings are counted instead of stopping at the first.
    constexpr int kTries = 50;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        int stopped = 0;
        std::string last;
        for (int i = 0; i < kTries; ++i)
        {
            // Each try gets new handles; those of the try before are closed first.
            TearDown();
            HINTERNET request = Open(peer.Port(), row.path);
            ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
            WCHAR url[256] = {};
            DWORD length = sizeof(url);
            ASSERT_TRUE(InternetQueryOptionW(request, INTERNET_OPTION_URL, url, &length));
            const std::string status = Query(request, HTTP_QUERY_STATUS_CODE);
            const std::string ended = Narrow(std::u16string(url, length / sizeof(WCHAR)));
            // A redirect's body never ends: it is not read.
            if (status == "200" && ended == row.url && ReadAll(request) == "arrived")
                continue;
            ++stopped;
            last = "status " + status + " at " + ended;
        }
        EXPECT_EQ(stopped, 0) << "of " << kTries << " stopped, the last with " << last;
    }
}

TEST_F(WinInetHttp, ARedirectLoopFailsAfterTwentyHops)
{
    OriginPeer peer;
    ASSERT_TRUE(
        peer.Start(R"({"routes": {"*": [{"status": 302, "headers": [["Location", "/loop?{hit}"]]}]}})"));
    HINTERNET request = Open(peer.Port(), "/loop");
    EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_HTTP_REDIRECT_FAILED);
    // The first request and twenty followed redirects make 1 + 20 = 21. The redirect in the 21st
    // answer is the one that fails the send.
    EXPECT_EQ(peer.Requests().size(), 21u);
}

TEST_F(WinInetHttp, ARequestClosedInsideTheRedirectCallbackGoesNoFurther)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"/first": [{"status": 301, "headers": [["Location", "/second"]]}],
                                          "*": [{"body": "never"}]}})"));
    // Closes the request while its own send is still on the stack. The member is set to null only
    // if the close succeeded, so TearDown does not close the handle again; the local copy in the
    // test keeps the old value for the checks below.
    journal.onStatus = [this](HINTERNET handle, DWORD status, const std::string&)
    {
        if (status == INTERNET_STATUS_REDIRECT && InternetCloseHandle(handle))
            m_request = nullptr;
    };
    HINTERNET request = Open(peer.Port(), "/first");
    EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_OPERATION_CANCELLED);
    EXPECT_EQ(peer.Requests().size(), 1u);
    // The closed handle must be refused before the missing buffer and length matter.
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(WinInetHttp, PostsKeepOrLoseTheirBodyOnRedirect)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {
        "/see-other": [{"status": 303, "headers": [["Location", "/target"]]}],
        "/temporary": [{"status": 307, "headers": [["Location", "/target"]]}],
        "/target": [{"body": "done"}]}})"));
    struct Row
    {
        const char* path;
        const char* method;
        const char* body;
    };
    // A 303 turns the POST into a GET without a body, while a 307 repeats the method and the body,
    // so the bytes written have to be kept until the final answer is in.
    for (const Row& row : {Row{"/see-other", "GET", ""}, Row{"/temporary", "POST", "a=1"}})
    {
        SCOPED_TRACE(row.path);
        TearDown();
        HINTERNET request = Open(peer.Port(), row.path, "POST");
        INTERNET_BUFFERSW buffers{};
        buffers.dwStructSize = sizeof(buffers);
        // Announces a body of three bytes, the size that the writes are held to.
        buffers.dwBufferTotal = 3;
        ASSERT_TRUE(HttpSendRequestExW(request, &buffers, nullptr, 0, 0));
        DWORD written = 0;
        // Four bytes against three announced are refused as a whole. Had part of them been taken,
        // the next write of three bytes would no longer fit.
        EXPECT_FALSE(InternetWriteFile(request, "abcd", 4, &written)); // past the announced size
        ASSERT_TRUE(InternetWriteFile(request, "a=1", 3, &written));
        ASSERT_TRUE(HttpEndRequestW(request, nullptr, 0, 0));
        EXPECT_EQ(ReadAll(request), "done");
        // A row leaves two requests at the peer, the POST and the one to /target; the last is the
        // redirected one.
        const std::string last = peer.Requests().back();
        EXPECT_EQ(RequestLine(last), std::string(row.method) + " /target HTTP/1.1");
        EXPECT_EQ(RequestBody(last), row.body);
    }
}

TEST_F(WinInetHttp, QueriesAnswerTheFinalHead)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"status": 404, "reason": "Not Here",
        "headers": [["Set-Cookie", "a=1"], ["Set-Cookie", "b=2"], ["Content-Type", "text/html"]],
        "body": "zipped", "gzip": true, "chunked": true}]}})"));
    HINTERNET request = Open(peer.Port(), "/q");
    ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_CODE), "404");
    EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_TEXT), "Not Here");
    // A chunked answer has no Content-Length header, so there is nothing to return.
    EXPECT_EQ(Query(request, HTTP_QUERY_CONTENT_LENGTH),
              "<error " + std::to_string(ERROR_HTTP_HEADER_NOT_FOUND) + ">");
    // Says which of several equal headers to return, and moves on by one with each hit: 0 gives
    // a=1, 1 gives b=2, and at 2 there is no third one.
    DWORD index = 0;
    EXPECT_EQ(Query(request, HTTP_QUERY_SET_COOKIE, &index), "a=1");
    EXPECT_EQ(Query(request, HTTP_QUERY_SET_COOKIE, &index), "b=2");
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(Query(request, HTTP_QUERY_SET_COOKIE, &index),
              "<error " + std::to_string(ERROR_HTTP_HEADER_NOT_FOUND) + ">");
    DWORD number = 0;
    DWORD length = sizeof(number);
    // The number flag has the value written as a DWORD instead of text.
    ASSERT_TRUE(
        HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &length, nullptr));
    EXPECT_EQ(number, 404u);
    // Each line ends in one NUL, the last one too, and the returned length counts nothing after
    // that.
    std::string raw;
    for (const char* line :
         {"HTTP/1.1 404 Not Here", "Set-Cookie: a=1", "Set-Cookie: b=2", "Content-Type: text/html",
          "Content-Encoding: gzip", "Transfer-Encoding: chunked"})
        raw += std::string(line) + '\0';
    EXPECT_EQ(Query(request, HTTP_QUERY_RAW_HEADERS), raw);
    WCHAR small[4];
    // Counts bytes: the four units offer 8, too few for the answer.
    length = sizeof(small);
    EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_CONTENT_TYPE, small, &length, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(length, 20u); // "text/html" and its terminator, in bytes
    // De-chunked, never decompressed: the gzip member as it was sent.
    const std::string body = ReadAll(request);
    ASSERT_GE(body.size(), 2u);
    // These two bytes open every gzip member.
    EXPECT_EQ(body.substr(0, 2), "\x1f\x8b");
    // With no buffer the call only asks for the size, and it fails when no cookie matches. Success
    // therefore shows that the cookies of the answer reached the store, although its status was
    // 404.
    DWORD size = 0;
    EXPECT_TRUE(InternetGetCookieW(Wide("http://127.0.0.1:" + std::to_string(peer.Port()) + "/").c_str(),
                                   nullptr, nullptr, &size));
}

TEST_F(WinInetHttp, TheAddressIsBuiltFromHostPortAndObject)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body": "ok"}]}})"));
    // Resolves the made-up name to the local machine, with no name server involved.
    ASSERT_TRUE(tovix::profile::SetString("hosts", "mapped.test", "127.0.0.1"));
    HINTERNET request = Open(peer.Port(), "path with space/@x#y", "GET", 0, "mapped.test");
    ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    const std::string sent = peer.Requests().at(0);
    // The missing leading slash is added, and the space and the # are escaped. The # therefore
    // stays part of the path and does not cut it off as a fragment.
    EXPECT_EQ(RequestLine(sent), "GET /path%20with%20space/@x%23y HTTP/1.1");
    EXPECT_EQ(RequestHeader(sent, "Host"), "mapped.test:" + std::to_string(peer.Port()));
    TearDown();
    // A host with user information in front never connects to what follows it.
    request = Open(peer.Port(), "/", "GET", 0, "user@127.0.0.1");
    EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_NAME_NOT_RESOLVED);
    // Still only the request from the first half.
    EXPECT_EQ(peer.Requests().size(), 1u);
}

TEST_F(WinInetHttp, AProxyIsGivenAsHostAndPort)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body": "via gateway"}]}})"));
    tovix::test::GatewayPeer gateway;
    // Only the gateway is told where origin.test is. This test sets no hosts entry, so the name
    // has to go to the proxy unresolved.
    ASSERT_TRUE(gateway.Start({"origin.test=127.0.0.1"}));
    HINTERNET request =
        Open(peer.Port(), "/p", "GET", 0, "origin.test", Wide("127.0.0.1:" + std::to_string(gateway.Port())));
    ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(ReadAll(request), "via gateway");
    ASSERT_EQ(gateway.Requests().size(), 1u);
    // A request to a proxy names the full address, so that the proxy knows where to pass it on.
    EXPECT_EQ(RequestLine(gateway.Requests()[0]),
              "GET http://origin.test:" + std::to_string(peer.Port()) + "/p HTTP/1.1");
}

TEST_F(WinInetHttp, CertificatesAreCheckedForTheHost)
{
    tovix::test::TempDir folder;
    tovix::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.Make(folder.Path(), {"secure.test"}));
    // Makes the authority created for this test the accepted one. The valid pair passes because of
    // it, and the self-signed one fails with ERROR_INTERNET_INVALID_CA.
    ASSERT_TRUE(tovix::profile::SetString("tls", "ca", certificates.ca));
    ASSERT_TRUE(tovix::profile::SetString("hosts", "secure.test", "127.0.0.1"));
    struct Row
    {
        const char* what;
        const tovix::test::TestCertificates::Pair* pair;
        DWORD error; // 0: accepted
    };
    const Row rows[] = {
        {"valid", &certificates.valid, 0},
        {"wrong host", &certificates.wrongHost, ERROR_INTERNET_SEC_CERT_CN_INVALID},
        {"expired", &certificates.expired, ERROR_INTERNET_SEC_CERT_DATE_INVALID},
        {"self-signed", &certificates.selfSigned, ERROR_INTERNET_INVALID_CA},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The certificate is fixed when a peer starts, so each row needs a peer of its own.
        OriginPeer peer;
        ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body": "secret"}]}})", row.pair->cert, row.pair->key));
        TearDown();
        HINTERNET request = Open(peer.Port(), "/", "GET", INTERNET_FLAG_SECURE, "secure.test");
        EXPECT_EQ(HttpSendRequestW(request, nullptr, 0, nullptr, 0), row.error == 0);
        if (row.error != 0)
        {
            EXPECT_EQ(GetLastError(), row.error);
            // The refusal comes before any head was received, so the request has no status to
            // report.
            EXPECT_EQ(Query(request, HTTP_QUERY_STATUS_CODE),
                      "<error " + std::to_string(ERROR_INTERNET_INCORRECT_HANDLE_STATE) + ">"); // no answer
        }
        else
        {
            EXPECT_EQ(ReadAll(request), "secret");
        }
    }
}

// Adds nothing to the fixture; with its own suite name, a test filter can pick out the tests that
// use a second thread.
class WinInetThreads : public WinInetHttp
{
};

TEST_F(WinInetThreads, ACloseFromAnotherThreadEndsABlockedRead)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"body_size": 100000, "stall": "body"}]}})"));
    HINTERNET request = Open(peer.Port(), "/");
    ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
    // The reader thread writes read and error, and they are looked at only after the join. The
    // received count is atomic because this thread polls it while the reader is running.
    BOOL read = TRUE;
    DWORD error = 0;
    std::atomic<size_t> received{0};
    std::thread reader(
        [&]
        {
            char buffer[4096];
            DWORD count = 0;
            while ((read = InternetReadFile(request, buffer, sizeof(buffer), &count)) && count > 0)
                received += count;
            // The last error belongs to its thread, so it has to be fetched here and not after the
            // join.
            error = GetLastError();
        });
    ASSERT_TRUE(peer.Process().WaitForLine("STALLED"));
    // all the peer sent: the next read waits
    EXPECT_TRUE(tovix::test::WaitUntil([&] { return received.load() >= 50000; }));
    // Closed only once the reader has taken all that was sent, so the close meets a read that has
    // nothing left to return.
    EXPECT_TRUE(InternetCloseHandle(request));
    m_request = nullptr;
    reader.join();
    EXPECT_FALSE(read);
    EXPECT_EQ(error, ERROR_INTERNET_OPERATION_CANCELLED);
    // Half of the 100000 bytes: the cancelled read neither lost nor added any.
    EXPECT_EQ(received.load(), 50000u);
}

TEST_F(WinInetThreads, ASilentServerTimesOutOnTheKernelClock)
{
    OriginPeer peer;
    ASSERT_TRUE(peer.Start(R"({"routes": {"*": [{"stall": "head"}]}})"));
    tovix::kernel::TestClock clock;
    // Installed before the send, so that its time limit is measured on the test clock. It is
    // declared after the clock and so goes away before it.
    tovix::kernel::ScopedClock useClock(clock);
    HINTERNET request = Open(peer.Port(), "/");
    BOOL sent = TRUE;
    DWORD error = 0;
    std::thread sender(
        [&]
        {
            sent = HttpSendRequestW(request, nullptr, 0, nullptr, 0);
            error = GetLastError();
        });
    ASSERT_TRUE(peer.Process().WaitForLine("STALLED"));
    // Time moves only after the peer has reported the stall. Moved before the send, it would
    // merely shift the starting point, and the join would wait on a clock that stands still. The
    // step is one millisecond more than a minute, and no real minute passes.
    clock.Advance(60001);
    sender.join();
    EXPECT_FALSE(sent);
    EXPECT_EQ(error, ERROR_INTERNET_TIMEOUT);
}

} // namespace
