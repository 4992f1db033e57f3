#pragma once

#include "base/thread/MLock.h"
#include "base/thread/RefPtr.h"
#include "render/page/MQZPage.h"
#include "platform/mfc/CString.h"

#include <list>
#include <map>
#include <vector>

// Laid-out pages by their exact URL, so that loaders and windows can reuse them: one of the runtime hub's
// units. Loading threads put pages while the UI thread takes them, so every operation runs under the cache's
// lock, which the hub also takes for its own values. NOTE: the cache keeps at most as many pages as the
// settings' pages-kept count (byte 0x38; at least one), dropping the least recently put or taken.
class MPageCache
{
public:
    MPageCache();
    // Releases every page still held.
    virtual ~MPageCache();
    MPageCache(const MPageCache&) = delete;
    MPageCache& operator=(const MPageCache&) = delete;

    // NOTE: the page stored for exactly that URL with a reference of the caller's own; null when none. The
    // reference is taken under the lock, so a Put on another thread cannot free the page first.
    zentlib::RefPtr<MQZPage> Get(const CString& url);
    // Stores the page under the URL with a reference of the cache's own; a page stored before under that URL
    // is released (putting the stored page again keeps it).
    void Put(const CString& url, MQZPage* page);
    // Releases the page stored under the URL, when there is one.
    void Remove(const CString& url);
    int GetCount();

protected:
    // The hub lock: the cache and the hub's own values.
    zentlib::MLock* HubLock() { return &m_lock; }

private:
    struct Entry
    {
        CString url;
        zentlib::RefPtr<MQZPage> page;
    };
    using Entries = std::list<Entry>;

    // Pages let go of under the lock. Made before the lock's guard, so released after it is left: a page's
    // last release tears the page down.
    using Released = std::vector<zentlib::RefPtr<MQZPage>>;

    // Under the lock: takes the entry out of the cache, its page into the released ones.
    void Erase(Entries::iterator entry, Released& released);
    static int Capacity();

    zentlib::MLock m_lock;
    Entries m_entries; // the most recently used first
    std::map<CString, Entries::iterator> m_byUrl;
};
