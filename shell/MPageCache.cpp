/*
 * Keeps the pages in a list ordered by last use and a map from URL to list position, which change
 * together under one lock. Get and Put bring a page to the front; Put then drops pages from the
 * back until their number fits the setting.
 */
#include "shell/MPageCache.h"

#include "base/store/UserSettings.h"

#include <algorithm>

MPageCache::MPageCache() = default;

MPageCache::~MPageCache() = default;

zentlib::RefPtr<MQZPage> MPageCache::Get(const CString& url)
{
    MLockGuard guard(&m_lock);
    auto found = m_byUrl.find(url);
    if (found == m_byUrl.end())
        return nullptr;
    // Splicing moves the node itself, so the iterator kept in the map stays valid.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->page;
}

void MPageCache::Put(const CString& url, MQZPage* page)
{
    // The new reference is taken before the old entry goes, so putting the stored page again
    // cannot free it.
    auto held = zentlib::RefPtr<MQZPage>::AddRef(page);
    // Read before the cache's lock is taken, so the settings' lock is never taken inside it.
    const int capacity = Capacity();
    Released released;
    MLockGuard guard(&m_lock);
    if (auto found = m_byUrl.find(url); found != m_byUrl.end())
        Erase(found->second, released);
    m_entries.push_front(Entry{url, std::move(held)});
    m_byUrl[url] = m_entries.begin();
    while (static_cast<int>(m_entries.size()) > capacity)
        Erase(std::prev(m_entries.end()), released);
}

void MPageCache::Remove(const CString& url)
{
    Released released;
    MLockGuard guard(&m_lock);
    if (auto found = m_byUrl.find(url); found != m_byUrl.end())
        Erase(found->second, released);
}

int MPageCache::GetCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_entries.size());
}

void MPageCache::Erase(Entries::iterator entry, Released& released)
{
    released.push_back(std::move(entry->page));
    // The map goes first, because its key is read from the list entry that the next line destroys.
    m_byUrl.erase(entry->url);
    m_entries.erase(entry);
}

int MPageCache::Capacity()
{
    UserSettings* settings = UserSettings::GetInstance();
    MLockGuard guard(settings->Lock());
    return std::max<int>(settings->pagesKept, 1);
}
