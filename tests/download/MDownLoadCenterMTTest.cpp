// The download centre: its stored list (golden bytes, reload in order, paused), unique targets, moves and
// deletes, and the scheduler within the concurrent-downloads setting, which reports a finished task with no
// lock held.
#include "download/MDownLoadCenterMT.h"

#include "base/stream/FileUtil.h"
#include "base/stream/MBytesWriter.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/DownloadRequest.h"
#include "platform/fs/detail/FileSystemTestHook.h"
#include "render/gfx/MUIBridge.h"
#include "tests/download/DownloadTest.h"
#include "tests/support/Golden.h"
#include "tests/support/UIAppView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::MatchesGoldenBytes;
using tovix::test::Utf8;

class MDownLoadCenterMTTest : public tovix::test::DownloadTest
{
protected:
    // A stored task record of the URL in the state, with no ranges.
    static void StoreTask(const CString& key, const CString& url, int state)
    {
        zentlib::MBytesWriter writer;
        writer.WriteString(url);
        writer.WriteString(u"");
        writer.WriteString(u"\\My Documents\\" + key + u".bin");
        writer.WriteByte(0);
        writer.WriteInt(state);
        writer.WriteString(u"");
        writer.WriteInt(0);
        writer.WriteInt(0);
        ASSERT_TRUE(MDataBase::GetInstance()->WriteBuffer(key, writer));
    }

    static std::string StoredList()
    {
        std::vector<unsigned char> bytes;
        if (!MDataBase::GetInstance()->ReadWhole(MDownLoadCenterMT::kListKey, bytes))
            return "<none>";
        return std::string(bytes.begin(), bytes.end());
    }

    static std::string Urls(IDownLoadCenter& center)
    {
        std::string urls;
        for (int index = 0; index < center.Count(); index++)
            urls += Utf8(center.At(index)->GetUrl()) + " ";
        return urls;
    }
};

TEST_F(MDownLoadCenterMTTest, TheStoredListComesBackInOrderWithUnfinishedTasksPausedAndBrokenOnesDropped)
{
    StoreTask(u"DT1", u"http://a/1", MDownTaskMT::kDownloading);
    StoreTask(u"DT2", u"http://a/2", MDownTaskMT::kFinished);
    StoreTask(u"DT3", u"http://a/3", MDownTaskMT::kWaiting);
    StoreTask(u"DT4", u"", MDownTaskMT::kWaiting);
    // Only task record keys, each once: the list's own key, or a record named again (in other letters, or
    // with a NUL that ends the store's key), would have two writers.
    const std::u16string list = u"DT1|DT9||DT2|DLSX|dt3|DT4|" + std::u16string(u"DT3\0x|", 6) + u"DT3|DT1|";
    ASSERT_TRUE(MDataBase::GetInstance()->WriteString(MDownLoadCenterMT::kListKey, CString(list)));
    MDownLoadCenterMT center;
    EXPECT_EQ(Urls(center), "http://a/1 http://a/2 http://a/3 ");
    EXPECT_EQ(States(center), "131");
    EXPECT_TRUE(center.TestAndClearDirty());
    EXPECT_FALSE(center.TestAndClearDirty());

    // The ends of the list do not move and write nothing.
    MDataBase::GetInstance()->Delete(MDownLoadCenterMT::kListKey);
    center.Move(0, true);
    center.Move(2, false);
    center.Move(5, true);
    EXPECT_EQ(StoredList(), "<none>");
    center.Move(0, false);
    EXPECT_EQ(Urls(center), "http://a/2 http://a/1 http://a/3 ");
    EXPECT_TRUE(MatchesGoldenBytes(StoredList(), "dlsx.bin"));
    center.Move(2, true);
    EXPECT_EQ(Urls(center), "http://a/2 http://a/3 http://a/1 ");
}

TEST_F(MDownLoadCenterMTTest, LookupsByPositionAndIdFindOnlyListedTasks)
{
    StoreTask(u"DT1", u"http://a/1", MDownTaskMT::kFinished);
    StoreTask(u"DT2", u"http://a/2", MDownTaskMT::kFinished);
    ASSERT_TRUE(MDataBase::GetInstance()->WriteString(MDownLoadCenterMT::kListKey, u"DT1|DT2|"));
    MDownLoadCenterMT center;
    const int id = center.At(1)->GetId();
    EXPECT_EQ(center.IndexOfId(id), 1);
    EXPECT_EQ(center.FindById(id), center.At(1));
    EXPECT_EQ(center.IndexOfId(id + 100), -1);
    EXPECT_EQ(center.FindById(id + 100), nullptr);
    EXPECT_EQ(center.At(2), nullptr);
    EXPECT_EQ(center.AtChecked(-1), nullptr);
    EXPECT_EQ(center.IndexOfFirstRunning(), -1);
    EXPECT_EQ(ServiceSlot<IDownLoadCenter>::Get(), &center);
}

