/*
 * Watches the WLAN adapter through the NDIS devices and keeps in m_state whether the program uses
 * it. StartWatching opens the devices, sets up the message queue, takes the first decision and
 * starts the thread. Run empties the queue into OnNotification, which compares the adapter's state
 * with the last one seen and decides again when it changed. If the program is not in front at that
 * moment the decision stays open, and IsWlanInUseNow makes it later. Stop ends the thread before
 * the handles are closed.
 */
#include "net/conn/MNdis.h"

#include "base/thread/MUIBridge.h"
#include "contracts/BridgeCommand.h"
#include "contracts/WindowCommands.h"
#include "net/conn/ConnectionController.h"
#include "platform/conn/MsgQueue.h"
#include "platform/conn/Ndis.h"
#include "platform/fs/FileSystem.h"

namespace
{

constexpr DWORD kAdapterNamesBytes = 0x800;
constexpr DWORD kNotificationQueueLength = 25;
constexpr DWORD kAllNotifications = 0xFFFF;
constexpr DWORD kStopWaitMs = 2000;
constexpr DWORD kFrontPollMs = 500;

// Adapters that carry no WLAN: the radio, dial-up, infrared, USB and tunnels.
constexpr const WCHAR* kNotWlan[] = {u"ASYNCMAC1", u"IRSIR1", u"L2TP1",     u"PPTP1",
                                     u"RNDISFN1",  u"WWAN1",  u"XSC1_IRDA1"};

HANDLE OpenDevice(const WCHAR* name)
{
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

bool IsWlanAdapter(const CString& name)
{
    // Whatever is not listed counts as WLAN; names are compared whole.
    for (const WCHAR* other : kNotWlan)
        if (name == other)
            return false;
    return true;
}

} // namespace

// m_idle is a manual-reset event that starts signalled, so Stop does not wait on it when no thread
// was ever started.
MNdis::MNdis(ConnectionController& controller)
    : m_idle(CreateEventW(nullptr, TRUE, TRUE, nullptr)), m_controller(controller)
{
}

MNdis::~MNdis()
{
    // Comes before m_idle is closed, because the thread's last act in Run is to signal that event.
    Stop();
    if (m_idle)
        CloseHandle(m_idle);
}

bool MNdis::StartWatching()
{
    if (!Open())
        return false;
    MSGQUEUEOPTIONS options = {sizeof options, 0, kNotificationQueueLength,
                               sizeof(NDISUIO_DEVICE_NOTIFICATION), TRUE};
    m_queue = CreateMsgQueue(nullptr, &options);
    // The same options open the writing end, which Stop needs to wake the thread.
    options.bReadAccess = FALSE;
    m_wake = m_queue ? OpenMsgQueue(GetCurrentProcess(), m_queue, &options) : nullptr;
    if (!m_wake)
    {
        CloseDevices();
        return false;
    }
    // Asked for before the adapter's state is first read, so that no change after that read is missed: the
    // notifications wait in the queue until the thread reads them.
    NDISUIO_REQUEST_NOTIFICATION request = {m_queue, kAllNotifications};
    DeviceIoControl(m_uio, IOCTL_NDISUIO_REQUEST_NOTIFICATION, &request, sizeof request, nullptr, 0, nullptr,
                    nullptr);
    // NOTE: asked once, when the watching starts; the thread does not ask again.
    m_adapterConnected = IsWlanConnected() ? 1 : 0;
    if (m_adapterConnected)
        m_state = AskUseWlan() ? kInUse : kNotInUse;
    // Reset before the thread starts: done afterwards, it could wipe out the signal of a thread
    // that had already ended, and Stop would wait its full 2000 ms.
    ResetEvent(m_idle);
    if (Start())
        return true;
    SetEvent(m_idle);
    CloseDevices();
    return false;
}

void MNdis::Run()
{
    while (!m_stop && WaitForSingleObject(m_queue, INFINITE) == WAIT_OBJECT_0)
    {
        NDISUIO_DEVICE_NOTIFICATION notification;
        DWORD read = 0;
        DWORD flags = 0;
        // Every message waiting; a change is judged by the adapter's state, not by the message.
        while (!m_stop && ReadMsgQueue(m_queue, &notification, sizeof notification, &read, 0, &flags))
            OnNotification();
    }
    SetEvent(m_idle);
}

void MNdis::Stop()
{
    // Set before the message is written: a thread woken while the flag was still 0 would empty the
    // queue and go back to an endless wait.
    m_stop = 1;
    if (m_wake)
        WriteMsgQueue(m_wake, nullptr, 0, 0, 0);
    WaitForSingleObject(m_idle, kStopWaitMs);
    WaitForExit(); // the thread never outlives what it uses
    CloseDevices();
}

bool MNdis::Open()
{
    // Open leaves both devices open or neither, so one valid handle is enough to tell.
    if (m_uio != INVALID_HANDLE_VALUE || m_nds != INVALID_HANDLE_VALUE)
        return true;
    m_uio = OpenDevice(u"UIO1:");
    m_nds = OpenDevice(u"NDS0:");
    if (m_uio == INVALID_HANDLE_VALUE || m_nds == INVALID_HANDLE_VALUE)
    {
        CloseDevices();
        return false;
    }
    return true;
}

bool MNdis::IsWlanConnected()
{
    // The adapter is looked up until one is found; after that its name is kept.
    if (m_adapterName.IsEmpty())
    {
        WCHAR names[kAdapterNamesBytes / sizeof(WCHAR)] = {};
        DWORD returned = 0;
        if (!DeviceIoControl(m_nds, IOCTL_NDIS_GET_ADAPTER_NAMES, nullptr, 0, names, sizeof names, &returned,
                             nullptr))
            return false;
        names[std::size(names) - 1] = u'\0';
        // The names lie one after another, each with its terminator, and an empty one ends the
        // list: after "AB" at 0 the next starts at 0 + 2 + 1 = 3.
        for (const WCHAR* name = names; *name; name += CString(name).GetLength() + 1)
            if (IsWlanAdapter(name))
            {
                m_adapterName = name;
                break;
            }
        if (m_adapterName.IsEmpty())
            return false;
    }
    NIC_STATISTICS statistics = {};
    statistics.Size = sizeof statistics;
    statistics.ptcDeviceName = m_adapterName.GetBuffer();
    DWORD returned = 0;
    const BOOL read = DeviceIoControl(m_uio, IOCTL_NDISUIO_NIC_STATISTICS, &statistics, sizeof statistics,
                                      &statistics, sizeof statistics, &returned, nullptr);
    m_adapterName.ReleaseBuffer();
    // A failed query counts as not connected.
    return read && statistics.MediaState == NdisMediaStateConnected;
}

void MNdis::OnNotification()
{
    const BYTE connected = IsWlanConnected() ? 1 : 0;
    // Several messages about one change lead to a single decision.
    if (connected == m_adapterConnected)
        return;
    // Stored before deciding, because AskUseWlan reads it: with the old 0 it would turn down a
    // yes.
    m_adapterConnected = connected;
    if (!connected)
    {
        m_state = kNotInUse;
        m_controller.SetWlanFlag(0);
    }
    else if (m_chosenOnce)
    {
        // An earlier yes holds for later connections without a new question; after a no the view
        // is asked again.
        m_controller.Reset(1);
        m_controller.SetWlanFlag(1);
        m_state = kInUse;
    }
    else if (!IsFrameActive())
        m_state = kUndecided;
    else
    {
        MUIBridge::GetInstance().SendCommand(WindowCommand::kClosePopupMenu, 0);
        m_state = AskUseWlan() ? kInUse : kNotInUse;
    }
}

bool MNdis::AskUseWlan()
{
    INT connected = m_adapterConnected;
    const LRESULT answer = SendToView<WindowCommand::kAskUseWlan>(connected ? &connected : nullptr);
    // Tested again after the answer, as the watching thread may have seen the adapter go while
    // IsWlanInUseNow was asking from another thread.
    if (answer != 1 || !m_adapterConnected)
    {
        m_controller.SetWlanFlag(0);
        return false;
    }
    m_controller.Reset(1);
    m_controller.SetWlanFlag(1);
    m_chosenOnce = 1;
    return true;
}

bool MNdis::IsFrameActive()
{
    INT active = 1; // the frame overwrites it; without a frame the program counts as in front
    SendToView<WindowCommand::kFrameActive>(&active);
    return active != 0;
}

bool MNdis::IsWlanInUseNow()
{
    if (m_state == kUndecided)
    {
        // Holds the caller, looking every 500 ms, until the program is in front, the state is
        // decided elsewhere or the watching stops.
        while (!m_stop && m_state == kUndecided && !IsFrameActive())
            Sleep(kFrontPollMs);
        // The adapter may have disconnected during the wait, which settles the state as kNotInUse
        // and makes the question needless.
        if (m_state == kUndecided)
            m_state = AskUseWlan() ? kInUse : kNotInUse;
    }
    return m_state == kInUse;
}

void MNdis::CloseDevices()
{
    // Devices are marked closed by INVALID_HANDLE_VALUE, queues by null. Resetting them makes a
    // second call do nothing, as when Stop runs again from the destructor.
    for (HANDLE* handle : {&m_uio, &m_nds})
    {
        if (*handle != INVALID_HANDLE_VALUE)
            CloseHandle(*handle);
        *handle = INVALID_HANDLE_VALUE;
    }
    for (HANDLE* queue : {&m_queue, &m_wake})
    {
        if (*queue)
            CloseMsgQueue(*queue);
        *queue = nullptr;
    }
}
