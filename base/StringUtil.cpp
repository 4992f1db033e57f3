/*
 * Classifies characters, parses numbers and colours, searches text, converts between UTF-16 and
 * 8-bit encodings, and escapes or substitutes text for HTML, URLs and WML. The character tests
 * look at ASCII only, and the parsers and encoders build on them. Conversions ask for the needed
 * size first and then convert; a failed one comes back as null or as an empty text. WML
 * substitution has two steps: FindWmlVariable takes a name out of a text, then the replacement
 * puts a value in place of the references to it. No state is kept between calls.
 */
#include "base/StringUtil.h"

#include "base/NameValue.h"
#include "platform/kernel/CodePage.h"

#include <climits>
#include <new>

namespace
{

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
    return ch >= u'A' && ch <= u'Z' ? static_cast<WCHAR>(ch + 32) : ch;
}

bool IsBlank(WCHAR ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

// A negative count means the text ends at its null character; otherwise the count is taken as
// given. A null pointer has length 0 whatever the count.
size_t TextLength(const WCHAR* text, int count)
{
    if (!text)
        return 0;
    return count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<size_t>(count);
}

// An empty or null text passes, as no character fails the test. Callers that need at least one
// character must check the length themselves.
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

// The code point at index, moving index past it; an unpaired surrogate reads as U+FFFD, as the UTF-8
// conversion writes it.
char32_t NextCodePoint(const std::u16string& text, size_t& index)
{
    // The index must be inside the text. The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600 and moves the index by two; anything else moves it by one.
    const char16_t ch = text[index++];
    if (ch >= 0xD800 && ch <= 0xDBFF && index < text.size() && text[index] >= 0xDC00 && text[index] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(ch) - 0xD800) << 10) + (text[index++] - 0xDC00);
    if (ch >= 0xD800 && ch <= 0xDFFF)
        return 0xFFFD;
    return ch;
}

// Percent-encodes the UTF-8 form: kept bytes as they are, CR and LF as "%0D" and "%0A", the rest with the
// digits.
template <class Keep> CString PercentEncode(const CString& text, Keep keep, const WCHAR* byteFormat)
{
    const std::string bytes = ToUtf8String(text);
    CString out;
    // The byte count is the least the result can need, as each byte yields one character or three.
    out.Preallocate(static_cast<int>(bytes.size()));
    for (char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are parts of a longer UTF-8 sequence, not characters, so they are
        // never offered to the keep test.
        if (byte < 0x80 && keep(static_cast<WCHAR>(byte)))
            out += static_cast<WCHAR>(byte);
        else if (byte == '\r')
            out += u"%0D";
        else if (byte == '\n')
            out += u"%0A";
        else
            out.AppendFormat(byteFormat, static_cast<int>(byte));
    }
    return out;
}

// A '$' reference to exactly this variable at index: its length, or 0.
int VariableReferenceAt(const CString& text, int index, const CString& name)
{
    // Two forms count: for the name "id", "$id" gives 3 and "$(id)" gives 5. The size checks come
    // first so that the compared pieces and the closing parenthesis lie inside the text.
    const std::u16string_view rest = text.View().substr(static_cast<size_t>(index));
    const std::u16string_view plain = name.View();
    if (rest.size() > plain.size() && rest[0] == u'$' && rest.substr(1, plain.size()) == plain)
        return static_cast<int>(plain.size()) + 1;
    if (rest.size() >= plain.size() + 3 && rest.substr(0, 2) == u"$(" &&
        rest.substr(2, plain.size()) == plain && rest[plain.size() + 2] == u')')
        return static_cast<int>(plain.size()) + 3;
    return 0;
}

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

