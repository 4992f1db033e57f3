#pragma once

// The phone's kernel services: threads, interlocked operations, critical sections, events, waits, sleeping,
// ticks and the time of day. Time-outs, Sleep and the clocks go through tovix::kernel::CurrentClock() (see
// Clock.h).

#include "platform/kernel/LastError.h"
#include "platform/win/WinTypes.h"

#include <cstddef>

using SIZE_T = std::size_t;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

// Handles.

// Closes a thread or event handle (or any kernel handle of the platform). The object lives on while a thread
// still runs on it or waits on it. FALSE with ERROR_INVALID_HANDLE for a handle that is closed or unknown.
BOOL CloseHandle(HANDLE handle);

// Threads.

// Starts `start(parameter)` on a new thread and answers its handle (NULL on failure, with GetLastError). The
// stack size is the platform's own (detail/ThreadStacks.h); creation flags are not supported
// (ERROR_CALL_NOT_IMPLEMENTED). The exit code is what `start` returns. A handle closed while its thread runs
// leaves the thread running to its end; nothing of it is left behind afterwards.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);

// STILL_ACTIVE while the thread runs, then its exit code.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// A number for the calling thread, unique in the process and never 0.
DWORD GetCurrentThreadId();

// A pseudo-handle naming the calling process wherever a call asks which process a handle belongs to; it need
// not be closed.
HANDLE GetCurrentProcess();

// Interlocked operations: each is one atomic step on an aligned value; the answer is the new value for
// Increment and Decrement and the previous one for Exchange and CompareExchange.
LONG InterlockedIncrement(LONG volatile* value);
LONG InterlockedDecrement(LONG volatile* value);
LONG InterlockedExchange(LONG volatile* target, LONG value);
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);
LPVOID InterlockedExchangePointer(LPVOID volatile* target, LPVOID value);

// Critical sections: recursive (the owning thread may enter again and leaves as often as it entered).

struct CRITICAL_SECTION
{
    alignas(16) unsigned char opaque[64];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// Events.

constexpr DWORD EVENT_RESET = 2;
constexpr DWORD EVENT_SET = 3;

// A manual-reset event stays signalled until reset and releases every waiter; an auto-reset event releases
// one waiter and resets itself, and keeps at most one pending signal (two sets with nobody waiting release
// one wait). Named events are not supported (NULL with ERROR_CALL_NOT_IMPLEMENTED).
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
// EVENT_SET or EVENT_RESET; FALSE with ERROR_INVALID_PARAMETER for any other function.
BOOL EventModify(HANDLE event, DWORD function);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Mutexes: only named ones, shared by every process of the device folder (the lock file locks/<name> in it,
// flock-ed while a thread of the process owns the mutex; the lock goes with the last handle or the process).

constexpr DWORD ERROR_NOT_OWNER = 288;

// Opens the named mutex (letters, digits, "-" and "_", at most 64: else NULL with ERROR_INVALID_NAME; an
// unnamed one: NULL with ERROR_CALL_NOT_IMPLEMENTED). GetLastError is ERROR_ALREADY_EXISTS when this process
// has it open already or another process holds it now, else ERROR_SUCCESS. initialOwner takes it when free.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// Gives up one ownership of the calling thread (it owns the mutex as often as its waits took it); FALSE with
// ERROR_NOT_OWNER when it owns none.
BOOL ReleaseMutex(HANDLE mutex);

// Waits.

// WAIT_OBJECT_0 when the object is signalled (a thread that has ended, a set event, a mutex that the calling
// thread now owns, again if it did already), WAIT_TIMEOUT after
// `milliseconds` on the kernel clock (0: just looks; INFINITE: no limit), WAIT_FAILED with
// ERROR_INVALID_HANDLE for a closed handle or one that cannot be waited on.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Devices and modules.

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;
// An export's address, cast to the function type the module documents.
using FARPROC = void (*)();

// A request to a device opened with CreateFileW ("NDS0:"); what each code reads and writes is the device's
// own (see platform/conn/Ndis.h). FALSE with ERROR_INVALID_FUNCTION for a handle that is no device or a code
// the device does not know, ERROR_INVALID_HANDLE for a closed one; overlapped must be null.
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED overlapped);

// Only the phone's own modules load, those a platform service provides ("cellcore.dll"); the name is compared
// without case and a folder before it is ignored. NULL with ERROR_MOD_NOT_FOUND for any other. A module stays
// loaded for the run: FreeLibrary answers TRUE for every handle LoadLibraryW gave.
HMODULE LoadLibraryW(LPCWSTR name);
// An export of a loaded module by name; NULL with ERROR_PROC_NOT_FOUND when this device's module lacks it.
FARPROC GetProcAddressW(HMODULE module, LPCWSTR name);
BOOL FreeLibrary(HMODULE module);

// Time.

// Sleep(0) gives the rest of the time slice away.
void Sleep(DWORD milliseconds);
// Milliseconds since start-up; wraps after about 49.7 days, so compare with unsigned differences.
DWORD GetTickCount();
// The wall-clock time in the local time zone and in UTC.
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
