// tovix-probe url BASE [LINK]: the parsed BASE, one field a line as "name value", and with LINK the link
// resolved against BASE on a last line "resolved URL". Arguments and output are UTF-8.

#include "base/text/TextConversion.h"
#include "net/http/MURL.h"
#include "tests/tools/Probe.h"

#include <string>
#include <vector>

namespace
{

std::string Line(const char* name, const CString& value)
{
    return std::string(name) + " " + ToUtf8String(value.View()) + "\n";
}

int Run(const std::vector<std::string>& args)
{
    if (args.empty() || args.size() > 2)
        return tovix::probe::Fail("usage: url BASE [LINK]");
    const MURL base(Utf8ToString(args[0]));
    CString port;
    port.Format(u"%d", base.GetPort());
    std::string out = Line("scheme", base.GetScheme()) + Line("host", base.GetHost()) + Line("port", port) +
                      Line("path", base.GetPath()) + Line("query", base.GetQuery()) +
                      Line("fragment", base.GetFragment());
    if (args.size() == 2)
        out += Line("resolved", base.ResolveLink(Utf8ToString(args[1])));
    tovix::probe::WriteStdout(out);
    return 0;
}

const tovix::probe::Registration registration("url", Run, "url BASE [LINK]");

} // namespace
