#pragma once

// The fixture of the store tests: the test program's one device folder (the process's key-value store stays
// on the device it first opened), the keys of the personal data removed and the settings at their defaults
// before each test; values set and compared as hex texts, written from the record layouts.

#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/registry/detail/RegistryTestHook.h"
#include "tests/support/ProgramDevice.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace tovix::test
{

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenProgramDevice());
        for (const WCHAR* key : {u"IUL", u"PFH", u"CMW", u"CPD", u"his2", u"FAVX", u"FAV", u"SCK", u"AUF"})
            MDataBase::GetInstance()->Delete(key);
        UserSettings* settings = UserSettings::GetInstance();
        settings->SetDefaults();
        settings->Save();
    }

    // The stored value as lower-case hex, or "absent".
    static std::string StoredHex(const WCHAR* key)
    {
        std::vector<unsigned char> bytes;
        if (!MDataBase::GetInstance()->ReadWhole(key, bytes))
            return "absent";
        std::string hex;
        for (unsigned char byte : bytes)
        {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", byte);
            hex += digits;
        }
        return hex;
    }

    // Stores the bytes of a hex text (spaces ignored).
    static void PutHex(const WCHAR* key, const std::string& hex)
    {
        std::vector<unsigned char> bytes = Bytes(hex);
        bytes.reserve(1); // never null, also for an empty value
        ASSERT_TRUE(MDataBase::GetInstance()->Write(key, bytes.data(), static_cast<int>(bytes.size())));
    }

    static std::vector<unsigned char> Bytes(const std::string& hex)
    {
        std::string digits;
        for (char c : hex)
            if (!std::isspace(static_cast<unsigned char>(c)))
                digits += c;
        std::vector<unsigned char> bytes;
        for (size_t i = 0; i + 1 < digits.size(); i += 2)
            bytes.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
        return bytes;
    }

    // Runs the change in a child process killed with -9 inside its store write of the key's value: answers
    // the stored value as hex afterwards. With finish set, the child is killed after the change instead.
    static std::string AfterKill(const WCHAR* key, const std::function<void()>& change, bool finish)
    {
        s_killedKey = std::u16string(key) + u":0";
        tovix::registry::CloseDatabase(); // a connection must not cross the fork
        const int status = RunInChild(
            [&]
            {
                if (!finish)
                    tovix::registry::SetWriteHook(
                        [](LPCWSTR name)
                        {
                            if (name == s_killedKey)
                                std::raise(SIGKILL);
                        });
                change();
                std::raise(SIGKILL);
                return 0;
            });
        EXPECT_EQ(status, 128 + SIGKILL);
        return StoredHex(key);
    }

    // Hex without spaces, to compare with StoredHex.
    static std::string Hex(const std::string& spaced)
    {
        std::string digits;
        for (char c : spaced)
            if (!std::isspace(static_cast<unsigned char>(c)))
                digits += c;
        return digits;
    }

    static inline std::u16string s_killedKey;
};

} // namespace tovix::test
