// The Content-Disposition reader on hostile values (UTF-8): a name it gives is always a plain leaf name.
#include "base/text/TextConversion.h"
#include "net/http/MHttpResponse.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    MHttpResponse response;
    response.contentDisposition = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
    CString name;
    if (!MHttpResponse::GetAttachmentFileName(response, name))
        return name.IsEmpty() ? 0 : (std::abort(), 0);
    if (name.IsEmpty() || name == u"." || name == u".." || name.FindOneOf(u"\\/") >= 0)
        std::abort();
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] < 0x20)
            std::abort();
    return 0;
}
