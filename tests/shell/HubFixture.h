#pragma once

// The runtime hub's tests: the one device folder of the test program (the process's store keeps the registry
// of the device it opened first), the hub's store keys removed and the settings at their defaults before each
// test, and pages that tell when they go.

#include "base/store/MDataBase.h"
#include "base/store/MRegEditer.h"
#include "base/store/UserSettings.h"
#include "net/services/MRunEnv.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "render/page/MQZPage.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace tovix::test
{

// A page that counts the pages alive.
class CountedPage : public MQZPage
{
public:
    CountedPage() { ++alive; }
    ~CountedPage() override { --alive; }

    static inline std::atomic<int> alive{0};
};

// The count of references held on a page, the caller's included.
inline LONG References(MQZPage* page)
{
    const LONG count = page->AddRef() - 1;
    page->Release();
    return count;
}

class HubFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenProgramDevice());
        for (const WCHAR* key :
             {u"DSN", u"DDN", u"DSD", u"SVALUE", u"FAV", u"FAVX", u"IUL", u"wapcex", u"CDU"})
            MDataBase::GetInstance()->Delete(key);
        UserSettings* settings = UserSettings::GetInstance();
        settings->SetDefaults();
        settings->Save();
        ASSERT_EQ(CountedPage::alive.load(), 0);
    }
    void TearDown() override { EXPECT_EQ(CountedPage::alive.load(), 0); }

    // The stored text, or "<none>".
    static std::string Stored(const WCHAR* key)
    {
        CString value;
        return MDataBase::GetInstance()->ReadString(key, value) ? Utf8(value) : "<none>";
    }
    static std::string StoredBytes(const WCHAR* key)
    {
        std::vector<unsigned char> bytes;
        if (!MDataBase::GetInstance()->ReadWhole(key, bytes))
            return "<none>";
        return std::string(bytes.begin(), bytes.end());
    }
    // A registry value under HKEY_LOCAL_MACHINE "Software\TOVIX6", or "<none>".
    static std::string Registry(const WCHAR* name)
    {
        MRegEditer root;
        CString value;
        if (!root.Open(u"Software\\TOVIX6", HKEY_LOCAL_MACHINE) || !root.GetString(name, value))
            return "<none>";
        return Utf8(value);
    }
    static std::string RunEnv(const WCHAR* name)
    {
        CString value;
        return MRunEnv::GetInstance().GetCopy(name, value) ? Utf8(value) : "<none>";
    }
    static void SetPagesKept(int count)
    {
        UserSettings* settings = UserSettings::GetInstance();
        MLockGuard guard(settings->Lock());
        settings->pagesKept = static_cast<std::uint16_t>(count);
    }
};

} // namespace tovix::test
