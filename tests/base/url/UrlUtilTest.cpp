/*
 * These tests cover the URL helpers: classifying links, cutting off and reading queries and
 * fragments, building URLs, escaping, and deriving file names. Many are tables of input and
 * expected output, with the input added to failure messages. Split and build are checked as a pair
 * that gives the URL back, and so are encoding and decoding. Output strings often start with old
 * text, to show whether a call replaces it or leaves it alone.
 */
#include "base/url/UrlUtil.h"

#include "base/stream/NameValue.h"
#include "base/text/CharClasses.h"
#include "base/text/TextConversion.h"
#include "base/text/TextEscapes.h"
#include "base/url/UrlQueryReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Gives UTF-8 text for the trace messages, so that rows with non-ASCII URLs stay readable.
std::string Narrow(const CString& text)
{
    return ToUtf8String(text.View());
}

TEST(UrlUtil, ClassifiesLinkTexts)
{
    struct Row
    {
        const char16_t* text;
        bool internal;
        bool ext;
        bool img;
    };
    // The colon after the group counts: "ext:page:home" is internal but "ext:pagex" is not, though
    // both are ext commands. For images the prefix "img" is enough, with or without a colon.
    const Row rows[] = {
        {u"ext:page:home", true, true, false}, {u"ext:go:go:http://h/", true, true, false},
        {u"ext:lp:x", true, true, false},      {u"ext:a:1", true, true, false},
        {u"ext:e:1", true, true, false},       {u"ext:as:1", true, true, false},
        {u"ext:quit", false, true, false},     {u"ext:pagex", false, true, false},
        {u"img:x", false, false, true},        {u"img.gif", true, false, true},
        {u"http://host/", true, false, false}, {u"", false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.text));
        EXPECT_EQ(IsInternalCommandLink(row.text), row.internal);
        EXPECT_EQ(IsExtCommand(row.text), row.ext);
        EXPECT_EQ(IsImgLink(row.text), row.img);
    }
}

TEST(UrlUtil, QueryAndFragmentPieces)
{
    CString out;
    // The query is cut at the first "?", so the second one goes with it.
    StripUrlQuery(u"http://h/p?a=1?b", out);
    EXPECT_EQ(out, u"http://h/p");
    StripUrlQuery(u"?a=1", out); // a "?" at index 0 does not count
    EXPECT_EQ(out, u"?a=1");

    // The fragment is cut at the last "#", unlike the query, so "#c" stays in the URL.
    EXPECT_TRUE(StripUrlFragment(u"http://h/b#c#d", out));
    EXPECT_EQ(out, u"http://h/b#c");
    EXPECT_FALSE(StripUrlFragment(u"http://h/b", out));
    EXPECT_EQ(out, u"http://h/b");

    // Without a "#" the output keeps its old text. A trailing "#" is different: it counts as a
    // fragment that is empty, so the call succeeds and clears the output.
    out = u"kept";
    EXPECT_FALSE(GetUrlFragment(u"http://h/b", out));
    EXPECT_EQ(out, u"kept");
    EXPECT_TRUE(GetUrlFragment(u"a#b#", out));
    EXPECT_EQ(out, u"");

    EXPECT_TRUE(TextFromFirstDot(u"name.tar.gz", out));
    EXPECT_EQ(out, u".tar.gz");
    EXPECT_FALSE(TextFromFirstDot(u"name", out));
}

TEST(UrlUtil, QueryReaderDecodesParameters)
{
    UrlQueryReader reader(u"p?a=%41&b&c=x=y&&d=%zz");
    EXPECT_EQ(reader.GetBase(), u"p");
    // A piece without "=" becomes a value with an empty name, only the first "=" splits, the gap
    // in "&&" counts as an empty parameter, and the malformed escape "%zz" is left as it stands.
    const std::vector<std::pair<CString, CString>> expected = {
        {u"a", u"A"}, {u"", u"b"}, {u"c", u"x=y"}, {u"", u""}, {u"d", u"%zz"}};
    NameValue param;
    for (const auto& [name, value] : expected)
    {
        ASSERT_TRUE(reader.NextParam(param));
        EXPECT_EQ(param.name, name);
        EXPECT_EQ(param.value, value);
    }
    EXPECT_FALSE(reader.NextParam(param));

    UrlQueryReader plain(u"http://h/p");
    EXPECT_EQ(plain.GetBase(), u"http://h/p");
    EXPECT_FALSE(plain.NextParam(param));
    // A leading "?" does start the query here, whereas StripUrlQuery ignores one at index 0.
    UrlQueryReader leading(u"?q=1");
    EXPECT_EQ(leading.GetBase(), u"");
    ASSERT_TRUE(leading.NextParam(param));
    EXPECT_EQ(param.value, u"1");
}

