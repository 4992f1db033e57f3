/*
 * Checks the file helpers on a device folder and the path helpers on plain strings. Device paths
 * start with a backslash and ignore letter case; Host gives the matching path on the host, so
 * results can be checked with the standard library instead of the helpers under test. The file
 * cases cover reading, replacing, creating, deleting and counting, with the failure answers of
 * each. The name cases are tables of input and expected text, which cover cutting paths apart and
 * making names fit to be stored.
 */
#include "base/stream/FileUtil.h"

#include "platform/fs/FileSystem.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/NarrowText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace stdfs = std::filesystem;
using tovix::test::Narrow;
using tovix::test::ReadFileBytes;
using tovix::test::WriteFileBytes;

namespace
{

class FileUtilTest : public tovix::test::DeviceFolderTest
{
};

TEST_F(FileUtilTest, WholeFilesRoundTripWithTerminatingZero)
{
    ASSERT_TRUE(WriteFileData(u"\\My Documents\\three.bin", "abc", 3));
    EXPECT_EQ(ReadFileBytes(Host("My Documents/three.bin")), "abc");
    int length = -1;
    // Another letter case than the file was written with, and it still has to be found.
    const auto bytes = ReadFileData(u"\\my documents\\THREE.BIN", length);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(length, 3);
    // Four bytes are compared although the length is 3: the buffer carries a zero behind the data
    // that the length does not count.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), 4), std::string("abc\0", 4));
    EXPECT_EQ(GetFileSize(u"\\My Documents\\three.bin"), 3);

    // Writing again empties the file first.
    ASSERT_TRUE(WriteFileData(u"\\My Documents\\three.bin", "z", 1));
    EXPECT_EQ(ReadFileBytes(Host("My Documents/three.bin")), "z");

    ASSERT_TRUE(WriteFileData(u"\\empty", "", 0));
    // An empty file gives no buffer, the same answer as a missing one. GetFileSize tells them
    // apart, with 0 for empty and -1 for missing.
    EXPECT_FALSE(ReadFileData(u"\\empty", length));
    EXPECT_EQ(length, 0);
    EXPECT_EQ(GetFileSize(u"\\empty"), 0);
    EXPECT_FALSE(ReadFileData(u"\\missing", length));
    EXPECT_EQ(GetFileSize(u"\\missing"), -1);
    EXPECT_FALSE(WriteFileData(u"\\no folder\\x", "x", 1));
    // A path that climbs above the device root is refused.
    EXPECT_FALSE(WriteFileData(u"\\..\\escape", "x", 1));
}

TEST_F(FileUtilTest, AReplacedFileIsTheOldOrTheNewOneAndLeavesNothingBeside)
{
    ASSERT_TRUE(CreateDirectoryPath(u"\\x"));
    ASSERT_TRUE(ReplaceFileData(u"\\x\\index", "first", 5));
    EXPECT_EQ(ReadFileBytes(Host("x/index")), "first");
    // The other spelling must replace the same file; the host name stays in lower case, as the
    // next check shows.
    ASSERT_TRUE(ReplaceFileData(u"\\X\\INDEX", "second", 6));
    EXPECT_EQ(ReadFileBytes(Host("x/index")), "second");
    ASSERT_TRUE(ReplaceFileData(u"\\x\\index", "", 0));
    EXPECT_EQ(GetFileSize(u"\\x\\index"), 0);

    // A failed save leaves the old file and nothing beside it.
    ASSERT_TRUE(ReplaceFileData(u"\\x\\index", "kept", 4));
    // Three ways to fail follow: a negative length, a missing folder, and a target that is itself
    // a folder.
    EXPECT_FALSE(ReplaceFileData(u"\\x\\index", "x", -1));
    EXPECT_FALSE(ReplaceFileData(u"\\missing\\index", "x", 1));
    ASSERT_TRUE(CreateDirectoryPath(u"\\x\\folder"));
    EXPECT_FALSE(ReplaceFileData(u"\\x\\folder", "x", 1));
    EXPECT_EQ(ReadFileBytes(Host("x/index")), "kept");
    // Listed through the host, so that any helper file left behind by a replace would show up
    // under its own name.
    std::vector<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(Host("x")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "index"}));
}

