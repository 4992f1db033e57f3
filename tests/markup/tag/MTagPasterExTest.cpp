/*
 * Feeds short markup strings to the tokenizer and checks its output at two levels. Pieces shows
 * the raw cuts in order, "T " before text and "G " before the inside of a tag, joined by "|".
 * TagDumps and SpaceMarks look further on, at the tags built from those pieces, where text is
 * trimmed and unknown elements are gone.
 */
#include "markup/reader/MStringReader.h"
#include "tests/markup/tag/MarkupTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using tovix::test::PieceRecorder;

std::u16string Join(const std::vector<std::u16string>& parts)
{
    std::u16string joined;
    for (const auto& part : parts)
        joined += (joined.empty() ? u"" : u"|") + part;
    return joined;
}

std::u16string Pieces(const std::u16string& document)
{
    MStringReader reader(document.c_str(), static_cast<int>(document.size()));
    PieceRecorder tokenizer(&reader);
    // Run is expected to answer 1 even for empty input or a tag that never closes; such a document
    // shows only as missing pieces.
    EXPECT_EQ(tokenizer.Run(), 1);
    return Join(tokenizer.pieces);
}

struct PieceCase
{
    std::u16string document;
    std::u16string expected;
};

TEST(MTagPasterEx, CutsTextAndTagsAndCollapsesWhitespace)
{
    // White space between a tag and the text after it is dropped, while a run after text becomes
    // one space: "\t x \n " gives "x ".
    const PieceCase cases[] = {
        {u"a   b<br>", u"T a b|G br"},
        {u"  \r\n<p>\t x \n </p>", u"G p|T x |G /p"},
        {u"a <b>c</b>", u"T a |G b|T c|G /b"},
        {u"<a\n  href = 'x'  >", u"G a href = 'x' "},
        {u"x > y<p>", u"T x > y|G p"}, // a stray ">" in text is text
        {u"<p>tail", u"G p"},          // text after the last tag is dropped
        {u"<p", u""},
        {u"<p title='x>", u""}, // an unterminated quote runs to the end
        {u"", u""},
    };
    for (const PieceCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(row.document.begin(), row.document.end())));
        EXPECT_EQ(Pieces(row.document), row.expected);
    }
}

TEST(MTagPasterEx, SkipsCommentsAndSectionsAndKeepsQuotedText)
{
    // A comment closes at "-->" even with a further dash before it, but "- ->" does not close it.
    // A section likewise needs the whole "]]>", so the "]]" after "a" is skipped with the rest.
    const PieceCase cases[] = {
        {u"<!-- a > b -->x<p>", u"T x|G p"},
        {u"<!---->x<p>", u"T x|G p"},
        {u"<!-- x --->y<p>", u"T y|G p"},
        {u"<!--a- -> -->y<p>", u"T y|G p"},
        {u"<![CDATA[<p>a]]b]]>z<p>", u"T z|G p"},
        {u"<!DOCTYPE html><p>", u"G !DOCTYPE html|G p"},
        {u"<![CDATX>a<p>", u"G ![CDATX|T a|G p"}, // not a section: the look-ahead is read again
        {u"<!x>", u"G !x"},
        {u"<!-- never closed <p>", u""},
        {u"<a title=\"x>y\">", u"G a title=\"x>y\""},
        {u"<a title=\"x\\\"y>z\">", u"G a title=\"x\\\"y>z\""}, // an escaped quote does not close
        {u"<a title='<p>'>", u"G a title='<p>'"},
        {u"<a b=Hi!>", u"G a b=Hi"}, // "!" after the first character is dropped
    };
    for (const PieceCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(row.document.begin(), row.document.end())));
        EXPECT_EQ(Pieces(row.document), row.expected);
    }
}

TEST(MTagPasterEx, LongTextArrivesInPiecesOf4097)
{
    // The 10000 characters split as 4097 + 4097 + 1806; the 2 added to each size below is the "T "
    // prefix.
    const std::u16string document = std::u16string(10000, u'a') + u"<p>";
    MStringReader reader(document.c_str(), static_cast<int>(document.size()));
    PieceRecorder tokenizer(&reader);
    tokenizer.Run();
    ASSERT_EQ(tokenizer.pieces.size(), 4u);
    EXPECT_EQ(tokenizer.pieces[0].size(), 2u + 4097);
    EXPECT_EQ(tokenizer.pieces[1].size(), 2u + 4097);
    EXPECT_EQ(tokenizer.pieces[2].size(), 2u + 1806);
    EXPECT_EQ(tokenizer.pieces[3], u"G p");
}

TEST(MTagPasterEx, TagsReachTheRouterTrimmedAndBuilt)
{
    const std::u16string document = u"<html><body>a <b>c</b> <br/> <unknown>d&amp;e</body>";
    MStringReader reader(document.c_str(), static_cast<int>(document.size()));
    // The first number is 3 for an opening tag, 1 for a closing one, 2 for the self-closed br and
    // 0 for text. The html and unknown elements and the lone spaces between tags give nothing.
    const std::vector<std::u16string> expected = {
        u"3 37 body", u"0 0 \"a\"", u"3 3 b", u"0 0 \"c\"", u"1 3 b", u"2 9 br", u"0 0 \"d&e\"", u"1 37 body",
    };
    EXPECT_EQ(tovix::test::TagDumps(reader), expected);
}

// The tags of a document, each marked "_" when white space stood before it.
std::u16string SpaceMarks(const std::u16string& document)
{
    MStringReader reader(document.c_str(), static_cast<int>(document.size()));
    tovix::test::TagCollector tags;
    MTagPasterEx(&reader, &tags).Run();
    std::u16string marks;
    // A closing tag prints its bare element name, so b appears once for its opening and once for
    // its closing.
    for (const auto& tag : tags.tags)
        marks += (marks.empty() ? u"" : u"|") + std::u16string(tag->HasSpaceBefore() ? u"_" : u"") +
                 (tag->GetKind() == kTagText ? tag->GetText().Str() : std::u16string(tag->GetElementName()));
    return marks;
}

TEST(MTagPasterEx, TagsKnowWhetherWhiteSpaceStoodBeforeThem)
{
    // The mark belongs to whatever follows the space: after "bold" the comma is unmarked and the i
    // behind it is marked.
    const PieceCase cases[] = {
        {u"<p>a <b>bold</b>, <i>x</i>\n<u>y</u>z</p>", u"p|a|_b|bold|b|,|_i|x|i|_u|y|u|z|p"},
        {u"<p>see <code>ls</code> now</p>", u"p|see|_ls|_now|p"}, // unknown elements pass their mark on
        {u"<p>x<!-- c --> y</p>", u"p|x|_y|p"},
        {u"<p>  lead</p>", u"p|_lead|p"},
    };
    for (const PieceCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(row.document.begin(), row.document.end())));
        EXPECT_EQ(SpaceMarks(row.document), row.expected);
    }
}

} // namespace
