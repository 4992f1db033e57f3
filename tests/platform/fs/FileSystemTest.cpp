/*
 * Checks the phone-style file calls (CreateFileW, FindFirstFileW, MoveFileExW and their kin)
 * against a real host folder that plays the phone's root. Tests usually act on one side and verify
 * on the other: a phone call writes and std::filesystem or ReadFileBytes looks at the result, or
 * the host plants files and links that the phone calls must then list, follow or refuse. The
 * fixture's Write, Read and List wrap the common call sequences, while tests of handles, positions
 * or error codes make the calls directly. GetLastError is shared state throughout, so a check of
 * it has to come before another call that may set it. Two hooks, SetResolveHook and
 * SetDiskFullAfter, stage a folder swap and a full disk, and both are switched off again within
 * their tests.
 */
#include "platform/fs/FileSystem.h"

#include "platform/fs/detail/FileSystemTestHook.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace stdfs = std::filesystem;
using tovix::test::ReadFileBytes;
using tovix::test::TempDir;
using tovix::test::WriteFileBytes;

namespace
{

// The helpers are static so that lambdas without a captured this can call them, as the "list the
// folder" row does with List.
class FileSystemTest : public tovix::test::DeviceFolderTest
{
protected:
    // Writes bytes through the phone's calls; false when any call fails.
    static bool Write(const char16_t* path, const std::string& bytes, DWORD disposition = CREATE_ALWAYS)
    {
        // The default CREATE_ALWAYS replaces earlier contents, so a second Write to a name leaves
        // only the new bytes. The folder must already exist.
        HANDLE file =
            CreateFileW(path, GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Returns without a further call, so a test can still read the open's error through
        // GetLastError after a false result.
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        // A short write counts as failure even if the call itself reports success. The handle is
        // closed before the result is judged, so a failed write does not leave it open.
        const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        return ok && written == bytes.size();
    }

    // The whole file through the phone's calls; "<error N>" when it cannot be opened.
    static std::string Read(const char16_t* path)
    {
        // Putting the error number into the returned text lets one comparison cover contents and
        // refusal alike: "<error 2>" is a missing file, "<error 3>" a missing folder, "<error 5>"
        // access denied.
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return "<error " + std::to_string(GetLastError()) + ">";
        std::string bytes;
        // Deliberately small, so that longer files take several reads and the position has to
        // advance between them: ten bytes arrive as 7 and then 3. The loop ends at the successful
        // read of zero bytes.
        char buffer[7];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
            bytes.append(buffer, read);
        CloseHandle(file);
        return bytes;
    }

    // Names come back in the order the search gives them, so comparisons also check the sorting. A
    // search that cannot start gives an empty list whatever the reason; tests that care about the
    // reason call FindFirstFileW themselves.
    static std::vector<std::u16string> List(const char16_t* pattern)
    {
        std::vector<std::u16string> names;
        WIN32_FIND_DATAW data;
        HANDLE search = FindFirstFileW(pattern, &data);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
            names.push_back(data.cFileName);
        while (FindNextFileW(search, &data));
        // The error must be read before FindClose, which may replace it. It tells a search that
        // ran out of entries from one that broke off.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(search));
        return names;
    }
};

TEST_F(FileSystemTest, PhonePathsMapUnderRootAndNeverLeaveIt)
{
    TempDir outside;
    ASSERT_TRUE(WriteFileBytes(outside.File("secret"), "s"));
    // The links are planted from the host side, two leading out through existing targets and one
    // through a missing target. new.lnk has a missing target too but stays inside root, which
    // shows that a missing target alone is no ground for refusal.
    stdfs::create_directory_symlink(outside.Path(), Host("out"));
    stdfs::create_symlink(outside.File("secret"), Host("My Documents/secret.lnk"));
    stdfs::create_directory_symlink(Host("Windows"), Host("win"));
    stdfs::create_symlink(outside.File("planted"), Host("My Documents/planted.lnk")); // leads nowhere yet
    stdfs::create_symlink("../Windows/new.txt", Host("My Documents/new.lnk")); // the same, inside root/

    struct Row
    {
        // The path as a program on the phone would give it, with either kind of slash and any
        // case.
        const char16_t* phone;
        const char* host; // nullptr: refused
        // Compared only for refused rows; the accepted ones carry 0 as a filler.
        DWORD error;
    };
    // In the third row the doubled separator and the "." drop out and ".." cancels x, though no
    // folder x exists, leaving My Documents/a.txt. In the profile.ini row the first ".." returns
    // to root and the second steps above it, so it is refused. The win row keeps the link's own
    // name: mapping checks where a link leads but does not replace it with its target.
    const Row rows[] = {
        {u"\\My Documents\\a.txt", "My Documents/a.txt", 0},
        {u"/my documents/a.txt", "My Documents/a.txt", 0},
        {u"My Documents\\\\.\\x\\..\\a.txt", "My Documents/a.txt", 0},
        {u"\\WINDOWS\\favorites", "Windows/Favorites", 0},
        {u"\\win\\Favorites", "win/Favorites", 0},
        {u"\\", "", 0},
        {u"\\..\\x", nullptr, ERROR_ACCESS_DENIED},
        {u"..\\..\\x", nullptr, ERROR_ACCESS_DENIED},
        {u"\\My Documents\\..\\..\\profile.ini", nullptr, ERROR_ACCESS_DENIED},
        {u"\\out\\secret", nullptr, ERROR_ACCESS_DENIED},
        {u"\\out", nullptr, ERROR_ACCESS_DENIED},
        {u"\\My Documents\\secret.lnk", nullptr, ERROR_ACCESS_DENIED},
        {u"\\My Documents\\planted.lnk", nullptr, ERROR_ACCESS_DENIED},
        {u"\\My Documents\\new.lnk", "My Documents/new.lnk", 0},
        {u"C:\\Windows", nullptr, ERROR_INVALID_NAME},
        {u"\\My Documents\\a*.txt", nullptr, ERROR_INVALID_NAME},
        {u"\\My Documents\\a?.txt", nullptr, ERROR_INVALID_NAME},
        {u"\\My Documents\\a\x01.txt", nullptr, ERROR_INVALID_NAME},
        {u"", nullptr, ERROR_PATH_NOT_FOUND},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.host ? row.host : "refused"));
        std::string host;
        // Clears any code left by an earlier row, so an expected error must come from this call.
        SetLastError(0);
        const bool mapped = tovix::fs::MapPhonePath(row.phone, host);
        if (!row.host)
        {
            EXPECT_FALSE(mapped);
            EXPECT_EQ(GetLastError(), row.error);
            continue;
        }
        ASSERT_TRUE(mapped);
        EXPECT_EQ(host, std::string(row.host).empty() ? tovix::profile::RootFolder() : Host(row.host));
    }

