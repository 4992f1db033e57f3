// The tag builder and every tag operation on any tag text or text run.
#include "base/stream/NameValue.h"
#include "markup/tag/MTag.h"
#include "markup/tag/MTagBuider.h"
#include "tests/fuzz/MarkupFuzzText.h"

#include <memory>

// Reads the low bit of the first byte as the choice between a text run and a tag, builds one from
// the remaining bytes, then runs the tag operations on it in turn. Results are not compared, so a
// run fails only by crashing or hanging.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool isText = data[0] & 1;
    const std::u16string text = FuzzText(data + 1, size - 1);
    std::unique_ptr<MTag> tag(
        MTagBuider::GetInstance().Build(TextSpan{text.c_str(), static_cast<int>(text.size())}, isText));
    if (!tag)
        return 0;
    NameValueList variables;
    // The value refers to its own name in both spellings, so a substitution that rescanned its own
    // output would never end.
    variables.Add(u"a", u"$(a)$a");
    variables.Add(u"b", u"x");
    tag->SubstituteVariables(&variables);
    tag->ReplaceText(u"x", u"yy");
    TagLength length;
    tag->GetLengthAttribute(u"width", length);
    tag->GetIntAttribute(u"size");
    tag->GetColorAttribute(u"color");
    tag->SetAttribute(u"href", u"z");
    std::unique_ptr<MTag> end(tag->MakeEndTag());
    tag->Dump();
    return 0;
}
