// Downloads the user leaves running or starts again, end to end: the exit with a download running, a task
// whose server gives no ranges resumed while another window is in front, and, beside the stand-ins as
// scripts/run runs the program, a task stopped and resumed over three runs, and a chain of descriptors
// interrupted by the exit.
#include "tests/e2e/ProgramRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace tovix::test::e2e;
using tovix::test::OriginPeer;
using tovix::test::ReadFileBytes;
using tovix::test::TempDir;
using tovix::test::TestPeer;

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
    std::string ranges; // "FIRST-NEXT-END" a range, "~" after an end of a length only, separated by spaces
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
    const std::string list = Narrow(Probe(store + "DLSX 2>/dev/null"));
    const std::string bytes = Probe(store + list.substr(0, list.find('|')) + " 2>/dev/null");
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
    if (at + 8 > bytes.size())
        return record;
    record.state = static_cast<int>(Number(bytes, at + 4));
    // The state, the install-notify URL and the unopened flag; the count of ranges, then each in a field.
    at += 8;
    at += 4 + Number(bytes, at) + 8;
    if (at + 8 > bytes.size())
        return record;
    const std::uint32_t count = Number(bytes, at + 4);
    at += 8;
    for (std::uint32_t index = 0; index < count && at + 20 <= bytes.size(); index++, at += 20)
    {
        const auto value = [&](int field)
        { return std::to_string(static_cast<std::int32_t>(Number(bytes, at + 4 + 4 * field))); };
        record.ranges +=
            (index ? " " : "") + value(0) + "-" + value(1) + "-" + value(2) + (bytes[at + 4 + 13] ? "" : "~");
    }
    return record;
}

// The tasks of the device's stored list as the probe lists them: "STATE BYTES" each.
std::vector<std::string> StoredTasks(const TempDir& device)
{
    std::vector<std::string> tasks;
    std::istringstream lines(Probe("dm list --device '" + device.File("phone") + "'"));
    for (std::string line; std::getline(lines, line);)
    {
        int index = 0, id = 0, state = 0;
        long bytes = 0;
        if (std::sscanf(line.c_str(), "%d %d %d %ld", &index, &id, &state, &bytes) == 4)
            tasks.push_back(std::to_string(state) + " " + std::to_string(bytes));
    }
    return tasks;
}

