/*
 * Turns the declarations of one rule into style records. The readers look properties up by name
 * and pass the values to the parse helpers or split them into words, so the order of reading
 * decides which value wins. For text, margins and paddings a later read overwrites an earlier one;
 * for borders and backgrounds a later property fills only a colour, width or image still missing,
 * with a negative number meaning unset. Words that are neither colour nor number gather in the
 * record's style text, which the record's own Parse reads at the end.
 */
#include "markup/css/CSSProperties.h"

#include "markup/css/MCSSUnit.h"

#include "render/page/MTypeSetInfo.h"
#include "render/typeset/MCSSBoxStyle.h"

#include "base/text/CharClasses.h"
#include "base/text/ColorText.h"
#include "base/text/TextSearch.h"

namespace
{

// Font-size keywords as percentages (case-sensitive; the keyword small is deliberately not among them).
const LookupEntry kFontSizeKeywords[] = {
    {u"", 0},        {u"xx-small", 60}, {u"x-small", 60},   {u"smaller", 60}, {u"medium", 100},
    {u"large", 100}, {u"x-large", 100}, {u"xx-large", 120}, {u"larger", 120}, {nullptr, 0}};

// The code 0 means no alignment, so an empty word and an unknown one look the same to
// ReadTextAlign. The null name ends the table.
const LookupEntry kTextAligns[] = {{u"", 0},
                                   {u"left", MTypeSetInfo::kAlignLeft},
                                   {u"justify", MTypeSetInfo::kAlignJustify},
                                   {u"right", MTypeSetInfo::kAlignRight},
                                   {u"center", MTypeSetInfo::kAlignCentre},
                                   {nullptr, 0}};

bool IsItalicWord(const CString& word)
{
    return word.CompareNoCase(u"italic") == 0 || word.CompareNoCase(u"oblique") == 0;
}

// Each word goes to the first test that accepts it, digits first, so a bare number is a weight and
// a size needs its unit: "italic 700 12px" gives italic, weight 700 and 12 pixels. Words that no
// test accepts, such as a font name, are passed over.
void ReadFontShorthand(const CString& value, MCSSTextStyle& style)
{
    for (const CString& word : SplitAtSpaces(value))
    {
        if (IsAllDigits(word))
            style.weight = ParseLeadingDigits(word);
        else if (!ParseFontSize(word, style) && !ParseFontWeight(word, style) && IsItalicWord(word))
            style.italic = true;
    }
}

// The value may list several alignments separated by "|", and the last one recognised wins:
// "left|center" looks up "left", then "center", and ends centred. Unknown parts leave the earlier
// result alone.
void ReadTextAlign(const CString& value, MCSSTextStyle& style)
{
    int start = 0;
    while (start <= value.GetLength())
    {
        int end = value.Find(u'|', start);
        if (end < 0)
            end = value.GetLength();
        const int code = LookupNoCase(kTextAligns, value.Mid(start, end - start));
        if (code != 0)
            style.align = code;
        start = end + 1;
    }
}

// The address without the spaces, parentheses and quotes around it. NOTE: quotes of either kind are trimmed
// in every case; an address kept in its quotes could never load.
CString TrimAddress(CString address)
{
    // ReadBackground cuts only the letters "url" off, so ("a.png") arrives here with its brackets
    // and quotes and leaves as a.png.
    address.Trim(u" ()\"'");
    return address;
}

// Side properties of one border side, by name.
struct BorderSideNames
{
    const WCHAR* colour;
    const WCHAR* width;
    const WCHAR* style;
    const WCHAR* shorthand;
};

// Both arrays must run top, right, bottom, left. ReadBoxShorthand takes left first, hence the
// indices 3, 0, 1, 2 in the call.
void ReadBoxProperties(const MCSSUnit& rule, const WCHAR* shorthand, const WCHAR* const sideNames[4],
                       int* const sides[4])
{
    CString value;
    if (rule.GetValue(value, shorthand))
        ReadBoxShorthand(value, *sides[3], *sides[0], *sides[1], *sides[2]);
    // Read after the shorthand, so a side's own property takes precedence wherever it stands in
    // the rule: with "margin: 5" and "margin-top: 9" the top is 9 and the rest 5.
    for (int i = 0; i < 4; i++)
    {
        if (MCSSDeclaration* declaration = rule.FindDeclaration(sideNames[i]))
            declaration->GetInt(*sides[i]);
    }
}

} // namespace

void AppendStyleText(MCSSBaseStyle& record, const CString& text)
{
    // The separator goes in even when the text is empty, so the first word "solid" is stored as
    // ";solid".
    record.value += u";";
    record.value += text;
}