TEST_F(FileUtilTest, ExistenceAndFolderTests)
{
    ASSERT_TRUE(WriteFileData(u"\\f.txt", "x", 1));
    EXPECT_TRUE(FileExists(u"\\F.TXT"));
    EXPECT_TRUE(FileExists(u"\\My Documents"));
    EXPECT_FALSE(FileExists(u"\\nothing"));
    EXPECT_TRUE(IsDirectory(u"\\My Documents"));
    EXPECT_FALSE(IsDirectory(u"\\f.txt"));
    ASSERT_TRUE(SetFileAttributesW(u"\\My Documents", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_FALSE(IsDirectory(u"\\My Documents")); // attributes 0x12 are not a plain folder

    EXPECT_TRUE(RenameFile(u"\\f.txt", u"\\g.txt"));
    // The source was moved away by the line before, so the same rename cannot work twice.
    EXPECT_FALSE(RenameFile(u"\\f.txt", u"\\h.txt"));
    EXPECT_TRUE(DeleteFilePath(u"\\g.txt"));
    EXPECT_FALSE(RemoveFile(u"\\g.txt"));
}

TEST_F(FileUtilTest, FoldersAreCreatedAndDeletedWhole)
{
    EXPECT_TRUE(CreateDirectoryPath(u"\\x\\y\\z"));
    EXPECT_TRUE(stdfs::is_directory(Host("x/y/z")));
    EXPECT_EQ(GetFileAttributesW(u"\\x\\y"), FILE_ATTRIBUTE_DIRECTORY);
    // A folder that exists already counts as success, but a file of that name, further down, does
    // not.
    EXPECT_TRUE(CreateDirectoryPath(u"\\x\\y\\z"));
    // All trailing backslashes are dropped, not just one.
    EXPECT_TRUE(CreateDirNoTrailingSlash(u"\\x\\y\\z\\\\"));
    EXPECT_TRUE(CreateDirNoTrailingSlash(u"\\x\\w\\"));
    // This call makes the last folder only; with its parent missing it fails, where
    // CreateDirectoryPath would make the parents too.
    EXPECT_FALSE(CreateDirNoTrailingSlash(u"\\x\\none\\w"));
    ASSERT_TRUE(WriteFileData(u"\\x\\file", "1", 1));
    EXPECT_FALSE(CreateDirectoryPath(u"\\x\\file"));

    for (const char16_t* name : {u"\\x\\y\\a", u"\\x\\y\\z\\b", u"\\x\\y\\z\\c"})
        ASSERT_TRUE(WriteFileData(name, "1", 1));
    EXPECT_TRUE(DeleteDirectoryTree(u"\\x\\y\\"));
    EXPECT_FALSE(stdfs::exists(Host("x/y")));
    EXPECT_TRUE(stdfs::exists(Host("x/file")));

    // A file that cannot be deleted stops the walk, and the folder stays.
    ASSERT_TRUE(WriteFileData(u"\\x\\w\\locked", "1", 1));
    ASSERT_TRUE(SetFileAttributesW(u"\\x\\w\\locked", FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(DeleteDirectoryTree(u"\\x"));
    EXPECT_TRUE(stdfs::exists(Host("x/w/locked")));
    // The root gives false as well, and \My Documents is still there for the next line to remove.
    EXPECT_FALSE(DeleteDirectoryTree(u"\\"));
    EXPECT_TRUE(RemoveDir(u"\\My Documents"));
    EXPECT_FALSE(RemoveDir(u"\\My Documents"));
}

TEST_F(FileUtilTest, ATreeDeleteTakesALinkAndNotWhatItLeadsTo)
{
    ASSERT_TRUE(CreateDirectoryPath(u"\\kept"));
    ASSERT_TRUE(WriteFileData(u"\\kept\\file", "1", 1));
    ASSERT_TRUE(CreateDirectoryPath(u"\\tree\\inner"));
    // Made through the host. The delete must remove the link as an entry of its folder and not
    // walk through it into \kept.
    stdfs::create_directory_symlink(Host("kept"), Host("tree/inner/link"));
    EXPECT_TRUE(DeleteDirectoryTree(u"\\tree"));
    // symlink_status looks at the entry itself, so even a dangling link would count as still
    // there.
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(Host("tree"))));
    EXPECT_TRUE(stdfs::exists(Host("kept/file")));
}

TEST_F(FileUtilTest, DeletesByPatternUpToACount)
{
    ASSERT_TRUE(CreateDirectoryPath(u"\\t\\sub"));
    for (const char16_t* name : {u"\\t\\1.tmp", u"\\t\\2.tmp", u"\\t\\3.tmp", u"\\t\\keep.txt"})
        ASSERT_TRUE(WriteFileData(name, "1", 1));
    // The last argument is the most files to delete: 0 deletes none, and -1 sets no limit.
    EXPECT_EQ(DeleteFilesByPattern(u"\\t\\*.tmp", 0), 0);
    EXPECT_EQ(DeleteFilesByPattern(u"\\t\\*.tmp", 2), 2);
    EXPECT_TRUE(FileExists(u"\\t\\3.tmp"));
    // Matches 3.tmp and keep.txt; the folder sub matches the pattern too but is neither deleted
    // nor counted.
    EXPECT_EQ(DeleteFilesByPattern(u"\\t\\*.*", -1), 2);
    EXPECT_TRUE(IsDirectory(u"\\t\\sub"));
    EXPECT_FALSE(FileExists(u"\\t\\keep.txt"));
    EXPECT_EQ(DeleteFilesByPattern(u"\\none\\*.*", -1), 0);
}

TEST(FilePaths, PiecesOfPaths)
{
    struct Row
    {
        const char16_t* path;
        const char16_t* directory; // nullptr: GetDirectoryPart answers false
        const char16_t* name;      // nullptr: GetFileNamePart answers false
        const char16_t* extension; // nullptr: GetFileExtension answers false
    };
    // The directory keeps its trailing backslash. A path that ends in one has no name part, while
    // an empty path has an empty name and still answers true. The extension is what follows the
    // last dot of the whole path, so a dot in a folder name gives "x\file"; a dot at the very
    // start, as in ".hidden", does not count.
    const Row rows[] = {
        {u"name", nullptr, u"name", nullptr},
        {u"\\a\\b", u"\\a\\", u"b", nullptr},
        {u"\\a\\b\\", u"\\a\\b\\", nullptr, nullptr},
        {u".hidden", nullptr, u".hidden", nullptr},
        {u"\\dir\\a.b.txt", u"\\dir\\", u"a.b.txt", u"txt"},
        {u"\\dir.x\\file", u"\\dir.x\\", u"file", u"x\\file"},
        {u"", nullptr, u"", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Narrow(row.path));
        // Filled beforehand, because a call that answers false must still empty its output.
        CString out = u"junk";
        EXPECT_EQ(GetDirectoryPart(out, row.path), row.directory != nullptr);
        EXPECT_EQ(out, CString(row.directory ? row.directory : u""));
        EXPECT_EQ(DirectoryPartOf(row.path), CString(row.directory ? row.directory : u""));
        out = u"junk";
        EXPECT_EQ(GetFileNamePart(out, row.path), row.name != nullptr);
        EXPECT_EQ(out, CString(row.name ? row.name : u""));
        out = u"junk";
        EXPECT_EQ(GetFileExtension(out, row.path), row.extension != nullptr);
        EXPECT_EQ(out, CString(row.extension ? row.extension : u""));
        EXPECT_EQ(FileExtensionOf(row.path), CString(row.extension ? row.extension : u""));
    }

    CString parent;
    EXPECT_TRUE(GetParentDirectory(parent, u"\\a\\b\\"));
    EXPECT_EQ(parent, CString(u"\\a\\"));
    EXPECT_TRUE(GetParentDirectory(parent, u"\\a\\"));
    EXPECT_EQ(parent, CString(u"\\"));
    // No backslash is left once the trailing one is set aside, so there is no parent to give.
    EXPECT_FALSE(GetParentDirectory(parent, u"a\\"));
    EXPECT_TRUE(EndsWithBackslash(u"\\a\\"));
    EXPECT_FALSE(EndsWithBackslash(u""));
    EXPECT_TRUE(IsImageFileName(u"\\p\\A.JPG"));
    EXPECT_TRUE(IsImageFileName(u"b.Gif"));
    EXPECT_FALSE(IsImageFileName(u"c.jpeg"));
    // The ending needs its dot; the bare word is not enough.
    EXPECT_FALSE(IsImageFileName(u"png"));
    CString text = u"a-b-c";
    EXPECT_EQ(RemoveChar(text, u'-'), 2);
    EXPECT_EQ(text, CString(u"abc"));
}

TEST(FileNames, FolderNamesAndLeafNames)
{
    // Forbidden characters are dropped, not replaced. Backslashes stay, so this works on whole
    // folder paths, and an input of which nothing remains becomes a single backslash.
    const std::pair<const char16_t*, const char16_t*> valid[] = {
        {u"x/y:z", u"xyz"},
        {u"??", u"\\"},
        {u"\\Storage Card\\My \"Downloads\"|\r\n", u"\\Storage Card\\My Downloads"},
        {u"a<b>*", u"ab"},
    };
    for (const auto& [input, expected] : valid)
    {
        SCOPED_TRACE(Narrow(input));
        CString name = input;
        MakeValidFileName(name);
        EXPECT_EQ(name, CString(expected));
    }

    // Long enough to pass the length limit whether it stands as the stem or as the extension.
    const std::u16string longStem(300, u'a');
    // A leaf name is what follows the last slash of either kind, without control characters and
    // without dots or spaces around it; if nothing remains, the default name is used. The length
    // is held to 130 characters: with ".jpg" the stem is cut to 126 so that the extension
    // survives, but an extension too long for that is cut itself, "x." plus 128 letters.
    const std::pair<std::u16string, std::u16string> leaves[] = {
        {u"report.pdf", u"report.pdf"},
        {u"..\\..\\Windows\\startup.exe", u"startup.exe"},
        {u"/etc/passwd", u"passwd"},
        {u"dir\\", kDefaultLeafName},
        {u"..", kDefaultLeafName},
        {u"", kDefaultLeafName},
        {u"  ...  ", kDefaultLeafName},
        {u"a\x01\x1f\x7f\x85\x9f"
         u"b:c*?\"<>|.txt",
         u"abc.txt"},
        {u"..hidden..", u"hidden"},
        // Format controls change how a name shows: the override would show "gpj.exe" as "exe.jpg".
        {u"\u202Egpj.exe", u"gpj.exe"},
        {u"a\u200Bb\u2066c\u2069\u200Fd\uFEFF\u00AD.txt", u"abcd.txt"},
        // The tag characters beyond the Basic Multilingual Plane as much; other characters there stay.
        {u"a\U000E0001b\U000E0020c\U000E007F\U0001D173\U0001F600.txt", u"abc\U0001F600.txt"},
        {u"Новости 新闻.htm", u"Новости 新闻.htm"},
        {longStem + u".jpg", std::u16string(126, u'a') + u".jpg"},
        {u"x." + longStem, u"x." + std::u16string(128, u'a')},
    };
    for (const auto& [input, expected] : leaves)
    {
        SCOPED_TRACE(Narrow(CString(input)));
        const CString leaf = MakeLeafFileName(CString(input));
        EXPECT_EQ(leaf, CString(expected));
        // A negative index means that none of these characters was found, which has to hold for
        // every row, the default name included.
        EXPECT_LT(leaf.FindOneOf(u"\\/:*?\"<>|\r\n"), 0);
    }
}

TEST_F(FileUtilTest, UniqueNamesCountUp)
{
    ASSERT_TRUE(CreateDirectoryPath(u"\\f"));
    CString out;
    MakeUniqueFileName(out, u"\\f\\a.txt");
    // A name that is still free is returned without a number.
    EXPECT_EQ(out, CString(u"\\f\\a.txt"));
    ASSERT_TRUE(WriteFileData(u"\\f\\a.txt", "1", 1));
    ASSERT_TRUE(WriteFileData(u"\\f\\A(1).TXT", "1", 1));
    MakeUniqueFileName(out, u"\\f\\a.txt");
    // The file A(1).TXT takes the number 1 despite its letter case, so counting goes on to 2.
    EXPECT_EQ(out, CString(u"\\f\\a(2).txt"));
    ASSERT_TRUE(WriteFileData(u"\\f\\noext", "1", 1));
    MakeUniqueFileName(out, u"\\f\\noext");
    // Without an extension the number goes at the end of the name.
    EXPECT_EQ(out, CString(u"\\f\\noext(1)"));
    EXPECT_EQ(MakePathString(u"\\p"), CString(u"\\p"));
}

} // namespace
