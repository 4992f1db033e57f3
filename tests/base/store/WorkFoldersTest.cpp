/*
 * Checks the working folders, the names given to temporary files, and the job that clears out old
 * files. Files left by an earlier run are deleted in the background while new names are already
 * being handed out, so the tests accept either order of the two. Names come from a counter written
 * as eight hex digits, and a name whose file exists is passed over. The clearing job works from a
 * list taken when it is made, which is what protects files written later.
 */
#include "base/store/WorkFolders.h"

#include "base/store/ClearWork.h"
#include "base/stream/FileUtil.h"
#include "platform/kernel/Kernel.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using tovix::test::TempDir;

namespace
{

// The working folders and the name counter belong to the run: each case starts as a new run would, on a
// device folder of its own.
class WorkFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
        ForgetWorkFoldersForTests();
    }

    TempDir m_device;
};

// Waits (bounded) for the work pool to delete a file.
bool WaitUntilGone(const CString& path)
{
    // At most 2000 waits of 5 ms, so about ten seconds before the wait is given up.
    for (int tries = 0; tries < 2000 && FileExists(path); tries++)
        Sleep(5);
    return !FileExists(path);
}

TEST_F(WorkFolders, TempFolderIsClearedOfEarlierRunsOnly)
{
    // This is the first name a fresh counter gives, so the leftover file and the new name compete
    // for it on purpose.
    const CString old = u"\\Program Files\\TOVIX\\temp\\00000001";
    ASSERT_TRUE(CreateDirectoryPath(u"\\Program Files\\TOVIX\\temp"));
    ASSERT_TRUE(WriteFileData(old, "old", 3));

    EXPECT_EQ(GetTempDir(), CString(u"\\Program Files\\TOVIX\\temp\\"));
    CString name;
    MakeTempFileName(name);
    EXPECT_EQ(name.Left(name.GetLength() - 8), GetTempDir());
    // The old file's name is not given out while the old file is there.
    EXPECT_TRUE(name != old || !FileExists(old));
    ASSERT_TRUE(WriteFileData(name, "new", 3));
    // If the old file went first, its name may be used again and the path now holds the new file;
    // waiting for it to vanish would then fail.
    EXPECT_TRUE(name == old || WaitUntilGone(old));
    EXPECT_TRUE(FileExists(name));

    EXPECT_EQ(GetCacheDir(), CString(u"\\Program Files\\TOVIX\\Cache\\"));
    EXPECT_TRUE(IsDirectory(u"\\Program Files\\TOVIX\\Cache"));
}

TEST_F(WorkFolders, TempNamesAreDistinctAcrossThreads)
{
    CString first;
    MakeTempFileName(first);
    EXPECT_EQ(first.Right(8), CString(u"00000001"));
    ASSERT_TRUE(WriteFileData(GetTempDir() + u"00000002", "held", 4));
    CString second;
    MakeTempFileName(second);
    EXPECT_EQ(second.Right(8), CString(u"00000003")); // an existing file's name is passed over

    constexpr int kThreads = 4, kEach = 200;
    // Sized before the threads start, so each thread appends to a list of its own and no lock is
    // needed.
    std::vector<std::vector<CString>> made(kThreads);
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; index++)
        threads.emplace_back(
            [&made, index]
            {
                for (int count = 0; count < kEach; count++)
                {
                    CString name;
                    MakeTempFileName(name);
                    made[static_cast<size_t>(index)].push_back(name);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::u16string> names;
    for (const auto& list : made)
        for (const CString& name : list)
            names.insert(name.Str());
    // The threads create no files, so nothing on disk keeps the 800 names apart; the counter alone
    // must.
    EXPECT_EQ(names.size(), static_cast<size_t>(kThreads * kEach));
    // Ten is written as a lowercase "a": the digits are hexadecimal.
    EXPECT_EQ(names.count(u"\\Program Files\\TOVIX\\temp\\0000000a"), 1u);
}

TEST(ClearWork, DeletesOnlyTheFilesListedWhenMade)
{
    TempDir device;
    ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
    ASSERT_TRUE(CreateDirectoryPath(u"\\t\\sub"));
    ASSERT_TRUE(WriteFileData(u"\\t\\old1", "1", 1));
    ASSERT_TRUE(WriteFileData(u"\\t\\old2", "1", 1));
    ASSERT_TRUE(SetFileAttributesW(u"\\t\\old2", FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(WriteFileData(u"\\t\\sub\\inner", "1", 1));

    // The folder is listed here, so the file written on the next line is not part of the job.
    ClearWork* job = new ClearWork(u"\\t\\");
    ASSERT_TRUE(WriteFileData(u"\\t\\new", "1", 1));
    EXPECT_EQ(job->Priority(), 100);
    EXPECT_EQ(job->WorkerIndex(), -1);
    job->Run();
    // The job is given up through Release, not delete.
    job->Release();
    EXPECT_FALSE(FileExists(u"\\t\\old1"));
    EXPECT_FALSE(FileExists(u"\\t\\old2"));
    EXPECT_TRUE(FileExists(u"\\t\\new"));
    EXPECT_TRUE(FileExists(u"\\t\\sub\\inner"));
}

} // namespace
