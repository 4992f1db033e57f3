/*
 * Checks the HTML and URL escapers, the URL decoder and the line end escaper. The encoders work on
 * whole characters, so a surrogate pair becomes one HTML number or one four-byte UTF-8 sequence.
 * For each table row, decoding the strict URL form must restore the original text.
 */
#include "base/text/TextEscapes.h"

#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using tovix::test::Utf8;

TEST(TextEscapes, HtmlAndUrlEncoders)
{
    struct Row
    {
        const char16_t* text;
        const char* html;
        const char* htmlQuotes;
        const char* encoded;
        const char* loose;
    };
    // The strict form escapes reserved characters such as "/" and writes lower-case hex, except
    // for CR and LF, which come out as %0D and %0A. The loose form keeps most reserved characters
    // and uses upper case. The HTML flag affects only the double quote: U+00FC becomes &#252;
    // either way.
    const Row rows[] = {
        {u"a b/ü", "a b/&#252;", "a b/&#252;", "a%20b%2f%c3%bc", "a%20b/%C3%BC"},
        {u"<a href=\"x\">&", "&lt;a href=\"x\"&gt;&amp;", "&lt;a href=&quot;x&quot;&gt;&amp;",
         "%3ca%20href%3d%22x%22%3e%26", "%3Ca%20href=%22x%22%3E&"},
        {u"\r\n", "\r\n", "\r\n", "%0D%0A", "%0D%0A"},
        {u"A-z_0.9*~", "A-z_0.9*~", "A-z_0.9*~", "A-z_0.9*%7e", "A-z_0.9*~"},
        {u"中\U0001F600", "&#20013;&#128512;", "&#20013;&#128512;", "%e4%b8%ad%f0%9f%98%80",
         "%E4%B8%AD%F0%9F%98%80"},
        {u"?=&@+;$!(),:'", "?=&amp;@+;$!(),:'", "?=&amp;@+;$!(),:'",
         "%3f%3d%26%40%2b%3b%24%21%28%29%2c%3a%27", "?=&@+;$!(),:%27"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(row.text));
        EXPECT_EQ(row.html, Utf8(HtmlEscape(row.text, false)));
        EXPECT_EQ(row.htmlQuotes, Utf8(HtmlEscape(row.text, true)));
        EXPECT_EQ(row.encoded, Utf8(UrlEncode(row.text)));
        EXPECT_EQ(row.loose, Utf8(UrlEncodeLoose(row.text)));
        EXPECT_EQ(CString(row.text), UrlDecode(UrlEncode(row.text)));
    }
    EXPECT_EQ("&#65533;", Utf8(HtmlEscape(std::u16string(1, u'\xD800'), false))); // as UTF-8 would carry it
}

TEST(TextEscapes, UrlDecode)
{
    struct Row
    {
        const char16_t* text;
        const char16_t* expected;
    };
    // A "%" without two hex digits after it stays as it is, so in "%%41" the first one is kept and
    // "%41" becomes "A". Decoded bytes are joined as UTF-8, which makes three escapes one
    // character and a lone %C3 a U+FFFD. "+" is not turned into a blank.
    const Row rows[] = {
        {u"%41%4", u"A%4"}, {u"100%", u"100%"},  {u"%zz%41", u"%zzA"}, {u"%E4%b8%AD", u"中"},
        {u"a+b", u"a+b"},   {u"%C3", u"\uFFFD"}, {u"ж%20", u"ж "},     {u"%%41", u"%A"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(row.text));
        EXPECT_EQ(CString(row.expected), UrlDecode(row.text));
    }
}

TEST(TextEscapes, EscapeLineEnds)
{
    // Each line end character becomes a visible backslash and letter.
    EXPECT_EQ("a\\nb\\r\\n", Utf8(EscapeLineEnds(u"a\nb\r\n")));
    EXPECT_EQ("Новости", Utf8(EscapeLineEnds(u"Новости")));
}

} // namespace
