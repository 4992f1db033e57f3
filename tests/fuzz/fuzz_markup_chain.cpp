// The whole direct-road reading of a document: bytes through the sniffing reader, the tokenizer and the tag
// builder; style texts and style attributes through the CSS tokenizer into one sheet.
#include "base/stream/MBufReader.h"
#include "markup/css/MCSSParser.h"
#include "markup/css/MCSSStyleSheet.h"
#include "markup/reader/MStreamDecoderRader.h"
#include "markup/reader/MStringReader.h"
#include "markup/tag/MTag.h"
#include "markup/tag/MTagBuider.h"
#include "markup/tag/MTagPasterEx.h"
#include "markup/tag/MTagRouter.h"

#include <cstring>
#include <memory>

namespace
{

// Takes each tag from the tokenizer and feeds its CSS to the one sheet: text inside a style
// element as sheet text, a style attribute as the declarations of a new rule.
class StyleRouter : public MTagRouter
{
public:
    int OnTag(MTag* tag) override
    {
        // The router owns the tag from here and frees it on every return.
        std::unique_ptr<MTag> owned(tag);
        if (owned->GetKind() == kTagText && m_inStyle)
            Parse(owned->GetText(), nullptr);
        // Tags of other elements leave the flag alone. For the style element a start tag sets it
        // and any other kind clears it.
        if (owned->GetElementId() == kElementStyle)
            m_inStyle = owned->GetKind() == kTagStart;
        if (!owned->GetStyle().IsEmpty())
        {
            auto* rule = new MCSSUnit();
            // The sheet gets the rule before it is filled; the pointer serves only for the parse
            // below and is not deleted here.
            sheet.AddOwnedRule(rule);
            Parse(owned->GetStyle(), rule);
        }
        return 1;
    }

    MCSSStyleSheet sheet;

private:
    void Parse(const CString& text, MCSSUnit* rule)
    {
        MStringReader reader(text.GetString(), text.GetLength());
        MCSSParser parser(nullptr);
        if (rule)
            parser.ParseDeclarations(reader, *rule);
        else
            parser.ParseSheet(reader, sheet);
    }

    bool m_inStyle = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size + 1]);
    std::memcpy(bytes.get(), data, size);
    // The source takes over the bytes and is declared before the reader that points to it, so it
    // is destroyed after it.
    MBufReader source(std::move(bytes), static_cast<int>(size));
    std::unique_ptr<IReader> reader(CreateCharReader(&source, u""));
    if (!reader)
        return 0;
    StyleRouter router;
    MTagPasterEx tokenizer(reader.get(), &router);
    tokenizer.Run();
    return 0;
}
