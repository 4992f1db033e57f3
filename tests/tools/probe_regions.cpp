// tovix-probe regions [--device DIR] [--width W] (--proxy URL-OR-FILE | URL-OR-FILE): loads the address
// through the proxy road (the proxy and dispatch servers of the device's profile) or, without --proxy,
// through the direct road (an http or https address from its server, a host file or file:// URL as a local
// file) with a recording window sink, waits until the load has ended (its images come with it) and prints
// the page's region dump. A saved page file of the host given with --proxy is opened as the program opens
// saved pages. 1 with a one-line message when no page came.

#include "render/page/MQZPage.h"
#include "base/text/TextConversion.h"
#include "tests/tools/PageLoad.h"
#include "tests/tools/Probe.h"

namespace
{

constexpr const char* kUsage = "regions [--device DIR] [--width W] (--proxy URL-OR-FILE | URL-OR-FILE)";

int Run(const std::vector<std::string>& args)
{
    tovix::probe::PageLoadOptions options;
    if (!tovix::probe::ParsePageLoadOptions(args, false, options))
        return tovix::probe::Fail(std::string("usage: ") + kUsage);
    tovix::probe::PageLoad load;
    std::string error;
    if (!load.Run(options, error))
        return tovix::probe::Fail(error);
    tovix::probe::WriteStdout(ToUtf8String(load.GetPage()->DumpRegions()));
    return 0;
}

const tovix::probe::Registration registration("regions", Run, kUsage);

} // namespace
