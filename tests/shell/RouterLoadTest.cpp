// The router's page requests through the real loaders: the road each request takes (the origin server or
// the maker's proxy server sees it), local markup files read directly, a favourite a server page sends kept
// in the device's list, and the referrer a request takes from the page it leaves.

#include "base/stream/FileUtil.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/shell/RouterFixture.h"
#include "tests/support/TestPeer.h"
#include "userdata/MFavoriteStore.h"

#include <algorithm>

namespace tovix::test
{
namespace
{

constexpr const char* kOriginRoutes = R"({"routes": {
  "*": [{"body": "<?xml version=\"1.0\"?><wml><card id=\"c\"><p>origin page</p></card></wml>",
         "headers": [["Content-Type", "text/vnd.wap.wml"]]}]
}})";
constexpr const char* kProxyScript = R"({"pages": {"*": [{"page": "serverpages:text-links"}],
  "http://127.0.0.1/favourite": [{"page": "proxypages:favourite"}]}})";

CString Wide(const std::string& text)
{
    return CString(std::u16string(text.begin(), text.end()));
}

class RouterLoadThreads : public RouterFixture
{
protected:
    void SetUp() override
    {
        RouterFixture::SetUp();
        ASSERT_TRUE(origin.Start(kOriginRoutes));
        ASSERT_TRUE(proxy.Start("proxy.py", kProxyScript));
        ASSERT_TRUE(tovix::profile::SetString("servers", "dispatch", proxy.HostPort()));
        hub.reset();
        hub = MQZRunTime::Create(); // it reads the dispatch servers as it starts
    }

    // Hands the request to the router as the window would and waits for the load's end.
    void Load(MPageRequest request)
    {
        EXPECT_EQ(router.OnPosted(&request, &window), 1);
        EXPECT_TRUE(window.WaitForEnd(++m_loads));
        EXPECT_TRUE(window.ReleaseActions());
    }

    // "direct", "proxy" or "none": who was asked since the last call.
    std::string Road()
    {
        const size_t origins = origin.Requests().size();
        const auto lines = proxy.Process().Lines();
        const size_t pages = static_cast<size_t>(std::count_if(
            lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("PAGE ", 0) == 0; }));
        const std::string road = origins > m_origins ? "direct" : pages > m_proxyPages ? "proxy" : "none";
        m_origins = origins;
        m_proxyPages = pages;
        return road;
    }

    OriginPeer origin;
    ServicePeer proxy;

private:
    int m_loads = 0;
    size_t m_origins = 0;
    size_t m_proxyPages = 0;
};

TEST_F(RouterLoadThreads, EachRequestTakesItsRoad)
{
    struct Row
    {
        const char* path;
        int mode;
        int pageMode; // the road of the page shown, -1 for none
        bool directMobile;
        const char* road;
    };
    const Row rows[] = {
        {"/a.wml", 1, -1, true, "proxy"},
        {"/a.wml", 2, -1, false, "direct"},
        {"/a", 4, -1, false, "direct"},
        {"/a", 5, -1, true, "proxy"},
        {"/a", 0, 2, false, "direct"}, // the road of the page left
        {"/a", 0, 1, true, "proxy"},
        {"/wap.sohu.com/a", 0, -1, true, "direct"}, // another firm's portal, while mobile sites go directly
        {"/wap.sohu.com/a", 0, -1, false, "proxy"},
        {"/a.wml", 0, -1, true, "proxy"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.path) + " mode " + std::to_string(row.mode));
        SetDirectMobileSites(row.directMobile);
        window.SetPage(row.pageMode >= 0 ? ShowPage(u"http://here/", row.pageMode) : nullptr);
        MPageRequest request;
        request.url = Wide(origin.Url(row.path));
        request.mode = row.mode;
        Load(request);
        EXPECT_EQ(Road(), row.road);
    }
}

TEST_F(RouterLoadThreads, LocalMarkupFilesAreReadDirectly)
{
    ASSERT_TRUE(WriteFileBytes(ProgramDevice().Path() + "/root/My Documents/page.html",
                               "<html><body><p>from the file</p></body></html>"));
    MPageRequest request;
    request.url = u"file://\\My Documents\\page.html";
    request.mode = MPageRequest::kModeProxy;
    Load(request);
    EXPECT_EQ(Road(), "none");
    ASSERT_NE(window.LastPage(), nullptr);
    EXPECT_NE(Utf8(window.LastPage()->DumpRegions()).find("from the file"), std::string::npos);
}

// As one added from the menu: kept in the device's list, beside the others.
TEST_F(RouterLoadThreads, AFavouriteAServerPageSendsIsStoredBesideTheOthers)
{
    MFavoriteStore favourites;
    MFavoriteList stored;
    stored.AppendCopy({u"Old", u"http://old/", u"", 0});
    ASSERT_TRUE(SaveFavorites(stored));
    MPageRequest request;
    request.url = u"http://127.0.0.1/favourite";
    request.mode = MPageRequest::kModeProxy;
    Load(request);
    EXPECT_EQ(Road(), "proxy");
    EXPECT_EQ(StoredFavourites(),
              (std::vector<std::string>{"Old||http://old/|0", "Home|Folder|http://127.0.0.1/fav|0"}));
}

TEST_F(RouterLoadThreads, TheReferrerComesFromThePageLeft)
{
    struct Row
    {
        std::string pageUrl; // "" for no page
        std::string referer;
    };
    const Row rows[] = {
        {origin.Url("/from.html"), origin.Url("/from.html")},
        {"127.0.0.1/from", "http://127.0.0.1/from"},
        {"https://127.0.0.1/from", "https://127.0.0.1/from"},
        {origin.Url("/next.html"), "<none>"}, // it holds "ext"
        {"", "<none>"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pageUrl);
        window.SetPage(row.pageUrl.empty() ? nullptr
                                           : ShowPage(Wide(row.pageUrl), MPageRequest::kModeDirect));
        MPageRequest request;
        request.url = Wide(origin.Url("/to.wml"));
        request.mode = MPageRequest::kModeDirect;
        Load(request);
        ASSERT_FALSE(origin.Requests().empty());
        EXPECT_EQ(RequestHeader(origin.Requests().back(), "Referer"), row.referer);
    }
}

} // namespace
} // namespace tovix::test
