/*
 * Exercises sealing and opening through CryptProtectData and CryptUnprotectData, and above all
 * where the key behind them is kept. Seal and Open wrap the two calls and turn a failure into the
 * text "refused N", so a test can compare data and errors alike. Sealing creates the key and a
 * device.id file when there is none; the id names the key file in the folder from KeysFolder. The
 * keys folder and the session bus come from environment variables, so tests that change them do so
 * in a child process or put them back. Children also stand for other runs of the program.
 */
#include "platform/shell/DataProtection.h"

#include "platform/kernel/Kernel.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/shell/detail/DataKey.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace stdfs = std::filesystem;

// The keyring's calls start GLib's threads, which ThreadSanitizer cannot follow in a child forked from a
// program that runs threads of its own: the tests that ask a session bus from such a child skip under it.
#if defined(__SANITIZE_THREAD__)
constexpr bool kForkedChildrenMayNotStartThreads = true;
#else
constexpr bool kForkedChildrenMayNotStartThreads = false;
#endif

// The blob borrows the string's bytes, so the string must outlive it. The cast is there only
// because pbData is not const; the calls are given these blobs as input.
DATA_BLOB Blob(const std::string& bytes)
{
    return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// The blob's bytes, freed.
std::string Take(DATA_BLOB& blob)
{
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    // The output buffer belongs to the caller and is released with LocalFree, after its bytes were
    // copied into the string. Clearing the blob then leaves no dangling pointer behind.
    LocalFree(blob.pbData);
    blob = {};
    return bytes;
}

class DataProtectionTest : public ::testing::Test
{
protected:
    // Makes the temporary folder the current device, so that device.id and a key left by an older
    // layout are looked for there.
    void SetUp() override { ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path())); }

    // The sealed bytes, or "refused N" with the error.
    static std::string Seal(const std::string& data, const std::string* entropy)
    {
        DATA_BLOB in = Blob(data);
        DATA_BLOB salt = entropy ? Blob(*entropy) : DATA_BLOB{};
        // The size of 7 is a marker: it shows that a failing call writes nothing to the output
        // record.
        DATA_BLOB out = {7, nullptr};
        if (!CryptProtectData(&in, nullptr, entropy ? &salt : nullptr, nullptr, nullptr, 0, &out))
        {
            EXPECT_EQ(out.cbData, 7u); // untouched
            return "refused " + std::to_string(GetLastError());
        }
        return Take(out);
    }
    // The counterpart of Seal, with the same marker and the same error text. A null entropy
    // pointer means no entropy is passed at all, which is not the same argument as an empty blob.
    static std::string Open(const std::string& sealed, const std::string* entropy)
    {
        DATA_BLOB in = Blob(sealed);
        DATA_BLOB salt = entropy ? Blob(*entropy) : DATA_BLOB{};
        DATA_BLOB out = {7, nullptr};
        if (!CryptUnprotectData(&in, nullptr, entropy ? &salt : nullptr, nullptr, nullptr, 0, &out))
        {
            EXPECT_EQ(out.cbData, 7u);
            return "refused " + std::to_string(GetLastError());
        }
        return Take(out);
    }

    static void WriteKeyFile(const std::string& path, size_t size, mode_t mode)
    {
        std::ofstream(path, std::ios::binary) << std::string(size, 'k');
        // The mode is set after writing because a new file's mode depends on the umask, and
        // because a mode such as 0400 would stop a later open for writing.
        chmod(path.c_str(), mode);
    }

    // Where an older version kept the key: in the device folder.
    std::string OldKeyPath() const { return m_device.File("keys/data.key"); }
    // A missing file leaves the string empty, which the tests use as the sign that no key was ever
    // asked for by a seal.
    std::string DeviceId() const
    {
        std::ifstream file(m_device.File("keys/device.id"));
        std::string id;
        file >> id;
        return id;
    }
    // The key file of the device in the test program's keys folder; empty before the device has its name.
    std::string KeyPath() const
    {
        const std::string id = DeviceId();
        return id.empty() ? std::string() : tovix::shell::KeysFolder() + "/" + id + ".key";
    }
    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    tovix::test::TempDir m_device;
};

