#pragma once

// The fixture of the service clients' tests: the one device folder of the test program (ProgramDevice), the
// store's keys of the services cleared before each test, requests that travel directly, the session frame as
// at program start, and a known client identity in the run environment.

#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/IHttpSession.h"
#include "net/http/MNetStatistics.h"
#include "net/services/MRunEnv.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/ProgramDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace tovix::test
{

inline CString Wide(const std::string& text)
{
    return CString(std::u16string(text.begin(), text.end()));
}

class ServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_devicePath = ProgramDevice().Path();
        ASSERT_TRUE(OpenProgramDevice());
        for (const WCHAR* key : {u"CDU", u"DBKEY_UPDATA_URL", u"wapcex", u"wapc", u"wapd", u"wapa"})
            MDataBase::GetInstance()->Delete(key);
        UserSettings* settings = UserSettings::GetInstance();
        settings->SetDefaults();
        settings->Save();
        WapProxySetting& proxy = WapProxySetting::GetInstance();
        proxy.SetUse(false);
        proxy.SetWlan(false);
        proxy.SetHost(nullptr);
        ResetSessionStartTick();
        MNetStatistics::GetInstance().Clear();
        MNetStatistics::GetInstance().SetProxyPageTimes("");
        MRunEnv& environment = MRunEnv::GetInstance();
        const struct
        {
            const WCHAR* name;
            const WCHAR* value;
        } identity[] = {{u"sn", u"S1"},         {u"cua", u"UA/1"}, {u"platform", u"ppc"},
                        {u"ver", u"6.6.0.31"},  {u"bid", u"999"},  {u"pfid", u"31"},
                        {u"bseq", u"09062715"}, {u"ch", u"c7"},    {u"ss", u"240x320"},
                        {u"imei", u"3521"},     {u"dn", u"D9"},    {u"ssid1", u"P0"},
                        {u"carry_arg", u""}};
        for (const auto& value : identity)
            environment.Set(value.name, value.value);
    }

    // Sets a value of the device's profile.
    static void Profile(const std::string& section, const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(tovix::profile::SetString(section, key, value));
    }

    static CString RunEnvValue(const CString& name)
    {
        CString value = u"<absent>";
        MRunEnv::GetInstance().GetCopy(name, value);
        return value;
    }

    std::string m_devicePath;
};

} // namespace tovix::test
