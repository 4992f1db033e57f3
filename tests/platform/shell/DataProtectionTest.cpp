#include "platform/shell/DataProtection.h"

#include "platform/kernel/Kernel.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/shell/detail/DataKey.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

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

DATA_BLOB Blob(const std::string& bytes)
{
    return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// The blob's bytes, freed.
std::string Take(DATA_BLOB& blob)
{
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    LocalFree(blob.pbData);
    blob = {};
    return bytes;
}

class DataProtectionTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path())); }

    // The sealed bytes, or "refused N" with the error.
    static std::string Seal(const std::string& data, const std::string* entropy)
    {
        DATA_BLOB in = Blob(data);
        DATA_BLOB salt = entropy ? Blob(*entropy) : DATA_BLOB{};
        DATA_BLOB out = {7, nullptr};
        if (!CryptProtectData(&in, nullptr, entropy ? &salt : nullptr, nullptr, nullptr, 0, &out))
        {
            EXPECT_EQ(out.cbData, 7u); // untouched
            return "refused " + std::to_string(GetLastError());
        }
        return Take(out);
    }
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
        chmod(path.c_str(), mode);
    }

    std::string KeyPath() const { return m_device.File("keys/data.key"); }

    tovix::test::TempDir m_device;
};

TEST_F(DataProtectionTest, ASealedValueOpensOnlyWithItsEntropyAndUnaltered)
{
    const std::string entropy = "item key";
    const std::string other = "other key";
    const std::string sealed = Seal("secret", &entropy);
    ASSERT_EQ(sealed.size(), 6u + 28u);
    EXPECT_EQ(sealed.find("secret"), std::string::npos);
    EXPECT_EQ(Open(sealed, &entropy), "secret");

    std::string altered = sealed;
    altered[14] ^= 1;
    const std::string refused = "refused " + std::to_string(ERROR_INVALID_DATA);
    EXPECT_EQ(Open(altered, &entropy), refused);
    EXPECT_EQ(Open(sealed, &other), refused);
    EXPECT_EQ(Open(sealed, nullptr), refused);
    EXPECT_EQ(Open(sealed.substr(0, 27), &entropy), refused);

    // A fresh nonce per value; the empty value seals too.
    EXPECT_NE(Seal("secret", &entropy), sealed);
    EXPECT_EQ(Open(Seal("", nullptr), nullptr), "");
}

TEST_F(DataProtectionTest, TheKeyIsMadeOnceAndServesAnotherProcess)
{
    EXPECT_FALSE(stdfs::exists(KeyPath()));
    const std::string entropy = "e";
    EXPECT_EQ(Open(std::string(40, 'x'), &entropy),
              "refused " + std::to_string(ERROR_ACCESS_DENIED)); // opening makes none
    EXPECT_FALSE(stdfs::exists(KeyPath()));

    const std::string sealed = Seal("value", &entropy);
    struct stat found = {};
    ASSERT_EQ(lstat(KeyPath().c_str(), &found), 0);
    EXPECT_TRUE(S_ISREG(found.st_mode));
    EXPECT_EQ(found.st_mode & 07777, 0600u);
    EXPECT_EQ(found.st_size, 32);
    EXPECT_EQ(std::distance(stdfs::directory_iterator(m_device.File("keys")), stdfs::directory_iterator()),
              1);

    const int status = tovix::test::RunInChild([&] { return Open(sealed, &entropy) == "value" ? 0 : 1; });
    EXPECT_EQ(status, 0);
}

TEST_F(DataProtectionTest, AKeyFileThatIsNotSoundIsRefusedAndKept)
{
    const std::string refused = "refused " + std::to_string(ERROR_ACCESS_DENIED);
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
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        stdfs::remove_all(KeyPath());
        row.make(KeyPath());
        const auto before = stdfs::symlink_status(KeyPath()).type();
        EXPECT_EQ(Seal("secret", nullptr), refused);
        EXPECT_EQ(Open(std::string(40, 'x'), nullptr), refused);
        EXPECT_EQ(stdfs::symlink_status(KeyPath()).type(), before);
    }
    if (geteuid() == 0) // only root can give the file another owner
    {
        stdfs::remove_all(KeyPath());
        WriteKeyFile(KeyPath(), 32, 0600);
        ASSERT_EQ(chown(KeyPath().c_str(), 65534, 65534), 0);
        EXPECT_EQ(Seal("secret", nullptr), refused);
    }
}

TEST_F(DataProtectionTest, AProcessKilledWhileMakingTheKeyLeavesNoKeyFile)
{
    const int status = tovix::test::RunInChild(
        []
        {
            tovix::shell::SetKeyWrittenHook([](const std::string&) { std::raise(SIGKILL); });
            Seal("secret", nullptr);
            return 0;
        });
    ASSERT_EQ(status, 128 + SIGKILL);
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
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 1, &out));
    EXPECT_FALSE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

} // namespace
