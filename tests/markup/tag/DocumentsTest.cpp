/*
 * Takes whole stored documents from bytes to decoded characters to tags, and compares the printed
 * tags, one per line, with golden files.
 */
#include "base/text/TextConversion.h"
#include "markup/reader/MStreamDecoderRader.h"
#include "tests/markup/reader/MarkupDocuments.h"
#include "tests/markup/reader/ReaderTestUtil.h"
#include "tests/markup/tag/MarkupTestUtil.h"
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using tovix::test::BytesSource;
using tovix::test::MatchesGoldenText;

std::string TagLines(const std::string& document, const char16_t* charset)
{
    auto source = BytesSource(tovix::test::ReadMarkupDocument(document));
    std::unique_ptr<IReader> reader(CreateCharReader(source.get(), charset));
    std::string lines;
    // Without a reader the text stays empty, and the mismatch is left to the golden comparison.
    if (!reader)
        return lines;
    for (const std::u16string& dump : tovix::test::TagDumps(*reader))
        lines += ToUtf8String(dump) + "\n";
    return lines;
}

TEST(Documents, PagesAndDecksBecomeTheirTags)
{
    // An empty charset lets the start of the document choose the decoding, which consumes its
    // first tag or byte-order mark; a name such as utf-8 is used as given, so the first tag still
    // reaches the tokenizer.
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

} // namespace
