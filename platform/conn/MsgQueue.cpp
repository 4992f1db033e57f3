/*
 * Holds messages in memory in arrival order and hands them out through kernel handles. A
 * MessageQueue is plain data plus its limits; the QueueEnd objects behind the handles do the
 * locking, the adding and removing, and the waking. A write goes from WriteMsgQueue through EndOf
 * to QueueEnd::Put; a read waits on its end and then goes to QueueEnd::Take. Both change the
 * shared deque under the state lock and then notify the open ends. Code that has a queue but no
 * end of its own can add to it with PutMessage.
 */
#include "platform/conn/MsgQueue.h"

#include "platform/conn/detail/MessageQueue.h"
#include "platform/kernel/detail/KernelObject.h"

#include <cstring>
#include <deque>
#include <new>
#include <vector>

namespace tovix::conn
{

class QueueEnd;

class MessageQueue
{
public:
    MessageQueue(DWORD maxMessages, DWORD maxMessage) : m_maxMessages(maxMessages), m_maxMessage(maxMessage)
    {
    }

private:
    friend class QueueEnd;

    struct Message
    {
        std::vector<BYTE> bytes;
        DWORD flags;
    };

    // With a limit of 2 this is true at 0 or 1 queued messages and false at 2; a limit of 0 is
    // never reached.
    bool HasRoom() const { return m_maxMessages == 0 || m_messages.size() < m_maxMessages; }

    const DWORD m_maxMessages;
    const DWORD m_maxMessage;
    // The fields below change under the kernel's state lock, so that waits on the ends never miss a change.
    std::deque<Message> m_messages;
    // Weak, because each end owns the queue: strong references here would form a cycle and keep
    // both alive after the handles close.
    std::vector<std::weak_ptr<QueueEnd>> m_ends;
};

class QueueEnd : public tovix::kernel::WaitableObject
{
public:
    QueueEnd(std::shared_ptr<MessageQueue> queue, bool reads) : m_queue(std::move(queue)), m_reads(reads) {}

    const std::shared_ptr<MessageQueue>& Queue() const { return m_queue; }
    bool Reads() const { return m_reads; }

    // Links a new end into its queue's list.
    static void Attach(const std::shared_ptr<QueueEnd>& end)
    {
        // Put and Take walk and prune this list under the same lock, so linking must hold it too.
        auto lock = LockState();
        end->m_queue->m_ends.push_back(end);
    }

    // Adds the message when there is room; ERROR_* or 0.
    static DWORD Put(MessageQueue& queue, const void* data, DWORD size, DWORD flags)
    {
        // The limit is const, so it can be tested before locking; a message of exactly
        // m_maxMessage bytes is accepted.
        if (size > queue.m_maxMessage)
            return ERROR_INSUFFICIENT_BUFFER;
        MessageQueue::Message message{std::vector<BYTE>(size), flags};
        if (size > 0)
            std::memcpy(message.bytes.data(), data, size);
        auto lock = LockState();
        // ERROR_TIMEOUT stands for a full queue here. Put itself does not wait for room;
        // WriteMsgQueue uses this code to decide whether to.
        if (!queue.HasRoom())
            return ERROR_TIMEOUT;
        queue.m_messages.push_back(std::move(message));
        NotifyEnds(queue);
        return 0;
    }

    // Takes the oldest message when one fits; ERROR_* or 0.
    static DWORD Take(MessageQueue& queue, void* buffer, DWORD size, DWORD& read, DWORD& flags)
    {
        auto lock = LockState();
        if (queue.m_messages.empty())
            return ERROR_TIMEOUT;
        MessageQueue::Message& message = queue.m_messages.front();
        read = static_cast<DWORD>(message.bytes.size());
        if (read > size)
            return ERROR_INSUFFICIENT_BUFFER;
        if (read > 0)
            std::memcpy(buffer, message.bytes.data(), read);
        flags = message.flags;
        queue.m_messages.pop_front();
        NotifyEnds(queue);
        return 0;
    }

protected:
    // Reserves nothing: a wait that succeeds only says that a message or room was there, so Put
    // and Take check again under the lock.
    bool TryAcquire() override { return m_reads ? !m_queue->m_messages.empty() : m_queue->HasRoom(); }

private:
    // Wakes the waiters of every end still open; call with the state lock held.
    static void NotifyEnds(MessageQueue& queue)
    {
        // Ends that no longer exist are dropped here, at the next put or take, not when they
        // close.
        std::erase_if(queue.m_ends, [](const std::weak_ptr<QueueEnd>& end) { return end.expired(); });
        for (const std::weak_ptr<QueueEnd>& weak : queue.m_ends)
            if (const std::shared_ptr<QueueEnd> end = weak.lock())
                end->NotifyStateChanged();
    }

