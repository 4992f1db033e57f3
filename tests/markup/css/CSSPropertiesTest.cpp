// The property readers: declarations of a rule read into the text record and the records of a CSS box.

#include "markup/css/CSSProperties.h"
#include "markup/css/MCSSParser.h"
#include "markup/css/MCSSUnit.h"
#include "markup/reader/MStringReader.h"

#include "render/typeset/MCSSBoxStyle.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{

using tovix::test::Utf8;

// Declaration text is parsed into a rule, a Describe function lets a property reader fill a new
// record from it, and the record is printed as one line to compare. Fields that no declaration
// sets keep the record's defaults, so the expected texts pin those too, such as -1 for a missing
// colour. One test runs a table of such texts; the other reads a single rule repeatedly to show
// that reading leaves its answers unchanged.
void ParseInto(MCSSUnit& rule, const char16_t* declarations)
{
    const CString text(declarations);
    MStringReader reader(text, text.GetLength());
    // ParseDeclarations takes bare declarations, without selector or braces, as a style attribute
    // holds them. The null handler means there is no receiver for imports.
    MCSSParser(nullptr).ParseDeclarations(reader, rule);
}

// The values go through C variadic arguments, so pass numbers and char pointers that fit the
// format, never a std::string.
std::string Format(const char* format, auto... values)
{
    char line[256];
    // Output beyond 255 characters is cut but still terminated; texts of open length, such as
    // image addresses, are therefore appended outside Format.
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

std::string DescribeText(const MCSSUnit& rule)
{
    MCSSTextStyle style;
    ReadTextStyle(rule, style);
    // The alignment is printed in hexadecimal and the colour in decimal, so red, 0xFF0000, reads
    // 16711680.
    return Format("align %x colour %d weight %d size %d%s%s", style.align, style.colour, style.weight,
                  style.size, style.sizeUnit == MCSSTextStyle::kUnitPercent ? "%" : "px",
                  style.italic ? " italic" : "");
}

std::string DescribeSide(const char* name, const MCSSBorderStyle& side)
{
    // An unset side prints no numbers, which keeps it distinct from a side that was set and holds
    // defaults: "border-left-color: blue" alone gives width 1 and style 1.
    if (side.unset)
        return std::string(name) + " unset";
    return Format("%s %d #%06X style %d", name, side.width, side.colour, side.style);
}

std::string DescribeBorders(const MCSSUnit& rule)
{
    MCSSBoxStyle box;
    // The pointers lead into box, so ReadBorders writes straight to the fields printed below.
    // Their order is left, top, right, bottom, not the top-first order of the CSS shorthand.
    MCSSBorderStyle* const sides[4] = {&box.left, &box.top, &box.right, &box.bottom};
    const bool found = ReadBorders(rule, sides, 4);
    // The sides are printed even when nothing was found, so a row also checks that the reader left
    // them unset.
    return std::string(found ? "" : "none: ") + DescribeSide("left", box.left) + ", " +
           DescribeSide("top", box.top) + ", " + DescribeSide("right", box.right) + ", " +
           DescribeSide("bottom", box.bottom);
}

std::string DescribeBackground(const MCSSUnit& rule)
{
    MCSSBKStyle background;
    if (!ReadBackground(rule, background))
        return "none";
    return Format("colour %d repeat %d", background.colour, background.repeat) + " \"" +
           Utf8(background.imageUrl) + "\"";
}

std::string DescribeMarginPadding(const MCSSUnit& rule)
{
    MCSSMarginPaddingStyle record;
    const bool found = ReadMarginPadding(rule, record);
    // Sides are printed in the shorthand's order, top, right, bottom, left, so "margin: 1px 2px
    // 3px" reads 1,2,3,2, the left side taking the right one's value.
    return Format("%smargin %d,%d,%d,%d padding %d,%d,%d,%d", found ? "" : "none: ", record.marginTop,
                  record.marginRight, record.marginBottom, record.marginLeft, record.paddingTop,
                  record.paddingRight, record.paddingBottom, record.paddingLeft);
}

std::string DescribeDisplayAndList(const MCSSUnit& rule)
{
    // Starts as shown, so a rule without a display declaration prints "absent shown".
    bool visible = true;
    const bool display = ReadDisplay(rule, visible);
    MCSSListStyle list;
    const bool listed = ReadListStyle(rule, list);
    return Format("display %s%s list %s%d", display ? "" : "absent ", visible ? "shown" : "hidden",
                  listed ? "" : "absent ", list.listStyle);
}

struct PropertyCase
{
    const char16_t* declarations;
    // The reader under test, wrapped so that one table can hold rows for text, lists, backgrounds,
    // borders and margins.
    std::function<std::string(const MCSSUnit&)> describe;
    const char* expected;
};

TEST(CSSProperties, DeclarationsFillTheirRecords)
{
    // Several rows pin which declaration wins. A later padding-left of 9px replaces the 4 of the
    // shorthand, yet background-color: black holds against a later background: red, giving colour
    // 0. Five margin values void the whole declaration, leaving -1 on each side. A border width
    // and style without a colour leave the sides unset. Of "left|right|bogus" the alignment read
    // is the left one.
    const PropertyCase cases[] = {
        // Text.
        {u"", DescribeText, "align 0 colour -1 weight -1 size -1px"},
        {u"color: red; text-align: CENTER", DescribeText,
         "align 10000008 colour 16711680 weight -1 size -1px"},
        {u"text-align: left|right|bogus", DescribeText, "align 10000004 colour -1 weight -1 size -1px"},
        {u"font: italic bold 12px Arial", DescribeText, "align 0 colour -1 weight 600 size 12px italic"},
        {u"font: oblique 700 120%", DescribeText, "align 0 colour -1 weight 700 size 120% italic"},
        {u"font: normal small serif", DescribeText, "align 0 colour -1 weight -1 size -1px"},
        {u"font-size: 120%", DescribeText, "align 0 colour -1 weight -1 size 120%"},
        {u"font-size: medium", DescribeText, "align 0 colour -1 weight -1 size 100%"},
        {u"font-size: xx-large", DescribeText, "align 0 colour -1 weight -1 size 120%"},
        {u"font-size: small", DescribeText, "align 0 colour -1 weight -1 size -1px"}, // not a keyword here
        {u"font-size: 12pt", DescribeText, "align 0 colour -1 weight -1 size -1px"},
        {u"font-size: Medium", DescribeText, "align 0 colour -1 weight -1 size -1px"}, // keywords keep case
        {u"font-weight: BOLD; font-style: Italic", DescribeText,
         "align 0 colour -1 weight 600 size -1px italic"},
        {u"font-weight: lighter; font-style: normal", DescribeText, "align 0 colour -1 weight -1 size -1px"},
        // Display and list style.
        {u"display: NONE; list-style: square", DescribeDisplayAndList, "display hidden list 5"},
        {u"display: block; list-style-type: upper-alpha", DescribeDisplayAndList, "display shown list 1"},
        {u"list-style-type: none", DescribeDisplayAndList, "display absent shown list 7"},
        {u"list-style: inside", DescribeDisplayAndList, "display absent shown list 0"},
        {u"color: red", DescribeDisplayAndList, "display absent shown list absent 0"},
        // Backgrounds.
        {u"background: url(a.gif) no-repeat #fff", DescribeBackground, "colour 16777215 repeat 2 \"a.gif\""},
        {u"background-color: #00f", DescribeBackground, "colour 255 repeat 0 \"\""},
        {u"background-color: black; background: red", DescribeBackground, "colour 0 repeat 0 \"\""},
        {u"background: black", DescribeBackground, "colour 0 repeat 0 \"\""},
        {u"background-image: url(\"b.png\"); background-repeat: repeat-x", DescribeBackground,
         "colour -1 repeat 3 \"b.png\""},
        {u"background-image: url('c.png'); background-color: #123456", DescribeBackground,
         "colour 1193046 repeat 0 \"c.png\""},
        {u"background-image: none; background-color: #eee", DescribeBackground,
         "colour 15658734 repeat 0 \"\""},
        {u"background: inherit", DescribeBackground, "none"},
        {u"color: red", DescribeBackground, "none"},
        // Borders.
        {u"border: 1px solid red", DescribeBorders,
         "left 1 #FF0000 style 3, top 1 #FF0000 style 3, right 1 #FF0000 style 3, bottom 1 #FF0000 style 3"},
        {u"border: 1px solid red; border-top-width: 3px", DescribeBorders,
         "left 1 #FF0000 style 3, top 3 #FF0000 style 3, right 1 #FF0000 style 3, bottom 1 #FF0000 style 3"},
        {u"border-bottom: 2px dotted #00ff00; border-left-color: blue", DescribeBorders,
         "left 1 #0000FF style 1, top unset, right unset, bottom 2 #00FF00 style 4"},
        {u"border-width: thin; border-style: dashed", DescribeBorders,
         "none: left unset, top unset, right unset, bottom unset"},
        {u"border: none", DescribeBorders, "none: left unset, top unset, right unset, bottom unset"},
        // Margins and paddings.
        {u"margin: 10px 5px", DescribeMarginPadding, "margin 10,5,10,5 padding -1,-1,-1,-1"},
        {u"margin: 0 auto", DescribeMarginPadding, "margin 0,0,0,0 padding -1,-1,-1,-1"},
        {u"margin: 10px; margin-top: auto", DescribeMarginPadding, "margin 10,10,10,10 padding -1,-1,-1,-1"},
        {u"margin: 1px 2px 3px", DescribeMarginPadding, "margin 1,2,3,2 padding -1,-1,-1,-1"},
        {u"padding: 1px 2px 3px 4px; padding-left: 9px", DescribeMarginPadding,
         "margin -1,-1,-1,-1 padding 1,2,3,9"},
        {u"margin: 1px 2px 3px 4px 5px", DescribeMarginPadding,
         "none: margin -1,-1,-1,-1 padding -1,-1,-1,-1"},
        {u"margin: auto; padding: -4px", DescribeMarginPadding,
         "none: margin -1,-1,-1,-1 padding -1,-1,-1,-1"},
    };
    for (const PropertyCase& row : cases)
    {
        SCOPED_TRACE(Utf8(CString(row.declarations)));
        // Parsing adds to the rule it is given, so each row needs an empty one.
        MCSSUnit rule;
        ParseInto(rule, row.declarations);
        EXPECT_EQ(row.describe(rule), row.expected);
    }
}

TEST(CSSProperties, ASideWithoutAValueKeepsItsNumberOnEveryReading)
{
    // The rule of "margin 10px" with "margin-top auto", read for one element after another.
    MCSSUnit rule;
    ParseInto(rule, u"margin: 10px; margin-top: auto");
    // The rule is shared by the passes while DescribeMarginPadding makes a new record each time,
    // so only state kept in the rule could change the result. Declarations cache the number they
    // parse, so the later passes may be answered from that cache; the top side must still come out
    // as 10, not as the -1 cached for a value that is no number.
    for (int element = 0; element < 3; element++)
    {
        SCOPED_TRACE(element);
        EXPECT_EQ(DescribeMarginPadding(rule), "margin 10,10,10,10 padding -1,-1,-1,-1");
    }
}

} // namespace
