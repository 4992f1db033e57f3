/*
 * One test drives the process-wide store from four threads. It first checks that a second
 * GetInstance returns the same object whatever paths it is given, and that the store's registry
 * editor writes under the first path. Two writers then rewrite the value Shared while two readers
 * load it and count buffers whose bytes differ. The writers are joined before the readers are told
 * to stop, so reading goes on through the last write.
 */
#include "base/store/MDataBase.h"

#include "base/stream/MBinData.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{

// The store is the process's one object, opened on the device of its first use.
TEST(MDataBase, OneLockedStoreForEveryThread)
{
    tovix::test::TempDir device;
    ASSERT_TRUE(tovix::profile::OpenDevice(device.Path()));
    MDataBase* store = MDataBase::GetInstance(u"Software\\TOVIX6", u"Software\\TOVIX6\\DB");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(MDataBase::GetInstance(u"Elsewhere", u"Elsewhere\\DB"), store);
    EXPECT_FALSE(store->Open(u"Elsewhere"));

    ASSERT_TRUE(store->GetRegEditer()->SetString(u"SN", u"12345"));
    MRegEditer root;
    ASSERT_TRUE(root.Open(u"Software\\TOVIX6", HKEY_LOCAL_MACHINE));
    CString sn;
    EXPECT_TRUE(root.GetString(u"SN", sn));
    EXPECT_EQ(sn, u"12345");

    // Writers rewrite one value with sizes of one to three chunks, each write all one byte; a reader that
    // gets the value at all gets one whole write, never a mix.
    std::atomic<bool> stop = false;
    std::atomic<int> mixed = 0;
    std::atomic<int> reads = 0;
    std::vector<std::thread> threads;
    for (int writer = 1; writer <= 2; writer++)
        threads.emplace_back(
            [&, writer]
            {
                for (int round = 0; round < 30; round++)
                {
                    // Sizes cycle through 3000, 7000 and 11000 bytes. Writer 1 fills with 50 to 79
                    // and writer 2 with 100 to 129, so no two writes share a byte.
                    std::vector<unsigned char> value(static_cast<size_t>(3000 + 4000 * (round % 3)),
                                                     static_cast<unsigned char>(writer * 50 + round));
                    EXPECT_TRUE(store->Write(u"Shared", value.data(), static_cast<int>(value.size())));
                }
            });
    for (int reader = 0; reader < 2; reader++)
        threads.emplace_back(
            [&]
            {
                while (!stop)
                {
                    MBinData data;
                    // Before the first write there is no value, so a failed read is skipped, not
                    // counted.
                    if (!store->ReadBuffer(u"Shared", data))
                        continue;
                    reads++;
                    const unsigned char* bytes = data.GetBuffer();
                    if (!std::all_of(bytes, bytes + data.GetSize(),
                                     [&](unsigned char b) { return b == bytes[0]; }))
                        mixed++;
                }
            });
    threads[0].join();
    threads[1].join();
    // With no successful read, mixed would be 0 without proving anything. The last value written
    // stays in the store, so a late reader still finds it.
    EXPECT_TRUE(tovix::test::WaitUntil([&] { return reads > 0; }));
    stop = true;
    threads[2].join();
    threads[3].join();
    EXPECT_EQ(mixed, 0);
    EXPECT_GT(store->GetSize(u"Shared"), 0);
    EXPECT_TRUE(store->Delete(u"Shared"));
    EXPECT_TRUE(store->Clear());
}

} // namespace
