// The CSS tokenizer on any sheet text and any style attribute text.
#include "markup/css/MCSSParser.h"
#include "markup/css/MCSSStyleSheet.h"
#include "markup/reader/MStringReader.h"
#include "tests/fuzz/MarkupFuzzText.h"

namespace
{

class Imports : public ICSSParserEventListner
{
public:
    void OnImport(const CString& address) override { last = address; }

    CString last;
};

} // namespace

// Reads the same text twice: as a whole sheet with an import listener, then as one rule's
// declarations without a listener. Nothing is compared, so a run fails only by crashing, hanging
// or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text = FuzzText(data, size);
    Imports imports;
    {
        MStringReader reader(text.c_str(), static_cast<int>(text.size()));
        MCSSStyleSheet sheet;
        MCSSParser parser(&imports);
        parser.ParseSheet(reader, sheet);
        sheet.Dump();
    }
    // A fresh reader, so the declarations start again at the first character.
    MStringReader reader(text.c_str(), static_cast<int>(text.size()));
    MCSSUnit rule;
    MCSSParser parser(nullptr);
    parser.ParseDeclarations(reader, rule);
    return 0;
}
