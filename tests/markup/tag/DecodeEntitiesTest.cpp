#include "markup/tag/DecodeEntities.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct EntityCase
{
    std::u16string text;
    std::u16string expected;
};

TEST(DecodeEntities, NamedAndNumericReferences)
{
    const EntityCase cases[] = {
        {u"&amp;", u"&"},
        {u"a&lt;b&gt;c&quot;&apos;", u"a<b>c\"'"},
        {u"&nbsp;", u"\u3000"},
        {u"&shy;&raquo;&laquo;&copy;&reg;&yen;", u"-\u00BB\u00AB\u00A9\u00AE\u00A5"},
        {u"&&", u"&"},
        {u"a&&&b", u"a&&b"},
        {u"&AMP; &amp &foo;", u"&AMP; &amp &foo;"}, // case-sensitive, ";" required, unknown names stay
        // HTML's other names, after the table above
        {u"it&rsquo;s &ndash; &para;&hellip;&euro;", u"it\u2019s \u2013 \u00B6\u2026\u20AC"},
        {u"&Aacute;&aacute;&thetasym;&zwnj;&AElig;&yuml;", u"\u00C1\u00E1\u03D1\u200C\u00C6\u00FF"},
        {u"&Rsquo; &ndash &thetasymx; &rsquo ;&", u"&Rsquo; &ndash &thetasymx; &rsquo ;&"},
        {u"&#65;&#x4E2D;&#X4e2d;", u"A\u4E2D\u4E2D"},
        {u"&#65601;", u"A"},              // held in 16 bits
        {u"&#1234567;", u"\xD687"},       // seven digits still decode
        {u"&#12345678;", u"&#12345678;"}, // eight do not: "&" and the rest as plain text
        {u"&#x1234567;", u"\x4567"},
        {u"&#x12345678;", u"&#x12345678;"},
        {u"&#65", u"&#65"}, // the end counts as a missing ";"
        {u"&#", u"&#"},
        {u"&#xg;", u"\xFFFF"},              // a non-digit counts as -1
        {u"&#10;a&#13;b\r\nc", u"abc"},     // line ends are dropped, also from references
        {u"&#0;x&#x;", u"x"},               // a reference to zero is dropped
        {std::u16string(u"a\0b", 3), u"a"}, // a zero character ends the text
    };
    for (const EntityCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(row.text.begin(), row.text.end())));
        CString out;
        DecodeEntities(row.text, out);
        EXPECT_EQ(out.Str(), row.expected);
    }
}

TEST(DecodeEntities, DecodeEntityAtAnswersThePositionAfterTheReference)
{
    const std::u16string text = u"x&amp;&#66;&";
    WCHAR ch = 0;
    EXPECT_EQ(DecodeEntityAt(text, 0, ch), 1);
    EXPECT_EQ(ch, u'x');
    EXPECT_EQ(DecodeEntityAt(text, 1, ch), 6);
    EXPECT_EQ(ch, u'&');
    EXPECT_EQ(DecodeEntityAt(text, 6, ch), 11);
    EXPECT_EQ(ch, u'B');
    EXPECT_EQ(DecodeEntityAt(text, 11, ch), 12);
    EXPECT_EQ(ch, u'&');
}

} // namespace
