// The read-ahead against the origin test server: which link texts count as next-page links, next pages and
// their images fetched into the HTTP file cache down to the depth of the settings, the ready command to the
// shown page, the host counted in the usage statistics, and what is never fetched.

#include "pageload/request/PreRead.h"

#include "base/text/TextConversion.h"
#include "base/store/UserSettings.h"
#include "markup/reader/MStringReader.h"
#include "markup/tag/MTagPasterEx.h"
#include "markup/deck/MWAPTagRouter.h"
#include "markup/deck/MWapDeck.h"
#include "net/cache/MCacheInfo.h"
#include "net/services/MWapCounter.h"
#include "render/page/MQZPage.h"
#include "tests/pageload/request/SubResourceFixture.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/RecordingPreReadReady.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tovix::test
{
namespace
{

TEST(IsNextPageLinkText, ReadsTheTextsOfNextPageLinks)
{
    const struct
    {
        const char* text;
        bool next;
    } cases[] = {
        {">", true},
        {">>", true},
        {"> 1", true},
        {"След>", true},
        {"После", true},
        {"Далее", true},
        {"Назад", false},
        {"ДДДле", true},     // a match after four characters of 256 and
                             // above
        {"ДДДДле", false},   // the fifth such character ends the look before the match
        {"1234567>", false}, // eight characters
        {">>>>>>>>", false},
        {"Next >", false},
        {"a>b", false},
        {"<", false},
        {"", false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IsNextPageLinkText(Utf8ToString(row.text)), row.next);
    }
}

class ReadAhead : public SubResourceTest
{
protected:
    void SetUp() override
    {
        SubResourceTest::SetUp();
        // Made once the set-up has cleared the stored counts, which it would otherwise load.
        counter.emplace();
        hub.wapCounter = &*counter;
        StartOrigin(kSite);
    }

    void TearDown() override { m_page->Release(); }

    static void SetReadAhead(bool on, bool images, int depth)
    {
        UserSettings& settings = *UserSettings::GetInstance();
        MLockGuard guard(settings.Lock());
        settings.preloadOff = on ? 0 : 1;
        settings.preloadImages = images ? 1 : 0;
        settings.preloadDepth = depth;
    }

    // The shown page's deck read from its markup, at its address, walked as the markup loader walks it.
    void ReadAheadShownPage()
    {
        MWapDeck deck;
        deck.SetUrl(Url("/shown.html"));
        MWAPTagRouter router(&deck, nullptr);
        const CString markup = Utf8ToString(kShownPage);
        MStringReader reader(markup.GetString(), markup.GetLength());
        MTagPasterEx(&reader, &router).Run();
        PreReadLinks(PreReadWalker{false, true, m_page}, deck, 0);
    }

    // Runs the test's messages until every request of the read-ahead has ended: no cache entry is being
    // fetched or used any more (a request gives its entry back only after it queued what its page leads to).
    bool AwaitQuiet()
    {
        return ready.PumpUntil(
            []
            {
                bool quiet = true;
                GetCacheEngine()->VisitEntries(
                    [&](const MCacheInfo& entry) {
                        quiet = quiet && entry.GetUseCount() == 0 &&
                                entry.GetStatus() != MCacheInfo::kStatusFetching;
                    });
                return quiet;
            });
    }

    // The paths the server was asked for.
    std::set<std::string> Asked()
    {
        std::set<std::string> paths;
        for (const std::string& line : Origin().Process().Lines())
        {
            if (line.rfind("REQUEST ", 0) == 0)
                paths.insert(line.substr(line.find(' ', 8) + 1));
        }
        return paths;
    }

    static constexpr const char* kShownPage =
        "<html><body><p><img src=\"shown.gif\"/>"
        "<a href=\"next.xhtml\">&gt;</a> <a href=\"ext:go:next\">&gt;</a> <a href=\"long.xhtml\">Дальше>></a>"
        " <a href=\"named.xhtml\">Next page</a></p></body></html>";
    static constexpr const char* kSite = R"({"routes": {
  "/next.xhtml": [{"headers": [["Content-Type", "application/xhtml+xml; charset=utf-8"]],
                   "body": "<html><body><img src=\"next.gif\"/><a href=\"third.wml\">&gt;</a></body></html>"}],
  "/third.wml": [{"headers": [["Content-Type", "text/vnd.wap.wml"]],
                  "body": "<wml><card id=\"a\"><p><img src=\"third.gif\"/><a href=\"fourth.wml\">&gt;</a></p></card></wml>"}],
  "/fourth.wml": [{"headers": [["Content-Type", "text/vnd.wap.wml"]], "body": "<wml><card/></wml>"}],
  "*": [{"headers": [["Content-Type", "image/gif"]], "body": "GIF89a"}]
}})";

    FakeRunTimeHub hub;
    std::optional<MWapCounter> counter;
    RecordingPreReadReady ready;
    MQZPage* m_page = new MQZPage;
};

