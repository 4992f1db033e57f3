#include "shell/MPageCache.h"

#include "base/UserSettings.h"
#include "render/page/MQZPage.h"

#include <algorithm>

MPageCache::MPageCache() = default;

MPageCache::~MPageCache()
{
    for (const Entry& entry : m_entries)
        entry.page->Release();
}

MQZPage* MPageCache::Get(const CString& url)
{
    MLockGuard guard(&m_lock);
    auto found = m_byUrl.find(url);
    if (found == m_byUrl.end())
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    MQZPage* page = found->second->page;
    page->AddRef();
    return page;
}

void MPageCache::Put(const CString& url, MQZPage* page)
{
    page->AddRef();
    const int capacity = Capacity();
    std::vector<MQZPage*> released;
    {
        MLockGuard guard(&m_lock);
        if (auto found = m_byUrl.find(url); found != m_byUrl.end())
            Erase(found->second, released);
        m_entries.push_front(Entry{url, page});
        m_byUrl[url] = m_entries.begin();
        while (static_cast<int>(m_entries.size()) > capacity)
            Erase(std::prev(m_entries.end()), released);
    }
    // Outside the lock: a page's last release tears the page down.
    ReleaseAll(released);
}

void MPageCache::Remove(const CString& url)
{
    std::vector<MQZPage*> released;
    {
        MLockGuard guard(&m_lock);
        if (auto found = m_byUrl.find(url); found != m_byUrl.end())
            Erase(found->second, released);
    }
    ReleaseAll(released);
}

int MPageCache::GetCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_entries.size());
}

void MPageCache::Erase(Entries::iterator entry, std::vector<MQZPage*>& released)
{
    released.push_back(entry->page);
    m_byUrl.erase(entry->url);
    m_entries.erase(entry);
}

void MPageCache::ReleaseAll(const std::vector<MQZPage*>& pages)
{
    for (MQZPage* page : pages)
        page->Release();
}

int MPageCache::Capacity()
{
    UserSettings* settings = UserSettings::GetInstance();
    MLockGuard guard(settings->Lock());
    return std::max<int>(settings->pagesKept, 1);
}
