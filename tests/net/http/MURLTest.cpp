/*
 * Fixes how an address is split into parts, written back and joined with links. The constructor or
 * Parse fills the parts, and the getters build texts from them: GetUrl the normalised address,
 * GetPathAndQuery the target for a server, GetAbsoluteTarget the one for a proxy. ResolveLink uses
 * the parsed address as its base and returns a new text. The tables, rather than the general URL
 * standard, set the rules, so a change in parsing has to be checked against each row.
 */
#include "net/http/MURL.h"

#include "tests/support/NarrowText.h"

#include <gtest/gtest.h>

#include <string>

using tovix::test::Narrow;

TEST(MURL, ParseAndNormalise)
{
    struct Row
    {
        const char16_t* text;
        // The normalised text from GetUrl, with a scheme added where there was none.
        const char16_t* url;
        const char16_t* scheme;
        const char16_t* host;
        int port;
        const char16_t* path;
        // Keeps its leading "?", so path and query can simply be joined.
        const char16_t* query;
        // Comes without its "#", unlike the query with its "?".
        const char16_t* fragment;
        // What a request line would carry: path and query, with "/" standing in for an empty path.
        const char16_t* target;
    };
    // A port is left out of the text only when it is the default of its own scheme, so 443 goes
    // from an https address but stays in an http one. Scheme and host keep their case, though
    // HTTPS still gets 443. A port that is no number reads as 0, and one too large for an int
    // stops at 2147483647.
    const Row rows[] = {
        {u"site.example/a?b=1", u"http://site.example/a?b=1", u"http", u"site.example", 80, u"/a", u"?b=1",
         u"", u"/a?b=1"},
        {u"https://host", u"https://host", u"https", u"host", 443, u"", u"", u"", u"/"},
        {u"https://host:443/x", u"https://host/x", u"https", u"host", 443, u"/x", u"", u"", u"/x"},
        {u"http://host:443/x", u"http://host:443/x", u"http", u"host", 443, u"/x", u"", u"", u"/x"},
        {u"HTTPS://Host/x", u"HTTPS://Host/x", u"HTTPS", u"Host", 443, u"/x", u"", u"", u"/x"},
        {u"http://host:8080", u"http://host:8080", u"http", u"host", 8080, u"", u"", u"", u"/"},
        {u"http://host:x/", u"http://host:0/", u"http", u"host", 0, u"/", u"", u"", u"/"},
        {u"http://host:99999999999/", u"http://host:2147483647/", u"http", u"host", 2147483647, u"/", u"",
         u"", u"/"},
        // "#" counts only inside the query, but a request target never carries a fragment.
        {u"http://h/p#frag", u"http://h/p#frag", u"http", u"h", 80, u"/p#frag", u"", u"", u"/p"},
        {u"http://h/p?a#frag", u"http://h/p?a#frag", u"http", u"h", 80, u"/p", u"?a", u"frag", u"/p?a"},
        {u"http://h/p?a#b#c", u"http://h/p?a#b#c", u"http", u"h", 80, u"/p", u"?a#b", u"c", u"/p?a#b"},
        // A query straight after the host still makes a request target and a url text with a "/".
        {u"http://host?x=1#f", u"http://host/?x=1#f", u"http", u"host", 80, u"", u"?x=1", u"f", u"/?x=1"},
        // "://" further in than the ninth character is not a scheme.
        {u"host/a?u=http://x", u"http://host/a?u=http://x", u"http", u"host", 80, u"/a", u"?u=http://x", u"",
         u"/a?u=http://x"},
        {u"file:///sdcard/a.html", u"file:///sdcard/a.html", u"file", u"", 80, u"/sdcard/a.html", u"", u"",
         u"/sdcard/a.html"},
        {u"  http://h/a  ", u"http://h/a", u"  http", u"h", 80, u"/a  ", u"", u"", u"/a  "},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.text));
        const MURL url(row.text);
        EXPECT_EQ(url.GetUrl(), row.url);
        EXPECT_EQ(url.GetScheme(), row.scheme);
        EXPECT_EQ(url.GetHost(), row.host);
        EXPECT_EQ(url.GetPort(), row.port);
        EXPECT_EQ(url.GetPath(), row.path);
        EXPECT_EQ(url.GetQuery(), row.query);
        EXPECT_EQ(url.GetFragment(), row.fragment);
        EXPECT_EQ(url.GetPathAndQuery(), row.target);
    }
}

