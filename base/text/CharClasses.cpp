/*
 * Tests single UTF-16 units by fixed ranges, without any locale, and builds the string scans and
 * digit parsers on those tests. The three parsers stop at the first character that is not a digit,
 * but they part ways on overflow: ParseHex shifts high digits out, ParseDecimal wraps and
 * ParseLeadingDigits clamps. They are therefore not interchangeable for long input.
 */
#include "base/text/CharClasses.h"

#include <climits>

bool IsAsciiLetter(WCHAR ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

bool IsAsciiAlnum(WCHAR ch)
{
    return IsAsciiLetter(ch) || IsDigitChar(ch);
}

WCHAR FoldAsciiLetter(WCHAR ch)
{
    // Lower-case ASCII letters lie 32 above the upper-case ones: 'A' is 65 and 'a' is 97.
    return ch >= u'A' && ch <= u'Z' ? static_cast<WCHAR>(ch + 32) : ch;
}

bool IsBlank(WCHAR ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

namespace
{

// A negative count measures up to the terminator. Any other count is used as given, so the text
// must really hold that many units.
size_t TextLength(const WCHAR* text, int count)
{
    if (!text)
        return 0;
    return count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<size_t>(count);
}

// With nothing to look at the loop never runs and the answer is true, so a caller that needs at
// least one digit must test for emptiness itself.
template <class Test> bool AllPass(const WCHAR* text, int count, Test test)
{
    const size_t length = TextLength(text, count);
    for (size_t i = 0; i < length; i++)
    {
        if (!test(text[i]))
            return false;
    }
    return true;
}

} // namespace

bool IsWordChar(WCHAR ch)
{
    return IsAsciiAlnum(ch) || ch == u'-' || ch == u'_';
}

bool IsUrlChar(WCHAR ch)
{
    return IsAsciiAlnum(ch) || ch == u'.' || ch == u'/' || ch == u':';
}

bool IsDigitChar(WCHAR ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool IsHexDigitChar(WCHAR ch)
{
    return HexDigitValue(ch) >= 0;
}

int HexDigitValue(WCHAR ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

WCHAR HexDigitChar(int value)
{
    // 0xFFFF is not a character in Unicode, so it cannot be mistaken for a digit.
    if (value < 0 || value >= 16)
        return 0xFFFF;
    return static_cast<WCHAR>(value < 10 ? u'0' + value : u'A' + value - 10);
}

bool IsAllDigits(const WCHAR* text, int count)
{
    return AllPass(text, count, IsDigitChar);
}

bool IsAllHexDigits(const WCHAR* text, int count)
{
    return AllPass(text, count, IsHexDigitChar);
}

int ParseHex(const WCHAR* text, int count)
{
    const size_t length = TextLength(text, count);
    unsigned value = 0;
    // "1F" goes 0, 1, then 1 * 16 + 15 = 31. The value is unsigned so that digits shifted out at
    // the top are simply dropped.
    for (size_t i = 0; i < length && IsHexDigitChar(text[i]); i++)
        value = (value << 4) | static_cast<unsigned>(HexDigitValue(text[i]));
    return static_cast<int>(value);
}

bool HasNonAscii(const CString& text)
{
    for (WCHAR ch : text.Str())
    {
        // Surrogates are above 128 too, so characters outside the basic plane count without being
        // joined.
        if (ch >= 128)
            return true;
    }
    return false;
}

bool IsFormatControl(char32_t codePoint)
{
    // Unicode 15, DerivedGeneralCategory.txt: the Cf ranges.
    static constexpr struct
    {
        char32_t first;
        char32_t last;
    } kRanges[] = {{0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
                   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
                   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
                   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
                   {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
                   {0xE0020, 0xE007F}};
    for (const auto& range : kRanges)
    {
        // Both ends of a range belong to it; a single character is a range with equal ends.
        if (codePoint >= range.first && codePoint <= range.last)
            return true;
    }
    return false;
}

char32_t NextCodePoint(const std::u16string& text, size_t& index)
{
    const char16_t ch = text[index++];
    // The index is tested against the size before the second unit is read, so a high surrogate at
    // the very end falls through to U+FFFD. Example: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (ch >= 0xD800 && ch <= 0xDBFF && index < text.size() && text[index] >= 0xDC00 && text[index] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(ch) - 0xD800) << 10) + (text[index++] - 0xDC00);
    // Only one unit has been consumed here, so the unit after an unpaired surrogate is still read
    // on its own.
    if (ch >= 0xD800 && ch <= 0xDFFF)
        return 0xFFFD;
    return ch;
}

int ParseDecimal(const WCHAR* text)
{
    if (!text)
        return 0;
    const bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+')
        text++;
    unsigned value = 0;
    for (; IsDigitChar(*text); text++)
        value = value * 10 + static_cast<unsigned>(*text - u'0');
    // Negating as unsigned avoids signed overflow: "-2147483648" reaches 2147483648 first and
    // still ends as the smallest int.
    return static_cast<int>(negative ? 0u - value : value);
}

int ParseLeadingDigits(const CString& text)
{
    long long value = 0;
    for (const char16_t ch : text.View())
    {
        if (!IsDigitChar(ch))
            break;
        value = value * 10 + (ch - u'0');
        // Tested after every digit, so the 64-bit value cannot itself overflow, however many
        // digits follow.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}