// rgb(r, g, b): each component cut to its low 8 bits; -1 when a separator is missing.
int ParseRgb(const CString& text)
{
    // Each search starts after the separator before it, and a miss passes -1 down the chain, so
    // the last result alone tells whether all four were found in order.
    const int open = text.Find(u'(');
    const int firstComma = open < 0 ? -1 : text.Find(u',', open + 1);
    const int secondComma = firstComma < 0 ? -1 : text.Find(u',', firstComma + 1);
    const int close = secondComma < 0 ? -1 : text.Find(u')', secondComma + 1);
    if (close < 0)
        return -1;
    // ParseDecimal skips blanks and stops at the separator, so the parts need no cutting out.
    // "rgb(255, 128, 0)" gives 255 * 65536 + 128 * 256 + 0 = 0xFF8000. The mask keeps one
    // component from spilling into the next: 256 becomes 0.
    const int red = ParseDecimal(text.GetString() + open + 1) & 0xFF;
    const int green = ParseDecimal(text.GetString() + firstComma + 1) & 0xFF;
    const int blue = ParseDecimal(text.GetString() + secondComma + 1) & 0xFF;
    return red * 65536 + green * 256 + blue;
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

// Gives 0 to 15, or -1 for any other character; IsHexDigitChar relies on that -1.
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
    // Values outside 0 to 15 give 0xFFFF, which is not a character, so they can't be mistaken for
    // a digit.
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

// Reads up to the first character that is not a hexadecimal digit, so "1Fz" gives 31 and a text
// without digits gives 0. Beyond eight digits only the last eight count, and "FFFFFFFF" comes back
// as -1.
int ParseHex(const WCHAR* text, int count)
{
    const size_t length = TextLength(text, count);
    unsigned value = 0;
    for (size_t i = 0; i < length && IsHexDigitChar(text[i]); i++)
        value = (value << 4) | static_cast<unsigned>(HexDigitValue(text[i]));
    return static_cast<int>(value);
}

bool HasNonAscii(const CString& text)
{
    for (WCHAR ch : text.Str())
    {
        if (ch >= 128)
            return true;
    }
    return false;
}

// Skips blanks, takes one optional sign and reads digits up to the first other character: " -12px"
// gives -12. Null or no digits give 0. The text must end in a null character, which is what stops
// the loops.
int ParseDecimal(const WCHAR* text)
{
    if (!text)
        return 0;
    while (IsBlank(*text))
        text++;
    const bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+')
        text++;
    // Unsigned arithmetic makes a number that is too long wrap around, where signed overflow would
    // be undefined.
    unsigned value = 0;
    for (; IsDigitChar(*text); text++)
        value = value * 10 + static_cast<unsigned>(*text - u'0');
    return static_cast<int>(negative ? 0u - value : value);
}

// Unlike ParseDecimal, this accepts no blanks or sign and stops at INT_MAX instead of wrapping.
int ParseLeadingDigits(const CString& text)
{
    long long value = 0;
    for (const char16_t ch : text.View())
    {
        if (!IsDigitChar(ch))
            break;
        value = value * 10 + (ch - u'0');
        // Checking after every digit also keeps the 64-bit value from overflowing on a very long
        // run of digits.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

// Walks forward and remembers the latest match, so the result is the last one, or null if there is
// none. It points into the caller's text and lives no longer than that. The closing null character
// itself is never found.
const WCHAR* FindCharReverse(const WCHAR* text, WCHAR ch)
{
    if (!text)
        return nullptr;
    const WCHAR* found = nullptr;
    for (; *text; text++)
    {
        if (*text == ch)
            found = text;
    }
    return found;
}

// Finds the rightmost match that begins at or before start. A negative start, or one too near the
// end for the pattern to fit, means the last place where it fits. In "a/b/c", looking for "/"
// gives 3 from -1 and 1 from 2.
int ReverseFind(const CString& text, const CString& pattern, int start)
{
    if (pattern.GetLength() > text.GetLength())
        return -1;
    const int last = text.GetLength() - pattern.GetLength();
    const int from = start < 0 || start > last ? last : start;
    const size_t found = text.Str().rfind(pattern.Str(), static_cast<size_t>(from));
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int FindNoCase(const CString& text, const CString& pattern)
{
    // NOTE: only ASCII letters fold; folding every word character by 32 would match '-' with 'M' and digits
    // with 'P' to 'Y'.
    const std::u16string& haystack = text.Str();
    const std::u16string& needle = pattern.Str();
    if (needle.size() > haystack.size())
        return -1;
    // The bound keeps start + i inside the text. An empty pattern matches at once and gives 0.
    for (size_t start = 0; start + needle.size() <= haystack.size(); start++)
    {
        size_t i = 0;
        while (i < needle.size() && FoldAsciiLetter(haystack[start + i]) == FoldAsciiLetter(needle[i]))
            i++;
        if (i == needle.size())
            return static_cast<int>(start);
    }
    return -1;
}

bool StartsWith(const CString& text, const CString& prefix)
{
    return text.View().starts_with(prefix.View());
}

bool EndsWith(const CString& text, const CString& suffix)
{
    return text.View().ends_with(suffix.View());
}

// Takes the parts off the front of the text one by one, so the joined string is never built. A
// null part counts as empty, while a null text matches nothing. The text must be used up at the
// end: "ab", "c" and null match "abc" but not "abcd".
bool EqualsConcatenation(const WCHAR* first, const WCHAR* second, const WCHAR* third, const WCHAR* text)
{
    if (!text)
        return false;
    std::u16string_view rest = text;
    for (const WCHAR* part : {first, second, third})
    {
        if (!part)
            continue;
        const std::u16string_view piece = part;
        if (!rest.starts_with(piece))
            return false;
        rest.remove_prefix(piece.size());
    }
    return rest.empty();
}

// The first entry is not searched: it carries the value returned when nothing matches. The search
// ends at the first later entry with a null text, so a table needs both of these. With duplicate
// texts the earlier entry wins.
int Lookup(const LookupEntry* table, const CString& text)
{
    for (const LookupEntry* entry = table + 1; entry->text; entry++)
    {
        if (text == entry->text)
            return entry->value;
    }
    return table[0].value;
}

// Same table layout as for Lookup, but compared with CompareNoCase.
int LookupNoCase(const LookupEntry* table, const CString& text)
{
    for (const LookupEntry* entry = table + 1; entry->text; entry++)
    {
        if (text.CompareNoCase(entry->text) == 0)
            return entry->value;
    }
    return table[0].value;
}

// Tries the forms in a fixed order: "#" with three or six digits, "rgb(...)", a colour name and,
// when allowed, a bare number. The result is 0xRRGGBB, or -1 when no form fits; 0 is black, so
// test for a negative value and not for zero.
int ParseColor(const CString& text, bool allowBareNumber)
{
    const int length = text.GetLength();
    const bool hash = length > 0 && text[0] == u'#';
    if (hash && length == 4 && IsAllHexDigits(text.GetString() + 1, 3))
    {
        int colour = 0;
        // Multiplying by 17 doubles a hexadecimal digit, as 0xF * 17 = 0xFF. "#F80" gives 0xFF,
        // 0x88 and 0x00, that is 0xFF8800.
        for (int i = 1; i <= 3; i++)
            colour = colour * 256 + HexDigitValue(text[i]) * 17;
        return colour;
    }
    if (hash && length == 7)
        return ParseHex(text.GetString() + 1, 6);
    if (!hash)
    {
        // The length is checked first so that the three characters can be read. A text that starts
        // this way is settled by ParseRgb; its -1 is final, and no name or number is tried.
        if (length > 6 && FoldAsciiLetter(text[0]) == u'r' && FoldAsciiLetter(text[1]) == u'g' &&
            FoldAsciiLetter(text[2]) == u'b')
            return ParseRgb(text);
        // The table's default is -1, which keeps "not found" apart from black.
        const int named = LookupNoCase(kColourNames, text);
        if (named >= 0)
            return named;
    }
    if (!allowBareNumber)
        return -1;
    // Decimal goes before hexadecimal, so "100" is 100 and not 0x100, while "1F" falls through to
    // 31. A text with "#" of another length fails both tests and ends at -1.
    if (IsAllDigits(text.GetString()))
        return ParseDecimal(text.GetString());
    if (IsAllHexDigits(text.GetString()))
        return ParseHex(text.GetString());
    return -1;
}

void FormatDuration(unsigned long long milliseconds, CString& out)
{
    // Part seconds are dropped, and the hours are not wrapped at a day: 3725000 splits into 1
    // hour, 2 minutes and 5 seconds.
    const unsigned long long seconds = milliseconds / 1000;
    out.Format(u"%2.2d:%2.2d:%2.2d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

void FormatByteSize(long long bytes, CString& out)
{
    constexpr long long kKilo = 1024;
    constexpr long long kMega = kKilo * 1024;
    constexpr long long kGiga = kMega * 1024;
    // Each limit belongs to the smaller unit: 1024 is still shown in bytes, and 1536 becomes 1.5K.
    if (bytes <= kKilo)
        out.Format(u"%dB", bytes);
    else if (bytes <= kMega)
        out.Format(u"%3.1fK", static_cast<double>(bytes) / kKilo);
    else if (bytes <= kGiga)
        out.Format(u"%3.2fM", static_cast<double>(bytes) / kMega);
    else
        out.Format(u"%3.2fG", static_cast<double>(bytes) / kGiga);
}

// The caller owns the result. Null means a null input or a failure; an empty input gives a buffer
// holding just the closing null character.
std::unique_ptr<WCHAR[]> Utf8ToWide(const char* utf8)
{
    if (!utf8)
        return nullptr;
    // A length of -1 makes the conversion include the closing null character, so the size already
    // has room for it.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (needed <= 0)
        return nullptr;
    std::unique_ptr<WCHAR[]> wide(new (std::nothrow) WCHAR[static_cast<size_t>(needed)]);
    if (!wide || MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.get(), needed) != needed)
        return nullptr;
    return wide;
}

namespace
{

// The conversion of an 8-bit text to UTF-16 by size query and conversion; empty on failure.
CString MultiByteToString(UINT codePage, std::string_view bytes)
{
    // A zero length is an error to the conversion call, and a size above INT_MAX would not survive
    // the cast to int.
    if (bytes.empty() || bytes.size() > INT_MAX)
        return CString();
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0)
        return CString();
    try
    {
        std::u16string text(static_cast<size_t>(needed), u'\0');
        // The length is passed explicitly, so null characters inside the bytes are converted and
        // do not end the text. A second count that differs from the first is treated as failure.
        if (MultiByteToWideChar(codePage, 0, bytes.data(), length, text.data(), needed) != needed)
            return CString();
        return CString(std::move(text));
    }
    catch (const std::bad_alloc&)
    {
        return CString();
    }
}

} // namespace

CString Utf8ToString(std::string_view utf8)
{
    return MultiByteToString(CP_UTF8, utf8);
}

std::unique_ptr<char[]> WideToUtf8(const WCHAR* text)
{
    int length;
    return WideToUtf8WithLength(text, length);
}

// On success the length leaves out the closing null character, though the buffer holds it. On
// failure the result is null and the length 0.
std::unique_ptr<char[]> WideToUtf8WithLength(const WCHAR* text, int& length)
{
    length = 0;
    if (!text)
        return nullptr;
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return nullptr;
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(needed)]);
    if (!bytes || WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.get(), needed, nullptr, nullptr) != needed)
        return nullptr;
    length = needed - 1;
    return bytes;
}

std::string ToUtf8String(const CString& text)
{
    if (text.IsEmpty())
        return std::string();
    // With an explicit length no closing null character is counted, so the string gets exactly the
    // bytes of the text.
    const int needed =
        WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::string();
    try
    {
        std::string bytes(static_cast<size_t>(needed), '\0');
        if (WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), bytes.data(), needed, nullptr,
                                nullptr) != needed)
            return std::string();
        return bytes;
    }
    catch (const std::bad_alloc&)
    {
        return std::string();
    }
}

