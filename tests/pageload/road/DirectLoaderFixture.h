#pragma once

// The direct loader's tests: the proxy loader's fixture (device folder, fonts, a 240 x 320 view, a runtime
// hub and a history) with an empty HTTP file cache, and the origin test server serving the documents of
// golden/site/ with their content types, codings, statuses and cache headers.

#include "contracts/ILoadBean.h"
#include "markup/deck/MWapSession.h"
#include "net/cache/MCacheEngine.h"
#include "pageload/road/PageLoaders.h"
#include "tests/pageload/road/ProxyLoaderFixture.h"
#include "tests/support/Golden.h"

#include <string>

namespace tovix::test
{

// The origin server's routes: the site's documents and the answers around them. "{site}" stands for the
// folder of the documents.
inline constexpr const char* kSiteRoutes = R"({"routes": {
  "/mp.xhtml": [{"file": "{site}/mp.xhtml", "headers": [["Content-Type", "application/xhtml+xml; charset=utf-8"],
                                                       ["Set-Cookie", "sid=42; Path=/"]]}],
  "/mp.css": [{"file": "{site}/mp.css", "headers": [["Content-Type", "text/css"], ["Cache-Control", "max-age=600"]]}],
  "/logo.png": [{"file": "{site}/logo.png", "headers": [["Content-Type", "image/png"], ["Cache-Control", "max-age=600"]]}],
  "/icon.png": [{"file": "{site}/icon.png", "headers": [["Content-Type", "image/png"], ["Pragma", "no-cache"]]}],
  "/mp2.xhtml": [{"file": "{site}/mp2.xhtml", "headers": [["Content-Type", "application/vnd.wap.xhtml+xml"]]}],
  "/packed.xhtml": [{"file": "{site}/mp.xhtml", "gzip": true, "chunked": true, "chunk_size": 100,
                     "headers": [["Content-Type", "application/xhtml+xml; charset=utf-8"]]}],
  "/deck.wml": [{"file": "{site}/deck.wml", "headers": [["Content-Type", "text/vnd.wap.wml; charset=utf-8"]]}],
  "/moved": [{"status": 302, "headers": [["Location", "/deck.wml?from=moved#second"]]}],
  "/gb2312.xhtml": [{"file": "{site}/gb2312.xhtml", "headers": [["Content-Type", "application/xhtml+xml"]]}],
  "/gbk.html": [{"file": "{site}/gbk.html", "headers": [["Content-Type", "text/html; charset=gbk"]]}],
  "/tables.html": [{"file": "{site}/tables.html", "headers": [["Content-Type", "text/html"]]}],
  "/tables.xhtml": [{"file": "{site}/tables.html", "headers": [["Content-Type", "application/xhtml+xml"]]}],
  "/tables.odd": [{"file": "{site}/tables.html", "headers": [["Content-Type", "text/xhtml+xml"]]}],
  "/cut.html": [{"raw": "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 500\r\n\r\n<html><body><p>cut</p>"}],
  "/missing": [{"status": 404, "body": "Nothing here\r\nat all", "headers": [["Content-Type", "text/plain"]]}],
  "/teapot": [{"status": 418, "body": ""}],
  "/broken": [{"status": 500, "body": "boom", "headers": [["Content-Type", "text/html"]]}],
  "/large": [{"status": 413, "body": ""}],
  "/tool.zip": [{"body_size": 3000, "headers": [["Content-Type", "application/zip"],
                                                ["Content-Disposition", "attachment; filename=\"tool.zip\""]]}],
  "/held.xhtml": [{"body": "<?xml version=\"1.0\"?><html><head><link rel=\"stylesheet\" href=\"held.css\"/></head><body><p>held</p></body></html>",
                  "headers": [["Content-Type", "application/xhtml+xml"]]}],
  "/held.css": [{"gate": "{site}/never-there", "body": "p { color: red }", "headers": [["Content-Type", "text/css"]]}],
  "/stall.xhtml": [{"file": "{site}/mp.xhtml", "stall": "body",
                    "headers": [["Content-Type", "application/xhtml+xml"]]}],
  "/stall.html": [{"file": "{site}/tables.html", "stall": "body", "headers": [["Content-Type", "text/html"]]}],
  "/deck.wmlc": [{"body": "\u0003\u0001j\u0000", "headers": [["Content-Type", "Application/VND.WAP.WMLC"]]}],
  "/pay.html": [{"body": "<html><body><p>pay</p><qzf type=\"pay_mid_url\" value=\"http://pay.example/next?id=7\"/></body></html>",
                 "headers": [["Content-Type", "text/html; charset=utf-8"]]}],
  "/pay-upper.html": [{"body": "<html><body><qzf type=\"pay_mid_url\" value=\"http://pay.example/next?id=8\"/></body></html>",
                       "headers": [["Content-Type", "Text/HTML"]]}],
  "/pay-empty.html": [{"body": "<html><body><qzf type=\"pay_mid_url\" value=\"\"/><qzf type=\"pay_mid_url\" value=\"http://pay.example/late\"/><p>the answer</p></body></html>",
                       "headers": [["Content-Type", "text/html"]]}],
  "/pay-other.html": [{"body": "<html><body><qzf type=\"pay_mid_urls\" value=\"http://pay.example/other\"/><p>the answer</p></body></html>",
                       "headers": [["Content-Type", "text/html"]]}],
  "/pay-file.html": [{"body": "<html><body><qzf type=\"pay_mid_url\" value=\"file://\\My Documents\\a.qzd\"/><p>the answer</p></body></html>",
                      "headers": [["Content-Type", "text/html"]]}],
  "/pay-command.html": [{"body": "<html><body><qzf type=\"pay_mid_url\" value=\"ext:page:sysset\"/><p>the answer</p></body></html>",
                         "headers": [["Content-Type", "text/html"]]}],
  "/to-zip": [{"status": 302, "headers": [["Location", "/tool.zip"]]}],
  "/to-command": [{"status": 302, "headers": [["Location", "ext:startpage"]]}],
  "/to-phone": [{"status": 301, "headers": [["Location", "tel:123"]]}],
  "/to-ftp": [{"status": 302, "headers": [["Location", "FTP://127.0.0.1/x"]]}],
  "/names-files.xhtml": [{"body": "<?xml version=\"1.0\"?><html><head><link rel=\"stylesheet\" href=\"file://\\My Documents\\red.css\"/></head><body><p>text</p></body></html>",
                          "headers": [["Content-Type", "application/xhtml+xml"]]}],
  "/held-image.xhtml": [{"body": "<?xml version=\"1.0\"?><html><body><p>text<img src=\"/stall.png\"/></p></body></html>",
                         "headers": [["Content-Type", "application/xhtml+xml"]]}],
  "/stall.png": [{"file": "{site}/logo.png", "stall": "body", "headers": [["Content-Type", "image/png"]]}],
  "/imports.xhtml": [{"body": "<?xml version=\"1.0\"?><html><head><link rel=\"stylesheet\" href=\"imports.css\"/></head><body><h1 class=\"top\">top</h1><p><img src=\"logo.png\"/></p></body></html>",
                      "headers": [["Content-Type", "application/xhtml+xml"]]}],
  "/imports.css": [{"body": "@import \"mp.css\";", "headers": [["Content-Type", "text/css"]]}],
  "/stores.xhtml": [{"body": "<?xml version=\"1.0\"?><html><body><p><img src=\"/stored.wml\"/></p></body></html>",
                      "headers": [["Content-Type", "application/xhtml+xml"]]}],
  "/stored.wml": [{"body": "<?xml version=\"1.0\"?><wml><card id=\"c\"><p><a href=\"next.wml\">next</a></p></card></wml>",
                   "headers": [["Content-Type", "text/vnd.wap.wml"], ["Cache-Control", "max-age=600"]]}],
  "*": [{"body": "<?xml version=\"1.0\"?><wml><card id=\"done\"><p>done</p></card></wml>",
         "headers": [["Content-Type", "text/vnd.wap.wml"]]}]
}})";