TEST_F(DataProtectionTest, ASealedValueOpensOnlyWithItsEntropyAndUnaltered)
{
    const std::string entropy = "item key";
    const std::string other = "other key";
    const std::string sealed = Seal("secret", &entropy);
    // A sealed value is 28 bytes longer than its data, so the 6 bytes of "secret" become 34.
    ASSERT_EQ(sealed.size(), 6u + 28u);
    EXPECT_EQ(sealed.find("secret"), std::string::npos);
    EXPECT_EQ(Open(sealed, &entropy), "secret");

    std::string altered = sealed;
    // Byte 14 lies inside the 34 bytes; flipping one bit of it must be enough to be refused.
    altered[14] ^= 1;
    const std::string refused = "refused " + std::to_string(ERROR_INVALID_DATA);
    EXPECT_EQ(Open(altered, &entropy), refused);
    EXPECT_EQ(Open(sealed, &other), refused);
    EXPECT_EQ(Open(sealed, nullptr), refused);
    // 27 bytes are one short of what even an empty value takes, so this is the longest input that
    // is refused for its length.
    EXPECT_EQ(Open(sealed.substr(0, 27), &entropy), refused);

    // A fresh nonce per value; the empty value seals too.
    EXPECT_NE(Seal("secret", &entropy), sealed);
    EXPECT_EQ(Open(Seal("", nullptr), nullptr), "");
}

TEST_F(DataProtectionTest, TheKeyIsMadeOnceOutsideTheDeviceFolderAndServesAnotherProcess)
{
    const std::string entropy = "e";
    // 40 bytes is long enough to be a sealed value, so it is the absence of a key that refuses it.
    // That gives ERROR_ACCESS_DENIED, where a key that does not fit gives ERROR_INVALID_DATA.
    EXPECT_EQ(Open(std::string(40, 'x'), &entropy),
              "refused " + std::to_string(ERROR_ACCESS_DENIED)); // opening makes none
    EXPECT_EQ(DeviceId(), "");

    const std::string sealed = Seal("value", &entropy);
    ASSERT_EQ(DeviceId().size(), 32u);
    struct stat found = {};
    // lstat does not follow links, so a symlink to a regular file would fail the next check.
    ASSERT_EQ(lstat(KeyPath().c_str(), &found), 0);
    EXPECT_TRUE(S_ISREG(found.st_mode));
    EXPECT_EQ(found.st_mode & 07777, 0600u);
    EXPECT_EQ(found.st_size, 32);
    // The device folder holds the key's name only: none of its files holds the key.
    const std::string key = ReadBytes(KeyPath());
    for (const auto& entry : stdfs::recursive_directory_iterator(m_device.Path()))
    {
        if (!entry.is_regular_file())
            continue;
        EXPECT_EQ(ReadBytes(entry.path()).find(key), std::string::npos) << entry.path();
    }
    // The one entry is device.id; a temporary file or a key left beside it would make the count 2.
    EXPECT_EQ(std::distance(stdfs::directory_iterator(m_device.File("keys")), stdfs::directory_iterator()),
              1);

    // The child opens what the parent sealed, with the key read from where the parent's seal
    // stored it.
    const int status = tovix::test::RunInChild([&] { return Open(sealed, &entropy) == "value" ? 0 : 1; });
    EXPECT_EQ(status, 0);
    // A copy of the device folder taken where the keys are not (another user, another machine) opens
    // nothing.
    const tovix::test::TempDir copy;
    const tovix::test::TempDir otherKeys;
    stdfs::copy(m_device.Path(), copy.Path(),
                stdfs::copy_options::recursive | stdfs::copy_options::overwrite_existing);
    const int elsewhere = tovix::test::RunInChild(
        [&]
        {
            // Set in the child only, so the parent's keys folder stays as it was. The copied
            // device.id still names a key, but the empty folder has none of that name.
            setenv("TOVIX_KEYS", otherKeys.Path().c_str(), 1);
            return tovix::profile::OpenDevice(copy.Path()) &&
                           Open(sealed, &entropy) == "refused " + std::to_string(ERROR_ACCESS_DENIED)
                       ? 0
                       : 1;
        });
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(DataProtectionTest, AKeyLeftInTheDeviceFolderIsMovedOutOnceAndStillOpensWhatItSealed)
{
    // Sealing is used here to get a real key, which is then put back by hand where the older
    // layout had it.
    const std::string sealed = Seal("value", nullptr);
    const std::string key = ReadBytes(KeyPath());
    // The layout of an older version: the key beside the registry, no name for it.
    stdfs::rename(KeyPath(), OldKeyPath());
    stdfs::remove(m_device.File("keys/device.id"));

    // Opening is enough to trigger the move. The old path must be gone afterwards, and a new id
    // must name a file with the very same bytes, or earlier values could no longer be opened.
    EXPECT_EQ(Open(sealed, nullptr), "value");
    EXPECT_FALSE(stdfs::exists(OldKeyPath()));
    ASSERT_FALSE(KeyPath().empty());
    EXPECT_EQ(ReadBytes(KeyPath()), key);
    EXPECT_EQ(Open(Seal("again", nullptr), nullptr), "again");
    // A seal after the move must reuse the moved key rather than make another.
    EXPECT_EQ(ReadBytes(KeyPath()), key);
}

// A key stored inside the device folder would travel with every copy of that folder. The three
// rows cover the folder itself, its keys folder and a folder deeper down.
TEST_F(DataProtectionTest, AKeysFolderInsideTheDeviceFolderIsRefused)
{
    const std::string kept = tovix::shell::KeysFolder();
    for (const std::string& inside :
         {m_device.Path(), m_device.File("keys"), m_device.File("root/My Documents")})
    {
        SCOPED_TRACE(inside);
        setenv("TOVIX_KEYS", inside.c_str(), 1);
        EXPECT_EQ(Seal("secret", nullptr), "refused " + std::to_string(ERROR_ACCESS_DENIED));
    }
    // The variable belongs to the whole test process, so it is restored both for the last check
    // and for the tests that run later.
    setenv("TOVIX_KEYS", kept.c_str(), 1);
    EXPECT_EQ(Open(Seal("secret", nullptr), nullptr), "secret");
}

TEST_F(DataProtectionTest, WithoutAKeysFolderAndASessionBusTheKeyFileGoesToTheUsersDataFolderSilently)
{
    if (kForkedChildrenMayNotStartThreads)
        GTEST_SKIP() << "the keyring's threads in a forked child";
    const tovix::test::TempDir data;
    const int status = tovix::test::RunInChild(
        [&]
        {
            unsetenv("TOVIX_KEYS");
            setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
            // The address names a socket that does not exist in the folder, so connecting to a
            // session bus fails and the key has to go to a file.
            setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + data.File("no-bus")).c_str(), 1);
            // What the child prints to stderr is caught in a file, which must stay empty. Exit
            // code 2 tells a failed redirection from a failed seal, which gives 1.
            if (!freopen(data.File("stderr").c_str(), "w", stderr))
                return 2;
            return Open(Seal("secret", nullptr), nullptr) == "secret" ? 0 : 1;
        });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stdfs::file_size(data.File("tovix/keys/" + DeviceId() + ".key")), 32u);
    // The folder must be open to its owner alone, mode 0700.
    EXPECT_EQ(stdfs::status(data.File("tovix/keys")).permissions() & stdfs::perms::all,
              stdfs::perms::owner_all);
    EXPECT_EQ(ReadBytes(data.File("stderr")), "");
}