CString GbkToString(std::string_view gbk)
{
    return MultiByteToString(CP_GBK, gbk);
}

// Everything from 128 up becomes a decimal character reference, so the result is plain ASCII and
// does not depend on the page's encoding. Quotes need escaping only where the text goes inside a
// quoted attribute.
CString HtmlEscape(const CString& text, bool escapeQuotes)
{
    const std::u16string& units = text.Str();
    CString out;
    for (size_t index = 0; index < units.size();)
    {
        // This call moves the index, so the loop header doesn't. Reading whole code points gives a
        // surrogate pair one reference: U+1F600 becomes "&#128512;" and not two halves.
        const char32_t codePoint = NextCodePoint(units, index);
        if (codePoint == u'>')
            out += u"&gt;";
        else if (codePoint == u'<')
            out += u"&lt;";
        else if (codePoint == u'&')
            out += u"&amp;";
        else if (codePoint == u'"' && escapeQuotes)
            out += u"&quot;";
        else if (codePoint < 128)
            out += static_cast<WCHAR>(codePoint);
        else
            out.AppendFormat(u"&#%u;", static_cast<unsigned>(codePoint));
    }
    return out;
}

// For a single value inside a URL: separators are encoded too, with lower-case digits, so "a/b c"
// gives "a%2fb%20c".
CString UrlEncode(const CString& text)
{
    return PercentEncode(
        text,
        [](WCHAR ch) { return IsAsciiAlnum(ch) || ch == u'.' || ch == u'-' || ch == u'_' || ch == u'*'; },
        u"%%%2.2x");
}

