#pragma once

// The hash that keys the HTTP cache.

#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>

// 32-bit FNV hash in the XOR-then-multiply order (FNV-1a): hash := (hash XOR byte) x 16777619 for every byte,
// starting from the seed. The HTTP cache's keys depend on it.
std::uint32_t Fnv1Hash(const unsigned char* bytes, size_t length, std::uint32_t seed);
