#include "base/TextConversion.h"
#include "markup/MCSSParser.h"
#include "markup/MCSSStyleSheet.h"
#include "markup/MStreamDecoderRader.h"
#include "markup/MStringReader.h"
#include "tests/markup/MarkupTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{

using tovix::test::BytesSource;

std::string DataPath(const std::string& name)
{
    return std::string(TOVIX_MARKUP_TEST_DATA) + "/" + name;
}

std::string ReadFile(const std::string& name)
{
    std::ifstream in(DataPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares with the golden file, or rewrites it when TOVIX_REBASELINE=1.
void ExpectGolden(const std::string& actual, const std::string& goldenName)
{
    const char* rebaseline = std::getenv("TOVIX_REBASELINE");
    if (rebaseline && std::string(rebaseline) == "1")
    {
        std::ofstream(DataPath(goldenName), std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(actual, ReadFile(goldenName)) << "golden " << goldenName;
}

std::string TagLines(const std::string& document, const char16_t* charset)
{
    auto source = BytesSource(ReadFile(document));
    std::unique_ptr<IReader> reader(CreateCharReader(source.get(), charset));
    std::string lines;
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
        ExpectGolden(TagLines(row.document, row.charset), row.golden);
    }
}

TEST(Documents, GbDeckDecodesLikeAnIndependentCodec)
{
    auto source = BytesSource(ReadFile("deck-gb2312.wml"));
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
    MStringReader reader(text.GetString(), text.GetLength());
    MCSSStyleSheet sheet;
    ImportLines imports;
    MCSSParser parser(&imports);
    parser.ParseSheet(reader, sheet);
    std::string lines;
    for (int i = 0; i < sheet.GetRuleCount(); ++i)
        lines += ToUtf8String(sheet.GetRule(i).Dump().Str()) + "\n";
    ExpectGolden(lines + imports.lines, "sheet.rules.txt");
}

} // namespace
