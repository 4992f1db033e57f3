/*
 * Drives the registry calls against registry.db in the open device folder. The fixture's helpers
 * create keys, write text and list names; the tests build on them to check naming, sizes,
 * enumeration, deletion, batches and snapshots. Two things are shared by the whole process: the
 * open device and the database connection, which the next registry call opens again after
 * CloseDatabase. Tests of durability therefore close the database, let a child process write or
 * die, and then read the result in the parent. The final test goes below the handles and sets two
 * database connections against each other.
 */
#include "platform/registry/Registry.h"

#include "platform/profile/detail/DeviceProfile.h"
#include "platform/registry/detail/RegistryDatabase.h"
#include "platform/registry/detail/RegistryTestHook.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using tovix::test::RunInChild;

// The base class supplies m_device, the folder that holds the registry under test. The helpers are
// static so that the captureless lambdas run in child processes can call them.
class RegistryTest : public tovix::test::DeviceFolderTest
{
protected:
    // Makes the missing parts of the path as well and returns an open handle, which the caller has
    // to close. A failure is recorded without stopping the test.
    static HKEY Create(HKEY root, const char16_t* path, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition),
                  ERROR_SUCCESS);
        return key;
    }

    // The size counts the terminator, so "first" is stored as (5 + 1) * 2 = 12 bytes. That reads
    // one unit past the end of the view, so text must come from a null-terminated string such as a
    // literal.
    static LONG SetText(HKEY key, const char16_t* name, std::u16string_view text)
    {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                              static_cast<DWORD>((text.size() + 1) * 2));
    }

    // The text of a REG_SZ value, or "<missing>".
    static std::u16string Text(HKEY key, const char16_t* name)
    {
        // The buffer is zeroed and its last two bytes are held back from the call, so data stored
        // without a terminator still ends. A value above 510 bytes does not fit and reads as
        // "<missing>", as does any other error.
        char16_t buffer[256] = {};
        DWORD size = sizeof(buffer) - 2;
        DWORD type = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS)
            return u"<missing>";
        EXPECT_EQ(type, REG_SZ);
        return std::u16string(buffer);
    }

    static std::vector<std::u16string> ValueNames(HKEY key)
    {
        std::vector<std::u16string> names;
        char16_t name[64];
        for (DWORD index = 0;; index++)
        {
            // The length goes in as the buffer's capacity and comes back as the name's length, so
            // it must be set again for each call.
            DWORD length = 64;
            // Any error ends the list, not just running out of items, so a name of 64 characters
            // or more would cut it short.
            if (RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                return names;
            names.emplace_back(name, length);
        }
    }

    static std::vector<std::u16string> SubKeyNames(HKEY key)
    {
        std::vector<std::u16string> names;
        char16_t name[64];
        for (DWORD index = 0;; index++)
        {
            // Reset on each pass for the same reason as in ValueNames: the call replaces the
            // capacity with the length of the name.
            DWORD length = 64;
            if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                return names;
            names.emplace_back(name, length);
        }
    }
};

