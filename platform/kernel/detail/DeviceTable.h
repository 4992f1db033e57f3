#pragma once

// The phone's devices: names of the form "NDS0:" (three letters, a digit, a colon) that CreateFileW opens
// and DeviceIoControl drives. A platform service adds its devices when it is loaded (a registrar object in
// the file every one of its calls reaches), so they exist whenever the service is linked in.

#include "platform/kernel/detail/KernelObject.h"

#include <memory>
#include <string_view>

namespace tovix::kernel
{

class DeviceObject : public KernelObject
{
public:
    // What DeviceIoControl does with a code; FALSE with the last error set (ERROR_INVALID_FUNCTION for a code
    // the device does not know).
    virtual BOOL IoControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                           DWORD* returned) = 0;
};

// Opens the device for the access asked (GENERIC_READ, GENERIC_WRITE); null, with the last error set, when
// the phone cannot open it now.
using DeviceOpener = std::shared_ptr<DeviceObject> (*)(DWORD access);

// Adds a device name (compared without case); a second registration of a name replaces the first.
void RegisterDevice(std::u16string_view name, DeviceOpener opener);

bool IsDeviceName(LPCWSTR name);

// A handle on the named device, or INVALID_HANDLE_VALUE: ERROR_FILE_NOT_FOUND for a name no service
// registered, otherwise the opener's error.
HANDLE OpenDevice(LPCWSTR name, DWORD access);

} // namespace tovix::kernel
