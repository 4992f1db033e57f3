#include "tests/pageload/road/DirectLoaderFixture.h"

#include "base/text/CoarseTime.h"
#include "base/stream/FileUtil.h"
#include "base/thread/MWorkCompany.h"
#include "base/thread/MWorker.h"
#include "contracts/DownloadRequest.h"
#include "contracts/IScriptAction.h"
#include "net/cache/MCacheInfo.h"
#include "net/conn/ConnectionController.h"
#include "net/http/MHttpRequest.h"
#include "net/services/MWapCounter.h"
#include "platform/kernel/detail/Clock.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MLinkControl.h"
#include "render/page/MQZPage.h"
#include "tests/support/RecordingCmdEngine.h"
#include "tests/support/UIAppView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace tovix::test
{
namespace
{

class DirectLoaderTest : public DirectLoaderFixture
{
protected:
    // Whether the window's calls hold the line.
    bool Called(const std::string& line)
    {
        const std::vector<std::string> calls = window.Calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
};

// Real documents through the origin server into pages, with their style sheets and images in place.
TEST_F(DirectLoaderTest, DocumentsBecomePagesAsTheirGoldenDumps)
{
    const struct
    {
        const char* path;
        int mode;
        const char* golden;
    } rows[] = {
        {"/mp.xhtml", 2, "direct-xhtml-mp.txt"},
        {"/deck.wml", 2, "direct-wml-deck.txt"},
        {"/deck.wml#second", 2, "direct-wml-second-card.txt"},
        // A redirect keeps no fragment of its own address: the first card shows.
        {"/moved", 2, "direct-wml-redirected.txt"},
        // The charset comes from the XML declaration, which stays out of the page as every tag after it stays
        // in.
        {"/gb2312.xhtml", 2, "direct-xhtml-gb2312.txt"},
        {"/gbk.html", 4, "direct-html-gbk.txt"},
        {"/tables.html", 4, "direct-html-tables.txt"},
        {"/missing", 2, "direct-error-404.txt"},
        {"/teapot", 2, "direct-error-418.txt"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.path);
        GetCacheEngine()->PurgeAll();
        EXPECT_TRUE(MatchesGoldenText(DumpPage(LoadDirect(Direct(row.path, row.mode))), row.golden));
    }
}

TEST_F(DirectLoaderTest, TheHistoryRecordsEachPageOnceWithItsTitle)
{
    LoadDirect(Direct("/mp.xhtml"));
    LoadDirect(Direct("/deck.wml#second"));
    EXPECT_EQ(history.recorded, (std::vector<std::string>{origin.Url("/mp.xhtml"), origin.Url("/deck.wml")}));
    // The document's own title for XHTML, the card's for WML.
    EXPECT_EQ(history.titles, (std::vector<std::string>{"Погода", "Second"}));
}

TEST_F(DirectLoaderTest, AGzipCodedChunkedBodyGivesTheSamePage)
{
    std::string plain = DumpPage(LoadDirect(Direct("/mp.xhtml")));
    GetCacheEngine()->PurgeAll();
    const std::string packed = DumpPage(LoadDirect(Direct("/packed.xhtml")));
    plain.replace(plain.rfind("/mp.xhtml"), 9, "/packed.xhtml");
    EXPECT_EQ(packed, plain);
}

TEST_F(DirectLoaderTest, AnswersThatAreNoPagesGoWhereTheyBelong)
{
    RecordingCmdEngine commands;
    CString offeredName;
    commands.onCommand = [&](UINT command, UINT_PTR argument)
    {
        if (command == DownloadCommand::kNew)
            offeredName = reinterpret_cast<DownloadRequest*>(argument)->fileName;
    };
    // An HTML page the direct road does not take goes to the proxy road.
    EXPECT_EQ(LoadDirect(Direct("/tables.html")), nullptr);
    ASSERT_EQ(window.Posted().size(), 1u);
    EXPECT_EQ(window.Posted()[0].mode, MPageRequest::kModeProxyForDirect);
    // A binary answer is a download of the command chain, under the name the server gave.
    EXPECT_EQ(LoadDirect(Direct("/tool.zip")), nullptr);
    EXPECT_EQ(commands.Commands(), std::vector<UINT>{DownloadCommand::kNew});
    EXPECT_EQ(Utf8(offeredName), "tool.zip");
    // Too large for a page: the address goes to the downloads through the window.
    EXPECT_EQ(LoadDirect(Direct("/large")), nullptr);
    const std::vector<std::string> calls = window.Calls();
    EXPECT_TRUE(std::any_of(
        calls.begin(), calls.end(),
        [](const std::string& call)
        { return call.rfind(RecordingUINotify::SendCommandPrefix(DownloadCommand::kLarge), 0) == 0; }));
    EXPECT_EQ(window.Ends(), 3);
}

// Whether the user started the load goes with the download: an automatic one, also through a redirect or
// when too large for a page, reaches the download listener's question; only the user's is added at once.
TEST_F(DirectLoaderTest, ADownloadKnowsWhetherTheUserStartedItsLoad)
{
    struct Row
    {
        const char* name;
        const char* path;
        BYTE automatic;
        std::vector<UINT> offered;
    };
    const Row rows[] = {
        {"a tapped file", "/tool.zip", 0, {DownloadCommand::kNew}},
        {"a file from a timer", "/tool.zip", 1, {DownloadCommand::kNew}},
        {"a timer's redirect to a file", "/to-zip", 1, {DownloadCommand::kNew}},
        {"a timer's file too large for a page", "/large", 1, {DownloadCommand::kNew}},
        {"a tapped file too large for a page", "/large", 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        RecordingCmdEngine commands;
        int offeredAutomatic = -1;
        commands.onCommand = [&](UINT command, UINT_PTR argument)
        {
            if (command == DownloadCommand::kNew)
                offeredAutomatic = reinterpret_cast<DownloadRequest*>(argument)->automatic;
        };
        MPageRequest request = Direct(row.path);
        request.automatic = row.automatic;
        const size_t callsBefore = window.Calls().size();
        EXPECT_EQ(LoadDirect(request), nullptr);
        EXPECT_EQ(commands.Commands(), row.offered);
        EXPECT_EQ(offeredAutomatic, row.offered.empty() ? -1 : row.automatic);
        const std::vector<std::string> calls = window.Calls();
        const bool added = std::any_of(
            calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), calls.end(),
            [](const std::string& call)
            { return call.rfind(RecordingUINotify::SendCommandPrefix(DownloadCommand::kLarge), 0) == 0; });
        EXPECT_EQ(added, row.offered.empty());
    }
}

// A redirect to an address that is no http or https one is not followed: the 3xx ends the load with its error
// page.
TEST_F(DirectLoaderTest, ARedirectToAnotherSchemeEndsWithTheErrorPage)
{
    for (const char* path : {"/to-command", "/to-phone", "/to-ftp"})
    {
        SCOPED_TRACE(path);
        const std::string dump = DumpPage(LoadDirect(Direct(path)));
        EXPECT_NE(dump.find("\"Код ошибки:\""), std::string::npos) << dump;
        EXPECT_EQ(RequestsFor(path), 1);
    }
}

// A fetch that fails by itself ends on the error page, with the code and what failed: the status of the last
// try, through either client.
TEST_F(DirectLoaderTest, AFetchThatFailsEndsOnTheErrorPageThatSaysWhatFailed)
{
    const struct
    {
        const char* name;
        std::string url;
        bool wininet; // a referrer sends it through WinInet
        const char* code;
        const char* what;
    } rows[] = {
        {"a server that is down", "http://127.0.0.1:1/page", false, "\"-9002\"",
         "ErrorMsg: Не удалось подключиться к серверу"},
        {"a server that is down, through WinInet", "http://127.0.0.1:1/page", true, "\"-9002\"",
         "ErrorMsg: Не удалось подключиться к серверу"},
        {"a 500", origin.Url("/broken"), false, "\"500\"", "Внутренняя ошибка сервера"},
        {"a 500 through WinInet", origin.Url("/broken"), true, "\"500\"", "Внутренняя ошибка сервера"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        MPageRequest request;
        request.url = Wide(row.url);
        request.mode = MPageRequest::kModeDirect;
        if (row.wininet)
            request.referrer = Wide(origin.Url("/mp.xhtml"));
        const std::string dump = DumpPage(LoadDirect(request));
        EXPECT_NE(dump.find(row.code), std::string::npos) << dump;
        EXPECT_NE(dump.find(row.what), std::string::npos) << dump;
    }
    // A load the user cancels is no failure: what of its page came before the cancel may show, no error page.
    zentlib::RefPtr<ILoadBean> stalled = StartDirect(Direct("/stall.xhtml"));
    const size_t before = window.Pages().size();
    ASSERT_TRUE(origin.Process().WaitForLine("STALLED /stall.xhtml"));
    stalled->Cancel();
    FinishLoad(std::move(stalled));
    const std::vector<MQZPage*> pages = window.Pages();
    for (size_t at = before; at < pages.size(); ++at)
        EXPECT_EQ(DumpPage(pages[at]).find("\"Код ошибки:\""), std::string::npos) << DumpPage(pages[at]);
}

TEST_F(DirectLoaderTest, FormsArriveAsTheServerReadsThem)
{
    ASSERT_NE(LoadDirect(Direct("/mp.xhtml")), nullptr);
    const std::string photo = "\\My Documents\\photo.jpg";
    ASSERT_TRUE(WriteFileData(Wide(photo), "JPEGDATA", 8));

    MPageRequest post = Direct("/post");
    post.method = u"POST";
    post.AddParam(u"city", u"Санкт-Петербург");
    post.AddParam(u"a&b", u"1 2");
    LoadDirect(post);
    MPageRequest multipart = Direct("/send");
    multipart.method = u"post";
    multipart.encodingType = u"Multipart/Form-Data";
    multipart.AddParam(u"text", u"Привет");
    multipart.fileParts.Add(u"photo", Wide(photo));
    multipart.fileParts.Add(u"gone", u"\\My Documents\\missing.jpg");
    LoadDirect(multipart);
    MPageRequest empty = Direct("/empty");
    empty.method = u"post";
    LoadDirect(empty);

    const std::vector<std::string> lines = origin.Process().Lines();
    const std::string posted = RequestNumber("/post");
    const std::string sent = RequestNumber("/send");
    const std::vector<std::string> fields = {"FIELD " + posted + " city=Санкт-Петербург",
                                             "FIELD " + posted + " a&b=1 2", "FIELD " + sent + " text=Привет",
                                             "FILE " + sent + " photo photo.jpg image/gif 8"};
    std::vector<std::string> received;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(received),
                 [](const std::string& line) {
                     return line.rfind("FIELD ", 0) == 0 || line.rfind("FILE ", 0) == 0 ||
                            line.rfind("BAD", 0) == 0;
                 });
    EXPECT_EQ(received, fields);
    const std::vector<std::string> requests = origin.Requests();
    const std::string& postHead = requests[std::stoul(posted) - 1];
    const std::string& none = requests[std::stoul(RequestNumber("/empty")) - 1];
    // The page's cookie comes back; a post without parameters has no body and no Content-Type.
    EXPECT_EQ(RequestHeader(postHead, "Cookie"), "sid=42");
    EXPECT_EQ(RequestHead(none).rfind("GET /empty ", 0), 0u) << none;
    EXPECT_EQ(RequestHeader(none, "Content-Type"), "<none>");
}

// The device's identity goes with a server page's form post (mode 6) to the maker's sites only.
TEST_F(DirectLoaderTest, IdentityLinesGoToTheMakersSitesOnly)
{
    const struct
    {
        const char* sites;
        const char* imei;
        const char* vendor;
    } rows[] = {{"127.0.0.1", "3521", "TOVIX"}, {"", "<none>", "<none>"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.sites);
        Profile("sites", "navigation", row.sites);
        MPageRequest post = Direct("/pay", 6);
        post.method = u"post";
        post.AddParam(u"sum", u"10");
        LoadDirect(post);
        const std::vector<std::string> requests = origin.Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(RequestHeader(requests.back(), "imei"), row.imei);
        EXPECT_EQ(RequestHeader(requests.back(), "vendor"), row.vendor);
    }
}

// The image and the style sheet that may be kept serve a second load from the cache; an image that said
// no-cache expires at once.
TEST_F(DirectLoaderTest, TheCacheServesTheResourcesOfASecondLoad)
{
    const std::string first = DumpPage(LoadDirect(Direct("/mp.xhtml")));
    const int now = ApproxSecondsNow();
    MCacheInfo* logo = GetCacheEngine()->FindUrl(Wide(origin.Url("/logo.png")), false);
    MCacheInfo* icon = GetCacheEngine()->FindUrl(Wide(origin.Url("/icon.png")), false);
    ASSERT_TRUE(logo && icon);
    EXPECT_NEAR(logo->GetExpiry() - now, 600, 2);
    EXPECT_LE(icon->GetExpiry() - now, 0);
    EXPECT_EQ(DumpPage(LoadDirect(Direct("/mp.xhtml"))), first);
    EXPECT_EQ(RequestsFor("/mp.xhtml"), 2);
    EXPECT_EQ(RequestsFor("/mp.css"), 1);
    EXPECT_EQ(RequestsFor("/logo.png"), 1);
}

// The ">" link of a page is read ahead into the cache; following it then needs no network, once.
TEST_F(DirectLoaderTest, TheNextPageIsReadAheadAndServedFromTheCache)
{
    UserSettings::GetInstance()->preloadOff = 0;
    ASSERT_NE(LoadDirect(Direct("/mp.xhtml")), nullptr);
    ASSERT_TRUE(origin.Process().WaitForLine("REQUEST 5 /mp2.xhtml"));
    const CString next = Wide(origin.Url("/mp2.xhtml"));
    for (int look = 0; look < 600; ++look)
    {
        const MCacheInfo* entry = GetCacheEngine()->FindUrl(next, true);
        if (entry && entry->GetStatus() == MCacheInfo::kStatusComplete)
            break;
        Sleep(10);
    }
    const std::string served = DumpPage(LoadDirect(Direct("/mp2.xhtml")));
    EXPECT_TRUE(MatchesGoldenText(served, "direct-read-ahead.txt"));
    EXPECT_EQ(RequestsFor("/mp2.xhtml"), 1);
    // Served once: the next load asks the server again.
    EXPECT_EQ(DumpPage(LoadDirect(Direct("/mp2.xhtml"))), served);
    EXPECT_EQ(RequestsFor("/mp2.xhtml"), 2);
}

TEST_F(DirectLoaderTest, ReadAheadOffQueuesNothing)
{
    ASSERT_NE(LoadDirect(Direct("/mp.xhtml")), nullptr);
    LoadDirect(Direct("/deck.wml"));
    EXPECT_EQ(RequestsFor("/mp2.xhtml"), 0);
}

// The card's timer fires once, after its 3000 ms of the window's ticks, and opens the card's ontimer address
// as a load no user action started.
TEST_F(DirectLoaderTest, AWmlTimerFiresOnceOnTheWindowsTicks)
{
    MQZPage* page = LoadDirect(Direct("/deck.wml#second"));
    ASSERT_NE(page, nullptr);
    IScriptAction* action = page->GetScriptAction();
    ASSERT_NE(action, nullptr);
    const std::string opened = "ExecuteUrl ext:go:auto:" + origin.Url("/timeout.wml");
    for (int tick = 1; tick <= 5; ++tick)
    {
        SCOPED_TRACE(tick);
        action->OnEvent(1000, &window);
        const std::vector<std::string> calls = window.Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), opened), tick >= 3 ? 1 : 0);
    }
}