// For a text that is already a URL: its separators stay, so its structure survives. The percent
// sign is not among the kept characters, so an existing "%20" becomes "%2520".
CString UrlEncodeLoose(const CString& text)
{
    static constexpr std::u16string_view kKept = u"*,-./:=?~&@+;$!()_";
    return PercentEncode(
        text, [](WCHAR ch) { return IsAsciiAlnum(ch) || kKept.find(ch) != std::u16string_view::npos; },
        u"%%%2.2X");
}

// Decodes to bytes first and converts them together at the end, because one character may span
// several escapes: "%C3%A9" is a single letter. Incomplete or non-hexadecimal escapes are copied
// as they are, and '+' stays '+'.
CString UrlDecode(const CString& text)
{
    const std::string bytes = ToUtf8String(text);
    std::string decoded;
    decoded.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i++)
    {
        if (bytes[i] == '%' && i + 2 < bytes.size() &&
            IsHexDigitChar(static_cast<unsigned char>(bytes[i + 1])) &&
            IsHexDigitChar(static_cast<unsigned char>(bytes[i + 2])))
        {
            decoded += static_cast<char>(HexDigitValue(static_cast<unsigned char>(bytes[i + 1])) * 16 +
                                         HexDigitValue(static_cast<unsigned char>(bytes[i + 2])));
            // Together with the loop's own step this passes the whole escape. Decoded bytes are
            // not looked at again, so "%2541" gives "%41".
            i += 2;
        }
        else
            decoded += bytes[i];
    }
    return Utf8ToString(decoded);
}

