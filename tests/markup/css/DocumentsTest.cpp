/*
 * Parses a stylesheet document through a string reader and compares the sheet's dump, followed by
 * the imports the parser reported, with a golden text.
 */
#include "base/text/TextConversion.h"
#include "markup/css/MCSSParser.h"
#include "markup/css/MCSSStyleSheet.h"
#include "markup/reader/MStringReader.h"
#include "tests/markup/reader/MarkupDocuments.h"
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using tovix::test::MatchesGoldenText;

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
    const CString text = Utf8ToString(tovix::test::ReadMarkupDocument("sheet.css"));
    MStringReader reader(text.GetString(), text.GetLength());
    MCSSStyleSheet sheet;
    ImportLines imports;
    MCSSParser parser(&imports);
    parser.ParseSheet(reader, sheet);
    // Imports go to the listener and not into the dump, so they come after the rules here,
    // whatever their place in the sheet.
    EXPECT_TRUE(MatchesGoldenText(ToUtf8String(sheet.Dump()) + imports.lines, "sheet.rules.txt"));
}

} // namespace
