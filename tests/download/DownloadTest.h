#pragma once

// The fixture of the download manager's tests: the program's one device folder with an empty store and
// "My Documents", the default settings, requests that travel directly, the range file server, and the
// virtual clock that the whole test program runs on (the watchdog thread outlives every test).

#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "download/MDownLoadCenterMT.h"
#include "download/MDownTaskMT.h"
#include "download/MHttpManageThread.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/IHttpSession.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"
#include "tests/support/Utf8Text.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace tovix::test
{

// Installed once and never removed: the watchdog waits on it until the program ends.
inline tovix::kernel::TestClock& DownloadClock()
{
    static auto* clock = new tovix::kernel::TestClock;
    static auto* use = new tovix::kernel::ScopedClock(*clock);
    (void)use;
    return *clock;
}

// Bytes of a fixed pseudo-random sequence, different for each seed.
inline std::string FileBytes(size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

inline CString Wide(const std::string& text)
{
    return CString(std::u16string(text.begin(), text.end()));
}

class DownloadTest : public ::testing::Test
{
protected:
    static constexpr int kRangeSize = 40000;

    void SetUp() override
    {
        DownloadClock();
        ASSERT_TRUE(OpenProgramDevice());
        MDataBase::GetInstance()->Clear();
        std::filesystem::remove_all(Host("My Documents"));
        std::filesystem::create_directories(Host("My Documents"));
        UserSettings* settings = UserSettings::GetInstance();
        settings->SetDefaults();
        settings->rangeSize = kRangeSize;
        WapProxySetting& proxy = WapProxySetting::GetInstance();
        proxy.SetUse(false);
        proxy.SetWlan(false);
        proxy.SetHost(nullptr);
        ResetSessionStartTick();
    }

    // Every worker of the test gone from the watchdog, so that none outlives the test.
    void TearDown() override { EXPECT_TRUE(WaitForWorkers()); }

    // Until no worker is left (a centre must outlive its tasks' workers).
    static bool WaitForWorkers(const std::function<void()>& pump = [] {})
    {
        return WaitFor([] { return MHttpManageThread::GetInstance()->WatchedCount() == 0; }, pump);
    }

    // A request for the server's path into "\My Documents\" and the name.
    DownloadRequest Request(const std::string& path, const CString& name = u"f.bin") const
    {
        DownloadRequest request;
        request.url = Url(path);
        request.fileName = name;
        request.targetPath = u"\\My Documents\\" + name;
        return request;
    }

    // The states of the centre's tasks in order, as digits.
    static std::string States(IDownLoadCenter& center)
    {
        std::string states;
        for (int index = 0; index < center.Count(); index++)
            states += static_cast<char>('0' + center.At(index)->GetState());
        return states;
    }

    static std::string Host(const std::string& underRoot)
    {
        return ProgramDevice().File("root/" + underRoot);
    }

    // The range server over a folder holding f.bin of size bytes (m_file).
    void StartPeer(size_t size)
    {
        m_file = AddFile("f.bin", size);
        ASSERT_TRUE(m_peer.Start("ranges.py", {"--root", m_root.Path()}));
    }

    // Another file of the server; answers its bytes.
    std::string AddFile(const std::string& name, size_t size)
    {
        const std::string bytes = FileBytes(size, static_cast<std::uint32_t>(size));
        EXPECT_TRUE(WriteFileBytes(m_root.File(name), bytes));
        return bytes;
    }

    CString Url(const std::string& path) const
    {
        return Wide("http://127.0.0.1:" + std::to_string(m_peer.Port()) + path);
    }

    static void SetThreads(int threads) { UserSettings::GetInstance()->threadsPerDownload = threads; }

    // Waits (real time, up to the wait limit) until done() holds, running pump() in between; true when it
    // did.
    static bool WaitFor(
        const std::function<bool()>& done, const std::function<void()>& pump = [] {})
    {
        return WaitUntil(
            [&]
            {
                if (done())
                    return true;
                pump();
                return false;
            });
    }

    // Until the task has stopped downloading and every worker has ended (the last one has told the UI thread
    // and the centre).
    static bool WaitForEnd(
        MDownTaskMT& task, const std::function<void()>& pump = [] {})
    {
        return WaitFor(
            [&task]
            {
                const int state = task.GetState();
                return state != MDownTaskMT::kDownloading && state != MDownTaskMT::kWaiting &&
                       MHttpManageThread::GetInstance()->WatchedCount() == 0;
            },
            pump);
    }

    // The bytes of the phone's file.
    static std::string Contents(const CString& phonePath)
    {
        std::string path = Utf8(phonePath);
        for (char& c : path)
        {
            if (c == '\\')
                c = '/';
        }
        return ReadFileBytes(Host(path.substr(1)));
    }

    // What a restart of the task would believe: every byte its stored record claims is the server's, on disk.
    // Answers the bytes claimed.
    int ExpectClaimedBytesOnDisk(MDownTaskMT& task)
    {
        MDownTaskMT reloaded;
        EXPECT_TRUE(reloaded.LoadFromKey(task.GetRecordKey()));
        const std::string file = Contents(reloaded.GetFilePath());
        const std::string ranges = Utf8(reloaded.DumpRanges());
        for (size_t at = 0; at < ranges.size();)
        {
            int first = 0;
            int next = 0;
            EXPECT_EQ(std::sscanf(ranges.c_str() + at, "%d-%d", &first, &next), 2) << ranges;
            if (next > first)
            {
                EXPECT_LE(static_cast<size_t>(next), file.size()) << ranges;
                EXPECT_TRUE(file.compare(first, next - first, m_file, first, next - first) == 0) << ranges;
            }
            const size_t space = ranges.find(' ', at);
            at = space == std::string::npos ? ranges.size() : space + 1;
        }
        return reloaded.DownloadedBytes();
    }

    TempDir m_root;
    TestPeer m_peer;
    std::string m_file;
};

} // namespace tovix::test
