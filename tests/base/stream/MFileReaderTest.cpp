/*
 * Checks that MFileReader serves a file's bytes from Open until Close, and that MFile keeps a path
 * text separate from the file it has open.
 */
#include "base/stream/MFileReader.h"

#include "base/stream/FileUtil.h"
#include "base/stream/MFile.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using tovix::test::TempDir;

TEST(MFileReader, ServesTheWholeFileUntilClosed)
{
    TempDir device;
    ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
    ASSERT_TRUE(WriteFileData(u"\\page.qzd", "\x0F\xA6 body", 7));

    MFileReader reader;
    unsigned char buffer[16];
    EXPECT_EQ(reader.Read(buffer, 4), -1); // nothing opened
    EXPECT_FALSE(reader.Skip(1));
    // The file was written as page.qzd, so the name is matched without regard to case.
    ASSERT_TRUE(reader.Open(u"\\PAGE.QZD"));
    WORD magic = 0;
    ASSERT_TRUE(reader.ReadShort(magic));
    // The high byte comes first: 0F A6 reads as 0x0FA6. Of the 7 bytes, 2 are now used, the skip
    // takes the space and 4 remain.
    EXPECT_EQ(magic, 0x0FA6);
    EXPECT_TRUE(reader.Skip(1));
    EXPECT_EQ(reader.Read(buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "body");
    EXPECT_EQ(reader.Read(buffer, sizeof(buffer)), 0);
    reader.Close();
    EXPECT_TRUE(reader.Skip(-4));
    // Reading after Close answers -1 as before Open, unlike the 0 at the end of an open file.
    EXPECT_EQ(reader.Read(buffer, sizeof(buffer)), -1);

    ASSERT_TRUE(WriteFileData(u"\\empty", "", 0));
    MFileReader empty;
    EXPECT_FALSE(empty.Open(u"\\empty"));
    EXPECT_FALSE(empty.Open(u"\\missing"));
    EXPECT_EQ(empty.Read(buffer, 1), -1);
}

TEST(MFile, KeepsThePathAsGiven)
{
    TempDir device;
    ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
    MFile file;
    ASSERT_TRUE(OpenFileForWrite(file, u"\\My Documents\\A.txt"));
    EXPECT_EQ(file.GetFilePath(), CString(u"\\My Documents\\A.txt"));
    file.SetFilePath(u"relative\\name");
    EXPECT_EQ(file.GetFilePath(), CString(u"relative\\name"));
    file.SetFilePath(nullptr);
    EXPECT_TRUE(file.GetFilePath().IsEmpty());
    // Changing or clearing the path text does not close the file, so writing still works.
    EXPECT_TRUE(file.Write("x", 1));
}
