/*
 * Prints the pieces the tokenizer cuts from markup on standard input, one a line. The subclass
 * takes them in the OnPiece hook and gathers the lines, so it gives its base a null router, and
 * Run writes the output after the tokenizer ends.
 */
#include "base/text/TextConversion.h"
#include "markup/reader/MStringReader.h"
#include "markup/tag/MTagPasterEx.h"
#include "tests/tools/Probe.h"

namespace
{

// Writes each piece instead of building tags from it.
class PiecePrinter : public MTagPasterEx
{
public:
    explicit PiecePrinter(IReader* reader) : MTagPasterEx(reader, nullptr) {}

    std::string output;

protected:
    void OnPiece(const TextSpan& piece, bool isText) override
    {
        // The line is built in UTF-16 and converted whole, because converting single units would
        // split surrogate pairs.
        std::u16string line = isText ? u"T " : u"G ";
        for (int i = 0; i < piece.length; ++i)
        {
            // Escaping newlines keeps a piece on one output line.
            if (piece.chars[i] == u'\n')
                line += u"\\n";
            else
                line += piece.chars[i];
        }
        output += ToUtf8String(line) + "\n";
    }
};

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    if (!args.empty())
        return Fail("usage: tokens");
    const CString text = Utf8ToString(ReadStdin());
    MStringReader reader(text.GetString(), text.GetLength());
    PiecePrinter tokenizer(&reader);
    tokenizer.Run();
    WriteStdout(tokenizer.output);
    return 0;
}

const tovix::probe::Registration
    registration("tokens", Run, "tokens            UTF-8 markup to its pieces: \"T text\", \"G tag-text\"");

} // namespace
