/*
 * Loads pages through a proxy server run as a child process and checks what the page shows, what
 * the recording window, hub, history and command engine were told, and what fields the proxy
 * received. The usual order is StartProxy with a script of answers, Load with a ProxyRequest, then
 * the checks. Window calls and received requests add up over the loads of a test, so an index such
 * as ReceivedFields()[1] depends on how many loads came before. Two tests leave the server out and
 * feed hand-built bytes to an MQZ6Bean. The last two split a load into StartLoad, Cancel and
 * FinishLoad so that the cancel comes from the test's thread.
 */
#include "pageload/road/MQZ6Bean.h"

#include "base/stream/MBinData.h"
#include "base/stream/MBufInputStream.h"
#include "contracts/DownloadRequest.h"
#include "contracts/IScriptAction.h"
#include "net/http/CookieRecord.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MLinkControl.h"
#include "tests/pageload/road/ProxyLoaderFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/RecordingCmdEngine.h"
#include "tests/support/ServerPages.h"
#include "tests/support/UIAppView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace tovix::test
{
namespace
{

using Strings = std::vector<std::string>;

// A null page, a page without source data and one with empty data give the same empty string, so a
// caller that must tell them apart checks the page first. The size is passed along with the buffer
// because the bytes may hold zeros.
std::string SourceBytes(MQZPage* page)
{
    const MBinData* source = page ? page->GetSourceData() : nullptr;
    return source && source->GetSize() > 0
               ? std::string(reinterpret_cast<const char*>(source->GetBuffer()), source->GetSize())
               : std::string();
}

class ProxyLoaderTest : public ProxyLoaderFixture
{
protected:
    // Writes the bytes as a saved page of the phone's "My Documents" and answers its address.
    CString SavePage(const std::string& bytes)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a loader can open it. The file name is fixed: a second call overwrites
        // the first page, and both addresses then lead to the newer bytes.
        std::ofstream(m_devicePath + "/root/My Documents/saved.qzd", std::ios::binary) << bytes;
        return u"file://\\My Documents\\saved.qzd";
    }

    // The fields of the page requests the proxy server received, one request's a text.
    Strings ReceivedFields() { return Proxy().Written("txt"); }
};

TEST_F(ProxyLoaderTest, ServerPagesThroughTheProxyServer)
{
    // The rows differ in how the body travels: plain, gzip, chunked, and both together. Options
    // are pasted into the server's JSON script, so an empty text means a plain answer.
    const struct
    {
        const char* page;
        const char* golden;
        const char* options;
    } rows[] = {
        {"serverpages:text-links", "load-text-links.txt", ""},
        {"serverpages:images", "load-images.txt", R"("gzip": true)"},
        {"serverpages:controls", "load-controls.txt", R"("chunked": true)"},
        {"serverpages:compressed", "load-compressed.txt", R"("gzip": true, "chunked": true)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.page);
        // The proxy is started anew for the row, which is why an ASSIGN line is expected again
        // further down and not just for the first row.
        StartProxy(EveryAddress(row.page, row.options));
        MQZPage* page = Load(ProxyRequest(u"http://127.0.0.1/page"));
        ASSERT_NE(page, nullptr);
        CString status;
        window.GetStatus(status, nullptr);
        EXPECT_TRUE(MatchesGoldenText(
            "status " + Utf8(status) + "\ntitle " + Utf8(page->GetTitle()) + "\n" + Dump(page), row.golden));
        EXPECT_TRUE(Proxy().Process().WaitForLine("ASSIGN"));
        EXPECT_TRUE(Proxy().Process().WaitForLine("PAGE 2 http://127.0.0.1/page"));
        // NOTE: the page keeps the body as it was read (de-chunked and inflated), so that a saved page opens.
        const std::string name = std::string(row.page).substr(std::string("serverpages:").size());
        // ServerPageBytes takes the name without its prefix, so "serverpages:images" is looked up
        // as "images". The comparison would fail if gzip data or chunk sizes were left in the kept
        // bytes.
        EXPECT_EQ(SourceBytes(page), ServerPageBytes(name));
    }
}

TEST_F(ProxyLoaderTest, ASavedPageReopensFromItsFileAsItWasShown)
{
    for (const char* name : {"text-links", "images", "controls", "compressed", "compressed-controls"})
    {
        SCOPED_TRACE(name);
        // No proxy is started here: the file address alone must be enough, even though the request
        // is built as a proxy request.
        MPageRequest request = ProxyRequest(SavePage(ServerPageBytes(name)));
        MQZPage* first = Load(request);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetRequest().url, request.url);
        const std::string shown = Dump(first);
        // The file now gets the bytes the page kept, not the original ones, so an equal dump
        // proves that the kept bytes are enough to rebuild the page. The first page is not used
        // after this load.
        MQZPage* reopened = Load(ProxyRequest(SavePage(SourceBytes(first))));
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(Dump(reopened), shown);
    }
    // A file that is not there ends the load on the error page.
    const std::string missing = Dump(Load(ProxyRequest(u"file://\\My Documents\\none.qzd")));
    EXPECT_NE(missing.find("ErrorMsg: Ошибка открытия файла"), std::string::npos) << missing;
    EXPECT_EQ(window.Calls().back(), "EndAction");
}

// Blocks 20003 and 20004 send a server page's links by the direct road; the page itself came from the maker's
// proxy servers, and its commands run.
TEST_F(ProxyLoaderTest, AServerPagesCommandsRunWhateverRoadItsBlocksGiveItsLinks)
{
    // Stands in for the application's view and collects the addresses handed to it. The handler
    // returns 1 as its result.
    UIAppView view;
    Strings opened;
    view.onUrl = [&](LPCWSTR text, LPARAM)
    {
        opened.push_back(Utf8(CString(text)));
        return LRESULT{1};
    };
    StartProxy(EveryAddress("serverpages:compressed"));
    MQZPage* page = Load(ProxyRequest(u"http://127.0.0.1/page"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetRequest().mode, 2);
    // The raw pointer has to be taken before the move: afterwards the page owns the link and the
    // local unique_ptr is null.
    auto owned = std::make_unique<MLinkControl>(CString(u"ext:page:sysset"));
    MLinkControl* link = owned.get();
    page->AddResource(std::move(owned));
    link->Activate(&window);
    EXPECT_EQ(opened, Strings{"ext:page:sysset"});
}

TEST_F(ProxyLoaderTest, WhatTheAnswerTellsTheLoader)
{
    StartProxy(EveryAddress("proxypages:session"));
    RecordingCmdEngine chain;
    std::string download;
    // The command's argument is the address of a DownloadRequest. What the test needs is copied
    // into a string during the call, so nothing depends on how long the request or its body lives.
    chain.onCommand = [&](UINT command, UINT_PTR argument)
    {
        const auto& request = *reinterpret_cast<const DownloadRequest*>(argument);
        download = std::to_string(command) + " " + Utf8(request.url) + " " + Utf8(request.referrer) + " " +
                   Utf8(request.cookie) + " " + Utf8(request.fileName) + " " +
                   std::string(reinterpret_cast<const char*>(request.body.get()), request.bodyLength);
    };
    MQZPage* page = Load(ProxyRequest(u"http://127.0.0.1/asked"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(MatchesGoldenText(Dump(page), "load-session.txt"));
    // In order: command number, address, referrer, cookie, file name and body. The referrer is
    // /own, the address the answer gives the page, and not /asked, which the test requested.
    EXPECT_EQ(download, "2817 http://127.0.0.1/f.bin http://127.0.0.1/own k=v evil.bin data");
    const MPageRequest& built = page->GetRequest();
    EXPECT_EQ(Utf8(built.sourceUrl), "http://127.0.0.1/own");
    EXPECT_EQ(Utf8(built.pageToken), "t2");
    EXPECT_EQ(built.flags[MPageRequest::kFlagExpiry], 1);
    EXPECT_EQ(Utf8(hub.GetSn()), "SN-LONG");
    EXPECT_EQ(Utf8(hub.GetDn()), "DN-2");
    EXPECT_EQ(Utf8(hub.GetSd()), "SD-2");
    EXPECT_EQ(Utf8(hub.GetExtValue()), "X1");
    EXPECT_EQ(Utf8(hub.GetUploadAddress()), "127.0.0.1,80,/up");
    EXPECT_EQ(hub.Favorites(), Strings{"Home|Folder|http://127.0.0.1/fav"});
    // The history, like the cookies below, goes by the page's own address, so /asked must not
    // appear here.
    EXPECT_EQ(history.recorded, Strings{"http://127.0.0.1/own"});
    // The header's cookie and, once the load ended, the pragma's.
    EXPECT_EQ(Utf8(GetCookiesForUrl(u"http://127.0.0.1/own")), "hk=1; visit=1");

    // The next request sends the server's values back.
    Load(ProxyRequest(u"http://127.0.0.1/next"));
    ASSERT_EQ(ReceivedFields().size(), 2u);
    const std::string next = ReceivedFields()[1];
    // These are the values the hub held after the first answer, now written as fields of the
    // second request. The first request is at index 0 and is not looked at.
    for (const char* field : {"0x13 \"SN-LONG\"\n", "0x15 \"DN-2\"\n", "0x4C \"X1\"\n"})
        EXPECT_NE(next.find(field), std::string::npos) << field << next;
}

// The download a page offers: a file name the pragma gives keeps only its leaf; a download block as long as
// the loader takes is offered whole, one byte longer ends the load with nothing offered.
TEST_F(ProxyLoaderTest, TheDownloadAPageOffers)
{
    // The cap is 8 * 1024 * 1024 = 8388608 bytes and is itself still allowed. A length of -1 marks
    // a download that came without a body, which differs from a body of zero bytes.
    const struct
    {
        const char* page;
        const char* offered; // file name and length; empty when none is offered
        bool shown;          // the text after the download block reached the window
    } rows[] = {
        {"download-named", "evil.bin -1", false}, // no body: the address is fetched
        {"download-at-the-cap", "big.bin 8388608", true},
        {"download-over-the-cap", "", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.page);
        StartProxy(EveryAddress(std::string("proxypages:") + row.page));
        RecordingCmdEngine chain;
        std::string offered;
        chain.onCommand = [&](UINT, UINT_PTR argument)
        {
            const auto& request = *reinterpret_cast<const DownloadRequest*>(argument);
            offered = Utf8(request.fileName) + " " + std::to_string(request.bodyLength);
        };
        MQZPage* page = Load(ProxyRequest(u"http://127.0.0.1/file"));
        // The text starts out empty and only a command fills it, so the empty row also proves that
        // no command was sent.
        EXPECT_EQ(offered, row.offered);
        EXPECT_EQ(Dump(page).find("after the download") != std::string::npos, row.shown);
    }
}

// A download the server page offers goes with whether the user started the load: an automatic one is asked
// about.
TEST_F(ProxyLoaderTest, ADownloadOfAPageKnowsWhetherTheUserStartedItsLoad)
{
    StartProxy(EveryAddress("proxypages:download-named"));
    for (const BYTE automatic : {BYTE{0}, BYTE{1}})
    {
        SCOPED_TRACE(int{automatic});
        RecordingCmdEngine chain;
        // Neither 0 nor 1, so a load that offers nothing cannot pass for either of the two
        // expected values.
        int offered = -1;
        chain.onCommand = [&](UINT, UINT_PTR argument)
        { offered = reinterpret_cast<const DownloadRequest*>(argument)->automatic; };
        MPageRequest request = ProxyRequest(u"http://127.0.0.1/file");
        request.automatic = automatic;
        Load(request);
        EXPECT_EQ(offered, automatic);
    }
}

TEST_F(ProxyLoaderTest, PagesTheServerAsksToTreatApart)
{
    StartProxy(R"({"pages": {"http://127.0.0.1/hidden": [{"page": "proxypages:hidden"}],
                             "http://127.0.0.1/direct": [{"page": "proxypages:direct"}],
                             "http://127.0.0.1/fresh": [{"page": "proxypages:no-reuse"}]}})");
    // A hidden page gives no page object and the window sees no AddPage between the start and end
    // of the wait, yet the address is still recorded in the history.
    EXPECT_EQ(Load(ProxyRequest(u"http://127.0.0.1/hidden")), nullptr);
    EXPECT_EQ(window.Calls(), (Strings{"BeginWait", "EndAction"}));
    EXPECT_EQ(history.recorded, Strings{"http://127.0.0.1/hidden"});

    MQZPage* direct = Load(ProxyRequest(u"http://127.0.0.1/direct"));
    ASSERT_NE(direct, nullptr);
    // The loader does not follow the direct address itself. It returns the proxy's page and posts
    // a request to the window, with the mode that says the server chose the direct road.
    ASSERT_EQ(window.Posted().size(), 1u);
    EXPECT_EQ(window.Posted()[0].mode, MPageRequest::kModeDirectByServer);
    EXPECT_EQ(Utf8(window.Posted()[0].url), "http://127.0.0.1/direct.wml");

    MQZPage* fresh = Load(ProxyRequest(u"http://127.0.0.1/fresh"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetRequest().flags[MPageRequest::kFlagExpiry], 1);
}

TEST_F(ProxyLoaderTest, ContentItemsTravelWithServerCommands)
{
    StartProxy(EveryAddress("proxypages:content-items"));
    ASSERT_NE(Load(ProxyRequest(u"http://127.0.0.1/first")), nullptr);
    // The first answer leaves an update list behind. The command request below depends on it, so
    // the two loads cannot change places.
    EXPECT_TRUE(items.HasUpdateList());

    MPageRequest command = ProxyRequest(u"http://127.0.0.1/command");
    command.flags[MPageRequest::kFlagServerCommand] = 1;
    // Set by hand as if an exchange were under way, so that the check at the end shows the loader
    // clearing it.
    items.SetExchangeBusy(true);
    Load(command);
    ASSERT_EQ(ReceivedFields().size(), 2u);
    // The list's records must follow one another without a gap. The first request was sent without
    // the command flag and before there was a list, so it must hold no 0x4A field.
    EXPECT_NE(ReceivedFields()[1].find("0x4A \"cd_update\"\n0x52 \"cd_req\" \"sl_side_bar:;\"\n"
                                       "0x52 \"pop_msg\" \"1\"\n"),
              std::string::npos)
        << ReceivedFields()[1];
    EXPECT_EQ(ReceivedFields()[0].find("0x4A"), std::string::npos);
    // The loader's end completes the exchange.
    EXPECT_FALSE(items.IsExchangeBusy());
    EXPECT_FALSE(items.HasUpdateList());
}

// An answer that is no server page ends on the error page, which says what failed; one cut within its blocks
// leaves what was typeset.
TEST_F(ProxyLoaderTest, AnAnswerThatIsNoWholePageEndsTheLoadCleanly)
{
    const std::string page = ServerPageBytes("text-links");
    // A cut of 9 bytes ends within the header and gives the error page, while half of the page's
    // bytes ends within the blocks and leaves a page without source bytes. The damaged gzip data
    // is the one row that keeps its source bytes.
    const struct
    {
        const char* name;
        std::string answer;
        const char* failure; // the error page's code and message, or null for the page itself
        bool kept;           // the page has source bytes
    } rows[] = {
        {"a 404", R"({"status": 404, "page": "serverpages:text-links"})", "\"404\"", false},
        {"a 503", R"({"status": 503, "page": "serverpages:text-links"})", "\"503\"", false},
        {"cut in the header", R"({"page": "serverpages:text-links", "cut": 9})", "Страница повреждена",
         false},
        {"cut in the blocks",
         R"({"page": "serverpages:text-links", "cut": )" + std::to_string(page.size() / 2) + "}", nullptr,
         false},
        {"an image past the end", R"({"page": "proxypages:hostile-image-too-long"})", nullptr, false},
        {"controls cut", R"({"page": "proxypages:hostile-controls-cut-area"})", nullptr, false},
        {"gzip garbage", R"({"page": "proxypages:hostile-gzip-garbage"})", nullptr, true},
        {"an empty body", R"({"hex": ""})", "Страница повреждена", false},
        {"noise", R"({"hex": "ffffffff7f00ff13"})", "Страница повреждена", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The row's answer becomes the single entry for any address: the empty body, for instance,
        // gives {"pages": {"*": [{"hex": ""}]}}.
        StartProxy(R"({"pages": {"*": [)" + row.answer + "]}}");
        MQZPage* shown = Load(ProxyRequest(u"http://127.0.0.1/page"));
        ASSERT_NE(shown, nullptr);
        const std::string regions = Dump(shown);
        // This heading, "opened with errors", tells the error page from a real one. It must be
        // there exactly when the row names a failure, so a damaged page that is still shown may
        // not carry it.
        EXPECT_EQ(regions.find("Открыто с ошибками") != std::string::npos, row.failure != nullptr) << regions;
        if (row.failure)
            EXPECT_NE(regions.find(row.failure), std::string::npos) << regions;
        else
            EXPECT_EQ(!SourceBytes(shown).empty(), row.kept);
        EXPECT_EQ(window.Calls().back(), "EndAction");
    }
}

TEST_F(ProxyLoaderTest, AFormsFilesAreUploadedBeforeTheForm)
{
    StartProxy(EveryAddress("serverpages:text-links"));
    // A second server process takes the files. It is given the folder of the originals so that it
    // can compare what arrives, and reports MATCH with the size.
    TestPeer upload;
    ASSERT_TRUE(upload.Start("upload.py", {"--originals", m_devicePath + "/root/My Documents"}));
    // The address has the form host,port,path and must be set before the load. The port is known
    // only once the upload server runs.
    hub.SetUploadAddress(Wide("127.0.0.1," + std::to_string(upload.Port()) + ",/up"));
    std::ofstream(m_devicePath + "/root/My Documents/photo.jpg", std::ios::binary) << std::string(3000, 'x');
    MPageRequest post = ProxyRequest(u"http://127.0.0.1/send");
    post.method = u"post";
    post.fileParts.Add(u"7", u"\\My Documents\\photo.jpg");
    post.fileFieldNames.push_back(u"doc");
    ASSERT_NE(Load(post), nullptr);
    EXPECT_TRUE(upload.WaitForLine("FILE photo.jpg 3000 MATCH"));
    EXPECT_TRUE(upload.WaitForLine("DONE"));
    ASSERT_EQ(ReceivedFields().size(), 1u);
    const std::string fields = ReceivedFields()[0];
    // The form carries a reference to the uploaded file in place of its bytes, once under number 7
    // and once under the name "doc". S1 is what the hub answers for GetSn() at the start of a
    // test; the part after it varies, so the pattern accepts any text without a colon.
    EXPECT_TRUE(
        std::regex_search(fields, std::regex("\\n0x42 1\\n0x43 1\\n0x47 7 \"file\\|upload://S1:[^:]+:0\"\\n"
                                             "0x48 \"doc\" \"file\\|upload://S1:[^:]+:0\"\\n")))
        << fields;

    // A file that cannot be read stops the request: the user is told, and nothing goes to the proxy server.
    MPageRequest missing = post;
    // The copy still holds photo.jpg, and Add would put the second file after it. A fresh list
    // makes the missing file the only one.
    missing.fileParts = NameValueList();
    missing.fileParts.Add(u"7", u"\\My Documents\\none.jpg");
    EXPECT_EQ(Load(missing), nullptr);
    const Strings calls = window.Calls();
    // Only the start of the command is compared, because the message text follows it. Exactly one
    // such call means the user is told once.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call)
                            { return call.rfind("ExecuteUrl ext:cmd:msgbox:", 0) == 0; }),
              1);
    EXPECT_EQ(ReceivedFields().size(), 1u);
}

TEST_F(ProxyLoaderTest, WithoutAProxyServerAMobileSiteGoesTheDirectRoadAndAnyOtherFails)
{
    // Without a dispatcher no proxy server can be assigned, so the choice of road rests on the
    // address alone.
    hub.dispatcher = nullptr;
    EXPECT_EQ(Load(ProxyRequest(u"http://wap.example.com/")), nullptr);
    const std::string failed = Dump(Load(ProxyRequest(u"http://www.example.com/")));
    EXPECT_NE(failed.find("ErrorMsg: Прокси-сервер не назначен"), std::string::npos) << failed;
    // Compared before the background load below, so the list covers just two loads: the mobile
    // address is handed to the window as a command and adds no page, the other one adds the error
    // page.
    EXPECT_EQ(window.Calls(), (Strings{"BeginWait", "ExecuteUrl ext:go:local:http://wap.example.com/",
                                       "EndAction", "BeginWait", "AddPage", "EndAction"}));
    // a request of the background shows nothing
    MPageRequest background = ProxyRequest(u"http://www.example.com/");
    background.flags[MPageRequest::kFlagServerCommand] = 1;
    EXPECT_EQ(Load(background), nullptr);
}

TEST_F(ProxyLoaderTest, TwoFailedAnswersMakeTheDispatcherAssignAgain)
{
    // The answers are used up in order, one for a page request, so the third load is the first to
    // get a page.
    StartProxy(R"({"pages": {"*": [{"status": 404}, {"status": 404}, {"page": "serverpages:text-links"}]}})");
    for (int failed = 0; failed < 2; ++failed)
        EXPECT_NE(Dump(Load(ProxyRequest(u"http://127.0.0.1/a"))).find("Открыто с ошибками"),
                  std::string::npos);
    EXPECT_EQ(Dump(Load(ProxyRequest(u"http://127.0.0.1/a"))).find("Открыто с ошибками"), std::string::npos);
    Strings kinds;
    for (const std::string& request : Proxy().Requests())
        kinds.push_back(RequestBody(request).rfind("<assign", 0) == 0 ? "assign" : "page");
    // The first load asks for an assignment and then the page. After one failure the second load
    // keeps the assigned server; after two, the third load asks for an assignment again before its
    // page request.
    EXPECT_EQ(kinds, (Strings{"assign", "page", "page", "assign", "page"}));
}

TEST_F(ProxyLoaderTest, AFormOfTheServerIsPostedBackWithItsFields)
{
    // The form's own address has its own answer, and "*" covers whatever address the form is
    // posted to.
    StartProxy(R"({"pages": {"http://127.0.0.1/form": [{"page": "proxypages:form"}],
                             "*": [{"page": "serverpages:text-links"}]}})");
    MQZPage* page = Load(ProxyRequest(u"http://127.0.0.1/form"));
    ASSERT_NE(page, nullptr);
    // The user types a name and taps the submit button, whose client action reaches the page's script.
    page->FindFieldByName(u"user", false, nullptr)->SetValue(u"алиса");
    MHtmlControl* submit = page->FindFieldByName(u"go", false, nullptr);
    ASSERT_NE(submit, nullptr);
    submit->MarkActivated();
    CString handle;
    submit->GetHandleString(handle);
    // The handle in the command names the control that was tapped. The script only posts a request
    // to the window, so the test has to load that posted request itself.
    EXPECT_EQ(page->GetScriptAction()->Execute(u"ext:script:clientaction:" + handle, &window), 1);
    ASSERT_EQ(window.Posted().size(), 1u);
    EXPECT_NE(Load(window.Posted()[0]), nullptr);
    ASSERT_EQ(ReceivedFields().size(), 2u);
    EXPECT_TRUE(MatchesGoldenText(ReceivedFields()[1], "load-form-post.txt"));
}