TEST_F(RegistryTest, KeyNamesIgnoreCaseAndKeepTheirOwn)
{
    DWORD disposition = 0;
    HKEY store = Create(HKEY_LOCAL_MACHINE, u"Software\\Tovix6\\DB", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // The same path in another case must find the existing key, and the handle is a second one
    // that needs its own close.
    HKEY again = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\tovix6\\db", &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    HKEY cyrillic = Create(HKEY_LOCAL_MACHINE, u"Software\\Настройки");

    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\НАСТРОЙКИ", 0, KEY_READ, &opened), ERROR_SUCCESS);
    ASSERT_EQ(SetText(store, u"Home", u"\\My Documents\\"), ERROR_SUCCESS);
    EXPECT_EQ(Text(again, u"HOME"), u"\\My Documents\\");
    EXPECT_EQ(ValueNames(again), std::vector<std::u16string>{u"Home"});

    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &software), ERROR_SUCCESS);
    // The key keeps the spelling of the create that made it, although the second create wrote it
    // in lower case.
    EXPECT_EQ(SubKeyNames(software), (std::vector<std::u16string>{u"Tovix6", u"Настройки"}));

    // The roots are separate trees; a missing part of a path is not created by an open.
    HKEY missing = HKEY_LOCAL_MACHINE;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tovix6", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
    // The variable started out as a root handle, so null proves that the failed open cleared it.
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tovix6\\DB\\X", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
    // One character above the Win32 limit of 255 for a key name.
    std::u16string tooLong(256, u'k');
    EXPECT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, tooLong.c_str(), 0, nullptr, 0, 0, nullptr, &missing, nullptr),
        ERROR_INVALID_PARAMETER);

    DWORD subKeys = 0, longestSubKey = 0;
    EXPECT_EQ(RegQueryInfoKeyW(software, nullptr, nullptr, nullptr, &subKeys, &longestSubKey, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 2u);
    // Counted in characters, not bytes: the Cyrillic name has 9 and Tovix6 has 6.
    EXPECT_EQ(longestSubKey, 9u);

    for (HKEY key : {store, again, cyrillic, opened, software})
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The loop above has closed this handle already. A second close is an error, while closing a
    // predefined root answers success.
    EXPECT_EQ(RegCloseKey(store), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryTest, QueryAnswersSizesAsWin32Does)
{
    HKEY key = Create(HKEY_CURRENT_USER, u"Values");
    const BYTE blob[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, blob, sizeof(blob)), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // With a null data pointer the call stores no data and answers the size alone, which is how a
    // caller learns how much to allocate.
    EXPECT_EQ(RegQueryValueExW(key, u"BLOB", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 10u);

    BYTE small[4] = {};
    size = sizeof(small);
    // A short buffer is an error, yet the size is still set to the 10 bytes needed, so that the
    // caller can retry.
    EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 10u);

    BYTE whole[16] = {};
    size = sizeof(whole);
    EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, nullptr, whole, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::vector<BYTE>(whole, whole + 10), std::vector<BYTE>(blob, blob + 10));
    // A data buffer without a size is refused, because its capacity is unknown.
    EXPECT_EQ(RegQueryValueExW(key, u"Blob", nullptr, nullptr, whole, nullptr), ERROR_INVALID_PARAMETER);

    // An empty value is a value; the default value answers to a null and an empty name.
    ASSERT_EQ(RegSetValueExW(key, u"Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    // Preset to a wrong number, so that the 0 below must have been written by the call.
    size = 99;
    EXPECT_EQ(RegQueryValueExW(key, u"Empty", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    ASSERT_EQ(SetText(key, nullptr, u"qzd file"), ERROR_SUCCESS);
    EXPECT_EQ(Text(key, u""), u"qzd file");

    EXPECT_EQ(RegQueryValueExW(key, u"Absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key, u"Absent"), ERROR_FILE_NOT_FOUND);
    // One byte above 1 MiB, which is over the limit for the data of a single value.
    std::vector<BYTE> huge(1024 * 1024 + 1);
    EXPECT_EQ(RegSetValueExW(key, u"Huge", 0, REG_BINARY, huge.data(), static_cast<DWORD>(huge.size())),
              ERROR_INVALID_PARAMETER);
    // Null data is refused when the length is not zero; with length 0 it stored the empty value
    // above.
    EXPECT_EQ(RegSetValueExW(key, u"Null", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationIsByIndexInCreationOrder)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Order");
    for (const char16_t* name : {u"c", u"a", u"b"})
        ASSERT_EQ(SetText(key, name, name), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, u"C", u"rewritten"), ERROR_SUCCESS); // keeps its place and first name
    EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"c", u"a", u"b"}));
    EXPECT_EQ(Text(key, u"c"), u"rewritten");

    // A name and its terminator must fit; the data size is answered as by a query.
    char16_t name[2];
    // The name "c" needs two units, the letter and its terminator, so a capacity of 1 is too small
    // and 2 is just enough.
    DWORD length = 1;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    length = 2;
    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &length, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"a");
    // The name's length leaves out the terminator, while the data size below includes it: "a" is
    // stored as 2 units of 2 bytes, which makes 4.
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4u);

    // The 9 makes sure that the zero checked below was written by the call and not left from here.
    DWORD subKeys = 9, values = 0, longestName = 0, longestData = 0;
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                               &longestName, &longestData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 3u);
    EXPECT_EQ(longestName, 1u);
    // "rewritten" has 9 letters, and with the terminator that is 10 * 2 = 20 bytes.
    EXPECT_EQ(longestData, 20u);

    // Deleting the value at index 0 moves the next one there, so a clear by index 0 ends.
    std::vector<std::u16string> deleted;
    // The bound stops the test from looping for ever if a delete had no effect; three values need
    // four passes.
    for (int guard = 0; guard < 10; guard++)
    {
        // The previous pass left 1 here, the length of the name it read, and a capacity of 1 would
        // fail with ERROR_MORE_DATA.
        length = 2;
        if (RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        deleted.emplace_back(name);
        ASSERT_EQ(RegDeleteValueW(key, name), ERROR_SUCCESS);
    }
    EXPECT_EQ(deleted, (std::vector<std::u16string>{u"c", u"a", u"b"}));
    length = 2;
    // The loop stops on any error, so this checks that it stopped because the values ran out.
    EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubtreeAndOldHandles)
{
    HKEY deep = Create(HKEY_CLASSES_ROOT, u"qzdfile\\Shell\\Open\\Command");
    ASSERT_EQ(SetText(deep, nullptr, u"\"\\Program Files\\TOVIX\\TOVIX.exe\" %1"), ERROR_SUCCESS);
    HKEY sibling = Create(HKEY_CLASSES_ROOT, u".qzd");

    // The name differs in case and the key still has three levels below it; one call removes them
    // all.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"QZDFILE"), ERROR_SUCCESS);
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"qzdfile\\Shell", 0, KEY_READ, &opened),
              ERROR_FILE_NOT_FOUND);
    // The key .qzd never got a default value, so this is the answer of a living key too. The open
    // that follows shows that the sibling survived.
    EXPECT_EQ(Text(sibling, nullptr), u"<missing>");
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u".qzd", 0, KEY_READ, &opened), ERROR_SUCCESS);

    // A key made again after the delete is a new key: the old handle does not reach it.
    HKEY remade = Create(HKEY_CLASSES_ROOT, u"qzdfile\\Shell\\Open\\Command");
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(deep, nullptr, nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(SetText(deep, u"x", u"y"), ERROR_KEY_DELETED);
    // The key made again exists but has no default value, hence "not found" here and "key deleted"
    // through the old handle.
    EXPECT_EQ(RegQueryValueExW(remade, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"nothing"), ERROR_FILE_NOT_FOUND);
    // Neither an empty name nor a lone separator names a subkey, so neither may remove the root;
    // the two get different errors.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u""), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"\\"), ERROR_ACCESS_DENIED);
    // A handle whose key was deleted still has to be closed, and closing it succeeds.
    for (HKEY key : {deep, sibling, opened, remade})
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, HandlesBelongToTheirDeviceFolder)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Tovix6");
    ASSERT_EQ(SetText(key, u"SN", u"first"), ERROR_SUCCESS);

    tovix::test::TempDir other;
    ASSERT_TRUE(tovix::profile::OpenDevice(other.Path()));
    // The handle is open but belongs to the first folder, so while another device is open it reads
    // nothing from there.
    EXPECT_EQ(Text(key, u"SN"), u"<missing>");
    HKEY there = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tovix6", 0, KEY_READ, &there),
              ERROR_FILE_NOT_FOUND);

    ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
    // The same handle works again once its own folder is back, so switching devices must not
    // invalidate it for good.
    EXPECT_EQ(Text(key, u"SN"), u"first");
    RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesOutliveTheirProcessInAPrivateFile)
{
    // The parent drops its connection before the children start, so that each child opens its own
    // instead of inheriting one.
    tovix::registry::CloseDatabase();
    // The second writer dies right after its call returns: a returned write is on disk.
    int clean = RunInChild(
        []
        {
            HKEY key = nullptr;
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tovix6", 0, nullptr, 0, 0, nullptr, &key,
                            nullptr);
            // The lambda's return value becomes the child's exit status, which the parent checks
            // below.
            return SetText(key, u"Clean", u"exit") == ERROR_SUCCESS ? 0 : 1;
        });
    int killed = RunInChild(
        []
        {
            HKEY key = nullptr;
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tovix6", 0, nullptr, 0, 0, nullptr, &key,
                            nullptr);
            if (SetText(key, u"Killed", u"after write") != ERROR_SUCCESS)
                return 1;
            // SIGKILL cannot be caught, so no destructor or exit handler gets to save anything.
            // The return after it would be reached only if the signal failed to end the process.
            std::raise(SIGKILL);
            return 2;
        });
    ASSERT_EQ(clean, 0);
    // A child ended by a signal is reported as 128 plus the signal's number, here 128 + 9 = 137.
    ASSERT_EQ(killed, 128 + SIGKILL);

    HKEY key = Create(HKEY_LOCAL_MACHINE, u"software\\tovix6");
    EXPECT_EQ(Text(key, u"Clean"), u"exit");
    EXPECT_EQ(Text(key, u"Killed"), u"after write");
    RegCloseKey(key);

    namespace stdfs = std::filesystem;
    // The log file holds values just as the main file does, so both must be private to the owner.
    // The database is left open here because closing it folds the log into the main file.
    for (const char* name : {"registry.db", "registry.db-wal"})
    {
        SCOPED_TRACE(name);
        stdfs::path file = stdfs::path(m_device.Path()) / name;
        ASSERT_TRUE(stdfs::exists(file));
        EXPECT_EQ(stdfs::status(file).permissions() & stdfs::perms::all,
                  stdfs::perms::owner_read | stdfs::perms::owner_write);
    }
}