TEST_F(MDownLoadCenterMTTest, ATargetIsMadeUniqueAgainstTheDiskAndTheOtherTasks)
{
    StartPeer(1000);
    ASSERT_TRUE(tovix::test::WriteFileBytes(Host("My Documents/a.txt"), "old"));
    MDownLoadCenterMT center;
    DownloadRequest unaddressed = Request("/ranges/f.bin");
    unaddressed.url.Empty();
    EXPECT_FALSE(center.Add(unaddressed));
    DownloadRequest untargeted = Request("/ranges/f.bin");
    untargeted.targetPath.Empty();
    EXPECT_FALSE(center.Add(untargeted));
    const struct
    {
        const char16_t* name;
        const char16_t* path;
    } rows[] = {
        {u"a.txt", u"\\My Documents\\a(1).txt"}, // the file is there
        {u"a.txt", u"\\My Documents\\a(2).txt"}, // and a task has the next name
        {u"b", u"\\My Documents\\b"},            // no file, no task
        {u"b", u"\\My Documents\\b(1)"},         // a task with no file yet
        {u"B", u"\\My Documents\\B(2)"},         // in any letter case
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.path)));
        ASSERT_TRUE(center.Add(Request("/stall/0/f.bin", row.name)));
        EXPECT_EQ(center.At(center.Count() - 1)->GetFilePath(), CString(row.path));
    }
    while (center.Count() > 0)
        center.Delete(0, true);
    EXPECT_EQ(tovix::test::ReadFileBytes(Host("My Documents/a.txt")), "old");
    EXPECT_TRUE(WaitForWorkers());
}

TEST_F(MDownLoadCenterMTTest, DeletingRemovesTheRecordAndTheFileOnlyWhenAsked)
{
    StartPeer(3000);
    MDownLoadCenterMT center;
    for (const char16_t* name : {u"keep.bin", u"drop.bin"})
    {
        ASSERT_TRUE(center.Add(Request("/ranges/f.bin", name)));
        ASSERT_TRUE(WaitForEnd(*static_cast<MDownTaskMT*>(center.At(center.Count() - 1))));
    }
    const CString keepKey = static_cast<MDownTaskMT*>(center.At(0))->GetRecordKey();
    const CString dropKey = static_cast<MDownTaskMT*>(center.At(1))->GetRecordKey();
    center.Delete(0, false);
    center.Delete(0, true);
    center.Delete(3, true); // nothing there
    EXPECT_EQ(center.Count(), 0);
    EXPECT_EQ(StoredList(), "");
    EXPECT_EQ(MDataBase::GetInstance()->GetSize(keepKey), -1);
    EXPECT_EQ(MDataBase::GetInstance()->GetSize(dropKey), -1);
    EXPECT_TRUE(tovix::test::ReadFileBytes(Host("My Documents/keep.bin")) == m_file);
    EXPECT_FALSE(std::filesystem::exists(Host("My Documents/drop.bin")));
}

// The scheduler runs on the workers' threads as well as on the UI thread.
class SchedulerThreads : public MDownLoadCenterMTTest
{
};

// The message boxes as the program shows them, on the UI thread: a box of another thread is sent there and
// its thread waits until the UI thread has run it.
class BoxesOnTheUIThread : public IMessageBoxes
{
public:
    static constexpr UINT kShowCommand = 0x7F01;

    BoxesOnTheUIThread() { ServiceSlot<IMessageBoxes>::Set(this); }
    ~BoxesOnTheUIThread() override { ServiceSlot<IMessageBoxes>::Set(nullptr); }
    BoxesOnTheUIThread(const BoxesOnTheUIThread&) = delete;
    BoxesOnTheUIThread& operator=(const BoxesOnTheUIThread&) = delete;

    int CenteredMessageBox(LPCWSTR, LPCWSTR, UINT) override
    {
        asked++;
        return static_cast<int>(MUIBridge::GetInstance().SendCommand(kShowCommand, 0));
    }

    std::atomic<int> asked{0};
};

