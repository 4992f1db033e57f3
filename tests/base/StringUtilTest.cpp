/*
 * Pins down the text helpers, from character classes, number parsing and searching to colours,
 * size texts, encodings and WML variables. Most tests walk a table of inputs and expected results,
 * with SCOPED_TRACE naming the row that failed. Results are turned into UTF-8 where they are
 * compared with narrow literals, so the tests lean on ToUtf8String, which has its own checks in
 * the conversion test. Many rows are edge cases that callers may depend on, such as unfinished
 * escapes, null pointers and values just beside a limit.
 */
#include "base/CharClasses.h"
#include "base/ColorText.h"
#include "base/DurationAndSize.h"
#include "base/TextConversion.h"
#include "base/TextEscapes.h"
#include "base/TextSearch.h"
#include "base/WmlVariableText.h"

#include "base/NameValue.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Gives gtest a std::string, which it can print readably when a comparison fails.
std::string Utf8(const CString& text)
{
    return ToUtf8String(text);
}

TEST(StringUtil, CharacterClassesAndNumbers)
{
    EXPECT_TRUE(IsWordChar(u'-') && IsWordChar(u'_') && IsWordChar(u'z') && IsWordChar(u'7'));
    EXPECT_FALSE(IsWordChar(u'.') || IsWordChar(u'Ж') || IsWordChar(u' '));
    EXPECT_TRUE(IsUrlChar(u'/') && IsUrlChar(u':') && IsUrlChar(u'.'));
    // The two classes do not contain each other: '-' is a word character but no URL character, and
    // '.' is the reverse.
    EXPECT_FALSE(IsUrlChar(u'?') || IsUrlChar(u'-'));
    EXPECT_EQ(15, HexDigitValue(u'f'));
    EXPECT_EQ(10, HexDigitValue(u'A'));
    EXPECT_EQ(-1, HexDigitValue(u'g'));
    EXPECT_EQ(u'F', HexDigitChar(15));
    EXPECT_EQ(u'0', HexDigitChar(0));
    // Values just outside 0..15 give 0xFFFF on either side, so no valid digit can be mistaken for
    // the refusal.
    EXPECT_EQ(0xFFFF, HexDigitChar(16));
    EXPECT_EQ(0xFFFF, HexDigitChar(-1));

    EXPECT_TRUE(IsAllDigits(u"0123"));
    // The second argument limits the check to the first characters: "12" passes, while a limit of
    // 3 takes in the 'a'.
    EXPECT_TRUE(IsAllDigits(u"12ab", 2));
    EXPECT_FALSE(IsAllDigits(u"12ab", 3));
    // No characters means no character that fails, so an empty text and a limit of 0 both pass.
    EXPECT_TRUE(IsAllDigits(u""));
    EXPECT_TRUE(IsAllDigits(u"x", 0));
    EXPECT_TRUE(IsAllHexDigits(u"09afAF"));
    EXPECT_FALSE(IsAllHexDigits(u"0x1"));

    // Parsing stops at the first character that is no hex digit, so the 9 behind the 'z' does not
    // count. With a limit of 2 the 'F' is left out as well.
    EXPECT_EQ(0x1aF, ParseHex(u"1aFz9"));
    EXPECT_EQ(0x1a, ParseHex(u"1aF", 2));
    EXPECT_EQ(0, ParseHex(u"zz"));
    // Eight F digits fill 32 bits, which read as a signed int are -1.
    EXPECT_EQ(-1, ParseHex(u"FFFFFFFF"));
    EXPECT_EQ(-42, ParseDecimal(u"-42px"));
    EXPECT_EQ(0, ParseDecimal(u"  -42px")); // no blanks before the number
    EXPECT_EQ(7, ParseDecimal(u"+7"));
    EXPECT_EQ(0, ParseDecimal(u"x1"));
    // A null text gives 0, the same answer as a text without a number.
    EXPECT_EQ(0, ParseDecimal(nullptr));

    // 0x80 is the first value beyond ASCII and 0x7F the last within it.
    EXPECT_TRUE(HasNonAscii(u"ab\u0080"));
    EXPECT_FALSE(HasNonAscii(u"ab\x7F"));
}

