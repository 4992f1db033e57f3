/*
 * Covers searching, comparing, table lookup and extracting an argument in parentheses. Searches
 * answer an index or -1, except FindCharReverse, which points into the given text or is null. Case
 * folding is limited to ASCII letters, and the plain comparisons respect case.
 */
#include "base/text/TextSearch.h"

#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using tovix::test::Utf8;

TEST(TextSearch, SearchingAndComparing)
{
    const WCHAR text[] = u"a/b/c";
    // The result is a pointer into the array itself, here to the second slash at index 3.
    EXPECT_EQ(text + 3, FindCharReverse(text, u'/'));
    EXPECT_EQ(nullptr, FindCharReverse(text, u'x'));

    struct Reverse
    {
        const char16_t* text;
        const char16_t* pattern;
        int start;
        int expected;
    };
    // The start is the last index at which a match may begin, so from 2 the "ab" at 3 is out of
    // reach and 0 is found. -1 searches from the end, and a start past the end does the same.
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
    // Null parts count as empty, and the parts together must cover the whole text: "ab" alone does
    // not equal "abc". A null text to compare with fails even when all parts are null.
    EXPECT_TRUE(EqualsConcatenation(u"ab", nullptr, u"c", u"abc"));
    EXPECT_FALSE(EqualsConcatenation(u"ab", u"c", u"d", u"abc"));
    EXPECT_FALSE(EqualsConcatenation(u"ab", nullptr, nullptr, u"abc"));
    EXPECT_FALSE(EqualsConcatenation(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(EqualsConcatenation(nullptr, nullptr, nullptr, u""));

    // The first row has no name and supplies the answer for unknown names, here -5. The null name
    // in the last row ends the table, and its 0 is not returned.
    const LookupEntry table[] = {{nullptr, -5}, {u"get", 1}, {u"post", 2}, {u"Get", 3}, {nullptr, 0}};
    EXPECT_EQ(1, Lookup(table, u"get"));
    EXPECT_EQ(3, Lookup(table, u"Get"));
    EXPECT_EQ(-5, Lookup(table, u"GET"));
    // Rows are tried in order, so "get" answers before "Get" when case is ignored.
    EXPECT_EQ(1, LookupNoCase(table, u"GET"));
    EXPECT_EQ(-5, LookupNoCase(table, u"put"));
}

TEST(TextSearch, ParenthesizedArgument)
{
    struct Row
    {
        const char16_t* text;
        const char16_t* prefix;
        const char* expected; // nullptr: false
    };
    // The prefix may stand anywhere in the text, and both parentheses are required. Blanks around
    // the argument are removed, but quotes stay part of it.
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
        // On failure only the answer is checked; nothing is expected of the output text.
        if (row.expected)
        {
            EXPECT_EQ(row.expected, Utf8(out));
        }
    }
}

} // namespace