TEST(UrlUtil, SplitKeepsParametersAsTheyStand)
{
    CString base, fragment = u"stale";
    NameValueList list;
    list.Add(u"old", u"1");
    // The last "#" starts the fragment "g", so the earlier one remains in the value "b#f". "%41"
    // is not decoded, unlike in UrlQueryReader.
    EXPECT_TRUE(SplitUrlQuery(u"http://h/p?a=%41&b#f#g", base, list, fragment));
    EXPECT_EQ(base, u"http://h/p");
    EXPECT_EQ(fragment, u"g");
    ASSERT_EQ(list.GetCount(), 3); // appended after what the list held
    EXPECT_EQ(list.GetAt(1).value, u"%41");
    EXPECT_EQ(list.GetAt(2).name, u"");
    EXPECT_EQ(list.GetAt(2).value, u"b#f");

    NameValueList empty;
    EXPECT_TRUE(SplitUrlQuery(u"", base, empty, fragment));
    EXPECT_EQ(base, u"");
    EXPECT_EQ(fragment, u"");
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(UrlUtil, SplitThenBuildGivesTheUrlBack)
{
    // The URLs include the forms easily lost on the way: "b" without "=", "c=" with an empty
    // value, the empty piece in "&&", and an escape that must not be decoded.
    for (const char16_t* url : {u"http://h/p?a=1&b&c=#frag", u"http://h/p?a=1&&b", u"http://h/p",
                                u"ext:page:x?k=%20v", u"http://h/p#only"})
    {
        SCOPED_TRACE(Narrow(url));
        CString base, fragment, built;
        NameValueList list;
        SplitUrlQuery(url, base, list, fragment);
        EXPECT_TRUE(BuildUrlWithParams(built, base, list, fragment));
        EXPECT_EQ(built, url);
    }
}

TEST(UrlUtil, BuildUrlWithParams)
{
    NameValueList list;
    list.Add(u"a", u"1");
    list.Add(u"", u"b");
    CString out;
    // The base already has a "?", so the first added parameter is joined with "&"; the next call
    // has a base without one and starts with "?".
    BuildUrlWithParams(out, u"http://host/p?x=1", list, u"top");
    EXPECT_EQ(out, u"http://host/p?x=1&a=1&b#top");
    BuildUrlWithParams(out, u"http://host/p", list, u"");
    EXPECT_EQ(out, u"http://host/p?a=1&b");

    NameValueList withEmpty;
    withEmpty.Add(u"a", u"1");
    // A wholly empty entry still gets its separator, which gives the "&&".
    withEmpty.Add(u"", u"");
    withEmpty.Add(u"", u"b");
    BuildUrlWithParams(out, u"http://host/p?x=1", withEmpty, u"top");
    EXPECT_EQ(out, u"http://host/p?x=1&a=1&&b#top");

    CString same = u"http://host/q";
    BuildUrlWithParams(same, same, list, u""); // out may be the base itself
    EXPECT_EQ(same, u"http://host/q?a=1&b");
}

TEST(UrlUtil, AppendAndAddEncodeTheirParameters)
{
    CString url = u"http://h/p";
    // The space, the two UTF-8 bytes of "ü" and the "&" are escaped; a bare "&" would start
    // another parameter.
    AddUrlParam(url, u"a b", u"ü&");
    AddUrlParam(url, u"c", u"1");
    EXPECT_EQ(url, u"http://h/p?a%20b=%c3%bc%26&c=1");
    // With true the parameter is led by "?" even though the URL already has one. AddUrlParam, by
    // contrast, chose "?" and then "&" from the URL itself. The empty value still gets its "=".
    AppendUrlParam(url, u"d", u"", true);
    EXPECT_EQ(url, u"http://h/p?a%20b=%c3%bc%26&c=1?d=");
}

TEST(UrlUtil, EncodeUrlForRequest)
{
    struct Row
    {
        const char16_t* url;
        const char16_t* expected;
    };
    // The part before the query and the parameter values are handled separately: the former gets
    // upper-case hex digits, the latter lower-case. An escape already in the base leaves the whole
    // base untouched, which avoids turning "%20" into "%2520".
    const Row rows[] = {
        {u"http://host/a b?q=ü&r=x", u"http://host/a%20b?q=%c3%bc&r=x"},
        {u"http://host/a%20b", u"http://host/a%20b"},          // a base with escapes stays
        {u"http://host/a%20b c", u"http://host/a%20b c"},      // even when it holds more to encode
        {u"http://host/п?ü=1#ф", u"http://host/%D0%BF?ü=1#ф"}, // names and the fragment stay
        {u"http://host/x?a=1&b&c=2 3", u"http://host/x?a=1&b&c=2 3"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.url));
        CString out;
        EXPECT_TRUE(EncodeUrlForRequest(out, row.url));
        EXPECT_EQ(out, row.expected);
    }
    // An empty URL is refused, and the output is cleared rather than left with its old text.
    CString out = u"stale";
    EXPECT_FALSE(EncodeUrlForRequest(out, u""));
    EXPECT_EQ(out, u"");
}

