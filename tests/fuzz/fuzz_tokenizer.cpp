// The markup tokenizer on any text: it ends, and no text piece grows past 4,097 characters.
#include "markup/reader/MStringReader.h"
#include "markup/tag/MTag.h"
#include "markup/tag/MTagPasterEx.h"
#include "markup/tag/MTagRouter.h"
#include "tests/fuzz/MarkupFuzzText.h"

#include <cstdlib>

namespace
{

// Runs the input text through a tokenizer whose piece hook checks each piece before passing it on
// to the base class, so normal processing still follows. A piece that breaks the limits aborts the
// run.
class CheckingTokenizer : public MTagPasterEx
{
public:
    explicit CheckingTokenizer(IReader* reader) : MTagPasterEx(reader, nullptr) {}

protected:
    void OnPiece(const TextSpan& piece, bool isText) override
    {
        // Only text has an upper limit: 4097 characters pass and 4098 abort, while a long tag is
        // accepted.
        if (piece.length <= 0 || (isText && piece.length > 4097))
            std::abort();
        MTagPasterEx::OnPiece(piece, isText);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string text = FuzzText(data, size);
    MStringReader reader(text.c_str(), static_cast<int>(text.size()));
    CheckingTokenizer tokenizer(&reader);
    tokenizer.Run();
    return 0;
}