TEST_F(ProxyLoaderTest, ATimedJumpFollowsTheWindowsTicks)
{
    StartProxy(EveryAddress("proxypages:jump"));
    MQZPage* page = Load(ProxyRequest(u"http://127.0.0.1/wait"));
    ASSERT_NE(page, nullptr);
    const auto jumps = [this]
    {
        const Strings calls = window.Calls();
        return std::count(calls.begin(), calls.end(), "PostToWindow http://127.0.0.1/next automatic");
    };
    for (int tick = 1; tick <= 4; ++tick)
    {
        SCOPED_TRACE(tick);
        page->GetScriptAction()->OnEvent(1000, &window);
        // Ticks 1 and 2 give no jump, tick 3 gives one, and tick 4 must leave the count at one:
        // the jump does not repeat.
        EXPECT_EQ(jumps(), tick < 3 ? 0 : 1);
    }
}

TEST_F(ProxyLoaderTest, AFormIsPostedWithItsFields)
{
    StartProxy(EveryAddress("proxypages:form"));
    MPageRequest post = ProxyRequest(u"http://127.0.0.1/login");
    post.method = u"post";
    post.formCharset = u"utf-8";
    post.referrer = u"http://127.0.0.1/form";
    post.pageToken = u"f1";
    post.AddParam(u"user", u"bob");
    post.AddParam(u"password", u"секрет");
    post.AddParam(u"remember", u"yes");
    post.numberedValues.Add(u"12", u"twelve");
    ASSERT_NE(Load(post), nullptr);
    ASSERT_EQ(ReceivedFields().size(), 1u);
    const std::string fields = ReceivedFields()[0];
    // One unbroken run of lines, so the order is checked too: named fields stay in the order they
    // were added and come after the numbered ones. There is no 0x43 line, unlike in the form with
    // a file.
    EXPECT_NE(fields.find("0x41 \"http://127.0.0.1/login\"\n0x42 1\n0x44 \"utf-8\"\n0x47 12 \"twelve\"\n"
                          "0x48 \"user\" \"bob\"\n0x48 \"password\" \"секрет\"\n0x48 \"remember\" \"yes\"\n"
                          "0x49 \"f1\"\n0x4B \"http://127.0.0.1/form\"\n"),
              std::string::npos)
        << fields;
}

