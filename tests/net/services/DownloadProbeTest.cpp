// tovix-probe download against the range file server: its lines, the file it writes, and its one line on a
// failure.
#include "tests/net/services/TransferTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using tovix::test::ReadFileBytes;
using tovix::test::TempDir;

// The probe's command line, its output written to out.
std::string ProbeDownload(const TempDir& dir, const std::string& url, const std::string& out)
{
    // The url and the device folder go into the shell command bare, so neither may hold a blank or
    // a character the shell acts on. Only out is quoted, because it carries the blank of "My
    // Documents" and, in phone form, backslashes.
    return std::string(TOVIX_PROBE) + " download --device " + dir.File("device") + " " + url + " '" + out +
           "'";
}

TEST(DownloadProbe, WritesTheFileAndARangeALine)
{
    TempDir dir;
    const std::string file = tovix::test::PatternBytes(700000, 11);
    ASSERT_TRUE(tovix::test::WriteFileBytes(dir.File("f.bin"), file));
    tovix::test::TestPeer peer;
    ASSERT_TRUE(peer.Start("ranges.py", {"--root", dir.Path()}));
    const std::string server = "http://127.0.0.1:" + std::to_string(peer.Port());
    const std::string documents = dir.File("device/root/My Documents/");
    struct Row
    {
        const char* path;
        std::string out; // where the probe is asked to write
        int exitCode;
        const char* printed;
        std::string error;
    };
    // The progress lines are running totals: 306177, then twice that, 612354, then the last 87646
    // bytes bring it to 700000. The first two rows name the same host file, once by its host path
    // and once by its phone path.
    const Row rows[] = {
        {"/ranges/f.bin", documents + "out.bin", 0,
         "progress 306177\nprogress 612354\nprogress 700000\ndone 700000\n", ""},
        {"/whole/f.bin", "\\My Documents\\out.bin", 0, "progress 700000\ndone 700000\n", ""},
        {"/missing/f.bin", documents + "out.bin", 1, "",
         "tovix-probe: Ошибка при загрузке и установке (code = 404)\n"},
        {"/empty/306177/f.bin", documents + "out.bin", 1, "progress 306177\nprogress 306177\n",
         "tovix-probe: the download failed\n"},
        // Never "done" for a file spliced from two versions, or cut at a total that lies.
        {"/changesblind/f.bin", documents + "out.bin", 1, "progress 306177\n",
         "tovix-probe: the download failed\n"},
        {"/liar/f.bin", documents + "out.bin", 1, "progress 306177\n", "tovix-probe: the download failed\n"},
        // The downloader writes on the phone only.
        {"/ranges/f.bin", dir.File("out.bin"), 1, "",
         "tovix-probe: " + dir.File("out.bin") + " is not a phone path nor under the device's root/\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path + (" " + row.out));
        // The rows share one output file, so a failing row would otherwise read back the file of
        // the row before it.
        std::filesystem::remove(documents + "out.bin");
        int status = 0;
        // Errors go to a file of their own, so the printed lines and the error line are compared
        // apart.
        const std::string out = tovix::test::RunCommand(
            ProbeDownload(dir, server + row.path, row.out) + " 2>" + dir.File("error.txt"), status);
        EXPECT_EQ(WEXITSTATUS(status), row.exitCode);
        EXPECT_EQ(out, row.printed);
        EXPECT_EQ(ReadFileBytes(dir.File("error.txt")), row.error);
        // A failed download must leave nothing to read. Comparing inside EXPECT_TRUE keeps 700000
        // bytes out of a failure message.
        EXPECT_TRUE(ReadFileBytes(documents + "out.bin") == (row.exitCode == 0 ? file : ""));
    }
    // Nothing is left behind in the device folder.
    EXPECT_TRUE(std::filesystem::is_empty(documents));
}

TEST(DownloadProbe, AKilledProbeLeavesOnlyThePartOfTheFileItWrote)
{
    TempDir dir;
    const std::string file = tovix::test::PatternBytes(700000, 11);
    ASSERT_TRUE(tovix::test::WriteFileBytes(dir.File("f.bin"), file));
    tovix::test::TestPeer peer;
    ASSERT_TRUE(peer.Start("ranges.py", {"--root", dir.Path()}));
    const std::string command =
        ProbeDownload(dir, "http://127.0.0.1:" + std::to_string(peer.Port()) + "/stall/10000/f.bin",
                      "\\My Documents\\out.bin");
    const pid_t probe = fork();
    ASSERT_GE(probe, 0);
    if (probe == 0)
    {
        // The exec makes the probe replace the shell and keep its process id, so the kill below
        // reaches the probe itself and not a shell around it.
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the destructors and exit handlers the child
        // copied from the test process.
        _exit(127);
    }
    // Kept and asserted only after the kill and the wait, so that a missing line does not leave a
    // child running.
    const bool stalled = peer.WaitForLine("STALLED");
    kill(probe, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(probe, &status, 0), probe);
    ASSERT_TRUE(stalled);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("device/root/My Documents")))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"out.bin"});
    const std::string written = ReadFileBytes(dir.File("device/root/My Documents/out.bin"));
    // Passes when the written bytes are a prefix of the source, whatever their number, none
    // included.
    EXPECT_EQ(file.compare(0, written.size(), written), 0) << written.size() << " bytes";
}

} // namespace
