/*
 * Parses a UTF-8 style sheet from standard input and prints its dumped rules, then its imports.
 * The parser fills the sheet and reports imports to ImportPrinter, which holds the lines until
 * parsing is over.
 */
#include "base/text/TextConversion.h"
#include "base/text/TextEscapes.h"
#include "markup/css/MCSSParser.h"
#include "markup/css/MCSSStyleSheet.h"
#include "markup/reader/MStringReader.h"
#include "tests/tools/Probe.h"

namespace
{

class ImportPrinter : public ICSSParserEventListner
{
public:
    void OnImport(const CString& address) override
    {
        // Escaping line ends keeps one import on one output line.
        output += "@import " + ToUtf8String(EscapeLineEnds(address)) + "\n";
    }

    std::string output;
};

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    if (!args.empty())
        return Fail("usage: css");
    const CString text = Utf8ToString(ReadStdin());
    MStringReader reader(text.GetString(), text.GetLength());
    MCSSStyleSheet sheet;
    // Declared before the parser that is given its address, so it is destroyed after it.
    ImportPrinter imports;
    MCSSParser parser(&imports);
    parser.ParseSheet(reader, sheet);
    WriteStdout(ToUtf8String(sheet.Dump()) + imports.output);
    return 0;
}

const tovix::probe::Registration
    registration("css", Run, "css               UTF-8 style sheet to its rules, then its imports");

} // namespace
