#pragma once

// The bytes of a file the pages show for a task's TotalSize (the offset of its last byte, -1 while unknown):
// a count, 0 while unknown.
// NOTE: the offset itself would show every size one byte short.
inline long long ShownByteCount(int totalSize)
{
    return totalSize < 0 ? 0 : static_cast<long long>(totalSize) + 1;
}