bool ParseFontSize(const CString& value, MCSSTextStyle& style)
{
    // A result of 0 covers unknown words and the empty one, and both go on to the unit test below.
    const int keyword = Lookup(kFontSizeKeywords, value);
    if (keyword != 0)
    {
        style.size = keyword;
        style.sizeUnit = MCSSTextStyle::kUnitPercent;
        return true;
    }
    // The unit is written only once a known ending is found, so refused text leaves size and unit
    // untouched. "120%" gives 120 with the percent unit.
    if (EndsWith(value, u"%"))
        style.sizeUnit = MCSSTextStyle::kUnitPercent;
    else if (EndsWith(value, u"px"))
        style.sizeUnit = MCSSTextStyle::kUnitPixels;
    else
        return false;
    style.size = ParseLeadingDigits(value);
    return true;
}

bool ParseFontWeight(const CString& value, MCSSTextStyle& style)
{
    if (value.CompareNoCase(u"bold") == 0 || value.CompareNoCase(u"bolder") == 0)
    {
        style.weight = 600;
        return true;
    }
    // Empty text is refused explicitly, so it cannot pass as a number and overwrite the weight.
    if (value.IsEmpty() || !IsAllDigits(value))
        return false;
    style.weight = ParseLeadingDigits(value);
    return true;
}

bool ReadTextStyle(const MCSSUnit& rule, MCSSTextStyle& style)
{
    style.colour = rule.GetColor(u"color");
    CString value;
    if (rule.GetValue(value, u"font"))
        ReadFontShorthand(value, style);
    // The single properties come after the shorthand and override it: "font: bold 12px" with
    // "font-size: 120%" ends at 120 percent, still with weight 600.
    if (rule.GetValue(value, u"font-size"))
        ParseFontSize(value, style);
    if (rule.GetValue(value, u"font-weight"))
        ParseFontWeight(value, style);
    // Italic is only ever switched on here; a font-style of "normal" does not undo an italic from
    // the shorthand.
    if (rule.GetValue(value, u"font-style") && IsItalicWord(value))
        style.italic = true;
    if (rule.GetValue(value, u"text-align"))
        ReadTextAlign(value, style);
    return true;
}

bool ReadDisplay(const MCSSUnit& rule, bool& visible)
{
    CString value;
    if (!rule.GetValue(value, u"display"))
        return false;
    // Nothing here sets visible to true, so the caller must initialise it. A value such as "block"
    // leaves it alone, yet still counts as found.
    if (value.CompareNoCase(u"none") == 0)
        visible = false;
    return true;
}

bool ReadListStyle(const MCSSUnit& rule, MCSSListStyle& list)
{
    bool found = false;
    // Both properties are kept, the type first: "disc" and "square" add ";disc;square" to the
    // text, which is parsed once after the loop.
    for (const WCHAR* name : {u"list-style-type", u"list-style"})
    {
        CString value;
        if (rule.GetValue(value, name))
        {
            AppendStyleText(list, value);
            found = true;
        }
    }
    if (found)
        list.Parse();
    return found;
}

bool ReadBackground(const MCSSUnit& rule, MCSSBKStyle& background)
{
    background.colour = rule.GetColor(u"Background-color");
    CString value;
    // NOTE: an image of "none" is no image; as an address it would hide the colour behind a failed load.
    if (rule.GetBackgroundImage(value) && value.CompareNoCase(u"none") != 0)
        background.imageUrl = TrimAddress(StartsWith(value, u"url") ? value.Mid(3) : value);
    if (!background.imageUrl.IsEmpty() && background.colour > 0)
        return true;
    if (rule.GetValue(value, u"background-repeat"))
        AppendStyleText(background, value);
    if (rule.GetValue(value, u"background"))
    {
        // The shorthand's address is used only when background-image gave none.
        if (background.imageUrl.IsEmpty() && GetParenthesizedArg(value, u"url", background.imageUrl))
            background.imageUrl = TrimAddress(background.imageUrl);
        for (const CString& word : SplitAtSpaces(value))
        {
            const int colour = ParseColor(word, false);
            // For "red url(a.png) no-repeat" the colour becomes red and the other words join the
            // style text. A colour found earlier stays, so a second colour word is ignored.
            if (colour < 0)
                AppendStyleText(background, word);
            else if (background.colour < 0)
                background.colour = colour;
        }
    }
    // Style text alone does not make a background: a rule with just background-repeat answers
    // false and is not parsed.
    if (background.imageUrl.IsEmpty() && background.colour < 0)
        return false;
    background.Parse();
    return true;
}

void ReadBorderShorthandValue(const MCSSUnit& rule, MCSSBorderStyle& side, const WCHAR* shorthandName)
{
    CString value;
    if (!rule.GetValue(value, shorthandName))
        return;
    for (const CString& word : SplitAtSpaces(value))
    {
        // Colour is tried before number, and bare numbers are not taken as colours. In "1 solid
        // red" the 1 becomes the width, "solid" joins the style text and red becomes the colour. A
        // colour or number whose field is already filled is dropped, not added to the text.
        const int colour = ParseColor(word, false);
        int width = 0;
        if (colour >= 0)
        {
            if (side.colour < 0)
                side.colour = colour;
        }
        else if (MCSSDeclaration::ParseNumber(word, width))
        {
            if (side.width < 0)
                side.width = width;
        }
        else
        {
            AppendStyleText(side, word);
        }
    }
}

