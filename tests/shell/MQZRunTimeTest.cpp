// The runtime hub: its client values across restarts (store, registry and run environment), the service tick
// only while sn is held, the clears, the content-item hook, the process's hub from the start to the stop
// broadcast with loads running, and loading threads that set values and put pages while the UI thread reads.

#include "shell/MQZRunTime.h"

#include "base/text/CoarseTime.h"
#include "base/stream/MBufInputStream.h"
#include "device/DeviceInfo.h"
#include "net/services/MClientUpdataLoader.h"
#include "tests/net/services/ContentStreams.h"
#include "tests/shell/HubFixture.h"
#include "tests/support/FakeRunTimeHub.h"
#include "userdata/MHistoryInfoListUnit.h"
#include "tests/support/TestWaits.h"

#include <filesystem>
#include <chrono>
#include <functional>
#include <thread>

namespace tovix::test
{
namespace
{

// What a hub holds and has written, after it started on the store the earlier run left.
struct HubValues
{
    std::string sn, dn, sd, ext, upload;
    std::string storedSn, storedDn, storedSd;
    std::string registrySn;
    std::string envSn, envDn, envSd;

    bool operator==(const HubValues&) const = default;
};

void PrintTo(const HubValues& v, std::ostream* out)
{
    *out << "hub {" << v.sn << "," << v.dn << "," << v.sd << "," << v.ext << "," << v.upload << "} store {"
         << v.storedSn << "," << v.storedDn << "," << v.storedSd << "} SN " << v.registrySn << " env {"
         << v.envSn << "," << v.envDn << "," << v.envSd << "}";
}

class MQZRunTimeTest : public HubFixture
{
protected:
    static HubValues Values(MQZRunTime& hub)
    {
        return {Utf8(hub.GetSn()),
                Utf8(hub.GetDn()),
                Utf8(hub.GetSd()),
                Utf8(hub.GetExtValue()),
                Utf8(hub.GetUploadAddress()),
                Stored(u"DSN"),
                Stored(u"DDN"),
                Stored(u"DSD"),
                Registry(u"SN"),
                RunEnv(u"sn"),
                RunEnv(u"dn"),
                RunEnv(u"sd")};
    }
    static void SetAll(MQZRunTime& hub)
    {
        hub.SetSn(u"S1");
        hub.SetDn(u"D1");
        hub.SetSd(u"X1");
        hub.SetExtValue(u"E1");
        hub.SetUploadAddress(u"h,80,/up");
    }
    // Item files of the hub are kept in the program folder's "CDDATA".
    static std::string ItemFile(const std::string& name)
    {
        return ProgramDevice().File("root/Program Files/TOVIX/CDDATA/" + name);
    }
};

TEST_F(MQZRunTimeTest, ValuesOnRestart)
{
    const HubValues none{"", "", "", "", "", "<none>", "<none>", "<none>", "", "", "<none>", "<none>"};
    const HubValues kept{"S1", "D1", "X1", "", "", "S1", "D1", "X1", "S1", "S1", "D1", "X1"};
    const HubValues emptied{"", "", "", "", "", "", "", "", "", "", "", ""};
    const struct
    {
        const char* name;
        std::function<void(MQZRunTime&)> run; // in the first run
        HubValues next;                       // as the next run starts
    } rows[] = {
        {"first start", [](MQZRunTime&) {}, none},
        {"values set", SetAll, kept},
        {"session ids cleared", [](MQZRunTime& hub) { SetAll(hub), hub.ClearSessionIds(); }, emptied},
        {"private data cleared", [](MQZRunTime& hub) { SetAll(hub), hub.ClearPrivateData(); }, emptied},
        {"logout", [](MQZRunTime& hub) { SetAll(hub), hub.ClearExtValue(); }, kept},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        for (const WCHAR* key : {u"DSN", u"DDN", u"DSD"})
            MDataBase::GetInstance()->Delete(key);
        MRunEnv::GetInstance().Set(u"dn", u"<none>");
        MRunEnv::GetInstance().Set(u"sd", u"<none>");
        row.run(*MQZRunTime::Create());
        MRunEnv::GetInstance().Set(u"dn", u"<none>");
        MRunEnv::GetInstance().Set(u"sd", u"<none>");
        const std::unique_ptr<MQZRunTime> next = MQZRunTime::Create();
        EXPECT_EQ(Values(*next), row.next);
        EXPECT_EQ(Registry(u"HOMEPATH"), Utf8(GetProgramDir()));
    }
}

TEST_F(MQZRunTimeTest, TheExtensionValueAndUploadAddressLiveForTheRunOnly)
{
    {
        const std::unique_ptr<MQZRunTime> hub = MQZRunTime::Create();
        SetAll(*hub);
        hub->ClearExtValue();
        EXPECT_EQ(Utf8(hub->GetExtValue()), "");
        EXPECT_EQ(Utf8(hub->GetUploadAddress()), "h,80,/up");
        EXPECT_EQ(Utf8(hub->GetSn()), "S1");
    }
    const std::unique_ptr<MQZRunTime> next = MQZRunTime::Create();
    EXPECT_EQ(Utf8(next->GetUploadAddress()), "");
}

TEST_F(MQZRunTimeTest, ClearingPrivateDataEmptiesTheTypedAddressesAndHistoryAndKeepsTheFavourites)
{
    MDataBase::GetInstance()->WriteString(u"FAV", u"t|f|u|true`");
    MDataBase::GetInstance()->WriteString(u"FAVX", u"stored list");
    MDataBase::GetInstance()->WriteString(u"IUL", u"typed");
    MHistoryInfoListUnit history;
    history.Add({u"Visited", u"http://a/", false});
    const std::unique_ptr<MQZRunTime> hub = MQZRunTime::Create();
    hub->ClearPrivateData();
    EXPECT_EQ(Stored(u"FAV"), "");
    EXPECT_EQ(Stored(u"FAVX"), "stored list");
    EXPECT_EQ(Stored(u"IUL"), "");
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(StoredBytes(u"his2"), std::string("\x04\0\0\0\0\0\0\0", 8)); // a count of 0
}

TEST_F(MQZRunTimeTest, TheServiceTickWaitsForAnSn)
{
    UserSettings* settings = UserSettings::GetInstance();
    settings->SetLastUpdateDay(1);
    settings->SetLastContentQuery(0);
    const std::unique_ptr<MQZRunTime> hub = MQZRunTime::Create();
    hub->TickServices();
    EXPECT_EQ(settings->lastUpdateDay, 1);

    // The hub's own sn decides, whatever another hub of the process holds.
    {
        FakeRunTimeHub published(u"S1");
        hub->TickServices();
        EXPECT_EQ(settings->lastUpdateDay, 1);
    }

    // With an sn the tick's update check takes the day at once.
    ServiceSlot<IRunTimeHub>::Set(hub.get());
    hub->SetSn(u"S1");
    hub->TickServices();
    EXPECT_EQ(settings->lastUpdateDay, ApproxDayNumber());
    for (int i = 0; i < 3000 && MClientUpdataLoader::InFlight() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(MClientUpdataLoader::InFlight(), 0);
}

TEST_F(MQZRunTimeTest, ADialogItemBecomesATimedTaskAndEveryItemIsStored)
{
    const std::unique_ptr<MQZRunTime> hub = MQZRunTime::Create();
    for (const char* name : {"lp_dialog", "sl_other"})
    {
        SCOPED_TRACE(name);
        std::filesystem::remove(ItemFile(name));
        MBufInputStream stream;
        SetStream(stream, ItemRecord(name, "3", "<page/>"));
        ASSERT_TRUE(hub->OnRecord(stream, MCDData::kItemRecord));
        EXPECT_TRUE(std::filesystem::exists(ItemFile(name)));
    }
    EXPECT_EQ(hub->GetTaskCount(), 1);
}

TEST_F(MQZRunTimeTest, IsTheProcessHubWhileItLivesAndOnlyItsFirstRunFlagIsFresh)
{
    {
        const std::unique_ptr<MQZRunTime> hub = MQZRunTime::Create();
        EXPECT_EQ(ServiceSlot<IRunTimeHub>::Get(), hub.get());
        EXPECT_EQ(hub->GetContentItems(), static_cast<MCDData*>(hub.get()));
        EXPECT_FALSE(hub->IsFirstRunShown());
        hub->SetFirstRunShown();
        EXPECT_TRUE(hub->IsFirstRunShown());
    }
    EXPECT_EQ(ServiceSlot<IRunTimeHub>::Get(), nullptr);
    EXPECT_FALSE(MQZRunTime::Create()->IsFirstRunShown());
}

TEST_F(MQZRunTimeTest, AChangedDeviceIdentityClearsTheSessionIds)
{
    {
        const std::unique_ptr<MQZRunTime> hub = MQZRunTime::Create();
        SetAll(*hub);
    }
    MDataBase::GetInstance()->WriteString(u"IEI", u"111111111111111"); // another phone's
    const std::unique_ptr<MQZRunTime> next = MQZRunTime::Create();
    EXPECT_EQ(Utf8(next->GetSn()), "");
    EXPECT_EQ(Stored(u"DSN"), "");
    EXPECT_EQ(Utf8(next->GetDn()), "");
}

class RunTimeThreads : public HubFixture
{
};

// Two loading threads set sn, dn and sd and put pages while the UI thread reads them; afterwards every copy
// of each value (hub, store, registry, run environment) holds the same last value.
TEST_F(RunTimeThreads, LoadersSetValuesAndPutPagesWhileTheUiThreadReads)
{
    SetPagesKept(2);
    const std::unique_ptr<MQZRunTime> hub = MQZRunTime::Create();
    std::atomic<bool> stop{false};
    auto load = [&](char16_t id)
    {
        const CString mark(std::u16string(1, id));
        for (int i = 0; !stop; ++i)
        {
            IRunTimeHub* shared = ServiceSlot<IRunTimeHub>::Get();
            shared->SetSn(u"S" + mark);
            shared->SetDn(u"D" + mark);
            shared->SetSd(u"X" + mark);
            auto* page = new CountedPage();
            shared->PutPage(i % 2 ? u"http://h/a" : u"http://h/b", page);
            page->Release();
        }
    };
    std::thread loaders[] = {std::thread(load, u'1'), std::thread(load, u'2')};
    int taken = 0;
    while (taken < 500)
    {
        if (zentlib::RefPtr<MQZPage> page = hub->Get(u"http://h/a"))
            page->SetScrollY(taken++);
    }
    stop = true;
    for (std::thread& loader : loaders)
        loader.join();
    const std::string sn = Utf8(hub->GetSn());
    EXPECT_TRUE(sn == "S1" || sn == "S2") << sn;
    EXPECT_EQ(Stored(u"DSN"), sn);
    EXPECT_EQ(Registry(u"SN"), sn);
    EXPECT_EQ(RunEnv(u"sn"), sn);
    EXPECT_EQ(Stored(u"DDN"), Utf8(hub->GetDn()));
    EXPECT_EQ(RunEnv(u"sd"), Utf8(hub->GetSd()));
}

// The start broadcast builds the process's hub once whichever thread asks first; the stop broadcast withdraws
// it, lets the two running loads end before it goes, and no hub is built after it but by a new start.
TEST_F(RunTimeThreads, TheStopBroadcastEndsTheLoadsBeforeTheHubGoes)
{
    MQZRunTime* asked[2] = {};
    std::thread first([&] { asked[0] = MQZRunTime::GetInstance(); });
    MQZRunTime::CreateInstance();
    asked[1] = MQZRunTime::GetInstance();
    first.join();
    ASSERT_NE(asked[1], nullptr);
    EXPECT_EQ(asked[0], asked[1]);
    EXPECT_EQ(ServiceSlot<IRunTimeHub>::Get(), asked[1]);

    std::atomic<bool> cancelled{false};
    std::atomic<int> started{0};
    auto load = [&]
    {
        IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get(); // held for the whole load, as a loader does
        ++started;
        for (int i = 0; !cancelled; ++i)
        {
            hub->SetSd(CString(u"X") + CString(std::u16string(1, static_cast<char16_t>(u'0' + i % 10))));
            auto* page = new CountedPage();
            hub->PutPage(u"http://h/a", page);
            page->Release();
        }
        hub->SetSn(u"last"); // the load's end still reaches the hub
    };
    std::thread loads[] = {std::thread(load), std::thread(load)};
    EXPECT_TRUE(WaitUntil([&] { return started >= 2; }));
    bool withdrawnFirst = false;
    MQZRunTime::DeleteInstance(
        [&]
        {
            withdrawnFirst = ServiceSlot<IRunTimeHub>::Get() == nullptr;
            cancelled = true;
            for (std::thread& thread : loads)
                thread.join();
        });
    EXPECT_TRUE(withdrawnFirst);
    EXPECT_EQ(MQZRunTime::GetInstance(), nullptr);
    EXPECT_EQ(ServiceSlot<IRunTimeHub>::Get(), nullptr);
    EXPECT_EQ(Stored(u"DSN"), "last");

    // A later start broadcast builds a hub again.
    MQZRunTime::CreateInstance();
    EXPECT_NE(MQZRunTime::GetInstance(), nullptr);
    MQZRunTime::DeleteInstance({});
}

} // namespace
} // namespace tovix::test