// Whether the server was asked for a path that holds the text.
bool Asked(TestPeer& server, const std::string& text)
{
    for (const std::string& line : server.Lines())
    {
        if (line.rfind("REQUEST ", 0) == 0 && line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Ends the program as the user's exit does (SIGTERM, which the stand-ins pass on); answers its exit status.
int EndProgram(pid_t program)
{
    kill(program, SIGTERM);
    return WaitForChild(program, [] { return false; });
}

// The steps from the browser's page to the download manager.
const std::string kOpenTheManager = std::string(kTapMenu) + "tap \"Действие\"\ntap \"Менеджер загрузок\"\n";

// The steps from the browser's page to the paused task's row, resumed, and on to the text that shows its end.
std::string ResumeInTheManager(const std::string& name, const std::string& finished)
{
    return kOpenTheManager + "wait \"Пауза\"\ntap \"" + name + "\"\n" + kTapMenu +
           "tap \"Продолжить\"\nwait \"" + finished + "\"\n";
}

// Starts the origin with its one page, "/links.xhtml", titled and holding one link under the text; the
// command line that opens the page, empty when the origin did not start.
std::string StartLinkPage(OriginPeer& origin, const std::string& title, const std::string& url,
                          const std::string& text)
{
    const std::string page = MobilePage(title, "<p><a href=\"" + url + "\">" + text + "</a></p>");
    if (!origin.Start(Answers({Route("/links.xhtml", page)})))
        return {};
    return "ext:go:local:" + origin.Url("/links.xhtml");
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
    const std::string line = StartLinkPage(origin, "Files", fileUrl, "Get the file now");
    ASSERT_FALSE(line.empty());
    const TempDir device;
    const std::string question = device.File("question.png");
    const std::string script = std::string("tap \"Get the file now\"\nwait \"Загрузка(1)\"\n") + kTapMenu +
                               "tap \"Выход\"\nwait \"Get the file now\"\n" + kTapMenu +
                               "tap \"Выход\"\n"
                               "wait \"Загрузка еще не закончена, выход?\"\nshot " +
                               question + "\ntap \"ОК\"\ntap \"ОК\"\nwait 100000\n";

    EXPECT_EQ(RunProgram(device, script, device.File("shot.png"), line), 0);

    EXPECT_TRUE(std::ifstream(question).good()) << "the exit asked about the running download";
    const StoredRecord record = FirstStoredRecord(device);
    EXPECT_EQ(record.state, 1) << "the exit paused the download and saved it";
    EXPECT_EQ(record.path, "\\My Documents\\file.bin");
}

TEST(DownloadSafety, ATaskThatCannotResumeStartsAgainByItselfWithTheBrowserInFront)
{
    const TempDir files;
    std::ofstream(files.File("b.bin"), std::ios::binary) << FileBytes(100000);
    std::ofstream(files.File("one.bin"), std::ios::binary) << FileBytes(160000);
    std::ofstream(files.File("two.bin"), std::ios::binary) << FileBytes(160000);
    TestPeer ranges;
    ASSERT_TRUE(ranges.Start("ranges.py", {"--root", files.Path()}));
    const std::string server = "http://127.0.0.1:" + std::to_string(ranges.Port());
    // b.bin comes from a server without ranges whose answers break off for the page load and one run of the
    // task's tries; the others take seconds.
    const auto link = [](const std::string& url, const std::string& text)
    { return "<p><a href=\"" + url + "\">" + text + "</a></p>"; };
    OriginPeer origin;
    ASSERT_TRUE(origin.Start(Answers(
        {Route("/links.xhtml", MobilePage("Files", link(server + "/wholecut/50000/b.bin?answers=5", "Get b") +
                                                       link(server + "/slow/20000/one.bin", "Get one") +
                                                       link(server + "/slow/20000/two.bin", "Get two")))})));
    const TempDir device;
    const std::string waiting = device.File("waiting.png");
    const std::string browser = device.File("browser.png");
    const std::string back = std::string(kTapMenu) + "tap \"Выход\"\n";
    // b.bin fails with part of it there; resumed while two downloads run, it waits, and the browser's page
    // is in front when a place comes free.
    const std::string script = "tap \"Get b\"\nwait \"Ошибка\"\n" + back +
                               "tap \"Get one\"\ntap \"Get one\"\nwait \"Загрузка(2)\"\n" + back +
                               "tap \"Get two\"\ntap \"Get two\"\nwait \"Загрузка(3)\"\ntap \"b.bin\"\n" +
                               kTapMenu + "tap \"Продолжить\"\nwait \"Ожидание\"\nshot " + waiting + "\n" +
                               back + "wait \"Get b\"\nshot " + browser + "\nwait 25000\n";

    EXPECT_EQ(
        RunProgram(device, script, device.File("shot.png"), "ext:go:local:" + origin.Url("/links.xhtml")), 0);

    EXPECT_TRUE(std::ifstream(waiting).good());
    int index = -1, id = 0, state = -1;
    long bytes = 0;
    std::sscanf(Probe("dm list --device '" + device.File("phone") + "'").c_str(), "%d %d %d %ld", &index, &id,
                &state, &bytes);
    EXPECT_EQ(state, 3) << "b.bin started again from nothing and finished";
    EXPECT_EQ(bytes, 100000);
    EXPECT_TRUE(ReadFileBytes(device.File("phone/root/My Documents/b.bin")) == FileBytes(100000));
}

TEST(DownloadSafety, AWholeAnswerStoppedBeforeItsFirstByteAndResumedInPartsComesBackFinished)
{
    const TempDir files;
    std::ofstream(files.File("file.bin"), std::ios::binary) << FileBytes(200000);
    TestPeer ranges;
    ASSERT_TRUE(ranges.Start("ranges.py", {"--root", files.Path()}));
    // The task's first range request gets the whole file's answer and then nothing; the later ones parts.
    const std::string fileUrl =
        "http://127.0.0.1:" + std::to_string(ranges.Port()) + "/wholestall/0/file.bin?then=ranges";
    OriginPeer origin;
    const std::string line = StartLinkPage(origin, "Files", fileUrl, "Get the file now");
    ASSERT_FALSE(line.empty());
    const TempDir device;
    MakeDevice(device, ProfileWithOwnPorts());
    const std::string shot = device.File("shot.png");

    // The program ends while the whole answer's range is stored and not a byte of it is there.
    const pid_t first = StartWithStandIns(device, "tap \"Get the file now\"\nwait 100000\n", shot, line);
    EXPECT_EQ(WaitForChild(first, [&] { return FirstStoredRecord(device).ranges == "0-0-199999~"; }), 0);
    EXPECT_EQ(EndProgram(first), 0);
    // The next run resumes it, and parts from byte 0 come.
    EXPECT_EQ(RunWithStandIns(device,
                              "wait \"Get the file now\"\n" + ResumeInTheManager("file.bin", "Загружено(1)"),
                              shot, line),
              0);
    // The run after that lists it finished.
    EXPECT_EQ(RunWithStandIns(device,
                              "wait \"Get the file now\"\n" + kOpenTheManager + "wait \"Загружено(1)\"\n",
                              shot, line),
              0);

    EXPECT_EQ(StoredTasks(device), std::vector<std::string>{"3 200000"});
    EXPECT_TRUE(ReadFileBytes(device.File("phone/root/My Documents/file.bin")) == FileBytes(200000));
}

TEST(DownloadSafety, ADescriptorThatADescriptorLedToStartsNothingAfterTheProgramEndedDuringIt)
{
    const std::string jad = "text/vnd.sun.j2me.app-descriptor";
    const TempDir files;
    // a.jad names b.jad, which names c.jad; b.jad's first part comes a byte at a time after its first 1000.
    const std::string a = "MIDlet-Jar-URL: ../drip/1000/b.jad?ct=" + jad + "\n";
    const std::string b = "MIDlet-Jar-URL: ../../typed/c.jad?ct=" + jad +
                          "\nMIDlet-Description: " + std::string(3000, 'b') + "\n";
    std::ofstream(files.File("a.jad")) << a;
    std::ofstream(files.File("b.jad")) << b;
    std::ofstream(files.File("c.jad")) << "MIDlet-Jar-URL: c.jar\n";
    TestPeer ranges;
    ASSERT_TRUE(ranges.Start("ranges.py", {"--root", files.Path()}));
    const std::string descriptorUrl =
        "http://127.0.0.1:" + std::to_string(ranges.Port()) + "/typed/a.jad?ct=" + jad;
    OriginPeer origin;
    const std::string line = StartLinkPage(origin, "Games", descriptorUrl, "Get the game");
    ASSERT_FALSE(line.empty());
    const TempDir device;
    MakeDevice(device, ProfileWithOwnPorts());
    const std::string shot = device.File("shot.png");

    // The program ends while b.jad, which a.jad led to, comes.
    const pid_t first = StartWithStandIns(device, "tap \"Get the game\"\nwait 100000\n", shot, line);
    EXPECT_EQ(WaitForChild(first, [&] { return Asked(ranges, "/drip/1000/b.jad"); }), 0);
    EXPECT_EQ(EndProgram(first), 0);
    // The next run resumes it to its end; a moment passes for the report of the end, which comes right after
    // it and would add c.jad.
    EXPECT_EQ(RunWithStandIns(device,
                              "wait \"Get the game\"\n" + ResumeInTheManager("b.jad", "Загружено(2)") +
                                  "wait 1500\n",
                              shot, line),
              0);

    const std::vector<std::string> finished = {"3 " + std::to_string(a.size()),
                                               "3 " + std::to_string(b.size())};
    EXPECT_EQ(StoredTasks(device), finished) << "b.jad led nowhere";
    EXPECT_FALSE(Asked(ranges, "c.jad"));
}

} // namespace