TEST_F(DataProtectionTest, WithASecretServiceTheKeyIsKeptInTheKeyringAndNoKeyFileIsMade)
{
    if (kForkedChildrenMayNotStartThreads)
        GTEST_SKIP() << "the keyring's threads in a forked child";
    const tovix::test::TempDir session;
    tovix::test::TestPeer keyring;
    ASSERT_TRUE(keyring.Start("keyring.py", {session.Path()}));
    ASSERT_TRUE(keyring.WaitForLine("BUS "));
    // The helper prints the bus address on a line starting with "BUS "; dropping those 4
    // characters leaves the address for the children.
    const std::string bus = keyring.Lines().back().substr(4);
    const tovix::test::TempDir data;
    // Each run a process of its own, as the program's runs are: the second finds the key in the keyring.
    const auto inSession = [&](const std::function<bool()>& body)
    {
        return tovix::test::RunInChild(
            [&]
            {
                unsetenv("TOVIX_KEYS");
                setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
                setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
                return body() ? 0 : 1;
            });
    };
    // The children share no memory with the parent, so the sealed value passes from the first run
    // to the second through this file.
    const std::string sealedFile = data.File("sealed");
    EXPECT_EQ(inSession(
                  [&]
                  {
                      std::ofstream(sealedFile, std::ios::binary) << Seal("secret", nullptr);
                      return Open(ReadBytes(sealedFile), nullptr) == "secret";
                  }),
              0);
    EXPECT_EQ(inSession([&] { return Open(ReadBytes(sealedFile), nullptr) == "secret"; }), 0);
    EXPECT_EQ(DeviceId().size(), 32u);
    EXPECT_FALSE(stdfs::exists(data.File("tovix/keys/" + DeviceId() + ".key")));
    // The parent's own keys folder is checked too, as the children ran without TOVIX_KEYS and must
    // not have used it.
    EXPECT_FALSE(stdfs::exists(KeyPath()));
    EXPECT_EQ(std::distance(stdfs::directory_iterator(m_device.File("keys")), stdfs::directory_iterator()),
              1);
}

