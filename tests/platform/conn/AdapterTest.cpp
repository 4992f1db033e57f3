/*
 * Exercises message queues and the two network devices, NDS0: and UIO1:, that tell about the
 * phone's adapters. The queue tests work on a reading and a writing handle of one queue, with zero
 * time-outs for limits and errors and a test clock for a reader that blocks. The adapter tests put
 * adapters into the current connections, open a device and send it control codes for names, media
 * states and notifications. A change made with SetMediaState travels to the queues registered
 * through a UIO1: handle, from which Notifications drains it. Adapters must be set before a device
 * is opened, and a queue made before it is registered.
 */
#include "platform/conn/MsgQueue.h"
#include "platform/conn/Ndis.h"

#include "platform/conn/detail/PhoneConnections.h"
#include "platform/fs/FileSystem.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/support/DeviceFolderTest.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

// The handle returned reads when reads is TRUE and writes when it is FALSE. A maxMessages of 0
// sets no limit on waiting messages, while maxMessage, in bytes, must be above 0.
HANDLE MakeQueue(DWORD maxMessages, DWORD maxMessage, BOOL reads = TRUE)
{
    MSGQUEUEOPTIONS options = {sizeof options, 0, maxMessages, maxMessage, reads};
    return CreateMsgQueue(nullptr, &options);
}

HANDLE WritingEnd(HANDLE queue)
{
    // The limits can stay 0 here, since an opened end works under those the queue was made with.
    MSGQUEUEOPTIONS options = {sizeof options, 0, 0, 0, FALSE};
    return OpenMsgQueue(GetCurrentProcess(), queue, &options);
}

// A size below 16 provokes the error for a short buffer; it must not go above 16, the room in the
// local buffer.
std::string ReadText(HANDLE queue, DWORD size = 16)
{
    char buffer[16] = {};
    DWORD read = 0;
    // Starts at a value other than MSGQUEUE_MSGALERT, so " alert" shows up only when the read
    // itself sets that flag.
    DWORD flags = 7;
    if (!ReadMsgQueue(queue, buffer, size, &read, 0, &flags))
        return "error " + std::to_string(GetLastError());
    return std::string(buffer, read) + (flags == MSGQUEUE_MSGALERT ? " alert" : "");
}

// The text is a copy because WriteMsgQueue takes a pointer to non-const data. With a time-out of
// 0, a full queue answers at once instead of blocking.
bool WriteText(HANDLE queue, std::string text, DWORD flags = 0)
{
    return WriteMsgQueue(queue, text.data(), static_cast<DWORD>(text.size()), 0, flags) != FALSE;
}