// Looks at the first '$' only. "$(id)" and "$id" followed by a space or the end both give "id". On
// false the name is left untouched.
bool FindWmlVariable(const CString& text, CString& name)
{
    const int dollar = text.Find(u'$');
    if (dollar < 0 || dollar + 1 >= text.GetLength())
        return false;
    if (text[dollar + 1] == u'(')
    {
        const int close = text.Find(u')', dollar + 2);
        if (close < 0)
            return false;
        name = text.Mid(dollar + 2, close - dollar - 2);
        return true;
    }
    const int space = text.Find(u' ', dollar + 1);
    name = space < 0 ? text.Mid(dollar + 1) : text.Mid(dollar + 1, space - dollar - 1);
    return true;
}

void ReplaceWmlVariable(CString& text, const CString& name, const CString& value)
{
    text = SubstituteWmlVariableCopy(text, name, value);
}

CString SubstituteWmlVariableCopy(const CString& text, const CString& name, const CString& value)
{
    // NOTE: one pass over the original text, so a value that itself holds a reference is never replaced
    // again; and an empty name (from "$ ") names no variable, rather than replacing every '$'.
    if (name.IsEmpty())
        return text;
    CString out;
    // The index moves by a whole reference or by one character: with "id" as "7", "x$(id)y"
    // becomes "x7y".
    for (int index = 0; index < text.GetLength();)
    {
        const int matched = VariableReferenceAt(text, index, name);
        if (matched > 0)
        {
            out += value;
            index += matched;
        }
        else
            out += text[index++];
    }
    return out;
}

// Removes references without looking up values. "$$" stands for one '$', and a '$' before a space
// or at the end is kept. "a $x b $$5" becomes "a  b $5", with both spaces around the reference
// left.
CString StripWmlVariables(const CString& text)
{
    CString out;
    const int length = text.GetLength();
    for (int index = 0; index < length;)
    {
        const WCHAR ch = text[index];
        const WCHAR next = index + 1 < length ? text[index + 1] : u'\0';
        if (ch != u'$' || next == u' ' || next == u'\0')
        {
            out += ch;
            index++;
        }
        else if (next == u'$')
        {
            out += u'$';
            index += 2;
        }
        else if (next == u'(')
        {
            const int close = text.Find(u')', index + 2);
            // Without a closing parenthesis the rest of the text is dropped.
            index = close < 0 ? length : close + 1;
        }
        else
        {
            const int space = text.Find(u' ', index + 1);
            // The index stops on the space, not after it, so the space is copied on the next turn.
            index = space < 0 ? length : space;
        }
    }
    return out;
}

// Changes the list in place. Name and value are handled separately, each for the first variable
// found in it; all references to that variable in the field are replaced.
void SubstituteWmlVariables(NameValueList& list, const NameValueList& variables)
{
    for (NameValue& entry : list.m_entries)
    {
        CString variable;
        if (FindWmlVariable(entry.name, variable))
            ReplaceWmlVariable(entry.name, variable, variables.GetValueOrEmpty(variable));
        if (FindWmlVariable(entry.value, variable))
            ReplaceWmlVariable(entry.value, variable, variables.GetValueOrEmpty(variable));
    }
}

// The opening parenthesis may come anywhere after the prefix, and the argument ends at the first
// closing one. Blanks around it are trimmed, so "go( a )" with the prefix "go" gives "a". On false
// the output is unchanged.
bool GetParenthesizedArg(const CString& text, const CString& prefix, CString& out)
{
    const int at = text.Find(prefix.GetString());
    if (at < 0)
        return false;
    const int open = text.Find(u'(', at + prefix.GetLength());
    const int close = open < 0 ? -1 : text.Find(u')', open + 1);
    if (close < 0)
        return false;
    out = text.Mid(open + 1, close - open - 1);
    out.Trim();
    return true;
}
