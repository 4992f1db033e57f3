/*
 * Runs sample pages, decks and a style sheet through the markup readers and parsers and compares
 * the resulting text with stored files. A document's bytes pass through a character reader, chosen
 * by charset, and come out as one line per tag, so decoding and tag parsing are checked together;
 * one deck is also compared as decoded text alone. The style sheet is parsed from a string, with
 * its rules collected in the sheet and its imports reported to a listener.
 */
#include "base/text/TextConversion.h"
#include "markup/MCSSParser.h"
#include "markup/MCSSStyleSheet.h"
#include "markup/MStreamDecoderRader.h"
#include "markup/MStringReader.h"
#include "tests/markup/MarkupTestUtil.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using tovix::test::BytesSource;
using tovix::test::GoldenPath;
using tovix::test::MatchesGoldenText;

std::string ReadFile(const std::string& name)
{
    return tovix::test::ReadFileBytes(GoldenPath(name));
}

std::string TagLines(const std::string& document, const char16_t* charset)
{
    // The reader works from a bare pointer to this source, so the source is declared first and is
    // destroyed last.
    auto source = BytesSource(ReadFile(document));
    std::unique_ptr<IReader> reader(CreateCharReader(source.get(), charset));
    std::string lines;
    // With no reader the result is empty, and the mismatch is reported by the comparison instead
    // of ending in a null access.
    if (!reader)
        return lines;
    for (const std::u16string& dump : tovix::test::TagDumps(*reader))
        lines += ToUtf8String(dump) + "\n";
    return lines;
}

TEST(Documents, PagesAndDecksBecomeTheirTags)
{
    const struct
    {
        const char* document;
        const char16_t* charset;
        const char* golden;
    } cases[] = {
        {"xhtml-mp.html", u"utf-8", "xhtml-mp.tags.txt"},
        {"deck-gb2312.wml", u"", "deck-gb2312.tags.txt"}, // the XML declaration names the charset
        {"page-utf8.html", u"UTF-8", "page-utf8.tags.txt"},
        {"page-utf16.html", u"", "page-utf16.tags.txt"}, // the byte-order mark selects UTF-16
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.document);
        EXPECT_TRUE(MatchesGoldenText(TagLines(row.document, row.charset), row.golden));
    }
}

TEST(Documents, GbDeckDecodesLikeAnIndependentCodec)
{
    auto source = BytesSource(ReadFile("deck-gb2312.wml"));
    // A charset label that names no known encoding must still give a reader, and the deck must
    // still decode correctly.
    std::unique_ptr<IReader> reader(CreateCharReader(source.get(), u"x-unknown"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(ToUtf8String(tovix::test::ReadAllChars(*reader)), ReadFile("deck-gb2312.expected.txt"));
}

class ImportLines : public ICSSParserEventListner
{
public:
    void OnImport(const CString& address) override
    {
        lines += "@import " + ToUtf8String(address.Str()) + "\n";
    }

    std::string lines;
};

TEST(Documents, StyleSheetBecomesItsRules)
{
    const CString text = Utf8ToString(ReadFile("sheet.css"));
    // The reader is given the text's own buffer and length, so the text is kept in a named
    // variable that outlives it.
    MStringReader reader(text.GetString(), text.GetLength());
    MCSSStyleSheet sheet;
    ImportLines imports;
    MCSSParser parser(&imports);
    parser.ParseSheet(reader, sheet);
    // Imports are appended after all the rules, so the stored file does not show where they stood
    // in the sheet.
    EXPECT_TRUE(MatchesGoldenText(ToUtf8String(sheet.Dump()) + imports.lines, "sheet.rules.txt"));
}

} // namespace
