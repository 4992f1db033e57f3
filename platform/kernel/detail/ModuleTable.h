#pragma once

// The phone's own modules, which LoadLibraryW finds by name. A platform service adds its module when it is
// loaded, as it adds its devices (DeviceTable.h).

#include "platform/kernel/Kernel.h"

#include <string_view>

namespace tovix::kernel
{

// An export by name, or null when this device's module lacks it (asked at each GetProcAddressW).
using ExportLookup = FARPROC (*)(std::u16string_view name);

// Adds a module by its file name ("cellcore.dll", compared without case).
void RegisterModule(std::u16string_view name, ExportLookup lookup);

} // namespace tovix::kernel
