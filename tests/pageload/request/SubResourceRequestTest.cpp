// The sub-resource requests against the origin test server: the HTTP file cache serving, its freshness, a
// second request waiting for the first one's download, streamed and capped bodies, failures, cancels, style
// sheets as UTF-8 and images decoded.

#include "pageload/request/MCSSLinkRequest.h"
#include "pageload/request/MImgRequest.h"

#include "net/cache/MCacheInfo.h"
#include "platform/kernel/detail/Clock.h"
#include "render/gfx/IImageObject.h"
#include "tests/pageload/request/SubResourceFixture.h"
#include "tests/support/GifWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf8Text.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace tovix::test
{
namespace
{

using SubResourceRequest = SubResourceTest;

std::string Route(const std::string& path, const std::string& answers)
{
    return R"({"routes": {")" + path + R"(": [)" + answers + "]}}";
}

// A text/css answer with more headers and more options (", name: value" each).
std::string Sheet(const std::string& body, const std::string& headers = "", const std::string& options = "")
{
    return R"({"headers": [["Content-Type", "text/css"])" + (headers.empty() ? "" : ", " + headers) +
           R"(], "body": ")" + body + "\"" + options + "}";
}

// A style sheet is read as UTF-8 whatever charset the answer names, is served again from the cache with the
// server gone, and its entry keeps the answer's content type.
TEST_F(SubResourceRequest, StyleSheetIsUtf8AndTheCacheServesItWithoutTheNetwork)
{
    StartOrigin(Route("/a.css", R"({"headers": [["Content-Type", "text/css; charset=gbk"]],)"
                                R"( "body": "p:before { content: 'Привет 你好' }"})"));
    const CString url = Url("/a.css");
    {
        HeldRequest<MCSSLinkRequest> first = Fetch<MCSSLinkRequest>(url);
        EXPECT_EQ(Utf8(first->GetText()), "p:before { content: 'Привет 你好' }");
        EXPECT_EQ(Utf8(first->GetContentType()), "text/css; charset=gbk");
        EXPECT_FALSE(first->GetFilePath().IsEmpty());
        EXPECT_EQ(Utf8(first->GetFinalUrl()), Utf8(url));
    }
    Origin().Process().Stop();
    HeldRequest<MCSSLinkRequest> again = Fetch<MCSSLinkRequest>(url);
    EXPECT_EQ(Utf8(again->GetText()), "p:before { content: 'Привет 你好' }");
    EXPECT_EQ(Utf8(again->GetContentType()), "text/css; charset=gbk");
    const MCacheInfo* entry = EntryOf(url);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStatus(), MCacheInfo::kStatusComplete);
    EXPECT_EQ(entry->GetHitCounter(), 2);
}

// How long an answer stays fresh: max-age as given, at once without one in a Cache-Control or with the
// no-cache pragma, the cache's own lifetime without either header.
TEST_F(SubResourceRequest, FreshnessFollowsTheAnswersHeaders)
{
    const struct
    {
        const char* what;
        std::string headers;
        int seconds;
        bool served;
    } cases[] = {
        {"max-age 600, 599 s on", R"(["Cache-Control", "max-age=600"])", 599, true},
        {"max-age 600, 601 s on", R"(["Cache-Control", "max-age=600"])", 601, false},
        {"max-age among others", R"(["Cache-Control", "public, MAX-AGE=600"])", 599, true},
        {"Cache-Control without max-age", R"(["Cache-Control", "no-store"])", 1, false},
        {"no-cache pragma", R"(["Pragma", "No-Cache"])", 1, false},
        {"neither header", "", 1, true},
    };
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        GetCacheEngine()->PurgeAll();
        StartOrigin(Route("/s.css", Sheet("one", row.headers) + ", " + Sheet("two", row.headers)));
        const CString url = Url("/s.css");
        EXPECT_EQ(Utf8(Fetch<MCSSLinkRequest>(url)->GetText()), "one");
        clock.Advance(static_cast<DWORD>(row.seconds) * 1000);
        EXPECT_EQ(Utf8(Fetch<MCSSLinkRequest>(url)->GetText()), row.served ? "one" : "two");
        EXPECT_EQ(RequestCount(), row.served ? 1u : 2u);
    }
}