TEST_F(RegistryTest, ACleanExitLeavesTheValuesInTheMainFile)
{
    tovix::registry::CloseDatabase();
    ASSERT_EQ(RunInChild(
                  []
                  {
                      HKEY key = nullptr;
                      RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tovix6", 0, nullptr, 0, 0, nullptr,
                                      &key, nullptr);
                      // std::exit runs the exit handlers and static destructors, which is the
                      // clean end under test. The return after it is never reached, but it gives
                      // the lambda its int result.
                      std::exit(SetText(key, u"Closed", u"cleanly") == ERROR_SUCCESS ? 0 : 1);
                      return 2;
                  }),
              0);
    namespace stdfs = std::filesystem;
    // Without the log, a value that the exit had not moved into registry.db would be lost and the
    // read below would fail.
    stdfs::remove(m_device.File("registry.db-wal"));
    stdfs::remove(m_device.File("registry.db-shm"));
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Tovix6");
    EXPECT_EQ(Text(key, u"Closed"), u"cleanly");
    RegCloseKey(key);
}

TEST_F(RegistryTest, AFileThatCannotBeOpenedAnswersCantOpen)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Tovix6");
    // The key has to exist beforehand, or the child could get ERROR_FILE_NOT_FOUND for a reason
    // that has nothing to do with opening the file.
    ASSERT_EQ(SetText(key, u"Kept", u"value"), ERROR_SUCCESS);
    RegCloseKey(key);
    tovix::registry::CloseDatabase();
    // A read-only device folder, where no -wal can be made. Root writes anyway: the child gives up root
    // for the folder's new owner.
    constexpr uid_t kNobody = 65534;
    namespace stdfs = std::filesystem;
    const bool root = geteuid() == 0;
    if (root)
    {
        // The iterator does not yield the folder itself, which is why it gets a chown of its own
        // afterwards. lchown changes a link and not its target.
        for (const auto& entry : stdfs::recursive_directory_iterator(m_device.Path()))
            ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(m_device.Path().c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chmod(m_device.Path().c_str(), 0500), 0);
    const int opened = RunInChild(
        [root]
        {
            // The group has to go first: once the user ID is no longer root, the process may not
            // change its group. Status 100 keeps a failure here apart from a wrong registry
            // answer.
            if (root &&
                (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0))
                return 100;
            HKEY readKey = nullptr;
            const LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tovix6", 0, KEY_READ, &readKey);
            return result == ERROR_CANTOPEN ? 0 : 1;
        });
    // Write permission comes back before the result is checked, so that the folder can be cleaned
    // up even when the check fails.
    ASSERT_EQ(chmod(m_device.Path().c_str(), 0700), 0);
    EXPECT_EQ(opened, 0) << "the key was opened, or the open failed otherwise";
}

