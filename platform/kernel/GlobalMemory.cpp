/*
 * Provides lockable memory blocks on the plain heap, each handle pointing to a small header that
 * owns the bytes and counts the locks.
 */
#include "platform/kernel/GlobalMemory.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

struct HGLOBAL__
{
    // An empty block still gets one byte, so locking it gives a real pointer while size stays 0.
    explicit HGLOBAL__(SIZE_T size) : bytes(new (std::nothrow) std::byte[size == 0 ? 1 : size]), size(size) {}

    std::unique_ptr<std::byte[]> bytes;
    SIZE_T size;
    std::atomic<int> locks{0};
};

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    auto block = std::unique_ptr<HGLOBAL__>(new (std::nothrow) HGLOBAL__(bytes));
    if (!block || !block->bytes)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT)
        std::memset(block->bytes.get(), 0, bytes);
    // From here the caller owns the block, until GlobalFree.
    return block.release();
}

LPVOID GlobalLock(HGLOBAL block)
{
    if (!block)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL block)
{
    if (!block)
        return FALSE;
    int locks = block->locks.load();
    // A failed exchange reloads locks, and the count never drops below 0. From 2 it answers TRUE,
    // from 1 or 0 FALSE.
    while (locks > 0 && !block->locks.compare_exchange_weak(locks, locks - 1))
    {
    }
    return locks > 1 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL block)
{
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    if (!block)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return block;
    }
    delete block;
    return nullptr;
}
