// tovix-probe dm get against the range file server: the task, its ranges, and the size and SHA-256 of the
// file it ends with, or the state it failed in.
#include "tests/download/DownloadTest.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// The last line of the output, without its line end.
std::string LastLine(const std::string& output)
{
    const size_t end = output.find_last_not_of('\n');
    if (end == std::string::npos)
        return {};
    const size_t start = output.rfind('\n', end);
    return output.substr(start == std::string::npos ? 0 : start + 1,
                         end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class DownloadManagerProbeTest : public tovix::test::DownloadTest
{
protected:
    // The probe's output for the arguments; exitCode gets its exit status.
    // Kills dm get of the url delayMs after its task line, then resumes the task (its index from dm list)
    // until done, which must give the file's digest.
    static void KillAndResume(const std::string& url, size_t size, int delayMs)
    {
        // FileBytes of 2000000 bytes; Python's hashlib gave the digest.
        ASSERT_EQ(size, 2000000u);
        const std::string digest = "f0619034f43922e1cd06c3fbd3cde1cdae03e1da5dc35fb8e39185423a5cd91a";
        SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after the task line");
        tovix::test::TempDir device;
        {
            tovix::test::ChildCommand get;
            ASSERT_TRUE(get.Start({TOVIX_PROBE, "dm", "get", "--device", device.Path(), "--threads", "2",
                                   "--range-kb", "256", url}));
            std::string line;
            ASSERT_TRUE(get.ReadLine(line));
            ASSERT_EQ(line.rfind("task ", 0), 0u) << line;
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            get.Kill(SIGKILL);
            get.Wait();
        }
        int exitCode = -1;
        const std::string list = Probe("dm list --device " + device.Path(), exitCode);
        ASSERT_EQ(exitCode, 0);
        int index = -1;
        int id = 0;
        int state = -1;
        int bytes = -1;
        int ranges = -1;
        char path[64] = {};
        ASSERT_EQ(
            std::sscanf(list.c_str(), "%d %d %d %d %d %63[^\n]", &index, &id, &state, &bytes, &ranges, path),
            6)
            << list;
        EXPECT_EQ(list.find('\n'), list.size() - 1) << list;
        // An unfinished task comes back paused.
        EXPECT_TRUE(state == MDownTaskMT::kPaused || state == MDownTaskMT::kFinished) << list;
        EXPECT_EQ(std::string(path), "\\My Documents\\f.bin");
        std::string last;
        for (int attempt = 0; attempt < 3 && last.rfind("done ", 0) != 0; attempt++)
            last = LastLine(
                Probe("dm resume --device " + device.Path() + " " + std::to_string(index), exitCode));
        EXPECT_EQ(last, "done " + std::to_string(size) + " " + digest);
    }

    // The peak memory in KB of dm get of the url, run to its end with its output dropped; -1 when it failed.
    // NOTE: AddressSanitizer keeps no freed memory back, so that the peak is what the probe holds at once.
    static long PeakOfGet(const std::string& device, const std::string& url)
    {
        std::vector<std::string> words = {TOVIX_PROBE, "dm", "get", "--device", device, url};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string quarantine = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=0";
        std::vector<char*> environment;
        for (char** entry = environ; *entry; ++entry)
            if (std::string(*entry).rfind("ASAN_OPTIONS=", 0) != 0)
                environment.push_back(*entry);
        environment.push_back(quarantine.data());
        environment.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const bool spawned =
            posix_spawn(&child, TOVIX_PROBE, &actions, nullptr, argv.data(), environment.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage = {};
        if (!spawned || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return -1;
        return usage.ru_maxrss;
    }

    static std::string Probe(const std::string& args, int& exitCode)
    {
        const std::string output = tovix::test::RunCommand(std::string(TOVIX_PROBE) + " " + args, exitCode);
        exitCode = WEXITSTATUS(exitCode);
        return output;
    }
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

// The probe hashes the finished file as it reads it, once: a file of 64 MB adds next to nothing to its peak
// memory beside one of 64 KB.
TEST_F(DownloadManagerProbeTest, TheDigestOfALargeFileTakesNoMemoryOfItsSize)
{
    tovix::test::TempDir device;
    StartPeer(0);
    ASSERT_TRUE(tovix::test::WriteFileBytes(m_root.File("small.bin"), tovix::test::FileBytes(64 << 10, 1)));
    ASSERT_TRUE(tovix::test::WriteFileBytes(m_root.File("large.bin"), tovix::test::FileBytes(64 << 20, 2)));
    const std::string server = "http://127.0.0.1:" + std::to_string(m_peer.Port()) + "/ranges/";
    const long small = PeakOfGet(device.Path(), server + "small.bin");
    const long large = PeakOfGet(device.Path(), server + "large.bin");
    ASSERT_GT(small, 0);
    ASSERT_GT(large, 0);
    EXPECT_LT(large - small, 48L << 10) << "KB: " << small << " and " << large;
}

TEST_F(DownloadManagerProbeTest, ListShowsTheStoredTasksAndResumeRunsOneToItsEnd)
{
    tovix::test::TempDir device;
    StartPeer(0);
    std::string bytes;
    while (bytes.size() < 500000)
        bytes += "abc";
    bytes.resize(500000);
    ASSERT_TRUE(tovix::test::WriteFileBytes(m_root.File("abc.bin"), bytes));
    const std::string options = " --device " + device.Path() + " --threads 2 --range-kb 200 ";
    const std::string base = "http://127.0.0.1:" + std::to_string(m_peer.Port());
    int exitCode = -1;
    Probe("dm get" + options + base + "/ranges/abc.bin", exitCode);
    ASSERT_EQ(exitCode, 0);
    Probe("dm get" + options + base + "/missing/abc.bin", exitCode);
    ASSERT_EQ(exitCode, 1);
    const struct
    {
        const char* args;
        int exitCode;
        const char* summary; // the output without its progress lines
    } rows[] = {
        {"dm list", 0, "0 1 3 500000 3 \\My Documents\\abc.bin\n1 2 4 0 1 \\My Documents\\abc(1).bin\n"},
        {"dm resume 0", 0,
         "task 1 \\My Documents\\abc.bin\nrange 0 204799\nrange 204800 409599\nrange 409600 499999\n"
         "done 500000 b6148d8c2edbf791641ea592b9ea3fe148560145cc7ee6677d612a13d0c9964a\n"},
        {"dm resume 2", 1, ""},
        {"dm resume", 1, ""},
        {"dm list abc.bin", 1, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.args);
        const std::string output =
            Probe(std::string(row.args) + " --device " + device.Path() + " 2>/dev/null", exitCode);
        EXPECT_EQ(exitCode, row.exitCode);
        EXPECT_EQ(Summary(output), row.summary);
    }
}

TEST_F(DownloadManagerProbeTest, AGetKilledAtAnyMomentResumesToTheFilesDigest)
{
    constexpr size_t kSize = 2000000;
    StartPeer(kSize);
    // Two connections of 1 MB/s each: about a second for the whole file.
    const std::string url = "http://127.0.0.1:" + std::to_string(m_peer.Port()) + "/slow/1000000/f.bin";
    constexpr int kRuns = 20;
    constexpr int kLanes = 5;     // runs side by side, each with its own device folder
    constexpr int kSpanMs = 1300; // the transfer, its last writes and saves, and a little after its end
    std::mt19937 random(20261219);
    std::vector<int> delays;
    // A moment in each twentieth of the span, so that the moments cover all of it.
    for (int run = 0; run < kRuns; run++)
        delays.push_back(run * kSpanMs / kRuns + static_cast<int>(random() % (kSpanMs / kRuns)));
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < kLanes; lane++)
    {
        lanes.emplace_back(
            [&, lane]
            {
                for (size_t run = static_cast<size_t>(lane); run < delays.size(); run += kLanes)
                    KillAndResume(url, kSize, delays[run]);
            });
    }
    for (std::thread& lane : lanes)
        lane.join();
}

} // namespace
