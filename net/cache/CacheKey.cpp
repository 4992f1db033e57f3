/*
 * Derives a URL's cache key by hashing the bytes of its request form.
 */
#include "net/cache/CacheKey.h"

#include "base/text/Fnv1Hash.h"
#include "base/url/UrlUtil.h"

#include <cstdint>
#include <vector>

long long CacheKeyOfUrl(const CString& url)
{
    CString encoded;
    EncodeUrlForRequest(encoded, url);
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<size_t>(encoded.GetLength()) * 2);
    for (const char16_t unit : encoded.View())
    {
        // The low byte goes first whatever the machine's byte order: "a" (0x0061) gives 0x61, then
        // 0x00.
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    return static_cast<long long>(Fnv1Hash(bytes.data(), bytes.size(), 0xFFFFFFFFu));
}
