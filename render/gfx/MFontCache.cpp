#include "render/gfx/MFontCache.h"

#include "render/gfx/MFont.h"

#include "base/thread/MLock.h"

#include <map>

namespace
{

// Never destroyed: fonts are used until the program ends. NOTE: the lock is made with the cache, under the
// language's once-only initialisation, so two first calls from two threads cannot both make it.
struct Cache
{
    zentlib::MLock lock;
    std::map<DWORD, MFont*> fonts;
};

Cache& TheCache()
{
    static Cache* const cache = new Cache;
    return *cache;
}

} // namespace

DWORD MFontCache::MakeKey(int size, int faceIndex, DWORD style)
{
    return (static_cast<DWORD>(size) & 0xFFFF) | ((static_cast<DWORD>(faceIndex) & 0xFFF) << 16) |
           (style & MFont::kStyleBits);
}

MFont* MFontCache::Find(DWORD key, int size, DWORD style)
{
    Cache& cache = TheCache();
    MLockGuard guard(&cache.lock);
    const auto found = cache.fonts.find(key);
    if (found != cache.fonts.end())
        return found->second;
    MFont* font = new MFont;
    font->Create(size, style);
    cache.fonts.emplace(key, font);
    return font;
}
