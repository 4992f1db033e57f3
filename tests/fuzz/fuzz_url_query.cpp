// The text-level URL helpers over any text a page may hold: splitting, rebuilding, encoding, parameter
// reading, the mobile-site test and the file name a URL gives, which must always be a safe leaf.

#include "base/stream/NameValue.h"
#include "base/text/TextConversion.h"
#include "base/url/UrlQueryReader.h"
#include "base/url/UrlUtil.h"
#include "contracts/MPageSession.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{

void CheckSafeLeaf(const CString& name)
{
    if (name.IsEmpty() || name == u"." || name == u".." || name.Find(u'\\') >= 0 || name.Find(u'/') >= 0)
        __builtin_trap();
    for (int i = 0; i < name.GetLength(); i++)
    {
        if (name[i] < 0x20)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString url = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));

    CString base, fragment, rebuilt, encoded, name, piece;
    NameValueList params;
    SplitUrlQuery(url, base, params, fragment);
    BuildUrlWithParams(rebuilt, base, params, fragment);
    EncodeUrlForRequest(encoded, url);
    FileNameFromUrl(url, name);
    CheckSafeLeaf(name);

    UrlQueryReader reader(url);
    NameValue param;
    while (reader.NextParam(param))
    {
    }
    MPageSession session;
    session.ParseUrl(url);

    StripUrlQuery(url, piece);
    StripUrlFragment(url, piece);
    GetUrlFragment(url, piece);
    TextFromFirstDot(url, piece);
    IsMobileSiteUrl(url);
    IsInternalCommandLink(url);
    AddUrlParam(piece, url, url);
    TrimLeftChars(piece, url);
    TrimRightChars(piece, url);
    return 0;
}