TEST(UrlUtil, EncodedRequestDecodesBackToTheUrl)
{
    for (const char16_t* url : {u"http://host/a b?q=ü&r=x", u"http://хост/путь?name=значение&x=中文#f"})
    {
        SCOPED_TRACE(Narrow(url));
        CString out;
        ASSERT_TRUE(EncodeUrlForRequest(out, url));
        // Looks only at the text before the "#", or at all of it if there is none, because the
        // fragment is not encoded.
        EXPECT_FALSE(HasNonAscii(out.Left(out.Find(u'#') < 0 ? out.GetLength() : out.Find(u'#'))));
        EXPECT_EQ(UrlDecode(out), url);
    }
}

TEST(UrlUtil, FileNameFromUrlKeepsOnlyASafeLeaf)
{
    struct Row
    {
        const char16_t* url;
        const char16_t* expected; // nullptr: only safety is checked
    };
    // Escapes are decoded before the name is cut: "n%23x.txt" becomes "n#x.txt", and the "#" then
    // ends it at "n". Encoded separators and dots must be dealt with for the same reason.
    const Row rows[] = {
        {u"http://h/dir/file.txt?x=1", u"file.txt"},
        {u"http://h/a%20b.gif#top", u"a b.gif"},
        {u"http://h/n%23x.txt", u"n"},
        {u"file.zip", u"file.zip"},
        {u"http://h/..%5C..%5Cwin.ini", nullptr},
        {u"http://h/%2e%2e", nullptr},
        {u"http://h/..%2F..%2Fx", nullptr},
        {u"http://h/", nullptr},
        {u"http://h/a%0D%0Ab", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.url));
        CString name;
        FileNameFromUrl(row.url, name);
        if (row.expected)
        {
            EXPECT_EQ(name, row.expected);
        }
        EXPECT_FALSE(name.IsEmpty());
        EXPECT_LT(name.Find(u'\\'), 0);
        EXPECT_LT(name.Find(u'/'), 0);
        EXPECT_NE(name, u"..");
        EXPECT_NE(name, u".");
        // Control characters, such as the decoded "%0D%0A", may not reach the name.
        for (int i = 0; i < name.GetLength(); i++)
            EXPECT_GE(name[i], 0x20);
    }
}

TEST(UrlUtil, MobileSiteTest)
{
    struct Row
    {
        const char16_t* url;
        bool mobile;
    };
    // Case does not matter and the scheme may be missing. The host label has to match whole, so
    // "pm." is not "m."; likewise ".wmls" is not ".wml", and an extension inside the query does
    // not count.
    const Row rows[] = {
        {u"HTTP://M.host.com/", true},      {u"http://host/page.wml?x=1", true},
        {u"http://x.3g.y/", true},          {u"https://wap.host/", true},
        {u"http://host/a.XHTML", true},     {u"m.host", true},
        {u"http://pm.host.com/", false},    {u"http://host/page.wmls", false},
        {u"http://host/p?page.wml", false}, {u"", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.url));
        EXPECT_EQ(IsMobileSiteUrl(row.url), row.mobile);
    }
}

TEST(UrlUtil, TrimCharacterSets)
{
    CString left = u"xyaxy", right = u"xyaxy";
    // The second argument is a set of characters, not a prefix: "yx" removes the leading "xy" and
    // stops at "a".
    TrimLeftChars(left, u"yx");
    TrimRightChars(right, u"yx");
    EXPECT_EQ(left, u"axy");
    EXPECT_EQ(right, u"xya");
    CString same = u" a ";
    // A null or empty set removes nothing, not even spaces.
    TrimLeftChars(same, nullptr);
    TrimRightChars(same, u"");
    EXPECT_EQ(same, u" a ");
}

TEST(UrlUtil, IsHttpsViaWap)
{
    EXPECT_TRUE(IsHttpsViaWap(u"https://wap.example.com/"));
    // The scheme must be https, but "wap" may stand anywhere in the URL and in either case, here
    // only in the query.
    EXPECT_TRUE(IsHttpsViaWap(u"HTTPS://x/?via=Wap"));
    EXPECT_FALSE(IsHttpsViaWap(u"http://wap.example.com/"));
    EXPECT_FALSE(IsHttpsViaWap(u"https://www.example.com/"));
}

} // namespace
