#pragma once

// The network adapters' driver interface and its user-mode I/O driver: "NDS0:" lists the adapters and "UIO1:"
// tells an adapter's statistics (its media state among them) and sends notifications of changes to message
// queues (MsgQueue.h). Both are opened with CreateFileW and driven with DeviceIoControl. The adapters and
// their media states come from the device profile's [connections] section (see detail/PhoneConnections.h); a
// device without adapters has neither device (CreateFileW fails with ERROR_FILE_NOT_FOUND).

#include "platform/win/WinTypes.h"

constexpr DWORD FILE_DEVICE_NETWORK = 0x12;
constexpr DWORD FILE_DEVICE_PHYSICAL_NETCARD = 0x17;
constexpr DWORD METHOD_BUFFERED = 0;
constexpr DWORD METHOD_OUT_DIRECT = 2;
constexpr DWORD FILE_ANY_ACCESS = 0;
constexpr DWORD FILE_READ_ACCESS = 1;
constexpr DWORD FILE_WRITE_ACCESS = 2;

constexpr DWORD CTL_CODE(DWORD deviceType, DWORD function, DWORD method, DWORD access)
{
    return deviceType << 16 | access << 14 | function << 2 | method;
}

// "NDS0:": the output gets every adapter's name, each with its terminator, and one more terminator after the
// last; ERROR_INSUFFICIENT_BUFFER (with *returned the size needed) when they do not fit.
constexpr DWORD IOCTL_NDIS_GET_ADAPTER_NAMES =
    CTL_CODE(FILE_DEVICE_PHYSICAL_NETCARD, 0x209, METHOD_OUT_DIRECT, FILE_ANY_ACCESS);
// "UIO1:": input and output a NIC_STATISTICS (Size sizeof(NIC_STATISTICS)) naming the adapter in
// ptcDeviceName; ERROR_INVALID_PARAMETER for a wrong size, ERROR_FILE_NOT_FOUND for an unknown adapter.
constexpr DWORD IOCTL_NDISUIO_NIC_STATISTICS =
    CTL_CODE(FILE_DEVICE_NETWORK, 0x209, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
// "UIO1:": input an NDISUIO_REQUEST_NOTIFICATION. From then until the cancel or until this handle is closed,
// every change of the kinds asked is written to the queue as an NDISUIO_DEVICE_NOTIFICATION (a change that
// finds the queue full is dropped). ERROR_INVALID_HANDLE when hMsgQueue is no message queue.
constexpr DWORD IOCTL_NDISUIO_REQUEST_NOTIFICATION =
    CTL_CODE(FILE_DEVICE_NETWORK, 0x207, METHOD_BUFFERED, FILE_ANY_ACCESS);
// "UIO1:": ends this handle's notifications; no input.
constexpr DWORD IOCTL_NDISUIO_CANCEL_NOTIFICATION =
    CTL_CODE(FILE_DEVICE_NETWORK, 0x208, METHOD_BUFFERED, FILE_ANY_ACCESS);

// The media states of NIC_STATISTICS.
constexpr ULONG NdisMediaStateConnected = 0;
constexpr ULONG NdisMediaStateDisconnected = 1;

struct NIC_STATISTICS
{
    ULONG Size;
    WCHAR* ptcDeviceName;
    ULONG DeviceState;
    ULONG MediaType;
    ULONG MediaState;
    ULONG PhysicalMediaType;
    ULONG LinkSpeed;
    ULONGLONG PacketsSent;
    ULONGLONG PacketsReceived;
    ULONG InitTime;
    ULONG ConnectTime;
    ULONGLONG BytesSent;
    ULONGLONG BytesReceived;
    ULONGLONG DirectedBytesReceived;
    ULONGLONG DirectedPacketsReceived;
    ULONG PacketsReceiveErrors;
    ULONG PacketsSendErrors;
    ULONG ResetCount;
    ULONG MediaSenseConnectCount;
    ULONG MediaSenseDisconnectCount;
};

constexpr DWORD NDISUIO_NOTIFICATION_RESET_START = 0x1;
constexpr DWORD NDISUIO_NOTIFICATION_RESET_END = 0x2;
constexpr DWORD NDISUIO_NOTIFICATION_MEDIA_CONNECT = 0x4;
constexpr DWORD NDISUIO_NOTIFICATION_MEDIA_DISCONNECT = 0x8;
constexpr DWORD NDISUIO_NOTIFICATION_BIND = 0x10;
constexpr DWORD NDISUIO_NOTIFICATION_UNBIND = 0x20;
constexpr DWORD NDISUIO_NOTIFICATION_ADAPTER_ARRIVAL = 0x40;
constexpr DWORD NDISUIO_NOTIFICATION_ADAPTER_REMOVAL = 0x80;

struct NDISUIO_REQUEST_NOTIFICATION
{
    HANDLE hMsgQueue;
    DWORD dwNotificationTypes;
};

struct NDISUIO_DEVICE_NOTIFICATION
{
    DWORD dwNotificationType;
    WCHAR ptcDeviceName[MAX_PATH];
    LPVOID pvStatusBuffer;
    UINT uiStatusBufferSize;
};