    // A host path is only ever a name under the phone's root: it reaches nothing outside.
    const std::string secret = outside.File("secret");
    // Widens byte by byte, which is correct only while the temporary path is plain ASCII. Read as
    // a phone path, it names folders under root that do not exist, hence error 3.
    const std::u16string hostPath(secret.begin(), secret.end());
    EXPECT_EQ(Read(hostPath.c_str()), "<error 3>");
    EXPECT_EQ(Read(u"\\out\\secret"), "<error 5>");
    EXPECT_FALSE(Write(u"\\out\\new", "x"));
    // A false result alone would not show that the file was never made, so the host is asked as
    // well.
    EXPECT_FALSE(stdfs::exists(outside.File("new")));
    EXPECT_FALSE(Write(u"\\My Documents\\planted.lnk", "x"));
    EXPECT_FALSE(stdfs::exists(outside.File("planted")));
    // Deleting is refused here because the link leads out of root; a link that stays inside can be
    // deleted, as a later test shows.
    EXPECT_FALSE(DeleteFileW(u"\\My Documents\\secret.lnk"));
    EXPECT_TRUE(stdfs::exists(outside.File("secret")));
}

TEST_F(FileSystemTest, NamesMatchWithoutCaseAndKeepTheirOwnCase)
{
    ASSERT_TRUE(Write(u"\\My Documents\\Report.TXT", "one"));
    EXPECT_TRUE(stdfs::exists(Host("My Documents/Report.TXT")));
    EXPECT_EQ(Read(u"\\my documents\\report.txt"), "one");
    // Replacing through another case writes the existing file, not a second one.
    ASSERT_TRUE(Write(u"\\MY DOCUMENTS\\REPORT.txt", "two"));
    // One entry, spelled as in the first Write: the case used to replace a file does not rename
    // it.
    EXPECT_EQ(List(u"\\My Documents\\*.*"), (std::vector<std::u16string>{u"Report.TXT"}));
    EXPECT_EQ(Read(u"\\My Documents\\Report.TXT"), "two");

    // Case folding has to reach past ASCII, in the stem as well as in the extension. The Chinese
    // name after it has no case of its own, so only its extension is folded.
    ASSERT_TRUE(Write(u"\\My Documents\\Новости.txt", "ru"));
    EXPECT_EQ(Read(u"\\My Documents\\НОВОСТИ.TXT"), "ru");
    ASSERT_TRUE(Write(u"\\My Documents\\新闻.htm", "zh"));
    EXPECT_EQ(Read(u"\\my documents\\新闻.HTM"), "zh");
    EXPECT_TRUE(stdfs::exists(Host("My Documents/新闻.htm")));

    // Every capital of the Latin-1 and Cyrillic ranges against its small letter; the signs beside them have
    // no case.
    const struct
    {
        const char16_t* written;
        const char16_t* asked;
        // The false rows guard the edges of simple offset folding. Capitals mostly lie 0x20 below
        // their small letters, but so do × (D7) and ÷ (F7), @ (40) and ` (60), [ (5B) and {, and
        // the already small а (430) and ѐ (450). The capitals from Ѐ (400) to Џ lie 0x50 below; Ͽ
        // (3FF) sits just before them, and 3FF + 50 would give я (44F).
        bool same;
    } names[] = {
        {u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", u"абвгдежзийклмнопрстуфхцчшщъыьэюя", true},
        {u"ЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏ", u"ѐёђѓєѕіїјљњћќѝўџ", true},
        {u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ", u"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ", true},
        {u"×", u"÷", false},
        {u"@", u"`", false},
        {u"[", u"{", false},
        {u"а", u"ѐ", false},
        {u"Ͽ", u"я", false},
    };
    for (const auto& row : names)
    {
        SCOPED_TRACE(testing::PrintToString(std::u16string(row.written)));
        const std::u16string written = std::u16string(u"\\My Documents\\") + row.written;
        const std::u16string asked = std::u16string(u"\\My Documents\\") + row.asked;
        ASSERT_TRUE(Write(written.c_str(), "x"));
        EXPECT_EQ(Read(asked.c_str()), row.same ? "x" : "<error 2>");
        // Removes the file so that the next row starts without it and cannot match a leftover.
        EXPECT_TRUE(DeleteFileW(written.c_str()));
    }

    // A change of case only is a rename.
    ASSERT_TRUE(MoveFileW(u"\\My Documents\\report.txt", u"\\My Documents\\report.txt"));
    EXPECT_TRUE(stdfs::exists(Host("My Documents/report.txt")));
    // Meaningful only on a host file system that tells case apart; one that ignores case would
    // still find the old spelling.
    EXPECT_FALSE(stdfs::exists(Host("My Documents/Report.TXT")));
}

TEST_F(FileSystemTest, CreateFileDispositionsAndAccess)
{
    const char16_t* path = u"\\My Documents\\d.bin";
    // Share mode and attributes are both 0; only access and disposition vary between the cases
    // below.
    auto open = [&](DWORD access, DWORD disposition)
    { return CreateFileW(path, access, 0, nullptr, disposition, 0, nullptr); };
    HANDLE file = open(GENERIC_READ, OPEN_EXISTING);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // TRUNCATE_EXISTING must not create the file, otherwise the CREATE_NEW that follows would
    // fail.
    EXPECT_EQ(open(GENERIC_WRITE, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);

    file = open(GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    EXPECT_TRUE(WriteFile(file, "abcdef", 6, &count, nullptr));
    char byte;
    // Access is fixed when the handle is opened: GENERIC_WRITE does not imply reading, and the
    // read-only handle below refuses a write in the same way.
    EXPECT_FALSE(ReadFile(file, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(file));
    // A closed handle value must be recognised as stale rather than closed twice.
    EXPECT_FALSE(CloseHandle(file));

    EXPECT_EQ(open(GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    file = open(GENERIC_READ, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // OPEN_ALWAYS sets an error code even though it succeeds, to tell opening from creating.
    // CREATE_NEW on the same file fails instead, and with a different code, ERROR_FILE_EXISTS.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(WriteFile(file, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(file);
    // Shows that neither OPEN_ALWAYS nor the refused write touched the contents.
    EXPECT_EQ(Read(path), "abcdef");

    file = open(GENERIC_WRITE, TRUNCATE_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_EQ(Read(path), "");

    // A folder cannot be opened as a file, and the answer is access denied rather than not found.
    EXPECT_EQ(CreateFileW(u"\\My Documents", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // A missing parent folder gives ERROR_PATH_NOT_FOUND, where a missing file in an existing
    // folder gave ERROR_FILE_NOT_FOUND above. Even CREATE_ALWAYS does not make the folder.
    EXPECT_EQ(CreateFileW(u"\\nofolder\\x", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileSystemTest, PositionSizeAndEndOfFile)
{
    HANDLE file = CreateFileW(u"\\f", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &count, nullptr));
    // Four back from the end of ten bytes is position 6, so the eight-byte read that follows gets
    // only the last four.
    EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_END), 6u);
    char buffer[8] = {};
    ASSERT_TRUE(ReadFile(file, buffer, 8, &count, nullptr));
    EXPECT_EQ(std::string(buffer, count), "6789");
    ASSERT_TRUE(ReadFile(file, buffer, 8, &count, nullptr));
    EXPECT_EQ(count, 0u); // the end of a file is a successful read of nothing

    // Position 10 minus 11 would be -1, which is refused.
    EXPECT_EQ(SetFilePointer(file, -11, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 10u); // a refused move leaves the position

    // With a high half the distance is 64 bits wide, and the same variable then receives the high
    // half of the new position.
    LONG high = 1;
    EXPECT_EQ(SetFilePointer(file, 4, &high, FILE_BEGIN), 4u); // 4 GiB + 4, as a sparse position
    EXPECT_EQ(high, 1);
    // Must go back to 0 before the next move: with 1 left in it, SetEndOfFile would stretch the
    // file past 4 GiB instead of cutting it to 4 bytes.
    high = 0;
    EXPECT_EQ(SetFilePointer(file, 4, &high, FILE_BEGIN), 4u);
    ASSERT_TRUE(SetEndOfFile(file));
    // Starts at a wrong value so that the later 0 proves the call wrote it.
    DWORD sizeHigh = 7;
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 4u);
    EXPECT_EQ(sizeHigh, 0u);
    // Moving past the end does not itself grow the file. The write at 6 does, to 7 bytes, and the
    // gap at 4 and 5 reads as zeros.
    EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
    ASSERT_TRUE(WriteFile(file, "X", 1, &count, nullptr));
    EXPECT_TRUE(FlushFileBuffers(file));
    CloseHandle(file);
    // The explicit length is needed because the expected text contains zero bytes, at which a
    // plain literal would end.
    EXPECT_EQ(ReadFileBytes(Host("f")), std::string("0123\0\0X", 7));

    // The handle was closed above, so its value must no longer reach a file.
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileSystemTest, AnExistingFileOpensWithoutTruncatingAndAFullVolumeWritesWhatFits)
{
    ASSERT_TRUE(Write(u"\\f", "0123456789"));
    HANDLE file = CreateFileW(u"\\f", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);
    EXPECT_EQ(SetFilePointer(file, 14, nullptr, FILE_BEGIN), 14u);
    // Position 14 in a ten-byte file makes the end move outwards, adding four zero bytes that show
    // up in the final comparison.
    ASSERT_TRUE(SetEndOfFile(file)); // extended
    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    // From here three more bytes fit and then writes fail as on a full disk; -1 lifts the limit
    // again.
    tovix::fs::SetDiskFullAfter(3);
    DWORD written = 9;
    // The write fails yet keeps what fitted: "abc" lands at 2 to 4, written says 3, and the
    // position moves on to 5.
    EXPECT_FALSE(WriteFile(file, "abcde", 5, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(written, 3u);
    EXPECT_FALSE(WriteFile(file, "z", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(written, 0u);
    tovix::fs::SetDiskFullAfter(-1);
    EXPECT_TRUE(WriteFile(file, "Z", 1, &written, nullptr));
    CloseHandle(file);
    // Z went to position 5, right after the part that fitted, which proves the failed writes left
    // the position correct. The old "6789" and the four zeros from the extension follow, 14 bytes
    // in all.
    EXPECT_EQ(ReadFileBytes(Host("f")), std::string("01abcZ6789\0\0\0\0", 14));
}

TEST_F(FileSystemTest, SearchListsMatchesSortedWithoutDotEntries)
{
    stdfs::create_directories(Host("temp/sub"));
    for (const char* name : {"b.txt", "A.TXT", "c.gif", "noext", ".hidden"})
        ASSERT_TRUE(WriteFileBytes(Host(std::string("temp/") + name), "12345"));

    // "*.*" means everything, so noext matches without a dot and .hidden is not skipped. "." and
    // ".." are left out, which callers walking a tree can rely on.
    EXPECT_EQ(List(u"\\temp\\*.*"),
              (std::vector<std::u16string>{u".hidden", u"A.TXT", u"b.txt", u"c.gif", u"noext", u"sub"}));
    EXPECT_EQ(List(u"\\TEMP\\*.txt"), (std::vector<std::u16string>{u"A.TXT", u"b.txt"}));
    EXPECT_EQ(List(u"\\temp\\?.gif"), (std::vector<std::u16string>{u"c.gif"}));
    EXPECT_EQ(List(u"\\temp\\sub\\*.*"), std::vector<std::u16string>{});
    // A pattern without wildcards finds the one file, and the entry carries its stored spelling
    // rather than the one asked for.
    EXPECT_EQ(List(u"\\temp\\a.txt"), (std::vector<std::u16string>{u"A.TXT"}));

    WIN32_FIND_DATAW data;
    // Three failures that callers must be able to tell apart: the folder exists but nothing
    // matches, the folder is missing, and the path climbs above root.
    EXPECT_EQ(FindFirstFileW(u"\\temp\\*.zip", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW(u"\\missing\\*.*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW(u"\\..\\*.*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    HANDLE search = FindFirstFileW(u"\\temp\\s*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);
    search = FindFirstFileW(u"\\temp\\c.gif", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    // FILETIME counts 100 ns steps from 1601, so a present-day time always has a non-zero high
    // half; zero would mean the field was left unset.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(search);
}

TEST_F(FileSystemTest, AttributesAreKeptAndHonoured)
{
    ASSERT_TRUE(Write(u"\\a.txt", "a"));
    ASSERT_TRUE(CreateDirectoryW(u"\\dir", nullptr));
    EXPECT_EQ(GetFileAttributesW(u"\\dir"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"\\"), FILE_ATTRIBUTE_DIRECTORY);
    // Write asked for FILE_ATTRIBUTE_NORMAL, yet a newly created file reports ARCHIVE. NORMAL is
    // reported only after it is set explicitly, as happens below.
    EXPECT_EQ(GetFileAttributesW(u"\\a.txt"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesW(u"\\none"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(u"\\none\\x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // The directory bit is not the caller's to change: setting HIDDEN adds to it, and setting
    // NORMAL clears HIDDEN but leaves it in place.
    ASSERT_TRUE(SetFileAttributesW(u"\\dir", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributesW(u"\\DIR"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(SetFileAttributesW(u"\\dir", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(u"\\dir"), FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(SetFileAttributesW(u"\\a.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(u"\\a.txt"), FILE_ATTRIBUTE_NORMAL);

    // A read-only file can be read and copied, not written or deleted (whoever runs the program).
    ASSERT_TRUE(SetFileAttributesW(u"\\a.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(GetFileAttributesW(u"\\a.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM);
    EXPECT_EQ(Read(u"\\a.txt"), "a");
    // The refusal has to come before CREATE_ALWAYS empties the file.
    EXPECT_FALSE(Write(u"\\a.txt", "b"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFileW(u"\\a.txt"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ASSERT_TRUE(CopyFileW(u"\\a.txt", u"\\b.txt", TRUE));
    // A copy takes the attributes along, so b.txt is read-only as well.
    EXPECT_EQ(GetFileAttributesW(u"\\b.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM);
    // The read-only mark must be cleared first, since deletion was refused while it was set.
    ASSERT_TRUE(SetFileAttributesW(u"\\a.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(u"\\a.txt"));

    // Attributes given at creation are kept.
    HANDLE file =
        CreateFileW(u"\\h.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // HIDDEN comes back alone, without the ARCHIVE that a file created as NORMAL gets.
    EXPECT_EQ(GetFileAttributesW(u"\\h.txt"), FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(FileSystemTest, FoldersMovesCopiesAndDeletes)
{
    // Only the last folder of a path is made; a missing parent is an error.
    EXPECT_FALSE(CreateDirectoryW(u"\\x\\y", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    ASSERT_TRUE(CreateDirectoryW(u"\\x", nullptr));
    EXPECT_FALSE(CreateDirectoryW(u"\\X", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectoryW(u"\\X\\y", nullptr));
    ASSERT_TRUE(Write(u"\\x\\y\\f.txt", "data"));

    EXPECT_FALSE(RemoveDirectoryW(u"\\x\\y"));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    // The root itself can never be removed, whatever it holds.
    EXPECT_FALSE(RemoveDirectoryW(u"\\"));
    EXPECT_FALSE(DeleteFileW(u"\\x"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFileW(u"\\x\\none"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    ASSERT_TRUE(CopyFileW(u"\\x\\y\\f.txt", u"\\x\\g.txt", TRUE));
    // The target exists under another case, and TRUE forbids overwriting. A copy reports this as
    // ERROR_FILE_EXISTS, while a move onto an existing name below reports ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(CopyFileW(u"\\x\\y\\f.txt", u"\\X\\G.TXT", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    ASSERT_TRUE(Write(u"\\x\\y\\f.txt", "newer"));
    ASSERT_TRUE(CopyFileW(u"\\x\\y\\f.txt", u"\\X\\G.TXT", FALSE));
    EXPECT_EQ(Read(u"\\x\\g.txt"), "newer");
    EXPECT_FALSE(CopyFileW(u"\\x\\none", u"\\x\\h.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    EXPECT_FALSE(MoveFileW(u"\\x\\g.txt", u"\\x\\y\\F.TXT"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // A folder cannot be moved into itself; the moves that follow need \x still in its place.
    EXPECT_FALSE(MoveFileW(u"\\x", u"\\x\\y\\inside"));
    ASSERT_TRUE(MoveFileW(u"\\x\\g.txt", u"\\My Documents\\moved.txt"));
    EXPECT_EQ(Read(u"\\My Documents\\moved.txt"), "newer");
    // Moving a folder takes its contents along, so f.txt is then found under \z.
    ASSERT_TRUE(MoveFileW(u"\\x\\y", u"\\z"));
    EXPECT_EQ(Read(u"\\z\\f.txt"), "newer");

    EXPECT_TRUE(DeleteFileW(u"\\Z\\F.txt"));
    EXPECT_TRUE(RemoveDirectoryW(u"\\z"));
    EXPECT_FALSE(RemoveDirectoryW(u"\\z"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // RemoveDirectoryW refuses a plain file, just as DeleteFileW refused a folder.
    EXPECT_FALSE(RemoveDirectoryW(u"\\My Documents\\moved.txt"));
}

TEST_F(FileSystemTest, AMoveReplacesAFileInOneStepOnlyWhenAsked)
{
    ASSERT_TRUE(CreateDirectoryW(u"\\d", nullptr));
    ASSERT_TRUE(Write(u"\\d\\Index", "old"));
    ASSERT_TRUE(Write(u"\\d\\index.new", "new"));
    ASSERT_TRUE(CreateDirectoryW(u"\\d\\folder", nullptr));

    EXPECT_FALSE(MoveFileExW(u"\\d\\index.new", u"\\d\\index", 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The replace flag covers a file over a file only: neither a folder as target nor a folder as
    // source is accepted.
    EXPECT_FALSE(MoveFileExW(u"\\d\\index.new", u"\\d\\folder", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(MoveFileExW(u"\\d\\folder", u"\\d\\index", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The refused attempts must leave the target as it was.
    EXPECT_EQ(Read(u"\\d\\index"), "old");

    // A reader that opened the old file keeps reading it; the name gives the new one from then on.
    HANDLE reader =
        CreateFileW(u"\\d\\index", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(
        MoveFileExW(u"\\d\\index.new", u"\\d\\index", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    char old[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(reader, old, sizeof(old), &read, nullptr));
    CloseHandle(reader);
    EXPECT_EQ(std::string(old, read), "old");
    EXPECT_EQ(Read(u"\\d\\index"), "new");
    EXPECT_EQ(List(u"\\d\\*"), (std::vector<std::u16string>{u"folder", u"Index"})); // the name kept its case
    EXPECT_EQ(GetFileAttributesW(u"\\d\\index.new"), INVALID_FILE_ATTRIBUTES);

    // Without a file in the way, the flags change nothing of a plain move.
    ASSERT_TRUE(MoveFileExW(u"\\d\\index", u"\\d\\folder\\moved",
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(Read(u"\\d\\folder\\moved"), "new");
}

TEST_F(FileSystemTest, FreeSpaceAndModulePath)
{
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\My Documents\\", &available, &total, &free));
    EXPECT_GT(available.QuadPart, 0u);
    EXPECT_GE(total.QuadPart, available.QuadPart);
    // 1073741824 is 1 GiB. The profile value takes the place of the host's real free space, which
    // makes the figure predictable.
    ASSERT_TRUE(tovix::profile::SetString("storage", "free_bytes", "1073741824"));
    // The last folder does not exist yet and two results are not wanted; both must be accepted.
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\My Documents\\not yet", &available, nullptr, nullptr));
    EXPECT_EQ(available.QuadPart, 1073741824u);

    WCHAR path[MAX_PATH];
    // The count leaves out the closing zero: the path has 30 characters.
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, MAX_PATH), 30u);
    EXPECT_EQ(std::u16string(path), u"\\Program Files\\TOVIX\\TOVIX.exe");
    // A buffer of 5 gets four characters and the closing zero, and the return value equals the
    // buffer size to signal the cut.
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(path), u"\\Pro");
    // The program folder exists on a new device.
    EXPECT_EQ(GetFileAttributesW(u"\\Program Files\\TOVIX"), FILE_ATTRIBUTE_DIRECTORY);
}

// What a folder holds: each entry's name, mode and bytes, one a line.
std::string Contents(const std::string& folder)
{
    std::string text;
    for (const stdfs::directory_entry& entry : stdfs::recursive_directory_iterator(folder))
    {
        struct stat info;
        // lstat describes a link itself, not its target. The mode holds type and permissions, so a
        // changed read-only mark alters the text even if the bytes stay the same.
        lstat(entry.path().c_str(), &info);
        text += entry.path().string() + " " + std::to_string(info.st_mode) + " " +
                (entry.is_regular_file() ? ReadFileBytes(entry.path()) : "") + "\n";
    }
    return text;
}

TEST_F(FileSystemTest, AFolderSwappedForALinkOutDuringACallLeadsNowhere)
{
    // Between a call's look at a path in \d and what it does there, another process swaps the folder \d for
    // a symlink to a folder outside root/ (the hook plays that process): nothing outside is created, changed
    // or shown.
    TempDir outside;
    // Static, because the hook is a lambda without captures and can reach only such variables. The
    // test refills them for its own folders.
    static std::string folder, away, target;
    static bool armed = false;
    folder = Host("d");
    away = Host("d.away");
    target = outside.Path();
    tovix::fs::SetResolveHook(
        [](LPCWSTR phonePath)
        {
            // Only a path below \d uses up the swap. In "move a file in", \a.txt passes through
            // without effect and the swap waits for the second path.
            if (!armed || std::u16string_view(phonePath).substr(0, 3) != u"\\d\\")
                return;
            // Disarmed first, so one call sees one swap; later lookups in the same call find the
            // link already in place.
            armed = false;
            // The real folder stays alive under another name, so a call that already holds it can
            // finish there harmlessly.
            stdfs::rename(folder, away);
            stdfs::create_directory_symlink(target, folder);
        });
    auto opens = [](const char16_t* path, DWORD access, DWORD disposition)
    {
        HANDLE file = CreateFileW(path, access, 0, nullptr, disposition, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(file);
        return true;
    };
    struct Row
    {
        const char* what;
        std::function<bool()> reachesOutside; // for the calls that read: true when they saw outside's file
    };
    // "&& false" runs the call but drops its result: success is allowed when it took effect in the
    // folder moved aside, and the comparison of Contents decides instead. The reading rows keep
    // their result, because outside-only exists only in the outside folder, so finding it means
    // the link was followed.
    const Row rows[] = {
        {"create a file", [&] { return opens(u"\\d\\new.txt", GENERIC_WRITE, CREATE_NEW) && false; }},
        {"truncate a file", [&] { return opens(u"\\d\\victim", GENERIC_WRITE, TRUNCATE_EXISTING) && false; }},
        {"read a file", [&] { return opens(u"\\d\\outside-only", GENERIC_READ, OPEN_EXISTING); }},
        {"make a folder", [] { return CreateDirectoryW(u"\\d\\sub", nullptr) && false; }},
        {"remove a folder", [] { return RemoveDirectoryW(u"\\d\\empty") && false; }},
        {"delete a file", [] { return DeleteFileW(u"\\d\\victim") && false; }},
        {"move a file away", [] { return MoveFileW(u"\\d\\victim", u"\\moved") && false; }},
        {"move a file in", [] { return MoveFileW(u"\\a.txt", u"\\d\\new.txt") && false; }},
        {"copy a file in", [] { return CopyFileW(u"\\a.txt", u"\\d\\new.txt", TRUE) && false; }},
        {"copy a file away", [] { return CopyFileW(u"\\d\\outside-only", u"\\copy.txt", TRUE); }},
        {"set attributes",
         [] { return SetFileAttributesW(u"\\d\\victim", FILE_ATTRIBUTE_READONLY) && false; }},
        {"read attributes",
         [] { return GetFileAttributesW(u"\\d\\outside-only") != INVALID_FILE_ATTRIBUTES; }},
        {"list the folder",
         []
         {
             const std::vector<std::u16string> names = List(u"\\d\\*");
             return std::find(names.begin(), names.end(), u"outside-only") != names.end();
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // After a row, folder is a symlink to target. remove_all takes away the link without
        // entering it, so target is cleared separately below.
        for (const std::string& old : {folder, away, Host("a.txt"), Host("moved"), Host("copy.txt")})
            stdfs::remove_all(old);
        stdfs::remove_all(target);
        // Both folders get the same victim and empty, so a call finds something to act on
        // whichever one it reaches, and a wrong one shows up as a change outside.
        for (const std::string& base : {folder, target})
        {
            stdfs::create_directories(base + "/empty");
            ASSERT_TRUE(WriteFileBytes(base + "/victim", "kept"));
        }
        ASSERT_TRUE(WriteFileBytes(target + "/outside-only", "secret"));
        ASSERT_TRUE(WriteFileBytes(Host("a.txt"), "a"));
        // Taken after the rebuild and before arming, so any difference afterwards comes from the
        // call under test.
        const std::string before = Contents(target);
        armed = true;
        EXPECT_FALSE(row.reachesOutside());
        // If the flag were still set, the path was never looked up through the hook and the row
        // would prove nothing.
        EXPECT_FALSE(armed); // the swap did happen
        EXPECT_EQ(Contents(target), before);
    }
    tovix::fs::SetResolveHook(nullptr);
}

TEST_F(FileSystemTest, SpecialFilesAreRefusedWithoutWaiting)
{
    // Each call runs in a child with a deadline: one that opened the FIFO and waited for a peer would never
    // return.
    ASSERT_EQ(mkfifo(Host("My Documents/pipe").c_str(), 0644), 0);
    ASSERT_TRUE(Write(u"\\a.txt", "a"));
    const char16_t* pipe = u"\\My Documents\\pipe";
    struct Row
    {
        const char* what;
        std::function<bool()> call;
    };
    const Row rows[] = {
        {"open to read",
         [&] {
             return CreateFileW(pipe, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr) !=
                    INVALID_HANDLE_VALUE;
         }},
        {"open to write",
         [&] {
             return CreateFileW(pipe, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr) !=
                    INVALID_HANDLE_VALUE;
         }},
        {"open to replace",
         [&]
         {
             return CreateFileW(pipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr) !=
                    INVALID_HANDLE_VALUE;
         }},
        {"copy from it", [&] { return CopyFileW(pipe, u"\\b.txt", FALSE) != FALSE; }},
        {"copy onto it", [&] { return CopyFileW(u"\\a.txt", pipe, FALSE) != FALSE; }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The lambda gives false, hence 0, only if the call failed with access denied.
        // GetLastError is read inside the child because the parent would not see the child's error
        // code.
        EXPECT_EQ(tovix::test::RunInChildWithin(
                      10, [&] { return row.call() || GetLastError() != ERROR_ACCESS_DENIED; }),
                  0);
    }
    EXPECT_NE(GetFileAttributesW(pipe), INVALID_FILE_ATTRIBUTES); // still listed and described
    EXPECT_EQ(List(u"\\My Documents\\p*"), std::vector<std::u16string>{u"pipe"});
}

TEST_F(FileSystemTest, SymlinksThatStayInsideRootAreFollowed)
{
    stdfs::create_directory_symlink(Host("Windows"), Host("win")); // absolute, to a folder
    stdfs::create_directory_symlink("../Windows/Favorites", Host("My Documents/fav")); // relative
    stdfs::create_symlink("../Windows/new.txt", Host("My Documents/new.lnk"));         // leads nowhere yet
    // Passes through the absolute link, and the next line checks that the bytes arrived in the
    // real folder. A relative link is resolved from the folder that holds it.
    ASSERT_TRUE(Write(u"\\win\\Favorites\\a.url", "one"));
    EXPECT_EQ(ReadFileBytes(Host("Windows/Favorites/a.url")), "one");
    EXPECT_EQ(Read(u"\\My Documents\\FAV\\A.URL"), "one");
    EXPECT_EQ(List(u"\\My Documents\\fav\\*"), std::vector<std::u16string>{u"a.url"});
    // Asked by name, a link reports its target's attributes with no reparse mark; a search entry
    // does carry the mark, as the tree walk test shows.
    EXPECT_EQ(GetFileAttributesW(u"\\My Documents\\fav"), FILE_ATTRIBUTE_DIRECTORY);

    // Writing through a link that leads nowhere makes its target; deleting or moving a link takes the link.
    ASSERT_TRUE(Write(u"\\My Documents\\new.lnk", "two"));
    EXPECT_EQ(ReadFileBytes(Host("Windows/new.txt")), "two");
    ASSERT_TRUE(MoveFileW(u"\\My Documents\\new.lnk", u"\\My Documents\\moved.lnk"));
    EXPECT_TRUE(stdfs::is_symlink(Host("My Documents/moved.lnk")));
    ASSERT_TRUE(DeleteFileW(u"\\My Documents\\moved.lnk"));
    // symlink_status looks at the name itself without following it, so this proves that the link
    // is gone.
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(Host("My Documents/moved.lnk"))));
    EXPECT_EQ(Read(u"\\Windows\\new.txt"), "two");
}

TEST_F(FileSystemTest, ATreeWalkSeesLinksAndTakesThemNotWhatTheyLeadTo)
{
    TempDir outside;
    ASSERT_TRUE(Write(u"\\Windows\\Favorites\\a.url", "one"));
    ASSERT_TRUE(CreateDirectoryW(u"\\My Documents\\tree", nullptr));
    stdfs::create_directory_symlink("../../Windows/Favorites", Host("My Documents/tree/fav"));
    stdfs::create_symlink("../../Windows/Favorites/a.url", Host("My Documents/tree/a.lnk"));
    stdfs::create_directory_symlink(outside.Path(), Host("My Documents/tree/out"));
    ASSERT_TRUE(Write(u"\\My Documents\\tree\\own.txt", "own"));

    std::vector<std::pair<std::u16string, DWORD>> entries;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(u"\\My Documents\\tree\\*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do
        entries.emplace_back(data.cFileName, data.dwFileAttributes);
    while (FindNextFileW(search, &data));
    FindClose(search);
    // The reparse mark lets a recursive delete recognise fav as a link and remove it instead of
    // descending into Windows/Favorites and emptying it.
    const std::vector<std::pair<std::u16string, DWORD>> expected = {
        {u"a.lnk", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT},
        {u"fav", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
        {u"own.txt", FILE_ATTRIBUTE_ARCHIVE}, // the link out of root/ is not listed
    };
    EXPECT_EQ(entries, expected);

    // A link to a folder is not removed as a folder although its entry has the directory bit;
    // DeleteFileW is the call that takes it.
    EXPECT_FALSE(RemoveDirectoryW(u"\\My Documents\\tree\\fav"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    for (const char16_t* link : {u"\\My Documents\\tree\\fav", u"\\My Documents\\tree\\a.lnk"})
        EXPECT_TRUE(DeleteFileW(link)) << GetLastError();
    // Both links are gone by now, and the file they led to must remain.
    EXPECT_EQ(Read(u"\\Windows\\Favorites\\a.url"), "one");
    // A link out of root/ is no phone path at all: it stays, and so does what it leads to.
    EXPECT_FALSE(DeleteFileW(u"\\My Documents\\tree\\out"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(stdfs::is_symlink(Host("My Documents/tree/out")));
    EXPECT_TRUE(stdfs::exists(outside.Path()));
}

} // namespace
