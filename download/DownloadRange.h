#pragma once

#include <cstddef>
#include <cstdint>

// One byte range of a download; these 16 bytes are also its stored form (little-endian).
struct DownloadRange
{
    std::int32_t first = 0;
    std::int32_t next = 0;    // the next byte to fetch
    std::int32_t end = 0;     // inclusive; -1 with bounded 0: the size is not known yet
    std::uint8_t free = 1;    // no worker holds it
    std::uint8_t bounded = 1; // 0: the end came from a Content-Length only, bytes past it are not cut
    std::uint8_t padding[2] = {0, 0};

    // The end is known and every byte up to it is there.
    bool IsComplete() const { return (bounded || end >= 0) && next > end; }
};

static_assert(sizeof(DownloadRange) == 16);
static_assert(offsetof(DownloadRange, free) == 12);
