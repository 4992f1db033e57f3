#pragma once

// Point-to-point message queues. A queue has a reading end and a writing end, each a kernel handle: the first
// is made by CreateMsgQueue, the other by OpenMsgQueue on it. WaitForSingleObject on a reading end returns
// while a message waits, on a writing end while there is room. Messages keep their order and their length.

#include "platform/kernel/Kernel.h"
#include "platform/win/WinTypes.h"

constexpr DWORD MSGQUEUE_NOPRECOMMIT = 0x1;
constexpr DWORD MSGQUEUE_ALLOW_BROKEN = 0x2;
constexpr DWORD MSGQUEUE_MSGALERT = 0x1;

struct MSGQUEUEOPTIONS
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMaxMessages; // 0: no limit
    DWORD cbMaxMessage;
    BOOL bReadAccess;
};
using LPMSGQUEUEOPTIONS = MSGQUEUEOPTIONS*;

// A new queue and the end that options->bReadAccess asks for. NULL with ERROR_INVALID_PARAMETER when
// options->dwSize is not sizeof(MSGQUEUEOPTIONS) or cbMaxMessage is 0; named queues are not supported
// (ERROR_CALL_NOT_IMPLEMENTED).
HANDLE CreateMsgQueue(LPCWSTR name, LPMSGQUEUEOPTIONS options);
// Another end of the queue behind handle, reading or writing as options->bReadAccess says; sourceProcess is
// GetCurrentProcess() (ERROR_INVALID_HANDLE otherwise). The limits of the queue stay those it was made with.
HANDLE OpenMsgQueue(HANDLE sourceProcess, HANDLE queue, LPMSGQUEUEOPTIONS options);
// Takes the oldest message, waiting up to timeout milliseconds (INFINITE: no limit) for one: FALSE with
// ERROR_TIMEOUT when none came, ERROR_INSUFFICIENT_BUFFER when it is longer than size (it stays queued),
// ERROR_ACCESS_DENIED on a writing end. *flags (may be null) gets MSGQUEUE_MSGALERT for an alert message.
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, LPDWORD read, DWORD timeout, DWORD* flags);
// Adds a message, waiting up to timeout milliseconds for room: FALSE with ERROR_TIMEOUT when the queue stayed
// full, ERROR_INSUFFICIENT_BUFFER when the message is longer than the queue's cbMaxMessage,
// ERROR_ACCESS_DENIED on a reading end. flags may be MSGQUEUE_MSGALERT.
BOOL WriteMsgQueue(HANDLE queue, LPVOID data, DWORD size, DWORD timeout, DWORD flags);
// CloseHandle on an end; the queue lives on while another end or a writer inside the phone holds it.
BOOL CloseMsgQueue(HANDLE queue);
