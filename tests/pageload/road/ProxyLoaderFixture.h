#pragma once

// The proxy page loader's tests: the service clients' fixture (the program's one device folder, the client
// identity, requests that travel directly) with the pinned font, the UI's 14-pixel page font and a 240 x 320
// view; a runtime hub with a real dispatcher and content items, and a history; the proxy test server, which
// is its own dispatch server; and loads run through a proxy loader into a recording window until the loader
// is let go.

#include "contracts/ILoadBean.h"

#include "base/stream/FileUtil.h"
#include "contracts/MPageRequest.h"
#include "net/http/CookieRecord.h"
#include "net/http/UserAgentProfile.h"
#include "net/services/MCDData.h"
#include "net/services/MQZDispatcher.h"
#include "pageload/road/PageLoaders.h"
#include "platform/gdi/detail/FontSet.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "tests/net/services/ServicesTest.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/RecordingLoadNotify.h"
#include "tests/support/RecordingLocalPages.h"
#include "tests/support/ReleaseAfterThread.h"
#include "tests/support/TestPeer.h"
#include "tests/support/Utf8Text.h"

#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

constexpr const WCHAR* kProxyItemFolder = u"\\Program Files\\TOVIX\\CDDATA\\";
constexpr const char* kLoaderFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A request of the proxy road for the address.
inline MPageRequest ProxyRequest(const CString& url)
{
    MPageRequest request;
    request.url = url;
    request.mode = MPageRequest::kModeProxy;
    return request;
}

// The script of a proxy server that answers every address with the page of a catalogue ("serverpages:images")
// and the answer's options (`"gzip": true`).
inline std::string EveryAddress(const std::string& page, const std::string& options = "")
{
    return R"({"pages": {"*": [{"page": ")" + page + "\"" + (options.empty() ? "" : ", " + options) + "}]}}";
}

class ProxyLoaderFixture : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        Profile("fonts", "files", kLoaderFont);
        Profile("fonts", "fallback", "");
        tovix::gdi::ReloadFonts();
        MUIApp& app = MUIApp::GetInstance();
        app.SetViewSize(240, 320);
        app.SetupFonts();
        app.SetPageFont(MFont::Get(14, 0));
        app.SetLineSpacing(2);
        SetUaProfileIndex(2);
        hub.SetDn(u"D9");
        hub.SetFontInfo(u"1,13,4,14,4,15,5,16,5,17,5,0");
        // Items an earlier test's answers stored would change this test's request bodies.
        DeleteDirectoryTree(kProxyItemFolder);
        items.SetFolder(kProxyItemFolder);
        hub.dispatcher = m_dispatcher.get();
        hub.contentItems = &items;
    }

    void TearDown() override
    {
        ExpireCookies(u"http://127.0.0.1/");
        SetUaProfileIndex(0);
        MUIApp::GetInstance().SetViewSize(0, 0);
    }

    // Starts a proxy server on its script in place of the one before; it becomes the profile's dispatch
    // server, and a new dispatcher of the hub assigns it as the proxy server.
    void StartProxy(const std::string& script)
    {
        m_proxy = std::make_unique<ServicePeer>();
        ASSERT_TRUE(m_proxy->Start("proxy.py", script));
        Profile("servers", "dispatch", m_proxy->HostPort());
        m_dispatcher = std::make_unique<MQZDispatcher>();
        m_dispatcher->LoadDispatchServers();
        hub.dispatcher = m_dispatcher.get();
    }
    ServicePeer& Proxy() { return *m_proxy; }
    MQZDispatcher& Dispatcher() { return *m_dispatcher; }

    // A proxy loader started on the request with the window; the test holds a reference until FinishLoad.
    zentlib::RefPtr<ILoadBean> StartLoad(MPageRequest request)
    {
        zentlib::RefPtr<ILoadBean> loader = CreateProxyBean();
        loader->Start(&window, &request);
        return loader;
    }

    // Waits for the load's end and for the loader's thread to let it go; the loader then goes here, on the
    // test's thread, so nothing of it runs on after the test.
    void FinishLoad(zentlib::RefPtr<ILoadBean> loader)
    {
        EXPECT_TRUE(window.WaitForEnd(++m_loads));
        EXPECT_TRUE(ReleaseAfterThread(std::move(loader)));
    }

    // The page the window got from the load, or null.
    MQZPage* Load(const MPageRequest& request)
    {
        const size_t before = window.Pages().size();
        FinishLoad(StartLoad(request));
        return window.Pages().size() > before ? window.LastPage() : nullptr;
    }

    static std::string Dump(MQZPage* page) { return page ? Utf8(page->DumpRegions()) : "<no page>\n"; }

    // The process's cookie jar outlives the test: every cookie it sends to the address expires.
    static void ExpireCookies(const CString& url)
    {
        std::vector<CookieRecord> cookies;
        GetCookieRecords(url, cookies);
        for (const CookieRecord& cookie : cookies)
            StoreSetCookie(url, cookie.name + u"=; Max-Age=0; Path=/");
    }

    FakeRunTimeHub hub{u"S1"};
    FakeHistory history;
    MCDData items;
    RecordingLoadNotify window;

private:
    std::unique_ptr<MQZDispatcher> m_dispatcher = std::make_unique<MQZDispatcher>();
    std::unique_ptr<ServicePeer> m_proxy;
    int m_loads = 0;
};

} // namespace tovix::test
