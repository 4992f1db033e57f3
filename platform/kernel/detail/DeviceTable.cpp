/*
 * Keeps the table of device names and the functions that open them. RegisterDevice stores names in
 * upper case, and OpenDevice looks a name up the same way, calls its opener and wraps the
 * resulting object in a kernel handle. One lock guards the table.
 */
#include "platform/kernel/detail/DeviceTable.h"

#include <mutex>
#include <string>
#include <vector>

namespace tovix::kernel
{
namespace
{

struct Device
{
    std::u16string name; // upper case
    DeviceOpener opener;
};

struct DeviceTable
{
    std::mutex lock;
    std::vector<Device> devices;
};

DeviceTable& Table()
{
    static DeviceTable* table = new DeviceTable; // registrars run before main, closes may come after it
    return *table;
}

// Changes only a to z, so the result does not depend on the locale.
char16_t Upper(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
}

std::u16string UpperName(std::u16string_view name)
{
    std::u16string upper(name);
    for (char16_t& ch : upper)
        ch = Upper(ch);
    return upper;
}

bool IsLetter(char16_t ch)
{
    return Upper(ch) >= u'A' && Upper(ch) <= u'Z';
}

} // namespace

void RegisterDevice(std::u16string_view name, DeviceOpener opener)
{
    DeviceTable& table = Table();
    std::lock_guard guard(table.lock);
    const std::u16string upper = UpperName(name);
    for (Device& device : table.devices)
        if (device.name == upper)
        {
            device.opener = opener;
            return;
        }
    table.devices.push_back({upper, opener});
}

bool IsDeviceName(LPCWSTR name)
{
    // The tests run left to right and stop at the first mismatch, so a short name is not read past
    // its terminator. "nds0:" passes; "NDS10:" fails because its fifth character is not a colon.
    return name && IsLetter(name[0]) && IsLetter(name[1]) && IsLetter(name[2]) && name[3] >= u'0' &&
           name[3] <= u'9' && name[4] == u':' && name[5] == u'\0';
}

HANDLE OpenDevice(LPCWSTR name, DWORD access)
{
    DeviceOpener opener = nullptr;
    if (IsDeviceName(name))
    {
        DeviceTable& table = Table();
        std::lock_guard guard(table.lock);
        const std::u16string upper = UpperName(name);
        for (const Device& device : table.devices)
            if (device.name == upper)
                opener = device.opener;
    }
    if (!opener)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Called after the table lock is given up, so an opener may itself register or open devices.
    // When it answers null, the error it set is left as it is.
    std::shared_ptr<DeviceObject> device = opener(access);
    if (!device)
        return INVALID_HANDLE_VALUE;
    HANDLE handle = AllocateHandle(std::move(device));
    // AllocateHandle reports failure as null, but callers of this function test for
    // INVALID_HANDLE_VALUE.
    return handle ? handle : INVALID_HANDLE_VALUE;
}

} // namespace tovix::kernel