TEST(MessageQueues, EndsKeepTheOrderTheLengthsAndTheLimits)
{
    HANDLE reader = MakeQueue(2, 8);
    ASSERT_NE(reader, nullptr);
    HANDLE writer = WritingEnd(reader);
    ASSERT_NE(writer, nullptr);
    // A reading handle is signalled while messages wait, a writing handle while there is room. An
    // empty queue thus times out on the first and is ready on the second.
    EXPECT_EQ(WaitForSingleObject(reader, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(writer, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(WriteText(writer, "abc"));
    EXPECT_TRUE(WriteText(writer, "defgh", MSGQUEUE_MSGALERT));
    // Four bytes fit the limit of 8, so it is the count of two waiting messages that refuses this
    // one.
    EXPECT_FALSE(WriteText(writer, "full"));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(writer, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(reader, 0), WAIT_OBJECT_0);
    // The read offers 2 bytes for the 3 of "abc". It fails without consuming the message, which
    // the next read still returns.
    EXPECT_EQ(ReadText(reader, 2), "error " + std::to_string(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(ReadText(reader), "abc");
    // The alert flag comes back with the message but does not move it ahead of "abc".
    EXPECT_EQ(ReadText(reader), "defgh alert");
    EXPECT_EQ(ReadText(reader), "error " + std::to_string(ERROR_TIMEOUT));
    // Nine bytes against a limit of 8. The queue is empty by now, so only the length can be the
    // cause.
    EXPECT_FALSE(WriteText(writer, "too long!"));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_FALSE(WriteText(reader, "x"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadText(writer), "error " + std::to_string(ERROR_ACCESS_DENIED));

    MSGQUEUEOPTIONS options = {sizeof options, 0, 0, 0, TRUE};
    EXPECT_EQ(CreateMsgQueue(nullptr, &options), nullptr); // no message size
    // The size field must cover the whole structure of five 4-byte fields, 20 bytes; 12 is
    // refused.
    options = {12, 0, 0, 8, TRUE};
    EXPECT_EQ(CreateMsgQueue(nullptr, &options), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    options = {sizeof options, 0, 0, 8, TRUE};
    EXPECT_EQ(CreateMsgQueue(u"named", &options), nullptr);
    EXPECT_EQ(OpenMsgQueue(nullptr, reader, &options), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    EXPECT_TRUE(CloseMsgQueue(reader));
    EXPECT_TRUE(WriteText(writer, "kept")); // the queue lives on with its writer
    EXPECT_TRUE(CloseMsgQueue(writer));
    // The first close ended the handle, so closing it again fails.
    EXPECT_FALSE(CloseMsgQueue(writer));
}

class MessageQueueThreads : public ::testing::Test
{
};

// The first round ends the wait with a message, the second by moving the clock over the full 5000
// ms time-out.
TEST_F(MessageQueueThreads, AReaderWaitsOnTheKernelClockUntilAMessageComes)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use(clock);
    HANDLE reader = MakeQueue(0, 8);
    HANDLE writer = WritingEnd(reader);
    for (const bool written : {true, false})
    {
        SCOPED_TRACE(written ? "written" : "timed out");
        BOOL read = FALSE;
        std::thread waiting(
            [&]
            {
                char buffer[8];
                DWORD bytes = 0;
                read = ReadMsgQueue(reader, buffer, sizeof buffer, &bytes, 5000, nullptr);
            });
        // The count covers waits since the clock was made, so the second round expects 2. Writing
        // or advancing before the reader waits would miss the case: the message would be read
        // without blocking, or the time-out would start after the advance and never end.
        ASSERT_TRUE(clock.AwaitTimedWaits(written ? 1 : 2, tovix::test::kWaitLimit));
        if (written)
            EXPECT_TRUE(WriteText(writer, "up"));
        else
            clock.Advance(5000);
        // The thread writes read, so it may be looked at only after the join.
        waiting.join();
        EXPECT_EQ(read != FALSE, written);
    }
    CloseMsgQueue(reader);
    CloseMsgQueue(writer);
}

class Adapters : public tovix::test::DeviceFolderTest
{
protected:
    void UseAdapters(std::vector<tovix::conn::Adapter> adapters)
    {
        // Starting from the current connections replaces the adapters alone and keeps networks,
        // entries and switches as they are.
        tovix::conn::Connections connections = tovix::conn::CurrentConnections();
        connections.adapters = std::move(adapters);
        tovix::conn::UseConnections(connections);
    }

    static HANDLE Open(const char16_t* device)
    {
        return CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    }

    // The adapter's media state, or the error.
    static long MediaState(HANDLE io, const char16_t* adapter)
    {
        std::u16string name = adapter;
        NIC_STATISTICS statistics = {};
        statistics.Size = sizeof statistics;
        statistics.ptcDeviceName = name.data();
        DWORD returned = 0;
        // One structure is both input and output: the adapter's name goes in and its media state
        // comes back. The name must stay alive until the call returns.
        if (!DeviceIoControl(io, IOCTL_NDISUIO_NIC_STATISTICS, &statistics, sizeof statistics, &statistics,
                             sizeof statistics, &returned, nullptr))
            return -static_cast<long>(GetLastError());
        EXPECT_EQ(returned, sizeof statistics);
        return static_cast<long>(statistics.MediaState);
    }

    static void Notify(HANDLE io, HANDLE queue, DWORD types)
    {
        NDISUIO_REQUEST_NOTIFICATION request = {queue, types};
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(DeviceIoControl(io, IOCTL_NDISUIO_REQUEST_NOTIFICATION, &request, sizeof request, nullptr,
                                    0, nullptr, nullptr));
    }

    // The notifications waiting in the queue: "connect WLAN1", "disconnect WLAN1".
    static std::vector<std::string> Notifications(HANDLE queue)
    {
        std::vector<std::string> seen;
        NDISUIO_DEVICE_NOTIFICATION notification;
        DWORD read = 0;
        // The zero time-out ends the loop once the queue is empty, so a later call returns only
        // what arrived in between.
        while (ReadMsgQueue(queue, &notification, sizeof notification, &read, 0, nullptr))
        {
            EXPECT_EQ(read, sizeof notification);
            const std::u16string name = notification.ptcDeviceName;
            // Whatever is not a connect is listed as a disconnect. The name is narrowed character
            // by character, which suits ASCII names only.
            seen.push_back((notification.dwNotificationType == NDISUIO_NOTIFICATION_MEDIA_CONNECT
                                ? "connect "
                                : "disconnect ") +
                           std::string(name.begin(), name.end()));
        }
        return seen;
    }
};

TEST_F(Adapters, WithoutAdaptersNeitherDeviceOpens)
{
    for (const char16_t* device : {u"NDS0:", u"UIO1:"})
    {
        EXPECT_EQ(Open(device), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
}

TEST_F(Adapters, TheDevicesTellTheAdaptersAndTheirMediaState)
{
    UseAdapters({{u"WWAN1", false}, {u"WLAN1", true}});
    HANDLE list = Open(u"NDS0:");
    ASSERT_NE(list, INVALID_HANDLE_VALUE);
    char16_t names[32] = {};
    DWORD returned = 0;
    EXPECT_FALSE(
        DeviceIoControl(list, IOCTL_NDIS_GET_ADAPTER_NAMES, nullptr, 0, names, 8, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_TRUE(DeviceIoControl(list, IOCTL_NDIS_GET_ADAPTER_NAMES, nullptr, 0, names, sizeof names,
                                &returned, nullptr));
    // The count returned is in bytes: 26 for 13 characters, two names of 5 with their nulls and
    // one more null to end the list. The expected text needs its explicit length, or it would stop
    // at the first null.
    EXPECT_EQ(std::u16string(names, returned / 2), std::u16string(u"WWAN1\0WLAN1\0\0", 13));
    CloseHandle(list);

    HANDLE io = Open(u"UIO1:");
    ASSERT_NE(io, INVALID_HANDLE_VALUE);
    EXPECT_EQ(MediaState(io, u"WLAN1"), static_cast<long>(NdisMediaStateConnected));
    EXPECT_EQ(MediaState(io, u"WWAN1"), static_cast<long>(NdisMediaStateDisconnected));
    EXPECT_EQ(MediaState(io, u"WLAN2"), -static_cast<long>(ERROR_FILE_NOT_FOUND));
    // The list of names belongs to NDS0:, so UIO1: refuses its code.
    EXPECT_FALSE(DeviceIoControl(io, IOCTL_NDIS_GET_ADAPTER_NAMES, nullptr, 0, names, sizeof names, &returned,
                                 nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    CloseHandle(io);
}

TEST_F(Adapters, ChangesReachTheQueuesThatAskedForThemUntilCancelledOrClosed)
{
    UseAdapters({{u"WLAN1", false}});
    HANDLE io = Open(u"UIO1:");
    HANDLE all = MakeQueue(25, sizeof(NDISUIO_DEVICE_NOTIFICATION));
    HANDLE drops = MakeQueue(25, sizeof(NDISUIO_DEVICE_NOTIFICATION));
    Notify(io, all, 0xFFFF);
    // A second handle gives this registration a life of its own, ended below by closing it.
    HANDLE other = Open(u"UIO1:");
    Notify(other, drops, NDISUIO_NOTIFICATION_MEDIA_DISCONNECT);

    EXPECT_TRUE(tovix::conn::SetMediaState(u"WLAN1", true));
    EXPECT_TRUE(tovix::conn::SetMediaState(u"WLAN1", true)); // no change, no notification
    EXPECT_EQ(MediaState(io, u"WLAN1"), static_cast<long>(NdisMediaStateConnected));
    EXPECT_TRUE(tovix::conn::SetMediaState(u"WLAN1", false));
    // The answer tells whether the adapter exists, not whether its state changed.
    EXPECT_FALSE(tovix::conn::SetMediaState(u"WLAN9", true));
    EXPECT_EQ(Notifications(all), (std::vector<std::string>{"connect WLAN1", "disconnect WLAN1"}));
    EXPECT_EQ(Notifications(drops), std::vector<std::string>{"disconnect WLAN1"});

    ASSERT_TRUE(
        DeviceIoControl(io, IOCTL_NDISUIO_CANCEL_NOTIFICATION, nullptr, 0, nullptr, 0, nullptr, nullptr));
    CloseHandle(other);
    EXPECT_TRUE(tovix::conn::SetMediaState(u"WLAN1", true));
    EXPECT_TRUE(tovix::conn::SetMediaState(u"WLAN1", false));
    // The calls above drained both queues, so anything found here would have come after the cancel
    // or the close.
    EXPECT_TRUE(Notifications(all).empty());
    EXPECT_TRUE(Notifications(drops).empty());

    // A device handle stands where a queue belongs.
    NDISUIO_REQUEST_NOTIFICATION notAQueue = {io, 0xFFFF};
    EXPECT_FALSE(DeviceIoControl(io, IOCTL_NDISUIO_REQUEST_NOTIFICATION, &notAQueue, sizeof notAQueue,
                                 nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(io);
    CloseMsgQueue(all);
    CloseMsgQueue(drops);
}

} // namespace