TEST(StringUtil, SearchingAndComparing)
{
    const WCHAR text[] = u"a/b/c";
    // The result is a pointer into the searched text itself, here to the second slash.
    EXPECT_EQ(text + 3, FindCharReverse(text, u'/'));
    EXPECT_EQ(nullptr, FindCharReverse(text, u'x'));

    struct Reverse
    {
        const char16_t* text;
        const char16_t* pattern;
        int start;
        int expected;
    };
    // The start is the highest index at which a match may begin. In "abcab" the matches are at 0
    // and 3, so a start of 2 gives 0 and a start of 3 gives 3. A start of -1, or one past the end,
    // searches the whole text.
    const Reverse reverses[] = {
        {u"abcab", u"ab", -1, 3}, {u"abcab", u"ab", 2, 0},  {u"abcab", u"ab", 3, 3},
        {u"abcab", u"ab", 99, 3}, {u"abcab", u"x", -1, -1}, {u"ab", u"abc", -1, -1},
    };
    for (const Reverse& row : reverses)
    {
        SCOPED_TRACE(Utf8(row.pattern) + " from " + std::to_string(row.start));
        EXPECT_EQ(row.expected, ReverseFind(row.text, row.pattern, row.start));
    }

    struct NoCase
    {
        const char16_t* text;
        const char16_t* pattern;
        int expected;
    };
    // Positions refer to the original text, so "https" in "xHTTPS" is at 1. The pairs of '-' with
    // 'M', '0' with 'P' and '?' with '_' catch a comparison that merely ignores the bit of value
    // 32. Cyrillic letters are not folded, and an empty pattern matches at 0.
    const NoCase noCases[] = {
        {u"Content-Type", u"content-type", 0},
        {u"xHTTPS", u"https", 1},
        {u"aMb", u"-", -1}, // folding only letters: '-' and 'M' differ by 32 but never match
        {u"P1", u"0", -1},  // nor '0' and 'P'
        {u"a_b", u"?", -1},
        {u"Ж", u"ж", -1},
        {u"abc", u"", 0},
        {u"ab", u"abc", -1},
    };
    for (const NoCase& row : noCases)
    {
        SCOPED_TRACE(Utf8(row.text) + " / " + Utf8(row.pattern));
        EXPECT_EQ(row.expected, FindNoCase(row.text, row.pattern));
    }

    EXPECT_TRUE(StartsWith(u"http://a", u"http"));
    EXPECT_FALSE(StartsWith(u"ht", u"http"));
    EXPECT_TRUE(EndsWith(u"a.gif", u".gif"));
    EXPECT_FALSE(EndsWith(u"a.GIF", u".gif"));
    // A null piece adds nothing, so "ab" and "c" still make "abc".
    EXPECT_TRUE(EqualsConcatenation(u"ab", nullptr, u"c", u"abc"));
    EXPECT_FALSE(EqualsConcatenation(u"ab", u"c", u"d", u"abc"));
    EXPECT_FALSE(EqualsConcatenation(u"ab", nullptr, nullptr, u"abc"));
    // A null whole equals nothing, not even three null pieces; an empty whole does equal them.
    EXPECT_FALSE(EqualsConcatenation(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(EqualsConcatenation(nullptr, nullptr, nullptr, u""));

    // The first row has no name and carries the answer for a miss, -5; the last nameless row ends
    // the table. Rows are tried in order, so ignoring case "GET" finds "get" with 1 before it
    // could reach "Get" with 3.
    const LookupEntry table[] = {{nullptr, -5}, {u"get", 1}, {u"post", 2}, {u"Get", 3}, {nullptr, 0}};
    EXPECT_EQ(1, Lookup(table, u"get"));
    EXPECT_EQ(3, Lookup(table, u"Get"));
    EXPECT_EQ(-5, Lookup(table, u"GET"));
    EXPECT_EQ(1, LookupNoCase(table, u"GET"));
    EXPECT_EQ(-5, LookupNoCase(table, u"put"));
}

TEST(StringUtil, ParseColor)
{
    struct Row
    {
        const char16_t* text;
        // Whether a number without a leading '#' is accepted.
        bool bare;
        int expected;
    };
    // Three hex digits are doubled, so "#f80" becomes FF8800, and five digits are refused in
    // either mode. An rgb component keeps its low byte: 300 is 0x12C and leaves 0x2C. Bare text
    // made of decimal digits is read as decimal, so "123" gives 123, while "ff" is read as hex and
    // gives 255. An empty text is 0 when bare and -1 otherwise. The expected values for names are
    // the parser's own, which need not match the CSS colour of that name.
    const Row rows[] = {
        {u"#abc", false, 0xAABBCC},
        {u"#f80", false, 0xFF8800},
        {u"#1A2b3C", false, 0x1A2B3C},
        {u"#12345", false, -1},
        {u"#12345", true, -1},
        {u"#xyz", false, -1},
        {u"RGB(1, 2, 300)", false, 0x01022C},
        {u"rgb(255,0,16)", false, 0xFF0010},
        {u"rgb(1, 2)", false, -1},
        // Components are digits after blanks: a sign is no digit.
        {u"rgb(-1,0,0)", false, 0x000000},
        {u"rgb( 1,+2,\t3)", false, 0x010003},
        {u"Teal", false, 0x008080}, // the first "teal" row wins
        {u"BLACK", false, 0},
        {u"lightseagreen", false, 0x87CEFA},
        {u"royalblue", false, 0x3366CC},
        {u"orange", false, 0xFF9900},
        {u"transparent", false, 0xFFFFFF},
        {u"buttonface", false, 0xCCCCCC},
        {u"notacolour", false, -1},
        {u"123", false, -1},
        {u"123", true, 123},
        {u"ff", true, 255},
        {u"", true, 0},
        {u"", false, -1},
        {u"12g", true, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(row.text) + (row.bare ? " bare" : ""));
        EXPECT_EQ(row.expected, ParseColor(row.text, row.bare));
    }
}

TEST(StringUtil, DurationsAndSizes)
{
    struct Duration
    {
        unsigned long long milliseconds;
        const char* expected;
    };
    // 3723000 ms are 3723 s, or 1 h, 2 min and 3 s. Parts of a second are dropped, so 59999 ms
    // show 59 s. Hours do not roll over into days and may take more than two digits.
    const Duration durations[] = {{3723000, "01:02:03"},
                                  {216000000, "60:00:00"},
                                  {0, "00:00:00"},
                                  {59999, "00:00:59"},
                                  {360000000000ULL, "100000:00:00"}};
    for (const Duration& row : durations)
    {
        SCOPED_TRACE(row.milliseconds);
        CString out;
        FormatDuration(row.milliseconds, out);
        EXPECT_EQ(row.expected, Utf8(out));
    }
    struct Size
    {
        long long bytes;
        const char* expected;
    };
    // A size moves to the next unit only beyond 1024 of the current one: 1024 stays in bytes and
    // 1025 becomes 1.0K. K has one decimal, M and G have two. The last row does not fit in 32
    // bits.
    const Size sizes[] = {
        {0, "0B"},          {1024, "1024B"},          {1025, "1.0K"},        {1048576, "1024.0K"},
        {1048577, "1.00M"}, {1073741824, "1024.00M"}, {1073741825, "1.00G"}, {5368709120LL, "5.00G"}};
    for (const Size& row : sizes)
    {
        SCOPED_TRACE(row.bytes);
        CString out;
        FormatByteSize(row.bytes, out);
        EXPECT_EQ(row.expected, Utf8(out));
    }
}

TEST(StringUtil, Utf8AndGbkConversions)
{
    // Mixes characters of one to four UTF-8 bytes; the last one is a surrogate pair in UTF-16 and
    // has to become a single four-byte sequence.
    const CString text = u"Новости 新闻 \U0001F600";
    const std::string utf8 = "Новости 新闻 \xF0\x9F\x98\x80";
    EXPECT_EQ(utf8, ToUtf8String(text));
    EXPECT_EQ(text, Utf8ToString(utf8));

    std::unique_ptr<WCHAR[]> wide = Utf8ToWide(utf8.c_str());
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(text, CString(wide.get()));
    int length = -1;
    std::unique_ptr<char[]> narrow = WideToUtf8WithLength(text.GetString(), length);
    ASSERT_NE(nullptr, narrow);
    // The length counts bytes, not characters, and leaves out the terminator.
    EXPECT_EQ(static_cast<int>(utf8.size()), length);
    EXPECT_EQ(utf8, std::string(narrow.get()));
    EXPECT_EQ(utf8, std::string(WideToUtf8(text.GetString()).get()));

    std::unique_ptr<WCHAR[]> empty = Utf8ToWide("");
    // An empty text still gets a buffer holding its terminator, while a null one gives null.
    // Callers can tell the two apart.
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(u'\0', empty[0]);
    EXPECT_EQ(nullptr, Utf8ToWide(nullptr));
    EXPECT_EQ(nullptr, WideToUtf8WithLength(nullptr, length));
    // The length still held the size from the conversion above, so 0 shows that the null case
    // writes it too.
    EXPECT_EQ(0, length);
    // 0xC3 opens a two-byte sequence, but 'z' cannot continue it: the broken byte becomes one
    // replacement character and the 'z' survives.
    EXPECT_EQ(CString(u"z\uFFFDz"), Utf8ToString("z\xC3z"));

    EXPECT_EQ(CString(u"你好, мир"), GbkToString("\xC4\xE3\xBA\xC3, \xA7\xDE\xA7\xDA\xA7\xE2"));
    EXPECT_EQ(CString(u"\uFFFD"), GbkToString("\xFF"));
    EXPECT_TRUE(GbkToString("").IsEmpty());
}

TEST(StringUtil, HtmlAndUrlEncoders)
{
    struct Row
    {
        const char16_t* text;
        const char* html;
        const char* htmlQuotes;
        const char* encoded;
        const char* loose;
    };
    // The two HTML columns differ in the double quote alone. UrlEncode writes lower-case hex,
    // apart from line breaks, and escapes '/' and '~'. UrlEncodeLoose writes upper-case hex and
    // keeps the punctuation a whole URL needs, but still escapes blanks and both quotes. The
    // character beyond 16 bits must come out as one entity, not as two for its surrogates.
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
        // Decoding has to restore the text from either case of hex digits.
        EXPECT_EQ(CString(row.text), UrlDecode(UrlEncode(row.text)));
    }
    EXPECT_EQ("&#65533;", Utf8(HtmlEscape(std::u16string(1, u'\xD800'), false))); // as UTF-8 would carry it
}

TEST(StringUtil, UrlDecode)
{
    struct Row
    {
        const char16_t* text;
        const char16_t* expected;
    };
    // An escape that is cut short or has no hex digits stays as it stands. In "%%41" the first '%'
    // is therefore kept and the second one starts a valid escape, giving "%A". A '+' is not turned
    // into a blank. Escaped bytes are joined before they are read as UTF-8, and an incomplete
    // sequence gives U+FFFD.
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

TEST(StringUtil, WmlVariableReferences)
{
    struct Find
    {
        const char16_t* text;
        const char* name; // nullptr: none found
    };
    // A plain name runs up to the next blank or the end, so "a$b$c" gives "b$c". In parentheses a
    // name may contain a blank, but without the closing one there is no reference.
    const Find finds[] = {
        {u"go $user now", "user"}, {u"$(a b)c", "a b"},  {u"$x", "x"},      {u"no refs", nullptr},
        {u"ends $", nullptr},      {u"$(open", nullptr}, {u"a$b$c", "b$c"},
    };
    for (const Find& row : finds)
    {
        SCOPED_TRACE(Utf8(row.text));
        // Filled beforehand to show that a failed search leaves the output untouched.
        CString name = u"kept";
        EXPECT_EQ(row.name != nullptr, FindWmlVariable(row.text, name));
        EXPECT_EQ(row.name ? row.name : "kept", Utf8(name));
    }

    struct Replace
    {
        const char16_t* text;
        const char16_t* value;
        const char* expected;
    };
    const Replace replaces[] = {
        {u"$n and $(n)!", u"V", "V and V!"},
        {u"$name", u"V", "Vame"}, // plain text replacement matches a longer name
        {u"$(m) $", u"V", "$(m) $"},
        {u"$n", u"$(n)", "$(n)"}, // an inserted value is never replaced again
        {u"$n", u"$n", "$n"},
    };
    for (const Replace& row : replaces)
    {
        SCOPED_TRACE(Utf8(row.text));
        CString text = row.text;
        ReplaceWmlVariable(text, u"n", row.value);
        EXPECT_EQ(row.expected, Utf8(text));
        // The copying form must agree with the one that changes its argument.
        EXPECT_EQ(row.expected, Utf8(SubstituteWmlVariableCopy(row.text, u"n", row.value)));
    }
    // An empty name replaces nothing; otherwise the '$' alone would count as a reference.
    EXPECT_EQ("a$b", Utf8(SubstituteWmlVariableCopy(u"a$b", u"", u"X")));

    struct Strip
    {
        const char16_t* text;
        const char* expected;
    };
    // References vanish and "$$" becomes one '$', so "$$$$" leaves two. A '$' before a blank or at
    // the end is plain text, while an unclosed "$(" takes the rest of the text with it.
    const Strip strips[] = {
        {u"a $x b $$ $(y)z", "a  b $ z"},
        {u"$ a", "$ a"},
        {u"tail$", "tail$"},
        {u"$(open", ""},
        {u"$$$$", "$$"},
    };
    for (const Strip& row : strips)
    {
        SCOPED_TRACE(Utf8(row.text));
        EXPECT_EQ(row.expected, Utf8(StripWmlVariables(row.text)));
    }
}

TEST(StringUtil, SubstituteWmlVariablesInAList)
{
    NameValueList variables;
    variables.Add(u"user", u"ann");
    variables.Add(u"id", u"7");
    NameValueList list;
    list.Add(u"q_$(id)", u"$user x $(user)"); // every occurrence of the first variable
    list.Add(u"plain", u"$missing x");
    list.Add(u"two", u"$id $user"); // only the first reference of a value is replaced
    SubstituteWmlVariables(list, variables);
    // Names in the list are substituted as well as values.
    EXPECT_EQ("q_7", Utf8(list.NameAt(0)));
    EXPECT_EQ("ann x ann", Utf8(list.ValueAt(0)));
    // A reference to a variable that is not in the list becomes empty.
    EXPECT_EQ(" x", Utf8(list.ValueAt(1)));
    EXPECT_EQ("7 $user", Utf8(list.ValueAt(2)));
}

TEST(StringUtil, ParenthesizedArgument)
{
    struct Row
    {
        const char16_t* text;
        const char16_t* prefix;
        const char* expected; // nullptr: false
    };
    // Blanks inside the parentheses are trimmed but quotes stay, and text before the prefix is
    // skipped. A missing prefix or either missing parenthesis gives false.
    const Row rows[] = {
        {u"url( a.png )", u"url", "a.png"}, {u"background: url(\"b.gif\") no-repeat", u"url", "\"b.gif\""},
        {u"url(a.png", u"url", nullptr},    {u"src a.png", u"url", nullptr},
        {u"url a.png)", u"url", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(row.text));
        CString out = u"kept";
        EXPECT_EQ(row.expected != nullptr, GetParenthesizedArg(row.text, row.prefix, out));
        // The output is compared on success only, so the table sets no rule for what a failed call
        // leaves in it.
        if (row.expected)
        {
            EXPECT_EQ(row.expected, Utf8(out));
        }
    }
}

} // namespace