TEST_F(RegistryTest, ABatchStoresAllOrNothing)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Tovix6\\DB");
    // Writing one text to both values makes a half-applied batch visible: the pair would read as
    // "old|new" and not as two equal halves.
    auto setBoth = [&](std::u16string_view text)
    {
        EXPECT_EQ(SetText(key, u"K:0", text), ERROR_SUCCESS);
        EXPECT_EQ(SetText(key, u"K:1", text), ERROR_SUCCESS);
    };
    auto both = [&] { return Text(key, u"K:0") + u"|" + Text(key, u"K:1"); };
    setBoth(u"old");

    ASSERT_EQ(RegBeginBatch(key), ERROR_SUCCESS);
    setBoth(u"dropped");
    EXPECT_EQ(both(), u"dropped|dropped"); // the batch sees its own writes
    EXPECT_EQ(RegEndBatch(key, FALSE), ERROR_SUCCESS);
    EXPECT_EQ(both(), u"old|old");

    // A rollback inside a nested batch undoes the outer one too.
    ASSERT_EQ(RegBeginBatch(key), ERROR_SUCCESS);
    setBoth(u"nested");
    ASSERT_EQ(RegBeginBatch(key), ERROR_SUCCESS);
    EXPECT_EQ(RegEndBatch(key, FALSE), ERROR_SUCCESS);
    // The inner rollback itself answered success, so this failed commit is where the owner of the
    // outer batch learns that nothing was stored.
    EXPECT_EQ(RegEndBatch(key, TRUE), ERROR_CANTWRITE);
    EXPECT_EQ(both(), u"old|old");

    ASSERT_EQ(RegBeginBatch(key), ERROR_SUCCESS);
    setBoth(u"new");
    EXPECT_EQ(RegEndBatch(key, TRUE), ERROR_SUCCESS);
    EXPECT_EQ(both(), u"new|new");

    // The batch above has ended, so there is none left to end. Each begin needs exactly one end.
    EXPECT_EQ(RegEndBatch(key, TRUE), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(RegBeginBatch(reinterpret_cast<HKEY>(std::uintptr_t{0x7777})), ERROR_INVALID_HANDLE);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AProcessKilledInsideABatchLeavesTheOldValues)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Tovix6\\DB");
    ASSERT_EQ(SetText(key, u"K:0", u"old"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, u"K:1", u"old"), ERROR_SUCCESS);
    RegCloseKey(key);
    // The old values are stored and the connection closed before the child opens the same file.
    tovix::registry::CloseDatabase();

    int status = RunInChild(
        []
        {
            // The hook gets the name of the value being written. It kills the process at K:1, when
            // K:0 has already been written inside the batch and nothing has been committed.
            tovix::registry::SetWriteHook(
                [](LPCWSTR name)
                {
                    if (std::u16string_view(name) == u"K:1")
                        std::raise(SIGKILL);
                });
            HKEY store = nullptr;
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tovix6\\DB", 0, nullptr, 0, 0, nullptr, &store,
                            nullptr);
            RegBeginBatch(store);
            SetText(store, u"K:0", u"new");
            SetText(store, u"K:1", u"new");
            // Reached only if the hook did not fire; the parent would then see 1 instead of the
            // signal status.
            return 1;
        });
    ASSERT_EQ(status, 128 + SIGKILL);

    key = Create(HKEY_LOCAL_MACHINE, u"Software\\Tovix6\\DB");
    // K:0 is the telling one: its new text had been written before the kill, and it must be gone
    // because the batch never ended.
    EXPECT_EQ(Text(key, u"K:0"), u"old");
    EXPECT_EQ(Text(key, u"K:1"), u"old");
    RegCloseKey(key);
}

