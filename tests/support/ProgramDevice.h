#pragma once

// The one device folder of a test program whose tests reach the process's key-value store, and its opening.
// The store lives as long as the process and holds the registry handles of the device it was opened on, so
// each such test opens the program's device and the store again in it (another test, on a device of its
// own, may have used the store first). Header only.

#include "base/store/MDataBase.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/TempDir.h"

namespace tovix::test
{

inline const TempDir& ProgramDevice()
{
    static TempDir device;
    return device;
}

// Opens the store again in the device open now.
inline void ReopenStore()
{
    MDataBase::GetInstance()->ReopenForTests();
}

// Makes the program's device the open one, with the store in it; false when it cannot be opened.
inline bool OpenProgramDevice()
{
    if (!tovix::profile::OpenDevice(ProgramDevice().Path()))
        return false;
    ReopenStore();
    return true;
}

} // namespace tovix::test
