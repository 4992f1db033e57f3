#pragma once

// 64-bit values as the records and the cache keep them.

#include "platform/mfc/CString.h"

#include <cstdint>

// The value with its most significant byte first in memory.
std::uint64_t ToNetworkOrder64(std::uint64_t value);
std::int64_t Int64FromInt(std::int32_t value);
std::int64_t Int64FromUInt(std::uint32_t value);
// -1 means "unset".
void SetInt64Unset(std::int64_t& value);
// 16 upper-case hexadecimal digits, the least significant first (0x1F gives "F100000000000000").
void Int64ToHexReversed(std::uint64_t value, CString& out);