TEST_F(RegistryTest, AnotherThreadsWriteWaitsOutsideTheBatch)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Shared");
    // This thread keeps the batch open while the other writes through the very same handle, so
    // batch membership has to depend on the thread and not on the key.
    ASSERT_EQ(RegBeginBatch(key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, u"Batch", u"dropped"), ERROR_SUCCESS);

    std::atomic<bool> writing = false;
    LONG otherResult = -1;
    std::thread other(
        [&]
        {
            // Set just before the write, so the main thread knows that the other one has started,
            // though not that it has reached the registry.
            writing = true;
            otherResult = SetText(key, u"Other", u"kept");
        });
    EXPECT_TRUE(tovix::test::WaitUntil([&] { return writing.load(); }));
    // Gives the other thread time to reach the registry; with or without it the outcome must be the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // If the other thread's write had joined this batch, the rollback would take it along and
    // Other would be missing below.
    EXPECT_EQ(RegEndBatch(key, FALSE), ERROR_SUCCESS);
    // otherResult is a plain variable; the join is what makes reading it here well defined.
    other.join();

    EXPECT_EQ(otherResult, ERROR_SUCCESS);
    EXPECT_EQ(Text(key, u"Batch"), u"<missing>");
    EXPECT_EQ(Text(key, u"Other"), u"kept");
    RegCloseKey(key);
}