// Two requests for one address: the second finds the first one's entry being fetched and waits for it (one
// look a second) instead of downloading again; an entry still pending after 20 looks is given up and the
// second request downloads for itself.
TEST_F(SubResourceRequest, SecondRequestWaitsForTheFirstOnesDownload)
{
    for (const bool firstComes : {true, false})
    {
        SCOPED_TRACE(firstComes ? "the first download ends" : "the first download stays pending");
        GetCacheEngine()->PurgeAll();
        TempDir gate;
        const std::string open = gate.File("open");
        StartOrigin(
            Route("/p.css", Sheet("first", "", R"(, "gate": ")" + open + "\"") + ", " + Sheet("second")));
        tovix::kernel::TestClock clock;
        tovix::kernel::ScopedClock scoped(clock);
        const CString url = Url("/p.css");
        HeldRequest<MCSSLinkRequest> first = Queue<MCSSLinkRequest>(url);
        ASSERT_TRUE(Origin().Process().WaitForLine("HELD /p.css"));
        const int waitsBefore = clock.TimedWaitsBegun();
        // On a thread of its own: the pool may hand a job to the worker that is busy with the first one.
        HeldRequest<MCSSLinkRequest> second(new MCSSLinkRequest);
        second->SetUrl(url, CString());
        std::thread secondThread([&] { second->Run(); });
        ASSERT_TRUE(clock.AwaitTimedWaits(waitsBefore + 1, tovix::test::kWaitLimit));
        EXPECT_EQ(RequestCount(), 1u);
        if (firstComes)
        {
            EXPECT_TRUE(WriteFileBytes(open, ""));
            EXPECT_TRUE(WaitDone(*first));
            clock.Advance(MFileDataResourceRequest::kPendingInterval);
            secondThread.join();
            EXPECT_EQ(Utf8(second->GetText()), "first");
            EXPECT_EQ(second->GetFilePath(), first->GetFilePath());
            EXPECT_EQ(RequestCount(), 1u);
            continue;
        }
        for (int look = 1; look < MFileDataResourceRequest::kPendingLooks; ++look)
        {
            clock.Advance(MFileDataResourceRequest::kPendingInterval);
            ASSERT_TRUE(clock.AwaitTimedWaits(waitsBefore + 1 + look, tovix::test::kWaitLimit));
        }
        EXPECT_EQ(second->GetState(), MFileDataResourceRequest::kRunning);
        clock.Advance(MFileDataResourceRequest::kPendingInterval);
        secondThread.join();
        EXPECT_EQ(Utf8(second->GetText()), "second");
        EXPECT_EQ(RequestCount(), 2u);
        ASSERT_TRUE(WriteFileBytes(open, ""));
        ASSERT_TRUE(WaitDone(*first));
        EXPECT_EQ(Utf8(first->GetText()), "first");
    }
}

// A real GIF, sent plain, chunked, gzip-coded or both, is streamed to its cache file byte for byte, the
// entry's size is the file's, and the image decodes at its size.
TEST_F(SubResourceRequest, ImageIsStreamedToItsFileAndDecoded)
{
    GifLayout layout;
    layout.width = 40;
    layout.height = 30;
    layout.globalPalette = TestPalette(16, 3);
    layout.frames.push_back(PatternFrame(0, 0, 40, 30, 16, 5));
    const std::string gif = EncodeGif(layout);
    TempDir folder;
    ASSERT_TRUE(WriteFileBytes(folder.File("i.gif"), gif));
    const struct
    {
        const char* what;
        const char* coding;
    } cases[] = {
        {"plain", ""},
        {"chunked", R"(, "chunked": true, "chunk_size": 100)"},
        {"gzip", R"(, "gzip": true)"},
        {"gzip and chunked", R"(, "gzip": true, "chunked": true, "chunk_size": 5000)"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        StartOrigin(Route("/i.gif", R"({"headers": [["Content-Type", "image/gif"]], "file": ")" +
                                        folder.File("i.gif") + "\"" + row.coding + "}"));
        const CString url = Url("/i.gif");
        HeldRequest<MImgRequest> request = Fetch<MImgRequest>(url);
        int length = 0;
        const std::unique_ptr<unsigned char[]> stored = ReadFileData(request->GetFilePath(), length);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.get()), static_cast<size_t>(length)), gif);
        const MCacheInfo* entry = EntryOf(url);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetSize(), static_cast<int>(gif.size()));
        EXPECT_EQ(Utf8(entry->GetContentType()), "image/gif");
        std::unique_ptr<IImageObject> image(request->TakeImage());
        ASSERT_NE(image, nullptr);
        SIZE size{};
        image->GetSize(size);
        EXPECT_EQ(size.cx, 40);
        EXPECT_EQ(size.cy, 30);
        EXPECT_EQ(request->TakeImage(), nullptr);
    }
}

