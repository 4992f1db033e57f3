/*
 * Folds bytes into a running hash; null or empty input returns the seed.
 */
#include "base/text/Fnv1Hash.h"

std::uint32_t Fnv1Hash(const unsigned char* bytes, size_t length, std::uint32_t seed)
{
    std::uint32_t hash = seed;
    for (size_t i = 0; bytes && i < length; i++)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}