// The page's forms submitted as the user submits them: the GET form's fields in the query, the multipart
// form's text, its checked box and the file the user chose.
TEST_F(DirectLoaderTest, APagesFormsReachTheServerWithTheirFields)
{
    MQZPage* page = LoadDirect(Direct("/mp.xhtml"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WriteFileData(u"\\My Documents\\sky.png", "PNGDATA", 7));
    MHtmlControl* photo = page->FindFieldByName(u"photo", false, nullptr);
    ASSERT_NE(photo, nullptr);
    photo->SetValue(u"\\My Documents\\sky.png");
    for (const WCHAR* field : {u"city", u"text"})
    {
        CString handle;
        page->FindFieldByName(field, false, nullptr)->GetHandleString(handle);
        page->GetScriptAction()->Execute(u"ext:script:clientaction:" + handle, &window);
    }
    const std::vector<std::string> calls = window.Calls();
    const std::string goLocal = "ExecuteUrl ext:go:local:";
    const auto get = std::find_if(calls.begin(), calls.end(),
                                  [&](const std::string& call) { return call.rfind(goLocal, 0) == 0; });
    ASSERT_NE(get, calls.end());
    MPageRequest search;
    search.url = Wide(get->substr(goLocal.size()));
    search.mode = MPageRequest::kModeDirect;
    LoadDirect(search);
    const std::vector<MPageRequest> posted = window.Posted();
    ASSERT_EQ(posted.size(), 1u);
    LoadDirect(posted[0]);

    const std::string searched = RequestNumber("/search");
    const std::string sent = RequestNumber("/send");
    const std::vector<std::string> expected = {"QUERY " + searched + " city=Москва",
                                               "QUERY " + searched + " days=3",
                                               "FIELD " + sent + " text=Привет", "FIELD " + sent + " copy=on",
                                               "FILE " + sent + " photo sky.png image/gif 7"};
    const std::vector<std::string> lines = origin.Process().Lines();
    for (const std::string& line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// The deck's go task posts its postfields with the text the user typed, and that text and its setvar reach
// the next deck of the site.
TEST_F(DirectLoaderTest, AWmlGoTaskPostsItsFieldsAndSetsItsVariables)
{
    MQZPage* page = LoadDirect(Direct("/deck.wml"));
    ASSERT_NE(page, nullptr);
    MHtmlControl* user = page->FindFieldByName(u"user", false, nullptr);
    ASSERT_NE(user, nullptr);
    user->SetValue(u"Иван");
    page->GetScriptAction()->Execute(u"ext:script:cardfirst:task2", &window);
    const std::vector<MPageRequest> posted = window.Posted();
    ASSERT_EQ(posted.size(), 1u);
    LoadDirect(posted[0]);
    const std::string login = RequestNumber("/login");
    const std::vector<std::string> lines = origin.Process().Lines();
    for (const std::string& field : {"FIELD " + login + " user=Иван", "FIELD " + login + " lang=ru"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), field), lines.end()) << field;
    EXPECT_TRUE(
        MatchesGoldenText(DumpPage(LoadDirect(Direct("/deck.wml#second"))), "direct-wml-variables.txt"));
}

TEST_F(DirectLoaderTest, LocalFilesAreReadAsPages)
{
    const std::string copy = "\\My Documents\\deck.wml";
    std::ifstream source(GoldenPath("site/deck.wml"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WriteFileData(Wide(copy), bytes.data(), static_cast<int>(bytes.size())));
    MPageRequest request;
    request.url = Wide("file://" + copy);
    request.mode = MPageRequest::kModeDirect;
    MWapCounter counter;
    hub.wapCounter = &counter;
    MQZPage* page = LoadDirect(request);
    EXPECT_TRUE(MatchesGoldenText(DumpPage(page), "direct-local-deck.txt"));
    request.url = u"file://\\My Documents\\none.wml";
    const std::string missing = DumpPage(LoadDirect(request));
    EXPECT_NE(missing.find("ErrorMsg: Ошибка открытия файла"), std::string::npos) << missing;
    // Only a fetch counts its host in the usage statistics.
    EXPECT_EQ(counter.GetHostCount(u"127.0.0.1"), 0);
    LoadDirect(Direct("/deck.wml"));
    EXPECT_EQ(counter.GetHostCount(u"127.0.0.1"), 1);
    hub.wapCounter = nullptr;
}

// A page from the network that names a file of the phone gets nothing of it; the same page read from a local
// file takes it.
TEST_F(DirectLoaderTest, OnlyALocalPageTakesTheFilesOfThePhone)
{
    ASSERT_TRUE(WriteFileData(u"\\My Documents\\red.css", "p { color: #ff0000 }", 20));
    EXPECT_EQ(Dump(LoadDirect(Direct("/names-files.xhtml"))).find("#FF0000"), std::string::npos);
    const std::string page =
        "<?xml version=\"1.0\"?><html><head><link rel=\"stylesheet\" "
        "href=\"file://\\My Documents\\red.css\"/></head><body><p>text</p></body></html>";
    ASSERT_TRUE(
        WriteFileData(u"\\My Documents\\names-files.xhtml", page.data(), static_cast<int>(page.size())));
    MPageRequest local;
    local.url = u"file://\\My Documents\\names-files.xhtml";
    local.mode = 2;
    EXPECT_NE(Dump(LoadDirect(local)).find("#FF0000"), std::string::npos);
}

// A compiled deck is no page of this browser: the user is told so, and nothing loads.
TEST_F(DirectLoaderTest, ACompiledDeckShowsTheMessageBoxOnly)
{
    UIAppView view;
    std::vector<std::string> opened;
    view.onUrl = [&](LPCWSTR text, LPARAM)
    {
        opened.push_back(Utf8(CString(text)));
        return LRESULT{1};
    };
    EXPECT_EQ(LoadDirect(Direct("/deck.wmlc")), nullptr);
    UIAppView::Pump();
    EXPECT_EQ(opened, std::vector<std::string>{"ext:cmd:msgbox:TOVIX пока еще не поддерживает страницу"});
    EXPECT_TRUE(window.Posted().empty());
    EXPECT_EQ(window.Ends(), 1);
}

// A server page's form (mode 6) answered by HTML goes on to the web address of its first pay_mid_url element
// by the proxy road. Without one, the answer to a post is its page, as a post is never sent twice; the answer
// to a get goes to the proxy road, which hands it back to be shown from the bytes read for the element.
TEST_F(DirectLoaderTest, APayMidUrlInTheAnswerDecidesWhereAServerPageFormGoes)
{
    const struct
    {
        const char* path;
        bool post;
        const char* proxied; // the address posted to the proxy road; nullptr: the answer is the page
    } rows[] = {
        {"/pay.html", true, "http://pay.example/next?id=7"},
        {"/pay-upper.html", true, "http://pay.example/next?id=8"},
        {"/pay.html", false, "http://pay.example/next?id=7"},
        // The first element decides, also when its value is empty.
        {"/pay-empty.html", true, nullptr},
        {"/pay-other.html", true, nullptr},
        {"/pay-other.html", false, nullptr},
        // Only a web address goes on.
        {"/pay-file.html", true, nullptr},
        {"/pay-command.html", true, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.path) + (row.post ? " posted" : " by get"));
        const size_t before = window.Posted().size();
        const int asked = RequestsFor(row.path);
        MPageRequest form = Direct(row.path, 6);
        if (row.post)
        {
            form.method = u"post";
            form.AddParam(u"sum", u"10");
        }
        MQZPage* page = LoadDirect(form);
        const std::vector<MPageRequest> posted = window.Posted();
        if (row.proxied)
        {
            EXPECT_EQ(page, nullptr);
            ASSERT_EQ(posted.size(), before + 1);
            EXPECT_EQ(Utf8(posted.back().url), row.proxied);
            EXPECT_EQ(posted.back().mode, MPageRequest::kModeProxy);
        }
        else
        {
            if (!row.post)
            {
                ASSERT_EQ(posted.size(), before + 1);
                EXPECT_EQ(posted.back().mode, MPageRequest::kModeProxyForDirect);
                MPageRequest back = posted.back();
                back.mode = MPageRequest::kModeDirectByServer;
                page = LoadDirect(back);
            }
            EXPECT_EQ(window.Posted().size(), before + (row.post ? 0 : 1));
            EXPECT_NE(DumpPage(page).find("\"the answer\""), std::string::npos) << DumpPage(page);
        }
        EXPECT_EQ(RequestsFor(row.path), asked + 1);
    }
}

// An HTML page that the direct road hands to the proxy road is read whole first (with what was read to tell
// its kind); when the proxy road hands it back to the direct road, it is shown from those bytes, as a load at
// the server's request shows it, its server asked once. The proxy road may hand back another address, which
// is fetched, and a body that came cut short is not kept but fetched again. The answer to a request with a
// body is shown at once, never handed over to be sent again, and so is a page the server asked to show here,
// whatever its kind of HTML, never handed back to the proxy road.
TEST_F(DirectLoaderTest, AnHtmlAnswerBecomesItsPageWithOneRequest)
{
    MPageRequest post = Direct("/tables.html");
    post.method = u"post";
    post.AddParam(u"q", u"1");
    const struct
    {
        const char* name;
        MPageRequest request;
        const char* back; // the address the proxy road hands back; nullptr: not handed over
        const char* shown;
        size_t requests;
    } rows[] = {
        {"an HTML page handed back", Direct("/tables.html"), "/tables.html", "/tables.html", 1},
        {"an XHTML page of no mobile kind handed back", Direct("/tables.xhtml"), "/tables.xhtml",
         "/tables.xhtml", 1},
        {"another address handed back", Direct("/tables.html"), "/gbk.html", "/gbk.html", 2},
        {"a body cut short handed back", Direct("/cut.html"), "/cut.html", "/cut.html", 2},
        {"the answer to a post", post, nullptr, "/tables.html", 1},
        {"an odd kind of HTML at the server's request",
         Direct("/tables.odd", MPageRequest::kModeDirectByServer), nullptr, "/tables.odd", 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const size_t before = window.Posted().size();
        const size_t asked = origin.Requests().size();
        MQZPage* page = LoadDirect(row.request);
        if (row.back)
        {
            EXPECT_EQ(page, nullptr);
            ASSERT_EQ(window.Posted().size(), before + 1);
            MPageRequest back = window.Posted().back();
            EXPECT_EQ(back.mode, MPageRequest::kModeProxyForDirect);
            back.mode = MPageRequest::kModeDirectByServer;
            back.url = Wide(origin.Url(row.back));
            page = LoadDirect(back);
        }
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(window.Posted().size(), before + (row.back ? 1 : 0));
        EXPECT_EQ(origin.Requests().size(), asked + row.requests);
        EXPECT_EQ(DumpPage(page), DumpPage(LoadDirect(Direct(row.shown, MPageRequest::kModeDirectByServer))));
    }
}

// A cache entry another load is still fetching is waited on 11 times 500 ms of the clock, then the page is
// fetched.
TEST_F(DirectLoaderTest, AnEntryStillBeingFetchedIsWaitedOnThenFetchedAnew)
{
    const CString url = Wide(origin.Url("/pending.wml"));
    auto made = std::make_unique<MCacheInfo>(1);
    MCacheInfo* entry = made.get();
    entry->SetUrl(url);
    entry->SetStatus(MCacheInfo::kStatusFetching);
    entry->SetContentType(u"text/vnd.wap.wml");
    GetCacheEngine()->Add(std::move(made));
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    const ULONGLONG before = clock.Ticks();
    EXPECT_NE(LoadDirect(Direct("/pending.wml")), nullptr);
    EXPECT_EQ(clock.Ticks() - before, 11u * 500u);
    EXPECT_EQ(RequestsFor("/pending.wml"), 1);
    entry->SetStatus(404);
    GetCacheEngine()->PurgeAll();
}

// The loader takes a style sheet, the sheet it imports and an image as each request ends: on a clock that
// moves only when slept on, the page is whole without the loader having waited out an interval.
TEST_F(DirectLoaderTest, SheetsAndImagesAreTakenAsTheirRequestsEnd)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    const std::string dump = DumpPage(LoadDirect(Direct("/imports.xhtml")));
    EXPECT_EQ(clock.Ticks(), 0u);
    EXPECT_NE(dump.find("\"top\" 16px bold #CC0000"), std::string::npos) << dump;
    EXPECT_NE(dump.find("logo.png#0,0\" loaded"), std::string::npos) << dump;
}

// The error page's links run as the user activates them: back, again (its address kept as text), the start
// page, and the search, which the window hands to the page's action and which looks up what the field holds
// at the search service; the action's other script texts are taken and do nothing.
TEST_F(DirectLoaderTest, TheErrorPagesLinksRunAndItsSearchOpensTheSearchServiceWithTheField)
{
    Profile("servers", "search", "search.example");
    UIAppView view;
    std::vector<std::string> opened;
    MQZPage* page = nullptr;
    view.onUrl = [&](LPCWSTR text, LPARAM)
    {
        opened.push_back(Utf8(CString(text)));
        if (page && CString(text).Find(u"ext:script:") == 0)
            page->GetScriptAction()->DoUrl(text, &window);
        return LRESULT{1};
    };
    page = LoadDirect(Direct("/missing"));
    ASSERT_NE(page, nullptr);
    const auto activate = [&](const CString& url)
    {
        for (int i = 0; i < page->GetResourceCount(); ++i)
            if (auto* link = dynamic_cast<MLinkControl*>(page->GetResource(i)); link && link->GetUrl() == url)
                return link->Activate(&window);
        ADD_FAILURE() << "no link " << Utf8(url);
    };
    const std::string missing = origin.Url("/missing");
    for (const CString& url : {CString(u"ext:back"), u"ext:a:" + Wide(missing), CString(u"ext:startpage")})
        activate(url);
    activate(u"ext:script:search");
    MHtmlControl* field = page->FindFieldByName(u"sc", false, nullptr);
    ASSERT_NE(field, nullptr);
    field->SetValue(u"море & sun");
    activate(u"ext:script:search");
    EXPECT_EQ(page->GetScriptAction()->DoUrl(u"ext:script:other", &window), 1);
    const std::string search = "ext:a:http://search.example/s?e=g&ua=tovix&q=";
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "ext:back", "ext:a:" + missing, "ext:startpage", "ext:script:search",
                          search + "http%3a%2f%2f127.0.0.1%3a" + std::to_string(origin.Port()) + "%2fmissing",
                          "ext:script:search", search + "%d0%bc%d0%be%d1%80%d0%b5%20%26%20sun"}));
}

