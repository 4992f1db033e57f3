/*
 * Takes one file through its life on a temporary device folder: create, write, reopen, seek,
 * shorten and close, then two opens that must fail. Device paths land under "root" in that folder,
 * where the bytes are checked from outside the class.
 */
#include "platform/mfc/CFile.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using tovix::test::ReadFileBytes;
using tovix::test::TempDir;

TEST(CFile, WritesReadsSeeksAndCloses)
{
    TempDir device;
    ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
    {
        CFile file;
        ASSERT_TRUE(file.Open(u"\\My Documents\\page.qzd", CFile::modeCreate | CFile::modeWrite));
        EXPECT_EQ(file.GetFilePath(), CString(u"\\My Documents\\page.qzd"));
        EXPECT_EQ(file.GetFileName(), CString(u"page.qzd"));
        EXPECT_TRUE(file.Write("hello world", 11));
        EXPECT_EQ(file.GetLength(), 11u);
        EXPECT_EQ(file.Read(nullptr, 0), 0u);
    } // the destructor closes
    EXPECT_EQ(ReadFileBytes(device.File("root/My Documents/page.qzd")), "hello world");

    // The name differs only in case and must find the same file; modeNoTruncate keeps its 11 bytes
    // despite modeCreate.
    CFile file(u"\\MY DOCUMENTS\\PAGE.QZD", CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate);
    ASSERT_NE(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
    // From position 11 this would land at -9, before the start, so the seek fails.
    EXPECT_EQ(file.Seek(-20, CFile::current), CFile::kFailed);
    file.SeekToBegin();
    EXPECT_EQ(file.GetPosition(), 0u);
    // Setting the length also moves the position there, so the "!" follows "hello".
    EXPECT_TRUE(file.SetLength(5));
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_TRUE(file.Write("!", 1));
    EXPECT_TRUE(file.Flush());
    file.Close();
    // Closing twice must do no harm.
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_TRUE(file.GetFilePath().IsEmpty());
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_EQ(file.GetLength(), CFile::kFailed);
    EXPECT_EQ(ReadFileBytes(device.File("root/My Documents/page.qzd")), "hello!");

    CFile missing;
    EXPECT_FALSE(missing.Open(u"\\My Documents\\none.txt", CFile::modeRead));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(missing.Open(u"\\..\\escape.txt", CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(missing.m_hFile, CFile::hFileNull);
}