class DirectLoaderFixture : public ProxyLoaderFixture
{
protected:
    void SetUp() override
    {
        ProxyLoaderFixture::SetUp();
        GetCacheEngine()->PurgeAll();
        // Read-ahead only where a test waits for it, so that no job of the work pool outlives its test.
        UserSettings::GetInstance()->preloadOff = 1;
        std::string script = kSiteRoutes;
        const std::string site = GoldenPath("site");
        for (size_t at = script.find("{site}"); at != std::string::npos; at = script.find("{site}"))
            script.replace(at, 6, site);
        ASSERT_TRUE(origin.Start(script));
    }

    // The site's WML variables, kept for the run, leave with the test.
    void TearDown() override
    {
        MWapSessionRegistry& sessions = MWapSessionRegistry::GetInstance();
        MLockGuard guard(sessions.GetLock());
        if (MWapSession* session = GetWapSession(sessions, Wide(origin.Url("/")), false))
            *session = MWapSession(session->GetSiteKey());
        ProxyLoaderFixture::TearDown();
    }

    // A request of the direct road for the path of the origin server.
    MPageRequest Direct(const std::string& path, int mode = MPageRequest::kModeDirect) const
    {
        MPageRequest request;
        request.url = Wide(origin.Url(path));
        request.mode = mode;
        return request;
    }

    // A direct loader started on the request with the window; the test holds a reference until FinishLoad.
    zentlib::RefPtr<ILoadBean> StartDirect(MPageRequest request)
    {
        zentlib::RefPtr<ILoadBean> loader = CreateDirectBean();
        loader->Start(&window, &request);
        return loader;
    }

    // The page the window got from the direct load, or null.
    MQZPage* LoadDirect(const MPageRequest& request)
    {
        const size_t before = window.Pages().size();
        FinishLoad(StartDirect(request));
        return window.Pages().size() > before ? window.LastPage() : nullptr;
    }

    // The page's regions, then its title and address; the origin server's port reads "PORT".
    std::string DumpPage(MQZPage* page) const
    {
        if (!page)
            return "<no page>\n";
        std::string dump = Dump(page) + "title \"" + Utf8(page->GetTitle()) + "\"\nurl " +
                           Utf8(page->GetRequest().url) + "\n";
        const std::string port = ":" + std::to_string(origin.Port());
        for (size_t at = dump.find(port); at != std::string::npos; at = dump.find(port, at))
            dump.replace(at, port.size(), ":PORT");
        return dump;
    }

    // The number of the origin server's first request for the path (its query aside), "0" when none came.
    std::string RequestNumber(const std::string& path)
    {
        for (const std::string& line : origin.Process().Lines())
            if (IsRequestFor(line, path))
                return line.substr(8, line.find(' ', 8) - 8);
        return "0";
    }

    // The number of requests the origin server has had for the path (its query aside).
    int RequestsFor(const std::string& path)
    {
        int count = 0;
        for (const std::string& line : origin.Process().Lines())
            count += IsRequestFor(line, path) ? 1 : 0;
        return count;
    }

    // A "REQUEST n target" line of the origin server for the path.
    static bool IsRequestFor(const std::string& line, const std::string& path)
    {
        if (line.rfind("REQUEST ", 0) != 0)
            return false;
        const std::string target = line.substr(line.find(' ', 8) + 1);
        return target.substr(0, target.find('?')) == path;
    }

    OriginPeer origin;
};

} // namespace tovix::test
