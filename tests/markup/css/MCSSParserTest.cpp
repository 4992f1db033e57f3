/*
 * Feeds CSS text to the parser and checks the dump of the sheet it fills, the import addresses it
 * hands to a listener, and the declarations it adds to a rule the caller owns. The sheet tests
 * share one helper that sets up reader, sheet and parser for a single text and returns the dump on
 * one line, so no state passes from case to case. The selector test works on a rule directly,
 * without a parser.
 */
#include "markup/css/MCSSParser.h"
#include "markup/css/MCSSStyleSheet.h"
#include "markup/reader/MStringReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class ImportRecorder : public ICSSParserEventListner
{
public:
    void OnImport(const CString& address) override { imports.push_back(address.Str()); }

    std::vector<std::u16string> imports;
};

// The rules of a sheet joined by "|" (its dump, whose lines leave out the rules that match nothing).
std::u16string ParseSheet(const std::u16string& text, ImportRecorder* listener = nullptr)
{
    // The length is passed along with the pointer, so a NUL inside the text reaches the parser
    // instead of ending the string early.
    MStringReader reader(text.c_str(), static_cast<int>(text.size()));
    MCSSStyleSheet sheet;
    MCSSParser parser(listener);
    parser.ParseSheet(reader, sheet);
    std::u16string joined = sheet.Dump().Str();
    // A sheet without printed rules dumps as nothing, and pop_back on an empty string is
    // undefined.
    if (!joined.empty())
        joined.pop_back(); // the last line end
    std::replace(joined.begin(), joined.end(), u'\n', u'|');
    return joined;
}

struct SheetCase
{
    std::u16string text;
    std::u16string expected;
};

// Each row is a whole sheet and its normalised dump: spaces around selectors and values collapse,
// and each declaration ends in ";". Braces and semicolons inside quotes or url() belong to the
// value, so url(x;y{}.png) comes through whole. The last row gives its length, 21, because the
// string constructor would otherwise stop at the NUL; the parser itself stops there, and the rule
// for b is not read.
TEST(MCSSParser, SheetsBecomeRulesInSourceOrder)
{
    const SheetCase cases[] = {
        {u"h1, h2 { color: red }", u"h1, h2 { color: red; }"},
        {u"p { font: bold 12px Arial, \"Times New Roman\", serif }",
         u"p { font: bold 12px Arial, \"Times New Roman\", serif; }"},
        {u"p { font: 12px/16px sans }", u"p { font: 12px16px sans; }"},
        {u"div  >  p, a:hover,\n.c#d { color : #fff ; }", u"div > p, a:hover, .c#d { color: #fff; }"},
        {u"a { background: url(x;y{}.png) no-repeat }", u"a { background: url(x;y{}.png) no-repeat; }"},
        {u"a { content: \"}{;\" }", u"a { content: \"}{;\"; }"},
        {u"a { x }", u"a { : x; }"},               // no ":" gives an empty name
        {u"a { x: ; y: 1 }", u"a { y: 1; }"},      // an empty value is not stored
        {u"a { color: red", u"a { color: red; }"}, // an unterminated last rule is still added
        {u"a { x: 1 } /* b { y: 2 } */ c { z: 3 }", u"a { x: 1; }|c { z: 3; }"},
        {u"a { x: 1 } /* never closed", u"a { x: 1; }"},
        {u"a { x: 1 } // b { y: 2 }", u"a { x: 1; }"}, // a line comment runs to the line end
        {u"a { x: 1 }\n// b { y: 2 }\nc { z: 3 }", u"a { x: 1; }|c { z: 3; }"},
        {u"<!-- a { x: 1 } -->", u""}, // a sheet wrapped in the comment markers
        {u"<!-- a -> b --> c { z: 3 }", u"c { z: 3; }"},
        {u"<p { x: 1 }", u"p { x: 1; }"}, // a "<" that opens nothing is dropped
        {u"@charset \"x\"; a{b:c}", u"a { b: c; }"},
        {std::u16string(u"a { x: 1 }\0b { y: 2 }", 21), u"a { x: 1; }"},
    };
    for (const SheetCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(row.text.begin(), row.text.end())));
        EXPECT_EQ(ParseSheet(row.text), row.expected);
    }
}

