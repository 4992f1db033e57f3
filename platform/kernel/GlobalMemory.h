#pragma once

// The phone's movable memory blocks (GlobalAlloc and its kin), as the clipboard passes its data: a block is
// a handle, locked to a pointer while it is read or written. Blocks are plain heap memory here and never
// move; the lock count is kept so that GlobalUnlock answers as the phone's does.

#include "platform/kernel/Kernel.h"

using HGLOBAL = struct HGLOBAL__*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A new block of `bytes` (0 is allowed); zero-filled with GMEM_ZEROINIT. NULL with ERROR_NOT_ENOUGH_MEMORY
// when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's memory, counting one more lock; NULL with ERROR_INVALID_HANDLE for NULL.
LPVOID GlobalLock(HGLOBAL block);
// Counts one lock less; TRUE while locks are left.
BOOL GlobalUnlock(HGLOBAL block);
// The block's size as allocated; 0 for NULL.
SIZE_T GlobalSize(HGLOBAL block);
// Frees the block; answers NULL, or the block itself when it cannot be freed (NULL given).
HGLOBAL GlobalFree(HGLOBAL block);
