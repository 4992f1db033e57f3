/*
 * Checks the User-Agent line for each fixed profile index, the selected index, and the default
 * text built from the device's registry settings. Both the selection and the default are shared by
 * the whole run, so a test must restore the first, and an environment set up before the tests
 * fixes the second.
 */
#include "net/http/UserAgentProfile.h"

#include "base/store/MRegEditer.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(UserAgentProfile, FixedProfilesAndTheirLines)
{
    struct Row
    {
        int index;
        const char16_t* name;
        const char16_t* line;
    };
    // Index 1 is missing because its text depends on the device; the last test covers it.
    const Row rows[] = {
        {0, u"Пусто", u""},
        {2, u"PPC IE 320*240", u"User-Agent: Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; PPC; 240x320)"},
        {3, u"SP IE 176*200",
         u"User-Agent: Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; Smartphone; 176x220)"},
        {4, u"OpenWave", u"User-Agent: Openwave"},
        {5, u"Opera", u"User-Agent: Mozilla/6.0 (compatible; MSIE 6.0; ) Opera"},
        {6, u"OMA Download UA", u"User-Agent: NokiaN73 TOVIX/6.0"},
        {7, u"Пусто", u""}, // out of range: nothing is sent
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.index);
        const UserAgentProfile& profile = GetUserAgentProfile(row.index);
        EXPECT_EQ(profile.displayName, row.name);
        EXPECT_EQ(UserAgentProfile::GetHeaderLine(profile), row.line);
    }
}

TEST(UserAgentProfile, Selection)
{
    // Holds as long as no earlier test leaves another index selected, hence the reset to 1 at the
    // end.
    EXPECT_EQ(GetUaProfileIndex(), 1);
    SetUaProfileIndex(4);
    SetUaProfileIndex(9); // ignored
    EXPECT_EQ(GetUaProfileIndex(), 4);
    // -1 looks up the selected profile, here 4.
    EXPECT_EQ(GetUserAgentProfile(-1).userAgent, u"Openwave");
    // Unlike 9, this value does take effect: the lookup now gives the empty profile.
    SetUaProfileIndex(-3);
    EXPECT_EQ(GetUserAgentProfile(-1).displayName, u"Пусто");
    SetUaProfileIndex(1);
}

namespace
{

// The base, then the fixed middle part, then the platform, which is the name of the registry value
// written below and not its empty content.
const char16_t kDeviceDefault[] = u"Phone/1.0 Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; Smartphone)";

bool SetInternetSetting(const char16_t* key, const char16_t* name, const char16_t* value)
{
    MRegEditer editer;
    return editer.Open(key, HKEY_LOCAL_MACHINE) && editer.SetString(name, value);
}

bool SetUserAgentBase(const char16_t* base)
{
    return SetInternetSetting(
        u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\User Agent", u"default",
        base);
}

// The default User-Agent is built once per run, by whichever test sends a request first: build it here,
// before any test, from one registry state: a base that is not Mozilla's and a platform of the second key.
class DeviceDefaultEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The device must be open first, so that the settings land in its temporary directory.
        ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path()));
        ASSERT_TRUE(SetUserAgentBase(u"Phone/1.0"));
        ASSERT_TRUE(SetInternetSetting(
            u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\User Agent\\Post Platform",
            u"Smartphone", u""));
        BuildDefaultUserAgent();
    }

private:
    tovix::test::TempDir m_device;
};

// googletest takes ownership of the environment, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DeviceDefaultEnvironment);

} // namespace

TEST(UserAgentProfile, DefaultFromTheDevicesInternetSettings)
{
    EXPECT_EQ(BuildDefaultUserAgent(), kDeviceDefault);
    const UserAgentProfile& profile = GetUserAgentProfile(1);
    EXPECT_EQ(profile.displayName, u"Default UA");
    EXPECT_EQ(profile.userAgent, kDeviceDefault);
    tovix::test::TempDir device;
    ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
    ASSERT_TRUE(SetUserAgentBase(u"Changed"));
    // A new device and base leave the text unchanged, since it was already built.
    EXPECT_EQ(BuildDefaultUserAgent(), kDeviceDefault);
}