TEST_F(RegistryTest, ASnapshotOnlyReads)
{
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Tovix6\\DB");
    ASSERT_EQ(SetText(key, u"K:0", u"old"), ERROR_SUCCESS);

    ASSERT_EQ(RegBeginSnapshot(key), ERROR_SUCCESS);
    ASSERT_EQ(RegBeginSnapshot(key), ERROR_SUCCESS); // snapshots nest
    EXPECT_EQ(Text(key, u"K:0"), u"old");
    EXPECT_EQ(SetText(key, u"K:0", u"changed"), ERROR_CANTWRITE);
    EXPECT_EQ(RegDeleteValueW(key, u"K:0"), ERROR_CANTWRITE);
    // A batch is for writing, so it cannot begin inside a snapshot, whereas the reverse nesting
    // further down is allowed.
    EXPECT_EQ(RegBeginBatch(key), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(RegEndSnapshot(key), ERROR_SUCCESS);
    EXPECT_EQ(SetText(key, u"K:0", u"changed"), ERROR_CANTWRITE); // still inside the outer one
    EXPECT_EQ(RegEndSnapshot(key), ERROR_SUCCESS);
    // Two begins and two ends are balanced, so a third end has nothing to close.
    EXPECT_EQ(RegEndSnapshot(key), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(Text(key, u"K:0"), u"old");

    // Inside a batch, a snapshot reads the batch's own writes, and the batch writes on after it.
    ASSERT_EQ(RegBeginBatch(key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, u"K:0", u"batch"), ERROR_SUCCESS);
    ASSERT_EQ(RegBeginSnapshot(key), ERROR_SUCCESS);
    EXPECT_EQ(Text(key, u"K:0"), u"batch");
    EXPECT_EQ(RegEndSnapshot(key), ERROR_SUCCESS);
    // Ending the inner snapshot must lift the write ban without ending the batch around it.
    EXPECT_EQ(SetText(key, u"K:1", u"batch"), ERROR_SUCCESS);
    EXPECT_EQ(RegEndBatch(key, TRUE), ERROR_SUCCESS);
    EXPECT_EQ(Text(key, u"K:1"), u"batch");

    // A plain write succeeds again, which shows that no snapshot stayed open on this thread.
    EXPECT_EQ(SetText(key, u"K:0", u"after"), ERROR_SUCCESS);
    EXPECT_EQ(RegBeginSnapshot(reinterpret_cast<HKEY>(std::uintptr_t{0x7777})), ERROR_INVALID_HANDLE);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ADamagedFileIsMovedAsideAndAFreshOneMade)
{
    namespace stdfs = std::filesystem;
    // Opened without O_TRUNC and written at an offset, so the file keeps its size and only the
    // chosen bytes change.
    auto overwrite = [](const std::string& path, off_t offset, size_t count, char byte)
    {
        const std::string bytes(count, byte);
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_EQ(pwrite(fd, bytes.data(), count, offset), static_cast<ssize_t>(count));
        close(fd);
    };
    struct Row
    {
        const char* what;
        std::function<void(const std::string& path)> damage;
    };
    // The first three rows harm the content in place: a cut to 12288 bytes, garbage over bytes
    // 8192 to 16383, and a spoiled first 100 bytes. The last two put something at the path that is
    // not a regular file.
    const Row rows[] = {
        {"cut short", [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 3 * 4096), 0); }},
        {"garbage pages", [&](const std::string& path) { overwrite(path, 2 * 4096, 2 * 4096, '\xA5'); }},
        {"garbage header", [&](const std::string& path) { overwrite(path, 0, 100, 'x'); }},
        {"a folder",
         [](const std::string& path)
         {
             stdfs::remove(path);
             stdfs::create_directory(path);
             ASSERT_TRUE(tovix::test::WriteFileBytes(path + "/kept", "k"));
         }},
        {"a FIFO",
         [](const std::string& path)
         {
             stdfs::remove(path);
             ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        tovix::test::TempDir device;
        ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
        HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Tovix6");
        const std::u16string big(1000, u'v');
        // Names start at VA. The last eight, Va to Vh, write over VA to VH because names ignore
        // case, which leaves 32 values of 2002 bytes, or 64064 bytes of data.
        for (int index = 0; index < 40; index++)
        {
            const char16_t name[] = {u'V', static_cast<char16_t>(u'A' + index), 0};
            ASSERT_EQ(SetText(key, name, big), ERROR_SUCCESS);
        }
        RegCloseKey(key);
        tovix::registry::CloseDatabase(); // the last connection folds the log into the file
        const std::string path = device.File("registry.db");
        // Ensures that the file reaches beyond each damaged range, the furthest of which ends at 4
        // * 4096, so that the cut and the garbage hit real content.
        ASSERT_GT(stdfs::file_size(path), 8u * 4096);
        row.damage(path);
        // A folder has no bytes to read, and reading a FIFO would block, so the later comparison
        // of contents is limited to regular files.
        const bool regular = stdfs::is_regular_file(path);
        const std::string damaged = regular ? tovix::test::ReadFileBytes(path) : "";

        // The first registry call of a process finds the damage; it runs in a child with a deadline, since
        // a FIFO taken for the file would make it wait for ever.
        const std::string said = device.File("said");
        const int status = tovix::test::RunInChildWithin(
            20,
            [&]
            {
                const int log = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                // Sends the child's standard error into a file, from which the parent can read the
                // message after the child has ended.
                dup2(log, 2);
                HKEY fresh = nullptr;
                if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tovix6", 0, nullptr, 0, 0, nullptr,
                                    &fresh, nullptr) != ERROR_SUCCESS)
                    return 1;
                return Text(fresh, u"VA") == u"<missing>" &&
                               SetText(fresh, u"After", u"fresh") == ERROR_SUCCESS
                           ? 0
                           : 2;
            });
        EXPECT_EQ(status, 0);

        // The ending of the moved file's name is not fixed, so it is found by its prefix. Exactly
        // one match means that the damage was handled once.
        std::vector<std::string> aside;
        for (const stdfs::directory_entry& entry : stdfs::directory_iterator(device.Path()))
            if (entry.path().filename().string().rfind("registry.db.damaged-", 0) == 0)
                aside.push_back(entry.path().string());
        ASSERT_EQ(aside.size(), 1u);
        // Compares the whole output, so one line has to name the new place and nothing else may be
        // printed.
        EXPECT_EQ(tovix::test::ReadFileBytes(said),
                  "tovix: registry.db was damaged: moved to " + aside[0] + ", and a fresh one made\n");
        // The damaged content must be kept byte for byte. A FIFO is recognised by its type and the
        // folder by the file placed inside it.
        if (regular)
            EXPECT_EQ(tovix::test::ReadFileBytes(aside[0]), damaged);
        else
            EXPECT_TRUE(stdfs::is_fifo(aside[0]) || stdfs::exists(aside[0] + "/kept"));
        key = Create(HKEY_LOCAL_MACHINE, u"Software\\Tovix6");
        // The parent opens the database anew and finds the child's value, so the fresh file is a
        // lasting one.
        EXPECT_EQ(Text(key, u"After"), u"fresh");
        RegCloseKey(key);
    }
}

