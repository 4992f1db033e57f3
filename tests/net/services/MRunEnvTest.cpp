#include "net/services/MRunEnv.h"

#include "base/store/MDataBase.h"
#include "net/http/ClientIdParams.h"
#include "net/services/MRunEnvLoader.h"
#include "platform/kernel/detail/Clock.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using tovix::test::TempDir;

namespace
{

std::atomic<int> g_clears{0};

void CountClear()
{
    ++g_clears;
}

// One device for the whole program: the key-value store of the process stays with the device it first opened.
const TempDir& g_device = tovix::test::ProgramDevice();

class RunEnv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tovix::test::OpenProgramDevice());
        ASSERT_TRUE(tovix::profile::SetString("device", "imei", "35-209900-176148-1"));
        ASSERT_TRUE(tovix::profile::SetString("screen", "width", "240"));
        ASSERT_TRUE(tovix::profile::SetString("screen", "height", "320"));
        WriteConfig("");
        g_clears = 0;
        MRunEnv::SetSessionIdsClearer(CountClear);
    }
    void TearDown() override { MRunEnv::SetSessionIdsClearer(nullptr); }

    void WriteConfig(const std::string& text)
    {
        ASSERT_TRUE(
            tovix::test::WriteFileBytes(g_device.Path() + "/root/Program Files/TOVIX/config.ini", text));
    }

    // Runs the loader's body on this thread, as its thread would.
    static void RunLoader(MRunEnv& environment)
    {
        tovix::kernel::TestClock clock;
        tovix::kernel::ScopedClock scope(clock);
        MRunEnvLoader* loader = new MRunEnvLoader(environment);
        loader->Run();
        loader->Release();
    }

    // Starts the process's environment and waits (bounded) until its loader has set the OEM text.
    static bool StartAndWaitForLoader()
    {
        MRunEnv& environment = MRunEnv::GetInstance();
        environment.Set(u"oem", u"");
        environment.InitDefaults();
        for (int i = 0; i < 1000; ++i)
        {
            CString oem;
            if (environment.GetCopy(u"oem", oem) && !oem.IsEmpty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static CString Value(const MRunEnv& environment, const CString& name)
    {
        CString value = u"<absent>";
        environment.GetCopy(name, value);
        return value;
    }
};

} // namespace

TEST_F(RunEnv, DefaultsAndAttributes)
{
    ASSERT_TRUE(tovix::profile::SetString("screen", "width", "480"));
    ASSERT_TRUE(tovix::profile::SetString("screen", "height", "640"));
    ASSERT_TRUE(StartAndWaitForLoader());
    const MRunEnv& environment = MRunEnv::GetInstance();
    EXPECT_EQ(Value(environment, u"pfid"), u"31");
    EXPECT_EQ(Value(environment, u"ver"), u"6.6.0.31");
    EXPECT_EQ(Value(environment, u"bseq"), u"09062715");
    EXPECT_EQ(Value(environment, u"platform"), u"ppc");
    EXPECT_EQ(Value(environment, u"bid"), u"999");
    EXPECT_EQ(Value(environment, u"sn"), u"");
    EXPECT_EQ(Value(environment, u"ss"), u"480x640");
    EXPECT_EQ(Value(environment, u"imei"), u"352099001761481");
    EXPECT_EQ(Value(environment, u"oem"), u"TOVIX Pocket PC");

    MRunEnv own;
    own.Set(u"ch", u"a\"b<c>&\u0416");
    own.Set(u"empty", u"");
    std::string out = "<assign";
    own.AppendAttribute("m_ch", u"ch", out);
    own.AppendAttribute("m_empty", u"empty", out);
    own.AppendAttribute("m_dn", u"dn", out);
    EXPECT_EQ(out, "<assign m_ch=\"a&quot;b&lt;c&gt;&amp;&#1046;\" m_empty=\"\"");
}

TEST_F(RunEnv, TheProcessEnvironmentFeedsTheClientIdentity)
{
    ASSERT_TRUE(tovix::profile::SetString("sites", "navigation", "nav.example"));
    ASSERT_TRUE(StartAndWaitForLoader());
    MRunEnv::GetInstance().Set(u"dn", u"77");
    CString url = u"http://nav.example/";
    EXPECT_TRUE(AppendClientIdParams(url));
    EXPECT_EQ(url, u"http://nav.example/?dn=77&ss=240x320&pf=31");
}

TEST_F(RunEnv, ConfigLinesNamedWithMPrefix)
{
    std::string config = "m_ver = 7.0.0.1\r\nver=9\nm_=x\n";
    for (int i = 1; i <= 9; ++i)
        config += "m_k" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
    config += "m_twelfth=late\n";
    WriteConfig(config);
    MRunEnv environment;
    environment.Set(u"ver", u"6.6.0.31");
    RunLoader(environment);
    EXPECT_EQ(Value(environment, u"ver"), u"7.0.0.1");
    EXPECT_EQ(Value(environment, u"k8"), u"v8"); // the eleventh entry
    EXPECT_EQ(Value(environment, u"k9"), u"<absent>");
    EXPECT_EQ(Value(environment, u"twelfth"), u"<absent>");
    EXPECT_EQ(Value(environment, u""), u"<absent>");
    EXPECT_EQ(Value(environment, u"m_ver"), u"<absent>");
}

TEST_F(RunEnv, ANewImeiClearsTheServerValuesOnce)
{
    ASSERT_TRUE(MDataBase::GetInstance()->WriteString(u"IEI", u"111"));
    ASSERT_TRUE(StartAndWaitForLoader());
    EXPECT_EQ(g_clears, 1);
    CString stored;
    ASSERT_TRUE(MDataBase::GetInstance()->ReadString(u"IEI", stored));
    EXPECT_EQ(stored, u"352099001761481");

    // The next start finds the same IMEI and clears nothing.
    ASSERT_TRUE(StartAndWaitForLoader());
    EXPECT_EQ(g_clears, 1);
}

TEST_F(RunEnv, AnUnreadableImeiChangesNothing)
{
    ASSERT_TRUE(tovix::profile::SetString("device", "imei", ""));
    MRunEnv fresh;
    RunLoader(fresh);
    EXPECT_EQ(Value(fresh, u"imei"), u"<absent>");

    MRunEnv known;
    known.Set(u"imei", u"111");
    RunLoader(known);
    EXPECT_EQ(Value(known, u"imei"), u"111");
    EXPECT_EQ(g_clears, 0);
}
