#pragma once

// Test hooks of the registry; the program never calls them.

#include "platform/win/WinTypes.h"

namespace tovix::registry
{

// Called on the writing thread after each value RegSetValueExW has stored (inside its batch, before the
// commit), with the value's name; null removes the hook. A test kills its process from here to show that a
// batch cut short leaves nothing behind.
using WriteHook = void (*)(LPCWSTR valueName);
void SetWriteHook(WriteHook hook);

// Called on the reading thread after each value RegQueryValueExW has read (inside its snapshot, when one is
// open), with the value's name; null removes the hook. A test lets another process write from here.
using ReadHook = void (*)(LPCWSTR valueName);
void SetReadHook(ReadHook hook);

// Closes the database connection; the next registry call opens it again. A test calls it before it forks a
// process that uses the registry, since an SQLite connection must not be shared across a fork.
void CloseDatabase();

} // namespace tovix::registry
