// tovix-probe store across processes: what a process that ended left in the store's file, and the answer of
// a store that cannot be opened.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace
{

using tovix::test::RunCommand;
using tovix::test::TempDir;

class StoreProbeTest : public ::testing::Test
{
protected:
    // The probe's standard output and error; status gets its exit code. runAs goes before the probe.
    std::string Store(const std::string& arguments, int& status, const std::string& runAs = {})
    {
        int exitCode = -1;
        const std::string out =
            RunCommand(runAs + TOVIX_PROBE + " store '" + m_device + "' " + arguments + " 2>&1", exitCode);
        status = WIFEXITED(exitCode) ? WEXITSTATUS(exitCode) : -1;
        return out;
    }

    void Put(const std::string& key, const std::string& value)
    {
        int status = -1;
        EXPECT_EQ(Store("put " + key, status, "printf %s '" + value + "' | "), "");
        EXPECT_EQ(status, 0);
    }

    TempDir m_dir;
    const std::string m_device = m_dir.File("device");
};

TEST_F(StoreProbeTest, AValueOutlivesTheLossOfTheWriteAheadLog)
{
    Put("key", "value");
    // The process ended cleanly: the value is in registry.db itself.
    std::filesystem::remove(m_device + "/registry.db-wal");
    std::filesystem::remove(m_device + "/registry.db-shm");
    int status = -1;
    EXPECT_EQ(Store("get key", status), "value");
    EXPECT_EQ(status, 0);
}

TEST_F(StoreProbeTest, AStoreThatCannotBeOpenedSaysSo)
{
    Put("key", "value");
    // A read-only device folder: no -wal can be made beside registry.db. Root writes anyway, so the probe
    // then runs as "nobody", the folder's owner.
    namespace stdfs = std::filesystem;
    std::string runAs;
    if (geteuid() == 0)
    {
        stdfs::permissions(m_dir.Path(), stdfs::perms::others_exec, stdfs::perm_options::add);
        int chowned = -1;
        RunCommand("chown -R 65534:65534 '" + m_device + "'", chowned);
        ASSERT_EQ(chowned, 0);
        runAs = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    stdfs::permissions(m_device,
                       stdfs::perms::owner_write | stdfs::perms::group_write | stdfs::perms::others_write,
                       stdfs::perm_options::remove);
    int status = -1;
    EXPECT_EQ(Store("get key", status, runAs), "tovix-probe: cannot open the store in " + m_device + "\n");
    EXPECT_NE(status, 0);
    stdfs::permissions(m_device, stdfs::perms::owner_write, stdfs::perm_options::add);
}

} // namespace