TEST_F(ProxyLoaderTest, TheHeaderAndStringRecordsAsTheLoaderReadsThem)
{
    // 60 pairs announced: 52 are read, and the string records are looked for inside the 53rd.
    std::string bytes = std::string("\0\0\0\x3c", 4);
    // The count is four bytes with the highest first, 0x3c being 60. The index starts at zero, so
    // "dn" at 51 is the 52nd pair, the last one read, and "sd" at 52 is the first one left alone.
    for (int i = 0; i < 60; ++i)
    {
        const std::string name = i == 51 ? "dn" : i == 52 ? "sd" : "p" + std::to_string(i);
        const std::string value = "v" + std::to_string(i);
        // A string is a two-byte length, high byte first, and then its characters: "p0" becomes 00
        // 02 'p' '0'. The high byte can be a fixed zero because these texts are far shorter than
        // 256 characters.
        bytes += std::string(1, '\0') + static_cast<char>(name.size()) + name;
        bytes += std::string(1, '\0') + static_cast<char>(value.size()) + value;
    }
    MBufInputStream stream;
    stream.SetData(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // Given up through Release() at the end, not with delete.
    auto* loader = new MQZ6Bean();
    EXPECT_TRUE(loader->ReadPageHeader(stream));
    EXPECT_EQ(Utf8(hub.GetDn()), "v51");
    EXPECT_EQ(Utf8(hub.GetSd()), "");
    int type = 0;
    // Shows where the header reader stopped. The bytes 00 02 read into the low half of a zeroed
    // int give 0x0200 on a little-endian machine, so the int must start at zero.
    stream.Read(reinterpret_cast<unsigned char*>(&type), 2);
    EXPECT_EQ(type, 0x0200); // the 53rd pair's name: 00 02 "sd"
    loader->Release();
}

TEST_F(ProxyLoaderTest, EachHeaderPairAndStringRecordRule)
{
    // One loader and one hub serve the rows in turn, so a row's expectation includes what earlier
    // rows left. The empty "next" value must leave "abc" in place, and the https flag goes on with
    // "1" and off again with "0".
    const struct
    {
        const char* name;
        const char* value;
        const char* ext; // the hub's extension value after it
        bool useHttps;   // the dispatcher's use-https flag after it
    } pairs[] = {
        {"context", "abc", "abc", false},
        {"next", "", "abc", false},
        {"x-tovix-https-req", "1", "abc", true},
        {"x-tovix-https-req", "0", "abc", false},
    };
    MQZ6Bean* loader = new MQZ6Bean();
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE(pair.name);
        std::string bytes = std::string("\0\0\0\x01", 4);
        bytes += std::string(1, '\0') + static_cast<char>(std::strlen(pair.name)) + pair.name;
        bytes += std::string(1, '\0') + static_cast<char>(std::strlen(pair.value)) + pair.value;
        MBufInputStream stream;
        stream.SetData(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        EXPECT_TRUE(loader->ReadPageHeader(stream));
        EXPECT_EQ(Utf8(hub.GetExtValue()), pair.ext);
        EXPECT_EQ(Dispatcher().GetUseHttps(), pair.useHttps);
    }
    // Five characters are too short to replace the hub's "S1", six are enough. The last row is a
    // lone type byte of 200, which must be accepted as a complete stream and change nothing.
    const struct
    {
        int type;
        const char* text;
        const char* sn;
    } records[] = {{1, "12345", "S1"}, {1, "123456", "123456"}, {200, "", "123456"}};
    for (const auto& record : records)
    {
        SCOPED_TRACE(record.text);
        std::string bytes = std::string(1, static_cast<char>(record.type));
        // A type below 0x80 is followed by a length and text, and the closing 0x80 byte ends the
        // list: the second row becomes 01 00 06 "123456" 80. A type from 0x80 on stands alone.
        if (record.type < 0x80)
            bytes +=
                std::string(1, '\0') + static_cast<char>(std::strlen(record.text)) + record.text + "\x80";
        MBufInputStream stream;
        stream.SetData(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        EXPECT_TRUE(loader->ReadStringRecords(stream));
        EXPECT_EQ(Utf8(hub.GetSn()), record.sn);
    }
    loader->Release();
}

// A cancel from the test's thread while the loader works.
using ProxyLoaderThreads = ProxyLoaderTest;

TEST_F(ProxyLoaderThreads, ACancelEndsALoadThatWaitsForTheServer)
{
    const std::string page = ServerPageBytes("text-links");
    // The server stops before the first byte, within the header, and within the blocks, so the
    // cancel meets the loader at three different points of reading.
    for (const size_t cut : {size_t{0}, size_t{5}, page.size() / 2})
    {
        SCOPED_TRACE(cut);
        StartProxy(R"({"pages": {"*": [{"page": "serverpages:text-links", "cut": )" + std::to_string(cut) +
                   R"(, "stall": true}]}})");
        auto loader = StartLoad(ProxyRequest(u"http://127.0.0.1/slow"));
        // Without this wait the cancel could come before the request reached the server, and the
        // stalled read would go untested.
        ASSERT_TRUE(Proxy().Process().WaitForLine("STALLED"));
        loader->Cancel();
        FinishLoad(std::move(loader));
        EXPECT_EQ(window.Calls().back(), "EndAction");
        // Whether a page exists depends on how far the answer got, so both outcomes are accepted.
        // A page that does exist must not keep the incomplete bytes as its source.
        if (MQZPage* shown = window.LastPage())
        {
            EXPECT_TRUE(SourceBytes(shown).empty());
        }
    }
}

TEST_F(ProxyLoaderThreads, LoadsCancelledAtAnyMoment)
{
    StartProxy(EveryAddress("serverpages:images"));
    for (int round = 0; round < 20; ++round)
    {
        auto loader = StartLoad(ProxyRequest(u"http://127.0.0.1/page"));
        // The delay grows from 0 to 9500 microseconds in steps of 500, which spreads the cancels
        // over the load. A late one may find the load already finished, so the page itself is not
        // checked.
        std::this_thread::sleep_for(std::chrono::microseconds(round * 500));
        loader->Cancel();
        FinishLoad(std::move(loader));
    }
    // One end for each of the 20 rounds: a cancel may neither swallow the end of a load nor report
    // it twice.
    EXPECT_EQ(window.Ends(), 20);
}

} // namespace
} // namespace tovix::test
