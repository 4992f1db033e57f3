// The URL parser and the link resolver on hostile text: "BASE\nLINK" as UTF-8.
#include "base/text/TextConversion.h"
#include "net/http/MURL.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const CString base = Utf8ToString(input.substr(0, newline));
    const CString link =
        newline == std::string_view::npos ? CString() : Utf8ToString(input.substr(newline + 1));

    MURL url(base);
    const CString target = url.GetPathAndQuery();
    if (target.IsEmpty() || target[0] != u'/')
        std::abort(); // a request target always starts with "/"
    const CString resolved = url.ResolveLink(link);
    MURL again(resolved);
    again.ResolveLink(base);
    return 0;
}
