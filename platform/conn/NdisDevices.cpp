/*
 * Implements the two adapter devices as objects that answer DeviceIoControl codes. OpenAdapterList
 * and OpenAdapterIo create them, but only while the phone state lists at least one adapter. The
 * name list and the statistics are read from that shared state and copied out. A notification
 * request instead stores a message queue with a mask of types and registers the device as a sink
 * in the phone state; a later Notify call then offers one message to each queue whose mask
 * matches. The stored requests have their own mutex, m_lock.
 */
#include "platform/conn/Ndis.h"

#include "platform/conn/detail/MessageQueue.h"
#include "platform/conn/detail/PhoneState.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace
{

using tovix::conn::LockedPhone;

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// "NDS0:": the list of adapters.
class AdapterList : public tovix::kernel::DeviceObject
{
public:
    BOOL IoControl(DWORD code, const void*, DWORD, void* out, DWORD outSize, DWORD* returned) override
    {
        if (code != IOCTL_NDIS_GET_ADAPTER_NAMES)
            return Fail(ERROR_INVALID_FUNCTION);
        std::u16string names;
        {
            LockedPhone phone;
            for (const tovix::conn::Adapter& adapter : phone->connections.adapters)
                names += adapter.name + u'\0';
        }
        names += u'\0';
        // Two adapters with 5-letter names give 6 + 6 + 1 = 13 characters, so 26 bytes. *returned
        // is set before the size test, so a call with a null buffer can ask for the size.
        const DWORD bytes = static_cast<DWORD>(names.size() * sizeof(char16_t));
        *returned = bytes;
        if (!out || outSize < bytes)
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(out, names.data(), bytes);
        return TRUE;
    }
};

// "UIO1:": adapter statistics and notifications.
class AdapterIo : public tovix::kernel::DeviceObject,
                  public tovix::conn::NotificationSink,
                  public std::enable_shared_from_this<AdapterIo>
{
public:
    BOOL IoControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override
    {
        switch (code)
        {
        case IOCTL_NDISUIO_NIC_STATISTICS:
            return Statistics(in, inSize, out, outSize, returned);
        case IOCTL_NDISUIO_REQUEST_NOTIFICATION:
            return RequestNotification(in, inSize);
        case IOCTL_NDISUIO_CANCEL_NOTIFICATION:
        {
            std::lock_guard guard(m_lock);
            m_requests.clear();
            return TRUE;
        }
        default:
            return Fail(ERROR_INVALID_FUNCTION);
        }
    }

    // A request for types 0xC gets connect (0x4) and disconnect (0x8) but not bind (0x10). The
    // result of PutMessage is ignored: a queue whose message limit is below sizeof notification
    // misses the change just as a full one does.
    void Notify(DWORD type, std::u16string_view adapter) override
    {
        NDISUIO_DEVICE_NOTIFICATION notification = {};
        notification.dwNotificationType = type;
        // At most MAX_PATH - 1 characters are copied, so the zeroed last one remains as the
        // terminator.
        std::copy_n(adapter.begin(), std::min<size_t>(adapter.size(), MAX_PATH - 1),
                    notification.ptcDeviceName);
        std::lock_guard guard(m_lock);
        for (const Request& request : m_requests)
            if (request.types & type)
                tovix::conn::PutMessage(*request.queue, &notification, sizeof notification, 0);
    }

private:
    struct Request
    {
        // A strong reference: the queue lives on here even after the client closes the handle it
        // passed in.
        std::shared_ptr<tovix::conn::MessageQueue> queue;
        DWORD types;
    };

    static BOOL Statistics(const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned)
    {
        const auto* asked = static_cast<const NIC_STATISTICS*>(in);
        if (!asked || !out || inSize < sizeof(NIC_STATISTICS) || outSize < sizeof(NIC_STATISTICS) ||
            asked->Size != sizeof(NIC_STATISTICS) || !asked->ptcDeviceName)
            return Fail(ERROR_INVALID_PARAMETER);
        const std::u16string name = asked->ptcDeviceName;
        LockedPhone phone;
        const std::vector<tovix::conn::Adapter>& adapters = phone->connections.adapters;
        const auto found =
            std::find_if(adapters.begin(), adapters.end(),
                         [&](const tovix::conn::Adapter& adapter) { return adapter.name == name; });
        if (found == adapters.end())
            return Fail(ERROR_FILE_NOT_FOUND);
        // Fields not set below, the traffic counters among them, are reported as 0.
        NIC_STATISTICS statistics = {};
        statistics.Size = sizeof statistics;
        statistics.ptcDeviceName = asked->ptcDeviceName;
        statistics.MediaState = found->connected ? NdisMediaStateConnected : NdisMediaStateDisconnected;
        // Built in a local and copied last, so in and out may be the same buffer.
        std::memcpy(out, &statistics, sizeof statistics);
        *returned = sizeof statistics;
        return TRUE;
    }

    BOOL RequestNotification(const void* in, DWORD inSize)
    {
        if (!in || inSize < sizeof(NDISUIO_REQUEST_NOTIFICATION))
            return Fail(ERROR_INVALID_PARAMETER);
        const auto* request = static_cast<const NDISUIO_REQUEST_NOTIFICATION*>(in);
        std::shared_ptr<tovix::conn::MessageQueue> queue = tovix::conn::QueueOfHandle(request->hMsgQueue);
        if (!queue)
            return FALSE;
        {
            // m_lock is released before the phone state is locked, so this method never holds both
            // at once.
            std::lock_guard guard(m_lock);
            m_requests.push_back({std::move(queue), request->dwNotificationTypes});
        }
        LockedPhone phone;
        // A weak reference, so the phone state does not keep the device alive after its handle
        // closes. weak_from_this needs an object owned by a shared_ptr, which make_shared in
        // OpenWhenAdapters provides.
        phone->sinks.push_back(weak_from_this());
        return TRUE;
    }

    std::mutex m_lock;
    std::vector<Request> m_requests;
};

// A device object for the access asked, when the phone has adapters.
template <class Device> std::shared_ptr<tovix::kernel::DeviceObject> OpenWhenAdapters()
{
    {
        LockedPhone phone;
        if (phone->connections.adapters.empty())
        {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
    }
    try
    {
        return std::make_shared<Device>();
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

} // namespace

namespace tovix::conn
{

std::shared_ptr<tovix::kernel::DeviceObject> OpenAdapterList(DWORD)
{
    return OpenWhenAdapters<AdapterList>();
}

std::shared_ptr<tovix::kernel::DeviceObject> OpenAdapterIo(DWORD)
{
    return OpenWhenAdapters<AdapterIo>();
}

} // namespace tovix::conn
