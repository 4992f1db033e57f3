// Downloads the user leaves running or starts again, end to end: the exit with a download running, a task
// whose server gives no ranges resumed while another window is in front.
#include "tests/e2e/ProgramRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::TempDir;
using tovix::test::TestPeer;

const char* const kTapMenu = "tap 18 303\n";

std::string Probe(const std::string& words)
{
    int exitCode = -1;
    return tovix::test::RunCommand(std::string(TOVIX_PROBE) + " " + words, exitCode);
}

// The first task record of the device's stored list as it lies in the store.
struct StoredRecord
{
    int state = -1;
    std::string path;
};

// A little-endian 32-bit number at the offset of the bytes.
std::uint32_t Number(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int byte = 3; byte >= 0; byte--)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(byte)]);
    return value;
}

// UTF-16LE text of ASCII characters as narrow text.
std::string Narrow(const std::string& bytes)
{
    std::string text;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
        text += bytes[at];
    return text;
}

StoredRecord FirstStoredRecord(const TempDir& device)
{
    StoredRecord record;
    const std::string store = "store '" + device.File("phone") + "' get ";
    const std::string list = Narrow(Probe(store + "DLSX"));
    const std::string bytes = Probe(store + list.substr(0, list.find('|')));
    // The URL, the referrer and the path, each a length and UTF-16LE text; the byte of ranges; the state.
    std::size_t at = 0;
    for (int text = 0; text < 3 && at + 4 <= bytes.size(); text++)
    {
        const std::uint32_t length = Number(bytes, at);
        if (text == 2)
            record.path = Narrow(bytes.substr(at + 4, length));
        at += 4 + length;
    }
    at += 4 + 1;
    if (at + 8 <= bytes.size())
        record.state = static_cast<int>(Number(bytes, at + 4));
    return record;
}

// A file whose bytes tell their offset apart.
std::string FileBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    return bytes;
}

TEST(DownloadSafety, TheExitWithADownloadRunningPausesAndSavesItBeforeTheProgramEnds)
{
    const TempDir files;
    std::ofstream(files.File("file.bin"), std::ios::binary) << FileBytes(200000);
    TestPeer ranges;
    ASSERT_TRUE(ranges.Start("ranges.py", {"--root", files.Path()}));
    // Part of the file, then a byte now and then: the download runs until the program ends.
    const std::string fileUrl = "http://127.0.0.1:" + std::to_string(ranges.Port()) + "/drip/50000/file.bin";
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers({Route(
        "/links.xhtml", MobilePage("Files", "<p><a href=\"" + fileUrl + "\">Get the file now</a></p>"))})));
    const TempDir device;
    const std::string question = device.File("question.png");
    const std::string script = std::string("tap \"Get the file now\"\nwait \"Загрузка(1)\"\n") + kTapMenu +
                               "tap \"Выход\"\nwait \"Get the file now\"\n" + kTapMenu +
                               "tap \"Выход\"\n"
                               "wait \"Загрузка еще не закончена, выход?\"\nshot " +
                               question + "\ntap \"ОК\"\ntap \"ОК\"\nwait 100000\n";

    EXPECT_EQ(
        RunProgram(device, script, device.File("shot.png"), "ext:go:local:" + origin.Url("/links.xhtml")), 0);

    EXPECT_TRUE(std::ifstream(question).good()) << "the exit asked about the running download";
    const StoredRecord record = FirstStoredRecord(device);
    EXPECT_EQ(record.state, 1) << "the exit paused the download and saved it";
    EXPECT_EQ(record.path, "\\My Documents\\file.bin");
}

} // namespace
