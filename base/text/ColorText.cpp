/*
 * Tries the notations in a fixed order: "#" forms, then rgb(...), then the name table, and last,
 * if allowed, bare numbers. The order matters because some texts fit more than one notation.
 * Results are packed as red * 65536 + green * 256 + blue, and -1 can stand for failure because no
 * packed colour is negative.
 */
#include "base/text/ColorText.h"

#include "base/text/CharClasses.h"
#include "base/text/TextSearch.h"

namespace
{

// Named colours in the order they are searched; the first match wins, so the second "teal" never matches.
const LookupEntry kColourNames[] = {
    {nullptr, -1},
    {u"black", 0x000000},
    {u"white", 0xFFFFFF},
    {u"red", 0xFF0000},
    {u"yellow", 0xFFFF00},
    {u"lime", 0x00FF00},
    {u"aqua", 0x00FFFF},
    {u"fuchsia", 0xFF00FF},
    {u"gray", 0x808080},
    {u"silver", 0xC0C0C0},
    {u"maroon", 0x800000},
    {u"olive", 0x808000},
    {u"green", 0x008000},
    {u"teal", 0x008080},
    {u"navy", 0x000080},
    {u"purple", 0x800080},
    {u"aliceblue", 0xF0F8FF},
    {u"antiquewhite", 0xFAEBD7},
    {u"aquamarine", 0x7FFFD4},
    {u"azure", 0xF0FFFF},
    {u"beige", 0xF5F5DC},
    {u"bisque", 0xFFE4C4},
    {u"blanchedalmond", 0xFFEBCD},
    {u"blue", 0x0000FF},
    {u"blueviolet", 0x8A2BE2},
    {u"brown", 0xA52A2A},
    {u"cadetblue", 0x5F9EA0},
    {u"chocolate", 0xD2691E},
    {u"coral", 0xFF7F50},
    {u"cornflowerblue", 0x6495ED},
    {u"crimson", 0xDC143C},
    {u"cyan", 0x00FFFF},
    {u"darkblue", 0x00008B},
    {u"darkcyan", 0x008B8B},
    {u"darkgray", 0xA9A9A9},
    {u"darkgreen", 0x006400},
    {u"darkolivegreen", 0x556B2F},
    {u"darkorange", 0xFF8C00},
    {u"darkred", 0x8B0000},
    {u"darksalmon", 0xE9967A},
    {u"darkseagreen", 0x8FBC8B},
    {u"gold", 0xFFD700},
    {u"greenyellow", 0xADFF2F},
    {u"lightblue", 0xADD8E6},
    {u"lightcoral", 0xF08080},
    {u"lightcyan", 0xE0FFFF},
    {u"lightgreen", 0x90EE90},
    {u"lightgrey", 0xD3D3D3},
    {u"lightpink", 0xFFB6C1},
    {u"lightsalmon", 0xFFA07A},
    {u"lightseagreen", 0x87CEFA},
    {u"lightyellow", 0xFFFFE0},
    {u"magenta", 0xFF00FF},
    {u"pink", 0xFFC0CB},
    {u"salmon", 0xFA8072},
    {u"skyblue", 0x87CEEB},
    {u"springgreen", 0x00FF7F},
    {u"yellowgreen", 0x9ACD32},
    {u"royalblue", 0x3366CC},
    {u"deeppink", 0xFF0099},
    {u"teal", 0x009999},
    {u"orange", 0xFF9900},
    {u"indigo", 0x330099},
    {u"buttonface", 0xCCCCCC},
    {u"transparent", 0xFFFFFF},
    {nullptr, 0},
};

// One component of rgb(...): blanks, then digits up to the first other character (no sign), cut to its low
// 8 bits.
int RgbComponent(const WCHAR* text)
{
    while (IsBlank(*text))
        text++;
    // 300 is cut to 44 (300 - 256), and "-5" gives 0 because a sign is not a digit.
    return IsDigitChar(*text) ? ParseDecimal(text) & 0xFF : 0;
}

// rgb(r, g, b); -1 when a separator is missing.
int ParseRgb(const CString& text)
{
    // Each search starts behind the previous hit and a miss is handed on as -1, so testing the
    // last one is enough. What stands between "rgb" and the parenthesis is not looked at: "rgba(1,
    // 2, 3, 4)" reads as 1, 2, 3.
    const int open = text.Find(u'(');
    const int firstComma = open < 0 ? -1 : text.Find(u',', open + 1);
    const int secondComma = firstComma < 0 ? -1 : text.Find(u',', firstComma + 1);
    const int close = secondComma < 0 ? -1 : text.Find(u')', secondComma + 1);
    if (close < 0)
        return -1;
    const int red = RgbComponent(text.GetString() + open + 1);
    const int green = RgbComponent(text.GetString() + firstComma + 1);
    const int blue = RgbComponent(text.GetString() + secondComma + 1);
    // rgb(255, 128, 0) gives 16711680 + 32768 + 0 = 0xFF8000.
    return red * 65536 + green * 256 + blue;
}

} // namespace

int ParseColor(const CString& text, bool allowBareNumber)
{
    const int length = text.GetLength();
    const bool hash = length > 0 && text[0] == u'#';
    if (hash && length == 4 && IsAllHexDigits(text.GetString() + 1, 3))
    {
        int colour = 0;
        // Multiplying by 17 doubles a hexadecimal digit, F to FF and 8 to 88, so "#f80" gives
        // 0xFF8800.
        for (int i = 1; i <= 3; i++)
            colour = colour * 256 + HexDigitValue(text[i]) * 17;
        return colour;
    }
    if (hash && length == 7)
        return ParseHex(text.GetString() + 1, 6);
    if (!hash)
    {
        // The length test comes first so that the three characters exist. A text starting with
        // "rgb" in either case gets its final answer from ParseRgb; neither names nor numbers are
        // tried after a failure.
        if (length > 6 && FoldAsciiLetter(text[0]) == u'r' && FoldAsciiLetter(text[1]) == u'g' &&
            FoldAsciiLetter(text[2]) == u'b')
            return ParseRgb(text);
        const int named = LookupNoCase(kColourNames, text);
        // Every named colour in the table is 0 or more, so black (0) counts as found and a
        // negative answer goes on to the number forms.
        if (named >= 0)
            return named;
    }
    if (!allowBareNumber)
        return -1;
    // Digits alone are taken as decimal before hexadecimal is considered: "100000" is one hundred
    // thousand (0x0186A0), while "ff0000" fails this test and is read as hexadecimal. A text that
    // still starts with "#" fails both tests.
    if (IsAllDigits(text.GetString()))
        return ParseDecimal(text.GetString());
    if (IsAllHexDigits(text.GetString()))
        return ParseHex(text.GetString());
    return -1;
}