bool ReadBorderSide(const MCSSUnit& rule, MCSSBorderStyle& side, const WCHAR* colourName,
                    const WCHAR* widthName, const WCHAR* styleName, const WCHAR* shorthandName)
{
    // The checks for unset fields let the same side be read twice: ReadBorders comes first with
    // the side's own names, then with the general ones, which fill the gaps.
    if (side.colour < 0)
        side.colour = rule.GetColor(colourName);
    if (side.width < 0)
    {
        MCSSDeclaration* width = rule.FindDeclaration(widthName);
        side.width = width ? width->GetCachedInt() : -1;
    }
    CString value;
    if (side.value.IsEmpty() && rule.GetValue(value, styleName))
        AppendStyleText(side, value);
    // Unlike the style property above, shorthand words join the style text even when it already
    // holds some.
    ReadBorderShorthandValue(rule, side, shorthandName);
    return side.colour >= 0 || side.width >= 0 || !side.value.IsEmpty();
}

// All four pointers must be valid whatever count is, since the side properties are read for every
// side. With "border-left-width: 3" and "border: 1 solid red" the left side keeps 3, and the
// others within count get 1.
bool ReadBorders(const MCSSUnit& rule, MCSSBorderStyle* const sides[4], int count)
{
    // In the order of the sides: left, top, right, bottom.
    static const BorderSideNames kSides[4] = {
        {u"Border-left-color", u"Border-left-width", u"Border-left-style", u"border-left"},
        {u"Border-top-color", u"Border-top-width", u"Border-top-style", u"border-top"},
        {u"Border-right-color", u"Border-right-width", u"Border-right-style", u"border-right"},
        {u"Border-bottom-color", u"Border-bottom-width", u"Border-bottom-style", u"border-bottom"},
    };
    // The side properties are read top, left, bottom, right.
    for (const int i : {1, 0, 3, 2})
        ReadBorderSide(rule, *sides[i], kSides[i].colour, kSides[i].width, kSides[i].style,
                       kSides[i].shorthand);
    for (int i = 0; i < count && i < 4; i++)
        ReadBorderSide(rule, *sides[i], u"Border-color", u"Border-width", u"Border-style", u"border");
    bool any = false;
    // Parse stands left of the "||" so that it runs for each side in count; the other way round,
    // the first set side would stop the rest from being parsed.
    for (int i = 0; i < count && i < 4; i++)
        any = sides[i]->Parse() != 0 || any;
    return any;
}

// Words that are not numbers hold no place; only the count of numbers found picks the case.
void ReadBoxShorthand(const CString& value, int& left, int& top, int& right, int& bottom)
{
    std::vector<int> numbers;
    for (const CString& word : SplitAtSpaces(value))
    {
        int number = 0;
        if (MCSSDeclaration::ParseNumber(word, number))
            numbers.push_back(number);
    }
    switch (numbers.size())
    {
    case 1:
        top = right = bottom = left = numbers[0];
        break;
    // "2 8" gives 2 above and below and 8 at both sides.
    case 2:
        top = bottom = numbers[0];
        right = left = numbers[1];
        break;
    // "1 2 3" gives top 1, both sides 2 and bottom 3.
    case 3:
        top = numbers[0];
        right = left = numbers[1];
        bottom = numbers[2];
        break;
    // Four numbers run clockwise from the top, unlike the parameters, which start at the left.
    case 4:
        top = numbers[0];
        right = numbers[1];
        bottom = numbers[2];
        left = numbers[3];
        break;
    default:
        break;
    }
}

bool PaddingsUnset(const MCSSMarginPaddingStyle& record)
{
    // Only -1 means unset, so a padding of 0 counts as given.
    return record.paddingTop == -1 && record.paddingRight == -1 && record.paddingBottom == -1 &&
           record.paddingLeft == -1;
}

bool MarginsUnset(const MCSSMarginPaddingStyle& record)
{
    return record.marginTop == -1 && record.marginRight == -1 && record.marginBottom == -1 &&
           record.marginLeft == -1;
}

bool ReadMarginPadding(const MCSSUnit& rule, MCSSMarginPaddingStyle& record)
{
    // Names and pointers are paired by index, so all four tables here must keep the same side
    // order.
    static const WCHAR* const kMarginSides[4] = {u"margin-top", u"margin-right", u"margin-bottom",
                                                 u"margin-left"};
    static const WCHAR* const kPaddingSides[4] = {u"padding-top", u"padding-right", u"padding-bottom",
                                                  u"padding-left"};
    int* const margins[4] = {&record.marginTop, &record.marginRight, &record.marginBottom,
                             &record.marginLeft};
    int* const paddings[4] = {&record.paddingTop, &record.paddingRight, &record.paddingBottom,
                              &record.paddingLeft};
    ReadBoxProperties(rule, u"margin", kMarginSides, margins);
    ReadBoxProperties(rule, u"padding", kPaddingSides, paddings);
    // This looks at the record, not the rule: values the caller had already put in also make the
    // answer true.
    return !(MarginsUnset(record) && PaddingsUnset(record));
}
