// A start page of the proxy road end to end: the proxy server pushes the side bar's links and a local page as
// content items with the page, whose directives then show them; the loader caches the page under the side
// bar's value, and the next start page shows the same bar.

#include "tests/pageload/road/ProxyLoaderFixture.h"

#include "pageload/serverpage/PageDirectives.h"

#include "render/page/MQZPage.h"
#include "tests/support/Golden.h"
#include "tests/support/RecordingSideBarWindows.h"

namespace tovix::test
{
namespace
{

class StartPageThroughProxyTest : public ProxyLoaderFixture
{
protected:
    void TearDown() override
    {
        ReleaseSideBarState(); // as the browser windows end
        ProxyLoaderFixture::TearDown();
    }

    RecordingSideBarWindows windows;
};

TEST_F(StartPageThroughProxyTest, TheItemsAPageBringsAreShownByItsDirectives)
{
    StartProxy(EveryAddress("proxypages:start-page"));
    MQZPage* page = Load(ProxyRequest(u"http://127.0.0.1/start"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(MatchesGoldenText(Utf8(page->DumpZones()) + Dump(page), "load-start-page.txt"));
    CString version;
    EXPECT_TRUE(items.ReadItemVersion(u"lp_news", version));
    EXPECT_EQ(Utf8(version), "n1");
    ASSERT_EQ(windows.Bars().size(), 1u);
    EXPECT_EQ(windows.Bars()[0]->linkTexts, std::vector<std::string>{"Новости"});
    EXPECT_EQ(windows.Bars()[0]->value, "home");
    EXPECT_EQ(hub.CachedKeys(), std::vector<std::string>{"home"});

    ASSERT_NE(Load(ProxyRequest(u"http://127.0.0.1/start")), nullptr);
    EXPECT_EQ(windows.Bars().size(), 1u); // the item's version stayed
    EXPECT_EQ(hub.CachedKeys(), (std::vector<std::string>{"home", "home"}));
}

} // namespace
} // namespace tovix::test
