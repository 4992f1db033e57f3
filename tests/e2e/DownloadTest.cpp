#include "tests/e2e/ProgramRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/wait.h>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;
using tovix::test::TestPeer;

constexpr std::size_t kFileSize = 200000;

// A file whose bytes tell their offset apart, so that a part fetched twice or skipped shows.
std::string FileBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    return bytes;
}

std::string Shell(const std::string& command)
{
    int exitCode = -1;
    return tovix::test::RunCommand(command, exitCode);
}

// The first stored task as the probe lists it; its state -1 when none is stored.
struct StoredTask
{
    int state = -1;
    long bytes = 0;
};

StoredTask FirstStoredTask(const TempDir& device)
{
    StoredTask task;
    int index = 0, id = 0;
    std::sscanf(Shell(std::string(TOVIX_PROBE) + " dm list --device '" + device.File("phone") + "'").c_str(),
                "%d %d %d %ld", &index, &id, &task.state, &task.bytes);
    return task;
}

TEST(Download, ALinkToAFileStartsADownloadThatOutlivesAKillAndResumesToTheServedBytes)
{
    const TempDir files;
    std::ofstream(files.File("file.bin"), std::ios::binary) << FileBytes(kFileSize);
    TestPeer ranges;
    ASSERT_TRUE(ranges.Start("ranges.py", {"--root", files.Path()}));
    // The first ranged answer sends a part and then a byte now and then: the program is killed mid-way.
    const std::string fileUrl = "http://127.0.0.1:" + std::to_string(ranges.Port()) + "/drip/50000/file.bin";
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({Route(
        "/links.xhtml", MobilePage("Files", "<p><a href=\"" + fileUrl + "\">Get the file now</a></p>"))})));
    const TempDir device;
    const std::string shown = device.File("row.png");

    // The link's answer is no page: the program hands it to its downloads, whose window shows the task.
    const pid_t first = StartProgram(
        device, "tap 40 30\nwait \"file.bin\"\nwait \"Загрузка(1)\"\nshot " + shown + "\nwait 100000\n",
        device.File("shot.png"), "ext:go:local:" + origin.Url("/links.xhtml"));
    EXPECT_EQ(WaitForChild(first, [&] { return std::ifstream(shown).good(); }), 0) << "the row is shown";
    // Killed once part of the file is on disk and its task's record says so.
    EXPECT_EQ(WaitForChild(first, [&] { return FirstStoredTask(device).bytes > 0; }), 0);
    KillProgram(first);
    ASSERT_TRUE(ranges.WaitForLine("REQUEST 2 /drip/50000/file.bin bytes=0-"));

    const StoredTask reloaded = FirstStoredTask(device);
    EXPECT_EQ(reloaded.state, 1) << "a reloaded task that was downloading is paused";
    EXPECT_GT(reloaded.bytes, 0);
    EXPECT_LT(reloaded.bytes, static_cast<long>(kFileSize));

    // Started again, the program lists the task paused; its menu's resume fetches the rest.
    const std::string script = "wait \"Get the file now\"\n"
                               "tap 20 306\n" // the menu soft key
                               "tap \"Действие\"\n"
                               "tap \"Менеджер загрузок\"\n"
                               "wait \"Пауза\"\n"
                               "tap \"file.bin\"\n"
                               "tap 20 306\n"
                               "tap \"Продолжить\"\n"
                               "wait \"Загружено(1)\"\n";
    EXPECT_EQ(
        RunProgram(device, script, device.File("shot.png"), "ext:go:local:" + origin.Url("/links.xhtml")), 0);

    EXPECT_TRUE(
        ranges.WaitForLine("REQUEST 3 /drip/50000/file.bin bytes=" + std::to_string(reloaded.bytes) + "-"))
        << "the resumed task asks for the rest only";
    const std::string saved = device.File("phone/root/My Documents/file.bin");
    const auto digest = [](const std::string& path)
    { return Shell("sha256sum '" + path + "'").substr(0, 64); };
    EXPECT_EQ(digest(saved), digest(files.File("file.bin")));
}

} // namespace