// Virtual time that passes, in steps, while it lives: the UI thread's waits that look at what other threads
// send it run on the test's clock.
class PassingTime
{
public:
    PassingTime()
        : m_thread(
              [this]
              {
                  while (!m_done)
                  {
                      tovix::test::DownloadClock().Advance(10);
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  }
              })
    {
    }
    ~PassingTime()
    {
        m_done = true;
        m_thread.join();
    }
    PassingTime(const PassingTime&) = delete;
    PassingTime& operator=(const PassingTime&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST_F(SchedulerThreads, TheConcurrentDownloadsSettingHoldsOverTheWholeList)
{
    StartPeer(100000);
    const struct
    {
        int setting;
        const char* added;  // the states of three tasks that stall
        const char* paused; // after pausing the first
        const char* gone;   // after deleting the second
    } rows[] = {
        {0, "200", "120", "12"},
        {1, "200", "120", "12"},
        {2, "220", "122", "12"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.setting);
        UserSettings::GetInstance()->concurrentDownloads = static_cast<std::uint16_t>(row.setting);
        MDownLoadCenterMT center;
        for (const char16_t* name : {u"1.bin", u"2.bin", u"3.bin"})
            ASSERT_TRUE(center.Add(Request("/stall/0/f.bin", name)));
        EXPECT_EQ(States(center), row.added);
        center.Pause(0);
        EXPECT_EQ(States(center), row.paused);
        center.Delete(1, true);
        EXPECT_EQ(States(center), row.gone);
        EXPECT_EQ(center.IndexOfFirstRunning(), 1);
        while (center.Count() > 0)
            center.Delete(0, true);
        EXPECT_TRUE(WaitForWorkers());
    }
}

TEST_F(SchedulerThreads, TheExitPausesEveryDownloadEndsItsWorkersAndStartsNoOther)
{
    StartPeer(100000);
    UserSettings::GetInstance()->concurrentDownloads = 1;
    MDownLoadCenterMT center;
    ASSERT_TRUE(center.Add(Request("/stall/30000/f.bin", u"1.bin")));
    ASSERT_TRUE(center.Add(Request("/stall/0/f.bin", u"2.bin")));
    auto& task = *static_cast<MDownTaskMT*>(center.At(0));
    ASSERT_TRUE(WaitFor([&task] { return task.DownloadedBytes() >= 30000; }));
    center.Close();
    EXPECT_EQ(MHttpManageThread::GetInstance()->WatchedCount(), 0); // no worker thread left
    EXPECT_EQ(States(center), "10");                                // the freed place goes to no one
    EXPECT_EQ(ExpectClaimedBytesOnDisk(task), 30000);
    center.Resume(1);
    EXPECT_EQ(States(center), "10");
}

// A worker that waits for the UI thread (here: to show that the disk is full) cannot end while the exit runs
// nothing on it; the exit runs what the worker sent and returns only once the worker has ended.
TEST_F(SchedulerThreads, TheExitWaitsForAWorkerThatWaitsForTheUIThread)
{
    StartPeer(100000);
    SetThreads(1);
    tovix::test::UIAppView view;
    std::atomic<int> shown{0};
    view.onCommand = [&shown](MCommandRecord& record, LPARAM)
    {
        if (record.command == BoxesOnTheUIThread::kShowCommand)
            shown++;
        return LRESULT{1};
    };
    BoxesOnTheUIThread boxes;
    MDownLoadCenterMT center;
    tovix::fs::SetDiskFullAfter(0);
    ASSERT_TRUE(center.Add(Request("/stall/50000/f.bin")));
    const bool waiting = WaitFor([&boxes] { return boxes.asked == 1; });
    tovix::fs::SetDiskFullAfter(-1);
    ASSERT_TRUE(waiting);
    {
        PassingTime time;
        center.Close();
        EXPECT_EQ(MHttpManageThread::GetInstance()->WatchedCount(), 0); // no worker thread left
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(WaitForWorkers([] { tovix::test::ViewWindow::Pump(); }));
}

TEST_F(SchedulerThreads, AFinishIsReportedWithoutHoldingTheCentre)
{
    StartPeer(50000);
    UserSettings::GetInstance()->concurrentDownloads = 1;
    tovix::test::UIAppView view;
    std::mutex lock;
    std::vector<std::string> seen;
    MDownLoadCenterMT center;
    // The UI thread reads the centre while it takes each command, as the pages do: a centre that sent with
    // its lock held would hang here.
    view.onCommand = [&](MCommandRecord& record, LPARAM)
    {
        center.IndexOfFirstRunning();
        auto* task = reinterpret_cast<IDownTaskInfo*>(record.argument);
        std::lock_guard guard(lock);
        seen.push_back(std::to_string(record.command) + " " + Utf8(FileNamePartOf(task->GetFilePath())));
        return LRESULT{1};
    };
    ASSERT_TRUE(center.Add(Request("/ranges/f.bin", u"1.bin")));
    ASSERT_TRUE(center.Add(Request("/ranges/f.bin", u"2.bin")));
    const auto pump = [] { tovix::test::ViewWindow::Pump(); };
    ASSERT_TRUE(WaitFor([&] { return States(center) == "33"; }, pump));
    ASSERT_TRUE(WaitForWorkers(pump));
    const std::string started = std::to_string(DownloadCommand::kStateChanged);
    const std::string finished = std::to_string(DownloadCommand::kFinished);
    // Each task's start, then its finish as the state change and the finished prompt. The second starts as
    // the first ends, before its finished prompt; after that the two workers' reports may interleave.
    const auto of = [&](const std::string& name)
    {
        std::vector<std::string> commands;
        for (const std::string& entry : seen)
        {
            if (entry.ends_with(" " + name))
                commands.push_back(entry.substr(0, entry.find(' ')));
        }
        return commands;
    };
    const std::vector<std::string> oneTask{started, started, finished};
    EXPECT_EQ(of("1.bin"), oneTask);
    EXPECT_EQ(of("2.bin"), oneTask);
    const auto at = [&](const std::string& entry)
    { return std::find(seen.begin(), seen.end(), entry) - seen.begin(); };
    EXPECT_LT(at(started + " 2.bin"), at(finished + " 1.bin"));
    EXPECT_TRUE(tovix::test::ReadFileBytes(Host("My Documents/2.bin")) == m_file);
}

} // namespace