class DirectLoaderThreads : public DirectLoaderTest
{
protected:
    // A held request is a job of the process's work pool and outlives the load: it must end, once the server
    // has gone, before the test's device folder does.
    void AwaitIdlePool()
    {
        origin.Process().Stop();
        zentlib::MWorkCompany* pool = zentlib::MWorkCompany::GetInstance();
        for (int index = 0; index < pool->WorkerCount(); ++index)
        {
            for (int waits = 0; waits < 6000 && !pool->Worker(index)->IsIdle(); ++waits)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(pool->Worker(index)->IsIdle());
        }
    }
};

// A cancel from the test's thread while the body is on its way ends the load at once, also while an HTML page
// is read for the proxy road, which it then does not reach.
TEST_F(DirectLoaderThreads, ACancelDuringTheBodyEndsTheLoad)
{
    for (const std::string path : {"/stall.xhtml", "/stall.html"})
    {
        SCOPED_TRACE(path);
        const int ends = window.Ends();
        auto loader = StartDirect(Direct(path));
        ASSERT_TRUE(origin.Process().WaitForLine("STALLED " + path));
        loader->Cancel();
        FinishLoad(std::move(loader));
        EXPECT_EQ(window.Ends(), ends + 1);
        EXPECT_TRUE(window.Posted().empty());
    }
}