// The ">" link of the shown page is fetched into the cache at depth 1, sent with the shown page as its
// referrer; the shown page is told, the host is counted; "ext:" texts, long texts, other texts and the shown
// page's own images are never fetched. A second walk finds the page fresh in the cache: it tells the page at
// once and fetches nothing.
TEST_F(ReadAhead, NextPageIsFetchedIntoTheCacheAndThePageIsTold)
{
    ReadAheadShownPage();
    ASSERT_TRUE(AwaitQuiet());
    EXPECT_EQ(Asked(), (std::set<std::string>{"/next.xhtml"}));
    const CString next = Url("/next.xhtml");
    const MCacheInfo* entry = GetCacheEngine()->FindUrl(next, true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStatus(), MCacheInfo::kStatusComplete);
    EXPECT_EQ(entry->GetHitCounter(), 0);
    int length = 0;
    const std::unique_ptr<unsigned char[]> stored = entry->ReadFile(length);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.get()), static_cast<size_t>(length)),
              R"(<html><body><img src="next.gif"/><a href="third.wml">&gt;</a></body></html>)");
    const std::vector<std::string> requests = Origin().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("Referer: " + Utf8(Url("/shown.html"))), std::string::npos) << requests[0];
    ASSERT_EQ(ready.Received().size(), 1u);
    EXPECT_EQ(ready.Received()[0].page, m_page);
    EXPECT_EQ(ready.Received()[0].url, Utf8(next));
    EXPECT_EQ(ready.Received()[0].state, 1);
    EXPECT_EQ(counter->GetHostCount(u"127.0.0.1"), 1);

    ReadAheadShownPage();
    ASSERT_EQ(ready.Received().size(), 2u);
    EXPECT_EQ(ready.Received()[1].url, Utf8(next));
    ASSERT_TRUE(AwaitQuiet());
    EXPECT_EQ(Origin().Requests().size(), 1u);
}

// How far the read-ahead goes: nothing while it is off; the next page only at depth 1; its images too with
// the images setting; at depth 2 the next page's next page, whose own next page is never fetched.
TEST_F(ReadAhead, DepthAndImagesFollowTheSettings)
{
    const struct
    {
        const char* what;
        bool on;
        bool images;
        int depth;
        std::set<std::string> asked;
    } cases[] = {
        {"off", false, true, 2, {}},
        {"depth 1", true, false, 1, {"/next.xhtml"}},
        {"depth 1 with images", true, true, 1, {"/next.xhtml", "/next.gif"}},
        {"depth 2", true, false, 2, {"/next.xhtml", "/third.wml"}},
        {"depth 2 with images", true, true, 2, {"/next.xhtml", "/next.gif", "/third.wml", "/third.gif"}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        GetCacheEngine()->PurgeAll();
        StartOrigin(kSite);
        SetReadAhead(row.on, row.images, row.depth);
        const size_t told = ready.Received().size();
        ReadAheadShownPage();
        ASSERT_TRUE(AwaitQuiet());
        EXPECT_EQ(Asked(), row.asked);
        // Only the shown page's own next page is reported to it.
        EXPECT_EQ(ready.Received().size() - told, row.on ? 1u : 0u);
    }
}

} // namespace
} // namespace tovix::test