TEST(MURL, AbsoluteTargetForAProxy)
{
    struct Row
    {
        const char16_t* text;
        const char16_t* target; // no fragment
        bool https;
    };
    // A proxy needs scheme and host in the target, and the port unless it is the default. An
    // address without a path gets "/".
    const Row rows[] = {
        {u"http://host:8080/p?q=1#f", u"http://host:8080/p?q=1", false},
        {u"HTTPS://Host/x?a#f", u"HTTPS://Host/x?a", true},
        {u"https://host:443", u"https://host/", true},
        {u"site.example", u"http://site.example/", false},
        {u"http://h/p#frag", u"http://h/p", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.text));
        const MURL url(row.text);
        EXPECT_EQ(url.GetAbsoluteTarget(), row.target);
        // Goes by the scheme without regard to case, as the HTTPS row shows.
        EXPECT_EQ(url.IsHttps(), row.https);
    }
}

TEST(MURL, ParsingAgainForgetsEverything)
{
    // The second address has none of the first one's parts and another host address, so each part left
    // over would show.
    MURL url(u"http://127.0.0.1:8080/p?a=1#top");
    // Asks for the address before the second parse, so that a resolved one is already stored and
    // could be left over.
    ASSERT_STREQ(url.GetAddress(), "127.0.0.1");
    // Parse returns 1 when it succeeds.
    EXPECT_EQ(url.Parse(u"https://127.0.0.2"), 1);
    EXPECT_EQ(url.GetUrl(), u"https://127.0.0.2");
    EXPECT_EQ(url.GetScheme(), u"https");
    EXPECT_EQ(url.GetHost(), u"127.0.0.2");
    EXPECT_EQ(url.GetPort(), 443);
    EXPECT_EQ(url.GetPath(), u"");
    EXPECT_EQ(url.GetQuery(), u"");
    EXPECT_EQ(url.GetFragment(), u"");
    EXPECT_STREQ(url.GetAddress(), "127.0.0.2"); // resolved anew
    EXPECT_EQ(url.Parse(u"localhost"), 1);
    EXPECT_EQ(url.GetScheme(), u"http");
    // Back to the http default, although the parse before left 443.
    EXPECT_EQ(url.GetPort(), 80);
    EXPECT_STREQ(url.GetAddress(), "127.0.0.1"); // from the name

    // A MURL that never parsed anything has no host to put before a link, so only a path comes
    // back, and the step up stops at the root.
    MURL empty;
    EXPECT_EQ(empty.GetUrl(), u"");
    EXPECT_EQ(empty.GetPathAndQuery(), u"/");
    EXPECT_EQ(empty.ResolveLink(u"/a"), u"/a");
    EXPECT_EQ(empty.ResolveLink(u"../b"), u"/b");
}

