/*
 * Prints a line for each tag the tokenizer makes from the markup on standard input. The tokenizer
 * reads through the string reader and hands tags to the router, which gathers their dumps until
 * Run writes them all at the end.
 */
#include "base/text/TextConversion.h"
#include "markup/reader/MStringReader.h"
#include "markup/tag/MTag.h"
#include "markup/tag/MTagPasterEx.h"
#include "markup/tag/MTagRouter.h"
#include "tests/tools/Probe.h"

#include <memory>

namespace
{

class TagPrinter : public MTagRouter
{
public:
    int OnTag(MTag* tag) override
    {
        // The router owns the tag it is given, so it is deleted on return, after the dump.
        std::unique_ptr<MTag> owned(tag);
        output += ToUtf8String(owned->Dump().Str()) + "\n";
        return 1;
    }

    std::string output;
};

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    if (!args.empty())
        return Fail("usage: tags");
    const CString text = Utf8ToString(ReadStdin());
    MStringReader reader(text.GetString(), text.GetLength());
    TagPrinter router;
    MTagPasterEx tokenizer(&reader, &router);
    tokenizer.Run();
    WriteStdout(router.output);
    return 0;
}

const tovix::probe::Registration
    registration("tags", Run,
                 "tags              UTF-8 markup to its tags: kind, element id and name, "
                 "attributes");

} // namespace
