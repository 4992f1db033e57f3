// Command texts from pages, servers and the command line: the parts of any text join back to it when its
// argument is there, a command line always becomes a command text, and a page of an origin server never gets
// past the rule with a text outside its safe subset.
#include "base/url/ExtUrlParts.h"
#include "base/text/TextConversion.h"
#include "render/page/PageCommandRule.h"
#include "shell/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{

bool StartsWithNoCase(const CString& text, const WCHAR* prefix)
{
    return text.Left(CString(prefix).GetLength()).CompareNoCase(prefix) == 0;
}

void CheckParts(const CString& text)
{
    ExtUrlParts parts;
    if (parts.Parse(text) &&
        parts.scheme + u":" + parts.group + u":" + parts.command + u":" + parts.argument != text)
        __builtin_trap();
    CString joined;
    parts.Join(joined);
    if (!text.IsEmpty() && joined.GetLength() < text.GetLength())
        __builtin_trap();

    ExtUrlParts split;
    if (split.Parse(text, true) &&
        (split.argument.Find(u'=') >= 0 || split.scheme + u":" + split.group + u":" + split.command + u":" +
                                                   split.argument + u"=" + split.value !=
                                               text))
        __builtin_trap();
    // A text that is one of the parts is read whole before the parts change.
    const ExtUrlParts fresh(split.argument, true);
    split.Parse(split.argument, true);
    if (split.scheme != fresh.scheme || split.argument != fresh.argument || split.value != fresh.value)
        __builtin_trap();
}

void CheckCommandLine(const CString& line)
{
    bool savedPage = true;
    const CString text = MakeCommandLineText(line, savedPage);
    if (line.Left(4) == u"ext:")
    {
        if (text != line || savedPage)
            __builtin_trap();
        return;
    }
    const CString expected = CString(u"ext:go:guess:") + (savedPage ? u"file://" : u"") + line;
    if (text != expected || (savedPage && (line.IsEmpty() || line[0] != u'\\')))
        __builtin_trap();
}

void CheckPageRule(const CString& text)
{
    for (PageOrigin origin : {PageOrigin::Program, PageOrigin::ProxyRoad, PageOrigin::MakerSite})
        if (!MayRunPageCommand(origin, text))
            __builtin_trap();
    if (!MayRunPageCommand(PageOrigin::OriginServer, text))
        return;
    if (StartsWithNoCase(text, u"javascript:") || StartsWithNoCase(text, u"file:"))
        __builtin_trap();
    if (text.Left(4) == u"ext:")
    {
        const bool safe = text.Left(7) == u"ext:go:" || text.Left(8) == u"ext:tel/" ||
                          text.Left(8) == u"ext:sms/" || text.Left(15) == u"ext:script:card";
        if (!safe)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckParts(text);
    CheckCommandLine(text);
    CheckPageRule(text);
    return 0;
}