// A file in the key's place that does not qualify must stop sealing and opening, and must stay as
// it is. Replacing it with a new key would make all values sealed with the old one unreadable.
TEST_F(DataProtectionTest, AKeyFileThatIsNotSoundIsRefusedAndKept)
{
    const std::string refused = "refused " + std::to_string(ERROR_ACCESS_DENIED);
    // A sound key under another name, so that the symlink row is refused for being a link and not
    // for what it points to.
    const std::string outside = m_device.File("elsewhere.key");
    WriteKeyFile(outside, 32, 0600);
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
    } rows[] = {
        {"31 bytes", [](const std::string& path) { WriteKeyFile(path, 31, 0600); }},
        {"33 bytes", [](const std::string& path) { WriteKeyFile(path, 33, 0600); }},
        {"mode 0644", [](const std::string& path) { WriteKeyFile(path, 32, 0644); }},
        {"mode 0400", [](const std::string& path) { WriteKeyFile(path, 32, 0400); }},
        {"a symlink to a sound key", [&](const std::string& path) { stdfs::create_symlink(outside, path); }},
        {"a folder", [](const std::string& path) { stdfs::create_directory(path); }},
        {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
    };
    // The key file, and the one an older version left in the device folder, which is then not moved.
    ASSERT_EQ(Open(Seal("secret", nullptr), nullptr), "secret");
    const std::string keyFile = KeyPath();
    // The id file stays behind, so the device keeps its name and the rows can put their own things
    // at the path it leads to.
    stdfs::remove(keyFile);
    for (const std::string& path : {keyFile, OldKeyPath()})
    {
        for (const auto& row : rows)
        {
            SCOPED_TRACE(path + ": " + row.name);
            stdfs::remove_all(path);
            row.make(path);
            // symlink_status looks at the link itself; status would report the type of its target
            // and miss a link replaced by a regular file.
            const auto before = stdfs::symlink_status(path).type();
            EXPECT_EQ(Seal("secret", nullptr), refused);
            EXPECT_EQ(Open(std::string(40, 'x'), nullptr), refused);
            EXPECT_EQ(stdfs::symlink_status(path).type(), before);
            // The other of the two places must stay empty: a bad old key is not moved out, and no
            // new key is made beside a bad one.
            EXPECT_FALSE(stdfs::exists(path == keyFile ? OldKeyPath() : keyFile));
        }
        if (geteuid() == 0) // only root can give the file another owner
        {
            stdfs::remove_all(path);
            WriteKeyFile(path, 32, 0600);
            // Size and mode are right here, so only the foreign owner can be the reason for the
            // refusal.
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
            EXPECT_EQ(Seal("secret", nullptr), refused);
        }
        stdfs::remove_all(path);
    }
}

// The hook kills the child once the key is written, with no chance to clean up. The device already
// has its id by then, yet nothing stands under the key's final name, so a half-finished key is
// never taken for a sound one and the next seal can start afresh.
TEST_F(DataProtectionTest, AProcessKilledWhileMakingTheKeyLeavesNoKeyFile)
{
    const int status = tovix::test::RunInChild(
        []
        {
            tovix::shell::SetKeyWrittenHook([](const std::string&) { std::raise(SIGKILL); });
            Seal("secret", nullptr);
            return 0;
        });
    // RunInChild reports a death by signal as 128 plus the signal's number, which also proves that
    // the hook ran.
    ASSERT_EQ(status, 128 + SIGKILL);
    ASSERT_FALSE(KeyPath().empty());
    EXPECT_FALSE(stdfs::exists(KeyPath()));
    const std::string sealed = Seal("secret", nullptr);
    EXPECT_EQ(Open(sealed, nullptr), "secret");
    EXPECT_EQ(stdfs::file_size(KeyPath()), 32u);
}

TEST_F(DataProtectionTest, NullBlobsAndFlagsAreRefused)
{
    DATA_BLOB in = Blob("x");
    DATA_BLOB out = {};
    EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
    // All pointers are good in this call, so the flag value 1 is what gets it refused.
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 1, &out));
    EXPECT_FALSE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

} // namespace
