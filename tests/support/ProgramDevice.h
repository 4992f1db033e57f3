#pragma once

// The one device folder of a test program whose tests reach the process's key-value store: that store keeps
// the registry handles it opened first, which belong to the database of the device open then, so every test
// of such a program works on this one device. Header only.

#include "tests/support/TempDir.h"

namespace tovix::test
{

inline const TempDir& ProgramDevice()
{
    static TempDir device;
    return device;
}

} // namespace tovix::test