    const std::shared_ptr<MessageQueue> m_queue;
    const bool m_reads;
};

std::shared_ptr<MessageQueue> QueueOfHandle(HANDLE handle)
{
    const std::shared_ptr<QueueEnd> end = tovix::kernel::LookupHandleAs<QueueEnd>(handle);
    return end ? end->Queue() : nullptr;
}

// Does not wait for room: false means the queue was full or the message too long, and the message
// is not kept.
bool PutMessage(MessageQueue& queue, const void* data, DWORD size, DWORD flags)
{
    return QueueEnd::Put(queue, data, size, flags) == 0;
}

} // namespace tovix::conn

namespace
{

using tovix::conn::MessageQueue;
using tovix::conn::QueueEnd;

HANDLE MakeEnd(std::shared_ptr<MessageQueue> queue, bool reads)
{
    try
    {
        auto end = std::make_shared<QueueEnd>(std::move(queue), reads);
        QueueEnd::Attach(end);
        return tovix::kernel::AllocateHandle(std::move(end));
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

// The end behind a handle when it is the kind asked for; null with the error set.
std::shared_ptr<QueueEnd> EndOf(HANDLE queue, bool reads)
{
    std::shared_ptr<QueueEnd> end = tovix::kernel::LookupHandleAs<QueueEnd>(queue);
    if (end && end->Reads() != reads)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return end;
}

bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

} // namespace

HANDLE CreateMsgQueue(LPCWSTR name, LPMSGQUEUEOPTIONS options)
{
    if (name)
    {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return nullptr;
    }
    if (!options || options->dwSize != sizeof(MSGQUEUEOPTIONS) || options->cbMaxMessage == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try
    {
        // The queue is built before MakeEnd is entered, outside its try block, so this function
        // needs a handler of its own.
        return MakeEnd(std::make_shared<MessageQueue>(options->dwMaxMessages, options->cbMaxMessage),
                       options->bReadAccess != FALSE);
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

HANDLE OpenMsgQueue(HANDLE sourceProcess, HANDLE queue, LPMSGQUEUEOPTIONS options)
{
    if (!options || options->dwSize != sizeof(MSGQUEUEOPTIONS))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<MessageQueue> shared = tovix::conn::QueueOfHandle(queue);
    if (sourceProcess != GetCurrentProcess() || !shared)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return MakeEnd(std::move(shared), options->bReadAccess != FALSE);
}

BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, LPDWORD read, DWORD timeout, DWORD* flags)
{
    const std::shared_ptr<QueueEnd> end = EndOf(queue, true);
    if (!end)
        return FALSE;
    if (end->Wait(timeout) != WAIT_OBJECT_0)
        return Fail(ERROR_TIMEOUT);
    DWORD bytes = 0;
    DWORD messageFlags = 0;
    const DWORD error = QueueEnd::Take(*end->Queue(), buffer, size, bytes, messageFlags);
    // A 100-byte message read into 40 bytes makes Take set bytes to 100 and fail; the caller then
    // gets 0 in *read.
    if (read)
        *read = error == 0 ? bytes : 0;
    if (error != 0)
        return Fail(error);
    if (flags)
        *flags = messageFlags;
    return TRUE;
}

BOOL WriteMsgQueue(HANDLE queue, LPVOID data, DWORD size, DWORD timeout, DWORD flags)
{
    const std::shared_ptr<QueueEnd> end = EndOf(queue, false);
    if (!end)
        return FALSE;
    // Tried before any waiting, so with a timeout of 0 a full queue fails at once.
    DWORD error = QueueEnd::Put(*end->Queue(), data, size, flags);
    // Full: wait for room once; a second writer that takes it first leaves this one timed out.
    if (error == ERROR_TIMEOUT && timeout != 0 && end->Wait(timeout) == WAIT_OBJECT_0)
        error = QueueEnd::Put(*end->Queue(), data, size, flags);
    return error == 0 ? TRUE : Fail(error);
}

BOOL CloseMsgQueue(HANDLE queue)
{
    // Keeps a handle to some other kind of object from being closed through this call.
    if (!tovix::kernel::LookupHandleAs<QueueEnd>(queue))
        return FALSE;
    return CloseHandle(queue);
}
