#pragma once

#include "platform/mfc/CString.h"

#include <vector>

// The image sizes a page declared (its img width and height attributes), by URL, so that an image that
// arrives later can be shown at the size the page asked for.
class MImgCacheUnit
{
public:
    struct Entry
    {
        int width = 0;
        int height = 0;
        CString url;
        int flag = 0;
        // Set once the image was delivered or taken from the cache.
        int placed = 0;
    };

    virtual ~MImgCacheUnit() = default;

    // Adds an entry unless both sizes are 0 or the URL is listed already.
    void AddSize(int width, int height, int flag, const CString& url);
    // The entry of the URL, or null.
    const Entry* FindByUrl(const CString& url) const;
    // The same entry, to be marked placed.
    Entry* FindDeclared(const CString& url);
    // Every declaration, in the order they came.
    std::vector<Entry>& GetDeclared() { return m_sizes; }

private:
    std::vector<Entry> m_sizes;
};