// Two processes starting on one device make the same keys and values: what the other made between a
// look-up and the write is taken, not failed (a program's store stayed closed for its whole run).
TEST(RegistryDatabase, AKeyOrValueAnotherConnectionMadeSinceTheLookUpIsTaken)
{
    using namespace tovix::registry;
    // Declared before the connections and so destroyed after them: the folder outlives both open
    // databases. The two connections stand in for two processes.
    const tovix::test::TempDir device;
    const std::unique_ptr<RegistryDatabase> mine = RegistryDatabase::Open(device.File("registry.db"));
    const std::unique_ptr<RegistryDatabase> theirs = RegistryDatabase::Open(device.File("registry.db"));
    ASSERT_TRUE(mine && theirs);
    KeyId looked = 0;
    // Makes this connection see that the key is absent before the other one creates it, which is
    // the order of events that two starting processes can run into.
    ASSERT_EQ(mine->FindSubKey(kLocalMachineId, u"Software", looked), ERROR_FILE_NOT_FOUND);

    KeyId made = 0;
    bool theyMadeIt = false;
    ASSERT_EQ(theirs->CreateSubKey(kLocalMachineId, u"Software", made, theyMadeIt), ERROR_SUCCESS);
    KeyId taken = 0;
    // Both flags start as the opposite of what is expected, so a call that left its flag unset
    // would fail the checks.
    bool iMadeIt = true;
    EXPECT_EQ(mine->CreateSubKey(kLocalMachineId, u"SOFTWARE", taken, iMadeIt), ERROR_SUCCESS);
    EXPECT_TRUE(theyMadeIt);
    EXPECT_FALSE(iMadeIt);
    // Both sides must end up with one id; different ids would mean two keys whose names differ
    // only in case.
    EXPECT_EQ(taken, made);

    const BYTE theirData[] = {1}, myData[] = {2, 3};
    ASSERT_EQ(theirs->SetValue(made, u"Last", REG_BINARY, theirData, 1), ERROR_SUCCESS);
    // Writing to a value that the other side made replaces its data and keeps its first spelling,
    // as the checks on "Last" and {2, 3} show.
    EXPECT_EQ(mine->SetValue(taken, u"LAST", REG_BINARY, myData, 2), ERROR_SUCCESS);
    StoredValue value;
    // Read through the other connection, so the write must be stored in the file and not just held
    // by the one that made it.
    ASSERT_EQ(theirs->GetValue(made, u"last", value), ERROR_SUCCESS);
    EXPECT_EQ(value.name, u"Last");
    EXPECT_EQ(value.data, (std::vector<BYTE>{2, 3}));
}

} // namespace
