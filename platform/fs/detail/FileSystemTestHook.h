#pragma once

// Test hooks of the file system; the program never calls them.

#include "platform/win/WinTypes.h"

namespace tovix::fs
{

// Called with the phone path each time a call has resolved one of its paths, before it acts on it; null
// removes the hook. A test swaps a folder for a symlink from here, as another process on the host could.
using ResolveHook = void (*)(LPCWSTR phonePath);
void SetResolveHook(ResolveHook hook);

// A full volume: once this many more bytes have been written through WriteFile (in any file), writes fail
// with ERROR_DISK_FULL, the write that meets the limit after writing what fits. A negative count lifts it.
void SetDiskFullAfter(long long bytes);

} // namespace tovix::fs
