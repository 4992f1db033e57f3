/*
 * Routes a control request to the device object behind a handle and reports how many bytes it
 * moved.
 */
#include "platform/kernel/Kernel.h"

#include "platform/kernel/detail/DeviceTable.h"

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED overlapped)
{
    if (returned)
        *returned = 0;
    // This reference keeps the object alive until the request returns.
    const std::shared_ptr<tovix::kernel::KernelObject> object = tovix::kernel::LookupHandle(device);
    if (!object)
        return FALSE;
    auto* target = dynamic_cast<tovix::kernel::DeviceObject*>(object.get());
    if (!target || overlapped)
    {
        // A handle that is no device is reported ahead of an overlapped request.
        SetLastError(target ? ERROR_INVALID_PARAMETER : ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    DWORD moved = 0;
    const BOOL done = target->IoControl(code, in, inSize, out, outSize, &moved);
    if (returned)
        *returned = moved;
    return done;
}
