/*
 * Keeps declared image sizes in a list searched from the front; a URL already listed is refused,
 * so its first declaration stands. Lookups return pointers into that list, which a later addition
 * can invalidate.
 */
#include "render/typeset/MImgCacheUnit.h"

void MImgCacheUnit::AddSize(int width, int height, int flag, const CString& url)
{
    if ((width == 0 && height == 0) || FindByUrl(url))
        return;
    m_sizes.push_back(Entry{width, height, url, flag});
}

const MImgCacheUnit::Entry* MImgCacheUnit::FindByUrl(const CString& url) const
{
    for (const Entry& entry : m_sizes)
        if (entry.url == url)
            return &entry;
    return nullptr;
}

MImgCacheUnit::Entry* MImgCacheUnit::FindDeclared(const CString& url)
{
    return const_cast<Entry*>(FindByUrl(url));
}
