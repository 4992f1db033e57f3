/*
 * Exercises a tokenizer that cuts a text on two levels. Next selects a token at one delimiter, and
 * GetToken, GetTokenString and TakeChars then consume pieces inside that token without running
 * into the following one. The tokenizer remembers its position, so each expectation depends on the
 * calls before it and the order of the lines matters. NextNameValue does both levels in one call,
 * filling a name and a value.
 */
#include "base/stream/MStrTokenizer.h"

#include "base/stream/NameValue.h"
#include "tests/support/NarrowText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tovix::test::Narrow;

namespace
{

// Every token of the text at the delimiter, with its pieces at the sub-delimiter joined by '|'.
std::vector<std::string> Cut(const CString& text, const WCHAR* delimiter, const WCHAR* subDelimiter)
{
    std::vector<std::string> tokens;
    MStrTokenizer tokenizer(text);
    // The cap of 20 tokens ends this loop even if Next kept answering true without moving on, so
    // that failure would show as a wrong list and not as a hang.
    while (tokenizer.Next(delimiter) && tokens.size() < 20)
    {
        std::string token;
        CString piece;
        while (tokenizer.GetToken(piece, subDelimiter))
            token += (token.empty() ? "" : "|") + Narrow(piece);
        tokens.push_back(token);
    }
    return tokens;
}

TEST(MStrTokenizer, CutsTokensAndPieces)
{
    struct Row
    {
        const char16_t* text;
        const WCHAR* delimiter;
        const WCHAR* subDelimiter;
        std::vector<std::string> tokens;
    };
    // A leading delimiter yields an empty token, but a trailing one does not: ",x" gives "" and
    // "x", while "a,b," ends after "b". A null delimiter takes the whole text, and "&&" is matched
    // as one sequence, otherwise an empty token would appear between its two characters.
    const Row rows[] = {
        {u",x", u",", nullptr, {"", "x"}},
        {u"a,b,", u",", nullptr, {"a", "b"}},
        {u"a,,b", u",", nullptr, {"a", "", "b"}},
        {u"a, b", nullptr, nullptr, {"a, b"}},
        {u"x:y:z", nullptr, u":", {"x|y|z"}},
        {u"a::b", nullptr, u":", {"a||b"}},
        {u"k=1&&m=2", u"&&", u"=", {"k|1", "m|2"}},
        {u"a;b", u"", nullptr, {"a;b"}}, // an empty delimiter cuts nothing
        {u"", u",", nullptr, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.text));
        EXPECT_EQ(row.tokens, Cut(row.text, row.delimiter, row.subDelimiter));
    }
}

TEST(MStrTokenizer, PiecesOfAToken)
{
    const CString text = u"x:y:z,rest";
    MStrTokenizer tokenizer(text);
    ASSERT_TRUE(tokenizer.Next(u","));
    CString piece = u"unchanged";
    // Consumes "x" together with its colon, so "y:z" is what the next calls work on.
    EXPECT_EQ(CString(u"x"), tokenizer.GetTokenString(u":"));
    EXPECT_TRUE(tokenizer.TakeChars(piece, 0));
    EXPECT_TRUE(piece.IsEmpty());
    // TakeChars counts plain characters and ignores delimiters, hence the colon in the result.
    EXPECT_TRUE(tokenizer.TakeChars(piece, 2));
    EXPECT_EQ(CString(u"y:"), piece);
    EXPECT_FALSE(tokenizer.TakeChars(piece, 2)); // one character left in this token
    EXPECT_FALSE(tokenizer.TakeChars(piece, -1));
    // The refused TakeChars calls consumed nothing: "z" is still there to be read.
    EXPECT_TRUE(tokenizer.GetToken(piece, u":"));
    EXPECT_EQ(CString(u"z"), piece);
    piece = u"unchanged";
    EXPECT_FALSE(tokenizer.GetToken(piece));
    EXPECT_EQ(CString(u"unchanged"), piece);
    EXPECT_TRUE(tokenizer.GetTokenString().IsEmpty());
    ASSERT_TRUE(tokenizer.Next(nullptr));
    EXPECT_EQ(CString(u"rest"), tokenizer.GetTokenString());
    EXPECT_FALSE(tokenizer.Next(nullptr));
}

TEST(MStrTokenizer, NameValuePairs)
{
    // Only the first "=" splits, so "a=b=c" keeps "b=c" as its value. A part without "=" goes into
    // the value and leaves the name empty.
    const CString text = u"x=1&flag&y=&=v&a=b=c";
    MStrTokenizer tokenizer(text);
    std::vector<std::pair<std::string, std::string>> pairs;
    NameValue pair;
    while (tokenizer.NextNameValue(pair, u"=", u"&"))
        pairs.emplace_back(Narrow(pair.name), Narrow(pair.value));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"x", "1"}, {"", "flag"}, {"y", ""}, {"", "v"}, {"a", "b=c"}};
    EXPECT_EQ(expected, pairs);
}

} // namespace
