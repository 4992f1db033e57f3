// Name/value lists and the text helpers that take lists and command texts apart, on hostile input.
#include "base/url/ContentRange.h"
#include "base/url/ExtUrlParts.h"
#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/stream/MStrTokenizer.h"
#include "base/stream/NameValue.h"
#include "base/text/ColorText.h"
#include "base/text/TextConversion.h"
#include "base/text/TextEscapes.h"
#include "base/text/TextSearch.h"
#include "base/url/WmlVariableText.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// A list read from bytes survives its own round trip.
void RoundTrip(const std::uint8_t* data, size_t size)
{
    zentlib::MBytesReader reader(data, static_cast<int>(size));
    NameValueList list;
    if (!list.Deserialize(reader))
        return;
    zentlib::MBytesWriter writer;
    list.Serialize(writer);
    zentlib::MBytesReader again(writer.GetBuffer(), writer.GetSize());
    NameValueList copy;
    // The second read must succeed, match the first list and use up all that was written. The
    // comparison is with the writer's output, not the input, which may have bytes left after the
    // list.
    if (!copy.Deserialize(again) || !copy.Equals(list) || again.GetPosition() != writer.GetSize())
        std::abort();
}

// Runs each helper on the same text. Only the UrlEncode round trip has an expected answer; the
// others just have to return.
void TextTools(const CString& text)
{
    MStrTokenizer tokenizer(text);
    NameValue pair;
    NameValueList list;
    while (tokenizer.NextNameValue(pair, u"=", u"&"))
        list.Add(pair.name, pair.value);
    ExtUrlParts parts(text, true);
    CString joined;
    parts.Join(joined);
    // Both arguments are the same list, so the call also covers that aliasing.
    SubstituteWmlVariables(list, list);
    StripWmlVariables(text);
    UrlDecode(UrlEncodeLoose(text));
    // The expected text goes through UTF-8 and back too, because a lone surrogate such as 0xD800
    // has no valid UTF-8 form and need not return unchanged.
    if (UrlDecode(UrlEncode(text)) != CString(Utf8ToString(ToUtf8String(text))))
        std::abort();
    HtmlEscape(text, true);
    ParseColor(text, true);
    ContentRange range;
    ContentRange::Parse(range, text);
    CString name;
    FindWmlVariable(text, name);
    GetParenthesizedArg(text, u"url", name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    RoundTrip(data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TextTools(Utf8ToString(bytes));
    // The same bytes make other characters here: C4 E3 is one character in GBK but malformed in
    // UTF-8.
    TextTools(GbkToString(bytes));
    return 0;
}
