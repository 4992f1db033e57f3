#include "base/TextConversion.h"
#include "markup/MCSSParser.h"
#include "markup/MCSSStyleSheet.h"
#include "markup/MStringReader.h"
#include "tests/tools/Probe.h"

namespace
{

// Quoted values and parentheses keep their line ends; they are written as \n and \r to keep one rule a line.
std::string OneLine(const CString& text)
{
    std::string line;
    for (char ch : ToUtf8String(text.Str()))
    {
        if (ch == '\n')
            line += "\\n";
        else if (ch == '\r')
            line += "\\r";
        else
            line += ch;
    }
    return line;
}

class ImportPrinter : public ICSSParserEventListner
{
public:
    void OnImport(const CString& address) override { output += "@import " + OneLine(address) + "\n"; }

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
    ImportPrinter imports;
    MCSSParser parser(&imports);
    parser.ParseSheet(reader, sheet);
    std::string output;
    for (int i = 0; i < sheet.GetRuleCount(); ++i)
    {
        const MCSSUnit& rule = sheet.GetRule(i);
        // A rule without selectors and declarations (the sheet always ends with one) matches nothing.
        if (rule.GetSelectorCount() > 0 || rule.GetDeclarationCount() > 0)
            output += OneLine(rule.Dump()) + "\n";
    }
    WriteStdout(output + imports.output);
    return 0;
}

const tovix::probe::Registration
    registration("css", Run, "css               UTF-8 style sheet to its rules, then its imports");

} // namespace