// Answers that give no resource: the request is done without a result, its entry keeps the failure status
// and is never found again, so the next request downloads the resource and the cache keeps that one.
TEST_F(SubResourceRequest, FailedDownloadLeavesNoResultAndGivesWay)
{
    const struct
    {
        const char* what;
        std::string failure;
        int status;
    } cases[] = {
        {"404", R"({"status": 404, "body": "gone"})", 404},
        {"length beyond any sheet", R"({"raw": "HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\nbody"})",
         -1},
        {"cut short", R"({"raw": "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nbody"})", -1},
        {"larger than a sheet may be", R"({"body_size": 300000})", -1},
        {"larger than a sheet, chunked", R"({"body_size": 300000, "chunked": true, "chunk_size": 8000})", -1},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        GetCacheEngine()->PurgeAll();
        StartOrigin(Route("/f.css", row.failure + ", " + Sheet("ok")));
        const CString url = Url("/f.css");
        {
            HeldRequest<MCSSLinkRequest> failed = Fetch<MCSSLinkRequest>(url);
            EXPECT_TRUE(failed->GetFilePath().IsEmpty());
            EXPECT_TRUE(failed->GetText().IsEmpty());
            const MCacheInfo* entry = EntryOf(url);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->GetStatus(), row.status);
            EXPECT_TRUE(entry->IsDiscarded());
            EXPECT_FALSE(entry->FileExists());
        }
        EXPECT_EQ(Utf8(Fetch<MCSSLinkRequest>(url)->GetText()), "ok");
        EXPECT_EQ(Utf8(Fetch<MCSSLinkRequest>(url)->GetText()), "ok");
        EXPECT_EQ(RequestCount(), 2u);
    }
}

// A request cancelled before it runs is done without asking the server or touching the cache.
TEST_F(SubResourceRequest, CancelledRequestIsDoneWithoutTheNetwork)
{
    StartOrigin(Route("/c.gif", R"({"body": "GIF89a"})"));
    const CString url = Url("/c.gif");
    HeldRequest<MImgRequest> request(new MImgRequest);
    request->SetUrl(url, CString());
    request->Cancel();
    EXPECT_EQ(request->GetState(), MFileDataResourceRequest::kCreated);
    zentlib::MWorkCompany::GetInstance()->AddWork(request.get());
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->TakeImage(), nullptr);
    EXPECT_TRUE(request->GetFilePath().IsEmpty());
    EXPECT_EQ(EntryOf(url), nullptr);
    EXPECT_EQ(RequestCount(), 0u);
}

// A resource of a page read from a file (or of the program's own page) is the file beside it, taken without
// the cache, up to the request's cap; a missing one gives nothing. A page from the network names no local
// file in any spelling.
TEST_F(SubResourceRequest, ALocalFileIsTakenOnlyForALocalPage)
{
    const CString folder = GetTempDir();
    ASSERT_TRUE(WriteFileData(folder + u"local.css", "b { }", 5));
    const std::string large(MCSSLinkRequest::kMaxSheetBytes + 1, 'b');
    ASSERT_TRUE(WriteFileData(folder + u"large.css", large.data(), static_cast<int>(large.size())));
    const struct
    {
        const char* what;
        CString url;
        bool localPage;
        const char* text; // nullptr: nothing taken
    } rows[] = {
        {"a local page's file", u"file://" + folder + u"local.css", true, "b { }"},
        {"a local page's missing file", u"file://" + folder + u"missing.css", true, nullptr},
        {"a local page's file over the cap", u"file://" + folder + u"large.css", true, nullptr},
        {"a network page's file", u"file://" + folder + u"local.css", false, nullptr},
        {"a network page's file in capitals", u"FILE://" + folder + u"local.css", false, nullptr},
        {"a network page's phone path", folder + u"local.css", false, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        HeldRequest<MCSSLinkRequest> request(new MCSSLinkRequest);
        request->SetUrl(row.url, CString());
        if (row.localPage)
            request->AllowLocalFiles();
        zentlib::MWorkCompany::GetInstance()->AddWork(request.get());
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_EQ(Utf8(request->GetText()), row.text ? row.text : "");
        EXPECT_TRUE(row.localPage || request->GetFilePath().IsEmpty());
    }
}

// An address that is no http or https one (nor a local page's file) gives nothing at once: no wait, no
// request, no cache entry.
TEST_F(SubResourceRequest, AnAddressOfAnotherSchemeGivesNothingAtOnce)
{
    StartOrigin(Route("/x.png", R"({"headers": [["Content-Type", "image/png"]], "body": "x"})"));
    const std::string port = std::to_string(Origin().Port());
    for (const CString& url :
         {Wide("ftp://127.0.0.1:" + port + "/x.png"), Wide("gopher://127.0.0.1:" + port + "/x.png"),
          CString(u"data:image/gif;base64,R0lGODlhAQABAAAAACw="), CString(u"ext:startpage"),
          CString(u"javascript:void(0)")})
    {
        SCOPED_TRACE(Utf8(url));
        tovix::kernel::TestClock clock;
        tovix::kernel::ScopedClock scoped(clock);
        const ULONGLONG before = clock.Ticks();
        HeldRequest<MImgRequest> request = Fetch<MImgRequest>(url);
        EXPECT_EQ(clock.Ticks(), before);
        EXPECT_TRUE(request->GetFilePath().IsEmpty());
        EXPECT_EQ(EntryOf(url), nullptr);
    }
    EXPECT_EQ(RequestCount(), 0u);
}

} // namespace
} // namespace tovix::test
