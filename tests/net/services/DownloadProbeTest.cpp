// tovix-probe download against the range file server: its lines, the file it writes, and its one line on a
// failure.
#include "tests/net/services/TransferTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

using tovix::test::ReadFileBytes;
using tovix::test::TempDir;

TEST(DownloadProbe, WritesTheFileAndARangeALine)
{
    TempDir dir;
    const std::string file = tovix::test::PatternBytes(700000, 11);
    ASSERT_TRUE(tovix::test::WriteFileBytes(dir.File("f.bin"), file));
    tovix::test::TestPeer peer;
    ASSERT_TRUE(peer.Start("ranges.py", {"--root", dir.Path()}));
    const std::string server = "http://127.0.0.1:" + std::to_string(peer.Port());
    struct Row
    {
        const char* path;
        int exitCode;
        const char* out;
        const char* error;
    };
    const Row rows[] = {
        {"/ranges/f.bin", 0, "progress 306177\nprogress 612354\nprogress 700000\ndone 700000\n", ""},
        {"/whole/f.bin", 0, "progress 700000\ndone 700000\n", ""},
        {"/missing/f.bin", 1, "", "tovix-probe: Ошибка при загрузке и установке (code = 404)\n"},
        {"/empty/306177/f.bin", 1, "progress 306177\nprogress 306177\n",
         "tovix-probe: the download failed\n"},
        // Never "done" for a file spliced from two versions, or cut at a total that lies.
        {"/changesblind/f.bin", 1, "progress 306177\n", "tovix-probe: the download failed\n"},
        {"/liar/f.bin", 1, "progress 306177\n", "tovix-probe: the download failed\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        std::remove(dir.File("out.bin").c_str());
        int status = 0;
        const std::string out = tovix::test::RunCommand(
            std::string(TOVIX_PROBE) + " download --device " + dir.File("device") + " " + server + row.path +
                " " + dir.File("out.bin") + " 2>" + dir.File("error.txt"),
            status);
        EXPECT_EQ(WEXITSTATUS(status), row.exitCode);
        EXPECT_EQ(out, row.out);
        EXPECT_EQ(ReadFileBytes(dir.File("error.txt")), row.error);
        EXPECT_EQ(ReadFileBytes(dir.File("out.bin")), row.exitCode == 0 ? file : "");
    }
    // Nothing is left behind in the device folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("device/root/My Documents")));
}

} // namespace
