// tovix-probe dm get against the range file server: the task, its ranges, and the size and SHA-256 of the
// file it ends with, or the state it failed in.
#include "tests/download/DownloadTest.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

namespace
{

// The probe's output without its progress lines.
std::string Summary(const std::string& output)
{
    std::string summary;
    size_t at = 0;
    while (at < output.size())
    {
        const size_t end = output.find('\n', at);
        const std::string line =
            output.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (line.rfind("progress ", 0) != 0)
            summary += line;
        at = end == std::string::npos ? output.size() : end + 1;
    }
    return summary;
}

class DownloadManagerProbeTest : public tovix::test::DownloadTest
{
};

TEST_F(DownloadManagerProbeTest, GetPrintsTheTaskItsRangesAndTheFilesDigest)
{
    tovix::test::TempDir device;
    StartPeer(0);
    // 500000 bytes of "abc" repeated; Python's hashlib gave the digest.
    std::string bytes;
    while (bytes.size() < 500000)
        bytes += "abc";
    bytes.resize(500000);
    ASSERT_TRUE(tovix::test::WriteFileBytes(m_root.File("abc.bin"), bytes));
    const struct
    {
        const char* path;
        int exitCode;
        const char* summary;
    } rows[] = {
        {"/ranges/abc.bin", 0,
         "task * \\My Documents\\abc.bin\nrange 0 204799\nrange 204800 409599\nrange 409600 499999\n"
         "done 500000 b6148d8c2edbf791641ea592b9ea3fe148560145cc7ee6677d612a13d0c9964a\n"},
        {"/missing/abc.bin", 1, "task * \\My Documents\\abc(1).bin\nfailed 4\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.path);
        int exitCode = -1;
        const std::string output = tovix::test::RunCommand(
            std::string(TOVIX_PROBE) + " dm get --device " + device.Path() +
                " --threads 2 --range-kb 200 http://127.0.0.1:" + std::to_string(m_peer.Port()) + row.path,
            exitCode);
        EXPECT_EQ(WEXITSTATUS(exitCode), row.exitCode);
        std::string summary = Summary(output);
        // The task's id is the run's own.
        const size_t space = summary.find(' ', 5);
        if (summary.rfind("task ", 0) == 0 && space != std::string::npos)
            summary.replace(5, space - 5, "*");
        EXPECT_EQ(summary, row.summary);
    }
}

} // namespace
