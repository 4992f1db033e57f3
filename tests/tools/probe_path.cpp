/*
 * Prints the host path that a phone path maps to on a given device folder, or the error code when
 * the mapping is refused. The device must be opened first, because the mapping call is given only
 * the phone path.
 */
#include "base/text/TextConversion.h"
#include "platform/fs/FileSystem.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/tools/Probe.h"

#include <string>
#include <vector>

namespace
{

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    if (args.size() != 2)
        return Fail("usage: path DEVICE PHONE-PATH");
    if (!tovix::profile::OpenDevice(args[0]))
        return Fail("cannot open the device folder");
    std::string host;
    if (!tovix::fs::MapPhonePath(Utf8ToString(args[1]).Str(), host))
        return Fail("refused (error " + std::to_string(GetLastError()) + ")");
    WriteStdout(host + "\n");
    return 0;
}

const tovix::probe::Registration registration("path", Run, "path DEVICE PHONE-PATH");

} // namespace
