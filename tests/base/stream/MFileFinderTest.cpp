/*
 * Checks directory listing, step-by-step searching and the lookup of a neighbouring file against
 * one small folder tree. The fixture builds the tree on a temporary device, with a hidden folder,
 * a system file and two files whose sizes lie on either side of a limit. The tests then compare
 * names in listing order, where B.png falls between a.jpg and c.gif whatever its case.
 */
#include "base/stream/MFileFinder.h"

#include "base/stream/FileUtil.h"
#include "platform/fs/FileSystem.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tovix::test::TempDir;

namespace
{

class MFileFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device has to be open first, since the paths below are resolved on it.
        ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
        ASSERT_TRUE(CreateDirectoryPath(u"\\pics\\sub"));
        ASSERT_TRUE(CreateDirectoryPath(u"\\pics\\secret"));
        ASSERT_TRUE(SetFileAttributesW(u"\\pics\\secret", FILE_ATTRIBUTE_HIDDEN));
        Write(u"\\pics\\a.jpg", 100);
        Write(u"\\pics\\B.png", 101);
        Write(u"\\pics\\c.gif", 1);
        Write(u"\\pics\\sys.bin", 1);
        ASSERT_TRUE(SetFileAttributesW(u"\\pics\\sys.bin", FILE_ATTRIBUTE_SYSTEM));
    }

    // A failed assertion returns from this helper but not from SetUp, which goes on to its next
    // step.
    static void Write(const char16_t* path, int size)
    {
        const std::string bytes(static_cast<size_t>(size), 'x');
        ASSERT_TRUE(WriteFileData(path, bytes.data(), size));
    }

    TempDir m_device;
};

// Runs the finder to its end, so a second call on the same finder returns nothing. Folders get a
// trailing backslash to tell them from files.
std::vector<std::u16string> Names(MFileFinder& finder, bool withDirectories)
{
    std::vector<std::u16string> names;
    FileItem item;
    while (finder.Next(item, withDirectories))
        names.push_back(item.name.Str() + (item.isFile ? u"" : u"\\"));
    return names;
}

TEST_F(MFileFinderTest, SkipsHiddenSystemAndFilesOverTheLimit)
{
    // A limit of 0 means no limit: the file of 101 bytes is listed.
    MFileFinder all(u"\\pics\\", 0);
    EXPECT_EQ(Names(all, true), (std::vector<std::u16string>{u"a.jpg", u"B.png", u"c.gif", u"sub\\"}));
    EXPECT_EQ(Names(all, true), std::vector<std::u16string>{}); // the search is over

    MFileFinder limited(u"\\pics", 100);
    // The limit is inclusive: 100 bytes pass and 101 do not.
    EXPECT_EQ(Names(limited, false), (std::vector<std::u16string>{u"a.jpg", u"c.gif"}));

    MFileFinder files(u"\\pics", 0);
    CString path;
    ASSERT_TRUE(files.NextName(path));
    EXPECT_EQ(path, CString(u"\\pics\\a.jpg"));
    files.Close();
    EXPECT_FALSE(files.NextName(path));

    FileItem item;
    MFileFinder one(u"\\pics", 0);
    ASSERT_TRUE(one.Next(item, false));
    EXPECT_EQ(item.directory, CString(u"\\pics"));
    EXPECT_EQ(item.size, 100u);
    EXPECT_TRUE(item.isFile);

    MFileFinder missing(u"\\nowhere", 0);
    EXPECT_FALSE(missing.Next(item, true));
}

TEST_F(MFileFinderTest, ListingDropsHiddenSystemAndRomEntries)
{
    // The list starts with three blank entries to show that the call replaces old content and does
    // not add to it.
    std::vector<FileItem> entries(3);
    ListDirectoryEntries(u"\\pics\\", entries, 0);
    std::vector<std::u16string> names;
    for (const FileItem& entry : entries)
        names.push_back(entry.name.Str());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a.jpg", u"B.png", u"c.gif", u"sub"}));
    EXPECT_FALSE(entries.back().isFile);
    EXPECT_EQ(entries.back().attributes, FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(MFileFinderTest, AdjacentFilesInListingOrder)
{
    struct Row
    {
        const char16_t* file;
        bool next;
        // The return value, kept apart from the path because the two can disagree: stepping back
        // from the first file returns true with an empty path, while stepping on from the last
        // returns false.
        bool found;
        const char16_t* expected;
    };
    const Row rows[] = {
        {u"\\pics\\B.PNG", false, true, u"\\pics\\a.jpg"},
        {u"\\pics\\b.png", true, true, u"\\pics\\c.gif"},
        {u"\\pics\\a.jpg", false, true, u""},
        {u"\\pics\\c.gif", true, false, u""},
        {u"\\pics\\gone.jpg", true, false, u""},
        {u"\\pics\\sys.bin", false, false, u""},
    };
    for (const Row& row : rows)
    {
        const std::u16string file(row.file);
        SCOPED_TRACE(std::string(file.begin(), file.end()));
        // This starts empty, so rows that expect an empty path cannot tell whether the call
        // cleared it or left it alone.
        CString out;
        EXPECT_EQ(FindAdjacentFile(out, row.file, row.next), row.found);
        EXPECT_EQ(out, CString(row.expected));
    }
}

} // namespace