// An image that does not come holds the page for the connection timeout, not for as long as its own request
// may take: the page ends without it.
TEST_F(DirectLoaderThreads, AnImageThatDoesNotComeIsGivenUpAfterTheConnectionTimeout)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    auto loader = StartDirect(Direct("/held-image.xhtml"));
    ASSERT_TRUE(origin.Process().WaitForLine("STALLED /stall.png"));
    // The loader waits for the image on the clock, which moves on in small steps until the load has ended.
    std::atomic<bool> ended{false};
    std::thread time(
        [&]
        {
            while (!ended.load())
            {
                clock.Advance(25);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    FinishLoad(std::move(loader));
    ended = true;
    time.join();
    ASSERT_EQ(window.Pages().size(), 1u);
    EXPECT_GE(clock.Ticks(), ConnectionController::kConnectTimeout);
    EXPECT_LT(clock.Ticks(), static_cast<ULONGLONG>(MHttpRequest().timeout))
        << "the image's request gave up first";
    EXPECT_NE(Dump(window.LastPage()).find("\"text\""), std::string::npos);
    AwaitIdlePool();
}

// A cancel while the page loader waits for a style sheet ends the wait, and no page comes.
TEST_F(DirectLoaderThreads, ACancelWhileASheetIsAwaitedEndsTheLoad)
{
    auto loader = StartDirect(Direct("/held.xhtml"));
    ASSERT_TRUE(origin.Process().WaitForLine("HELD /held.css"));
    loader->Cancel();
    FinishLoad(std::move(loader));
    EXPECT_TRUE(window.Pages().empty());
    AwaitIdlePool();
}

} // namespace
} // namespace tovix::test