TEST(MURL, ResolveLinkByTheProgramsRules)
{
    struct Row
    {
        const char16_t* base;
        const char16_t* link;
        const char16_t* expected;
    };
    // The base most rows share. A relative name replaces "page.html" and drops the query, "?y=2"
    // replaces only the query, and "#top" keeps both.
    const char16_t* page = u"http://site.example/dir/page.html?x=1";
    // Each "../" takes one directory off the base: from /a/b/c/d the directory is /a/b/c/, two
    // steps up give /a/, and x makes /a/x. Steps beyond the root are ignored, so ../../../a from
    // /a/b gives /a. Blanks around a link are trimmed, and a link with nothing left gives the
    // base. A link with its own scheme comes back unchanged, and one that begins with "//" takes
    // only the scheme from the base.
    const Row rows[] = {
        {page, u"img/a.gif", u"http://site.example/dir/img/a.gif"},
        {page, u"../b.html", u"http://site.example/b.html"},
        {page, u"/c.html", u"http://site.example/c.html"},
        {page, u"?y=2", u"http://site.example/dir/page.html?y=2"},
        {page, u"//other.example/d", u"http://other.example/d"},
        {page, u"#top", u"http://site.example/dir/page.html?x=1#top"},
        {page, u"tel:123", u"tel:123"},
        {page, u"", page},
        {page, u"  img/a.gif\t", u"http://site.example/dir/img/a.gif"},
        {page, u"   ", page},
        {page, u"ext:page:home", u"ext:page:home"},
        {page, u"mailto:someone", u"mailto:someone"},
        {page, u"https://x.example/", u"https://x.example/"},
        {page, u"HTTP://X.example/", u"HTTP://X.example/"},
        {page, u"abc/http://x", u"http://site.example/dir/abc/http://x"},
        {page, u"go/wtai://wp/mc;5551234", u"http://site.example/dir/go/wtai://wp/mc;5551234"},
        {page, u"javascript:void(0)", u"javascript:void(0)"},
        // A colon after a "/" or another character that no scheme holds leaves the link relative.
        {page, u"img/a:b.gif", u"http://site.example/dir/img/a:b.gif"},
        {page, u"/a:b", u"http://site.example/a:b"},
        {page, u"//cdn.example:8080/d", u"http://cdn.example:8080/d"},
        {page, u"./a/./b.html", u"http://site.example/dir/a/b.html"},
        {page, u"a/b/../c.html", u"http://site.example/dir/a/c.html"},
        {page, u".hidden", u"http://site.example/dir/hidden"},
        {page, u"\\x.html", u"http://site.example\\x.html"},
        {u"http://site.example/a/b", u"../../../a", u"http://site.example/a"},
        {u"http://site.example/a/b/c/d", u"../../x", u"http://site.example/a/x"},
        {u"http://site.example", u"?q", u"http://site.example/?q"},
        {u"http://site.example", u"a.html", u"http://site.example/a.html"},
        {u"http://site.example:8080", u"?q", u"http://site.example:8080/?q"},
        {u"http://site.example:8080", u"a.html", u"http://site.example:8080/a.html"},
        {u"https://host", u"?q", u"https://host/?q"},
        {u"https://host", u"a.html", u"https://host/a.html"},
        {u"https://host:8443", u"?q", u"https://host:8443/?q"},
        {u"https://host:8443", u"a.html", u"https://host:8443/a.html"},
        // Only a "./" that begins a segment is dropped.
        {page, u"file./x", u"http://site.example/dir/file./x"},
        {u"https://host", u"file./x", u"https://host/file./x"},
        {u"http://site.example:8080", u"a/file./x", u"http://site.example:8080/a/file./x"},
        // A fragment link replaces the fragment, also where the parse keeps it in the path (no query).
        {u"http://site.example/p#old", u"#new", u"http://site.example/p#new"},
        {u"http://h:8080/d/p#f", u"#g", u"http://h:8080/d/p#g"},
        {u"http://h/p#a#b", u"#g", u"http://h/p#g"},
        {u"http://site.example/p?q#old", u"#new", u"http://site.example/p?q#new"},
        // The root follows "://" whatever the host's length; the port stays.
        {u"http://h/a/b", u"/c", u"http://h/c"},
        {u"http://h/a/b", u"../c", u"http://h/c"},
        {u"http://127.0.0.1:8080/a/b.html", u"/c", u"http://127.0.0.1:8080/c"},
        {u"http://127.0.0.1:8080/a/b.html", u"\\c", u"http://127.0.0.1:8080\\c"},
        {u"https://host:8443/a/b.html", u"//cdn.example/x", u"https://cdn.example/x"},
        {u"file:///sdcard/dir/a.html", u"b.html", u"file:///sdcard/dir/b.html"},
        {u"file:///sdcard/dir/a.html", u"/b.html", u"file:///b.html"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.base) + " + " + Narrow(row.link));
        // Each row parses its base anew, so no row depends on the one before.
        EXPECT_EQ(MURL(row.base).ResolveLink(row.link), row.expected);
    }
}

TEST(MURL, AddressesResolveOnce)
{
    // The port plays no part here: GetAddress looks up only the host and opens no connection.
    MURL named(u"http://localhost:1/");
    EXPECT_STREQ(named.GetAddress(), "127.0.0.1");
    MURL numeric(u"http://127.0.0.9/");
    EXPECT_STREQ(numeric.GetAddress(), "127.0.0.9");
    // Three slashes leave the host empty, so there is nothing to look up.
    MURL none(u"http:///path");
    EXPECT_EQ(none.GetAddress(), nullptr);
    // Asking again after a failure has to give null again, not an empty or older address.
    EXPECT_EQ(none.GetAddress(), nullptr);

    std::string address;
    // The return value is 0 for failure and 1 for success; a null host is refused, and a numeric
    // one comes back as it is.
    EXPECT_EQ(ResolveHostAddress(nullptr, address), 0);
    EXPECT_EQ(ResolveHostAddress("10.0.0.1", address), 1);
    EXPECT_EQ(address, "10.0.0.1");
}

TEST(MURL, FileUrls)
{
    CString path = u"old";
    EXPECT_TRUE(FileUrlToPath(u"file://\\My Documents\\a.qzd", path));
    EXPECT_EQ(path, u"\\My Documents\\a.qzd");
    EXPECT_TRUE(IsFileUrl(u"file:///x"));
    // The prefix is matched with its case, unlike the scheme in IsHttps.
    EXPECT_FALSE(IsFileUrl(u"FILE:///x"));
    EXPECT_FALSE(FileUrlToPath(u"http://h/", path));
    // A failed call empties the path, so the one from the call before cannot be used by mistake.
    EXPECT_EQ(path, u"");
}
