// The whole program on input no sane run gives it: a stored settings record whose values are out of every
// range, and a script whose drag spans the whole range of the numbers. Each is taken and the run goes on.

#include "tests/e2e/ProgramRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::TempDir;

constexpr std::size_t kCursorSensitivity = 0x5c; // a little-endian 32-bit field of the record

std::int32_t Field32(const std::string& record, std::size_t offset)
{
    std::int32_t value = 0;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

// Stores the record under "USET" in the device folder through the probe.
void StoreSettings(const TempDir& device, const std::string& record)
{
    const std::string file = device.File("uset.bin");
    std::ofstream(file, std::ios::binary) << record;
    int exitCode = -1;
    tovix::test::RunCommand(std::string(TOVIX_PROBE) + " store '" + device.File("phone") + "' put USET < '" +
                                file + "'",
                            exitCode);
    ASSERT_EQ(exitCode, 0);
}

TEST(DamagedInput, TheSettingsPageSavesOverACursorSensitivityOutOfEveryRange)
{
    const TempDir device;
    std::string record = StoredSettings(device);
    ASSERT_GT(record.size(), kCursorSensitivity + 4);
    const std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    std::memcpy(record.data() + kCursorSensitivity, &lowest, sizeof lowest);
    StoreSettings(device, record);
    ASSERT_EQ(Field32(StoredSettings(device), kCursorSensitivity), lowest);
    const std::string script = "wait \"Отключить GIF\"\n"
                               "tap 20 307\n"
                               "tap \"Сохранить\"\n"
                               "wait 300\n";

    ASSERT_EQ(RunProgram(device, script, device.File("shot.png"), "ext:page:sysset"), 0);

    // none of the ten offered: the page showed the first, "Системная", and saved it
    EXPECT_EQ(Field32(StoredSettings(device), kCursorSensitivity), 1);
}

TEST(DamagedInput, AScriptsDragAcrossTheWholeRangeOfNumbersIsPlayed)
{
    const TempDir device;
    const std::string shot = device.File("shot.png");
    const std::string script = "wait \"Отключить GIF\"\n"
                               "drag -2147483648 5 2147483647 -7\n"
                               "wait \"Отключить GIF\"\n";

    EXPECT_EQ(RunProgram(device, script, shot, "ext:page:sysset"), 0);

    EXPECT_TRUE(std::filesystem::exists(shot));
}

} // namespace
