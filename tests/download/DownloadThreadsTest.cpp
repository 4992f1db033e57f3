// Pausing, deleting and restarting downloads while their workers and the watchdog run on their own threads,
// and a stalled connection that the watchdog closes on the virtual clock.
#include "download/MDownLoadCenterMT.h"
#include "download/MDownTaskMT.h"
#include "download/MHttpManageThread.h"
#include "tests/download/DownloadTest.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{

using tovix::test::Utf8;

class DownloadThreadsTest : public tovix::test::DownloadTest
{
protected:
    // Adds the download and waits until some of it, but not all, is there.
    static MDownTaskMT& StartPartway(MDownLoadCenterMT& center, const DownloadRequest& request)
    {
        EXPECT_TRUE(center.Add(request));
        auto& task = *static_cast<MDownTaskMT*>(center.At(center.Count() - 1));
        EXPECT_TRUE(WaitFor([&task] { return task.DownloadedBytes() > 30000; }));
        return task;
    }

    static int RequestsIn(const std::vector<std::string>& lines)
    {
        int count = 0;
        for (const std::string& line : lines)
            count += line.rfind("REQUEST ", 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(DownloadThreadsTest, APauseWritesWhatArrivedAndAResumeAfterARestartEndsByteForByte)
{
    StartPeer(200000);
    SetThreads(3);
    CString key;
    {
        MDownLoadCenterMT center;
        MDownTaskMT& task = StartPartway(center, Request("/slow/40000/f.bin"));
        center.Pause(0);
        EXPECT_EQ(task.GetState(), MDownTaskMT::kPaused);
        EXPECT_EQ(task.WorkerCount(), 0);
        const int claimed = ExpectClaimedBytesOnDisk(task);
        EXPECT_GT(claimed, 0);
        EXPECT_LT(claimed, 200000);
        key = task.GetRecordKey();
        EXPECT_TRUE(WaitForWorkers());
    }
    // As after a restart of the program: the stored list, the task paused, resumed where it stopped.
    MDownLoadCenterMT center;
    ASSERT_EQ(center.Count(), 1);
    auto& task = *static_cast<MDownTaskMT*>(center.At(0));
    EXPECT_EQ(task.GetRecordKey(), key);
    EXPECT_EQ(task.GetState(), MDownTaskMT::kPaused);
    task.SetUrl(Url("/ranges/f.bin"));
    center.Resume(0);
    ASSERT_TRUE(WaitForEnd(task));
    EXPECT_EQ(task.GetState(), MDownTaskMT::kFinished);
    EXPECT_TRUE(Contents(task.GetFilePath()) == m_file);
    center.Delete(0, true);
}

// A server that first answers the range request whole and then, resumed, in parts from byte 0: the file is
// cut into ranges as from a probe, and the finished task is stored so that it loads finished.
TEST_F(DownloadThreadsTest, AWholeAnswerPausedBeforeItsFirstByteThenAPartFromByte0EndsStoredAsFinished)
{
    StartPeer(100000);
    SetThreads(3);
    MDownLoadCenterMT center;
    ASSERT_TRUE(center.Add(Request("/wholestall/0/f.bin?then=ranges")));
    auto& task = *static_cast<MDownTaskMT*>(center.At(0));
    ASSERT_TRUE(WaitFor([&task] { return task.TotalSize() == 99999; }));
    center.Pause(0);
    EXPECT_EQ(Utf8(task.DumpRanges()), "0-0-99999~");
    center.Resume(0);
    ASSERT_TRUE(WaitForEnd(task));
    EXPECT_EQ(task.GetState(), MDownTaskMT::kFinished);
    EXPECT_EQ(Utf8(task.DumpRanges()), "0-40000-39999 40000-80000-79999 80000-100000-99999");
    EXPECT_TRUE(Contents(task.GetFilePath()) == m_file);
    MDownTaskMT reloaded;
    ASSERT_TRUE(reloaded.LoadFromKey(task.GetRecordKey()));
    EXPECT_EQ(reloaded.GetState(), MDownTaskMT::kFinished);
    EXPECT_EQ(reloaded.DownloadedBytes(), 100000);
    center.Delete(0, true);
}

// Whether the user starts a download again or a whole answer to a range makes the task do so, the old file
// goes at once: nothing of it passes for the new run's bytes.
TEST_F(DownloadThreadsTest, AStartAgainFromNothingDeletesTheOldFile)
{
    StartPeer(100000);
    SetThreads(3);
    const struct
    {
        const char* path;
        bool byTheUser;
    } rows[] = {
        {"/ranges/f.bin", true},
        {"/ranges/f.bin?then=wholestall", false}, // the parts after the first come whole
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.path);
        MDownLoadCenterMT center;
        ASSERT_TRUE(center.Add(Request(row.path)));
        auto& task = *static_cast<MDownTaskMT*>(center.At(0));
        if (row.byTheUser)
        {
            ASSERT_TRUE(WaitForEnd(task));
            ASSERT_EQ(task.GetState(), MDownTaskMT::kFinished);
            task.SetUrl(Url("/wholestall/0/f.bin"));
            center.Restart(0);
        }
        // The new run has the server's whole answer and waits for its first byte.
        ASSERT_TRUE(WaitFor([&task] { return Utf8(task.DumpRanges()) == "0-0-99999~"; }));
        EXPECT_FALSE(std::filesystem::exists(Host("My Documents/f.bin")));
        center.Delete(0, true);
    }
}

// Progress is saved every 31 chunks but no more often than once a second of the clock, which stands still
// here until the test moves it.
TEST_F(DownloadThreadsTest, ProgressIsSavedAtMostOnceASecond)
{
    StartPeer(400000);
    SetThreads(1);
    MDownLoadCenterMT center;
    ASSERT_TRUE(center.Add(Request("/slow/100000/f.bin")));
    auto& task = *static_cast<MDownTaskMT*>(center.At(0));
    // Far more than 31 chunks and several full write buffers, and no time: the record claims nothing yet.
    ASSERT_TRUE(WaitFor([&task] { return task.DownloadedBytes() > 150000; }));
    EXPECT_EQ(ExpectClaimedBytesOnDisk(task), 0);
    tovix::test::DownloadClock().Advance(1000);
    // Then saved while the download runs, not only at its end.
    int claimed = 0;
    EXPECT_TRUE(WaitFor([&] { return (claimed = ExpectClaimedBytesOnDisk(task)) > 0; }));
    EXPECT_LT(claimed, 400000);
    center.Delete(0, true);
}

TEST_F(DownloadThreadsTest, DeletingARunningDownloadStopsItsWorkersAndLeavesNothing)
{
    StartPeer(200000);
    SetThreads(3);
    MDownLoadCenterMT center;
    MDownTaskMT& task = StartPartway(center, Request("/slow/40000/f.bin"));
    const CString key = task.GetRecordKey();
    const CString path = task.GetFilePath();
    center.Delete(0, true);
    EXPECT_EQ(center.Count(), 0);
    EXPECT_TRUE(WaitForWorkers());
    EXPECT_EQ(MDataBase::GetInstance()->GetSize(key), -1);
    EXPECT_FALSE(std::filesystem::exists(Host("My Documents/f.bin")));
    EXPECT_EQ(Contents(path), "");
}

// Activity is a change of the connection's state or 11 chunks; two looks without any close the connection.
TEST(HttpWatchRecord, ElevenChunksBetweenTwoLooksKeepAConnectionTenDoNot)
{
    const struct
    {
        int chunks;
        bool closed;
    } rows[] = {{10, true}, {11, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.chunks);
        HttpWatchRecord record;
        record.SetActive(true, nullptr);
        EXPECT_FALSE(record.Check()); // the start of receiving was activity
        for (int chunk = 0; chunk < row.chunks; chunk++)
            record.Tick();
        EXPECT_FALSE(record.Check());
        EXPECT_EQ(record.Check(), row.closed);
        EXPECT_EQ(record.WasAborted(), row.closed);
    }
}

TEST_F(DownloadThreadsTest, TheWatchdogClosesAConnectionIdleForTwoCheckIntervalsAndTheRangeGoesOn)
{
    StartPeer(20000);
    MDownLoadCenterMT center;
    ASSERT_TRUE(center.Add(Request("/drip/1000/f.bin")));
    auto& task = *static_cast<MDownTaskMT*>(center.At(0));
    ASSERT_TRUE(WaitFor([&task] { return task.DownloadedBytes() >= 1000; }));
    // A byte every 0.3 s keeps the read alive but brings fewer than 11 chunks in each check interval.
    int intervals = 0;
    while (RequestsIn(m_peer.Lines()) < 2 && intervals < 4)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        tovix::test::DownloadClock().Advance(MHttpManageThread::kCheckIntervalMs);
        intervals++;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GE(intervals, 2);
    EXPECT_LE(intervals, 3);
    ASSERT_TRUE(WaitForEnd(task));
    EXPECT_EQ(task.GetState(), MDownTaskMT::kFinished);
    EXPECT_TRUE(Contents(task.GetFilePath()) == m_file);
    center.Delete(0, true);
}

} // namespace
