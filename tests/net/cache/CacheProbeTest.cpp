#include "base/stream/MBytesWriter.h"
#include "net/cache/CacheIndex.h"
#include "net/cache/MCacheEngine.h"
#include "tests/net/cache/CacheTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovix::test
{
namespace
{

namespace stdfs = std::filesystem;

// The probe's cache command on the test's device folder, in processes of its own (and on the real clock, as
// the probe runs on it).
class CacheProbeTest : public DeviceFolderTest
{
protected:
    // The probe's standard output; exitCode gets its exit status.
    std::string Probe(const std::string& arguments, int& exitCode) const
    {
        const std::string out = RunCommand(std::string(TOVIX_PROBE) + " cache " + m_device.Path() + " " +
                                               arguments + " 2>/dev/null",
                                           exitCode);
        exitCode = WIFEXITED(exitCode) ? WEXITSTATUS(exitCode) : -1;
        return out;
    }

    std::string CacheHost(const std::string& name) const { return Host("Program Files/TOVIX/Cache/" + name); }
};

TEST_F(CacheProbeTest, WhatOneProcessAddsTheNextOneFinds)
{
    const std::string css = m_device.File("a.css");
    const std::string gif = m_device.File("b.gif");
    ASSERT_TRUE(WriteFileBytes(css, "body{top:0}\n"));
    ASSERT_TRUE(WriteFileBytes(gif, "GIF"));
    int exitCode = -1;
    const auto added = std::chrono::steady_clock::now();
    EXPECT_EQ(Probe("add http://www.example.com/a.css " + css + " --max-age 600", exitCode), "");
    EXPECT_EQ(exitCode, 0);
    Probe("add http://img.example.com/b.gif " + gif, exitCode);
    EXPECT_EQ(exitCode, 0);

    const std::string found = Probe("find http://www.example.com/a.css", exitCode);
    // The seconds left fall by the whole seconds that passed from the add to the find, and by one more where
    // the seconds counter ticked in between; a loaded machine may take several seconds for the three probes.
    const auto passed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - added);
    EXPECT_EQ(exitCode, 0);
    const std::string head = "key 00000000ECD0CB48\n"
                             "file \\Program Files\\TOVIX\\Cache\\84BC0DCE000000001\n"
                             "size 12\n"
                             "expires ";
    EXPECT_EQ(found.substr(0, head.size()), head);
    const std::string expires = found.substr(head.size(), found.find('\n', head.size()) - head.size());
    const int left = std::atoi(expires.c_str());
    EXPECT_TRUE(left <= 600 && left >= 600 - 1 - static_cast<int>(passed.count())) << expires;
    EXPECT_EQ(found.substr(found.find('\n', head.size()) + 1), "type \n");
    EXPECT_EQ(Probe("list", exitCode), "00000000ECD0CB48 12\n00000000CA49E114 3\n");
    EXPECT_EQ(exitCode, 0);

    Probe("find http://www.example.com/none.css", exitCode);
    EXPECT_EQ(exitCode, 1);
    Probe("add http://www.example.com/a.css " + gif, exitCode); // the cache keeps the entry it has
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(ReadFileBytes(CacheHost("84BC0DCE000000001")), "body{top:0}\n");

    // The program in this process finds the probe's entries too.
    MCacheEngine engine;
    engine.Init();
    MCacheInfo* entry = engine.FindUrl(u"http://img.example.com/b.gif", true);
    ASSERT_NE(entry, nullptr);
    int length = 0;
    const auto bytes = entry->ReadFile(length);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), static_cast<size_t>(length)), "GIF");
}

TEST_F(CacheProbeTest, BadArgumentsAndFilesFail)
{
    const std::string file = m_device.File("f.txt");
    ASSERT_TRUE(WriteFileBytes(file, "x"));
    for (const std::string& arguments :
         {std::string(""), std::string("find"), std::string("list extra"),
          std::string("add http://a.example/"), std::string("drop http://a.example/"),
          "add http://a.example/ " + file + " --max-age", "add http://a.example/ " + file + " --max-age ten",
          "add http://a.example/ " + file + " --max-age -1",
          "add http://a.example/ " + m_device.File("missing")})
    {
        SCOPED_TRACE(arguments);
        int exitCode = -1;
        EXPECT_EQ(Probe(arguments, exitCode), "");
        EXPECT_EQ(exitCode, 1);
    }
}

// A probe killed while it saves the index (its new file beside the index is there) leaves the old index or
// the new one: a file of whole records that the next probe reads.
TEST_F(CacheProbeTest, AProbeKilledWhileItSavesLeavesAnIndexTheNextOneReads)
{
    {
        // A large index, so that a save takes a while.
        MCacheEngine engine;
        engine.Init();
        for (int n = 0; n < 250; ++n)
        {
            CString url;
            url.Format(u"http://www.example.com/%d", n);
            Store(engine, url, "x")->SetContentType(CString(u'T', 3000));
        }
    }
    const std::string file = m_device.File("f.txt");
    ASSERT_TRUE(WriteFileBytes(file, "added"));
    int caught = 0;
    for (int round = 0; round < 40 && caught < 3; ++round)
    {
        const std::string url = "http://www.example.com/added" + std::to_string(round);
        const char* argv[] = {TOVIX_PROBE,  "cache", m_device.Path().c_str(), "add", url.c_str(),
                              file.c_str(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, TOVIX_PROBE, nullptr, nullptr, const_cast<char* const*>(argv), environ),
                  0);
        bool underWay = false;
        int status = 0;
        while (!underWay && waitpid(child, &status, WNOHANG) == 0)
        {
            for (const auto& entry : stdfs::directory_iterator(CacheHost("")))
                underWay = underWay || entry.path().filename().string().rfind("index.~", 0) == 0;
        }
        if (underWay)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        caught += underWay && WIFSIGNALED(status);

        // Every byte of the index belongs to a whole record.
        const std::string index = ReadFileBytes(CacheHost("index"));
        std::vector<std::unique_ptr<MCacheInfo>> entries;
        ReadCacheIndex(reinterpret_cast<const unsigned char*>(index.data()), static_cast<int>(index.size()),
                       u"\\Program Files\\TOVIX\\Cache\\", entries);
        ASSERT_GE(entries.size(), 250u);
        zentlib::MBytesWriter writer;
        ASSERT_TRUE(WriteCacheIndex(entries, writer));
        ASSERT_EQ(static_cast<size_t>(writer.GetSize()), index.size());
    }
    EXPECT_GT(caught, 0);

    int exitCode = -1;
    Probe("find http://www.example.com/0", exitCode);
    EXPECT_EQ(exitCode, 0);
    const std::string list = Probe("list", exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(std::count(list.begin(), list.end(), '\n'), 250);
}

} // namespace
} // namespace tovix::test
