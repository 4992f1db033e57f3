/*
 * Dumps the user settings record of a device folder as hex text. The device is opened before the
 * settings instance is asked for, and the dump works on a copy of the record.
 */
#include "base/store/UserSettings.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/tools/Probe.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    if (args.size() != 1)
        return Fail("usage: settings DEVICE");
    if (!tovix::profile::OpenDevice(args[0]))
        return Fail("cannot open the device folder");
    UserSettings* settings = UserSettings::GetInstance();
    if (!settings)
        return Fail("out of memory");
    unsigned char bytes[UserSettings::kRecordSize];
    settings->CopyRecord(bytes);
    std::string output;
    for (int i = 0; i < UserSettings::kRecordSize; i++)
    {
        // Room for a space, two hex digits and the closing zero.
        char digits[4];
        std::snprintf(digits, sizeof(digits), i % 16 ? " %02x" : "%02x", bytes[i]);
        output += digits;
        // A record of 20 bytes gives lines of 16 and 4; one of 32 ends with a single newline, as
        // both conditions meet on its last byte.
        if (i % 16 == 15 || i == UserSettings::kRecordSize - 1)
            output += '\n';
    }
    WriteStdout(output);
    return 0;
}

const tovix::probe::Registration
    registration("settings", Run, "settings DEVICE   the settings record as loaded, 16 hex bytes a line");

} // namespace
