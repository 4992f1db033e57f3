#pragma once

// The stacks of the phone's threads. Every thread the process starts from the first call on, the program's
// (CreateThread) and the platform's own, gets a stack of this size instead of the host's default of several
// MB: the deepest any of them reaches, on the largest pages, is a few tens of KB. The sanitizers' builds
// give their larger frames four times as much.

#include <cstddef>

namespace tovix::kernel
{

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::size_t kThreadStackBytes = 1024 * 1024;
#else
inline constexpr std::size_t kThreadStackBytes = 256 * 1024;
#endif

// Makes kThreadStackBytes the stack of every thread started from now on. Once per process; any thread.
void UsePhoneThreadStacks();

} // namespace tovix::kernel
