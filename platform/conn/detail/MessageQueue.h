#pragma once

// Inside the phone: the writers that are no program (the network driver's notifications) put messages into a
// queue the program made, through the queue itself rather than a handle of their own.

#include "platform/win/WinTypes.h"

#include <memory>

namespace tovix::conn
{

class MessageQueue;

// The queue behind either end's handle; null (ERROR_INVALID_HANDLE) for anything else.
std::shared_ptr<MessageQueue> QueueOfHandle(HANDLE handle);
// Adds a message at once, as a writer inside the phone; false when the queue is full or the message too long
// for it.
bool PutMessage(MessageQueue& queue, const void* data, DWORD size, DWORD flags);

} // namespace tovix::conn