// An address counts when it is quoted, bare or inside url(), and not empty. So "a.css" and
// url("b.css") are reported in source order, while url(c.css), '' and "" are passed over. None of
// these at-rules disturbs the rule for x behind them.
TEST(MCSSParser, OnlyImportsWithAQuotedAddressReachTheListener)
{
    ImportRecorder listener;
    EXPECT_EQ(ParseSheet(u"@import \"a.css\"; @import url(\"b.css\"); @import url(c.css); @import '' ; "
                         u"@media print; @import \"\"; x { y: 1 }",
                         &listener),
              u"x { y: 1; }");
    EXPECT_EQ(listener.imports, (std::vector<std::u16string>{u"a.css", u"b.css"}));
    EXPECT_EQ(ParseSheet(u"@import \"a.css\"; x { y: 1 }"), u"x { y: 1; }"); // no listener, no harm
}

// Each at-rule is put between the same two pieces of text, and the result must equal that of the
// pieces alone. A skip that ends too early, say at a "}" in a string, a url() or a comment, would
// leave debris in the dump; one that ends too late would swallow the rule for p.
TEST(MCSSParser, OtherAtRulesAreSkippedWholeAndWhatFollowsReadsAsWithoutThem)
{
    const std::u16string before = u"h1 { color: blue } ";
    const std::u16string after = u" p { color: red } a:hover { x: y }";
    const std::u16string atRules[] = {
        u"@media screen { body { margin: 0 } }",
        u"@media screen{}",
        u"@media (max-width: 600px) { a { b: c } @media print { d { e: f } } }",
        u"@supports (display: grid) { div { display: grid } }",
        u"@font-face { font-family: \"X}\"; src: url(x}.ttf) format('a}') }",
        u"@page :first { margin: 1in; @top-center { content: \"}\" } }",
        u"@keyframes spin { from { transform: rotate(0) } to { transform: rotate(360deg) } }",
        u"@media print { /* } */ p { x: 1 } }",
        u"@charset \"utf-8\";",
        u"@namespace svg url(http://www.w3.org/2000/svg);",
    };
    const std::u16string without = ParseSheet(before + after);
    // Pins the reference text itself; otherwise a parser that lost every rule would still agree
    // with itself in the loop.
    EXPECT_EQ(without, u"h1 { color: blue; }|p { color: red; }|a:hover { x: y; }");
    for (const std::u16string& atRule : atRules)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(atRule.begin(), atRule.end())));
        EXPECT_EQ(ParseSheet(before + atRule + after), without);
    }
    EXPECT_EQ(ParseSheet(before + u"@font-face { src: url(a.ttf) \"x"), u"h1 { color: blue; }"); // cut short
    ImportRecorder listener;
    ParseSheet(u"@media print { a { b: c } } @import \"late.css\"; x { y: 1 }", &listener);
    EXPECT_EQ(listener.imports, (std::vector<std::u16string>{u"late.css"}));
}

// A style attribute has no selector or braces, so its text goes to ParseDeclarations, which fills
// the caller's rule. With no selector the dump begins with the space before "{", and empty text
// gives " { }".
TEST(MCSSParser, StyleAttributesBecomeDeclarationsOfTheCallersRule)
{
    const SheetCase cases[] = {
        {u"color: red; font-size: 12px", u" { color: red; font-size: 12px; }"},
        {u"color: red;", u" { color: red; }"},
        {u"font: 12px Arial, serif; /* c */ margin:0", u" { font: 12px Arial, serif; margin: 0; }"},
        {u"", u" { }"},
    };
    for (const SheetCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(row.text.begin(), row.text.end())));
        MStringReader reader(row.text.c_str(), static_cast<int>(row.text.size()));
        MCSSUnit rule;
        MCSSParser parser(nullptr);
        parser.ParseDeclarations(reader, rule);
        EXPECT_EQ(rule.Dump().Str(), row.expected);
        // Parsing stores the text of a value only; the cached value must still be marked as not
        // worked out.
        for (int i = 0; i < rule.GetDeclarationCount(); ++i)
            EXPECT_EQ(rule.GetDeclaration(i).cachedValue, MCSSDeclaration::kNotParsed);
    }
}

// Only spaces separate tokens: "div > p" gives three, "div>p" stays one. A selector of nothing but
// spaces is not added, hence two selectors from three calls.
TEST(MCSSParser, SelectorsSplitAtSpaces)
{
    MCSSUnit rule;
    rule.AddSelector(u"div > p");
    rule.AddSelector(u"div>p");
    rule.AddSelector(u"   ");
    ASSERT_EQ(rule.GetSelectorCount(), 2);
    EXPECT_EQ(rule.GetSelector(0).tokens, (std::vector<CString>{u"div", u">", u"p"}));
    EXPECT_EQ(rule.GetSelector(1).tokens, (std::vector<CString>{u"div>p"}));
}

} // namespace
