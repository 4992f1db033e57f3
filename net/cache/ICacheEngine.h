#pragma once

#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

class MCacheInfo;

// The HTTP file cache as the loaders use it: look an address up before fetching it, add an entry before the
// download starts (so that a second request for the same resource waits for the first), and fill the entry as
// the answer arrives. Callable from any thread.
class ICacheEngine
{
public:
    // The first entry in list order with the key and without the discard mark; with skipExpired, expired
    // entries are passed over. An entry whose file is gone or shorter than recorded is a miss: it gets the
    // discard mark and the search goes on. The entry stays the engine's, and a clean on another thread may
    // delete it at any time unless it is busy: a caller that goes on using it takes it with a use instead
    // (MCacheEngine::Use).
    virtual MCacheInfo* Find(long long key, bool skipExpired) = 0;
    // Find with the URL's key (CacheKeyOfUrl).
    virtual MCacheInfo* FindUrl(const CString& url, bool skipExpired) = 0;
    // The entry's key is set from its URL when unset; when the cache has an entry of that key already, the
    // new entry gets the discard mark and the old one stays.
    virtual void Add(std::unique_ptr<MCacheInfo> entry) = 0;
    // Appends the keys of the entries that are not busy, not marked, not expired and whose domain list holds
    // the domain of the URL's host (an entry among them whose file is missing gets the discard mark instead).
    // true when the list is not empty; false for a host without ".".
    virtual bool Query(const CString& url, std::vector<long long>& keys) = 0;
    // Drops the entries that are too large, expired or without their file (with full, also those whose file
    // does not match them, and the files of the cache folder that belong to no entry), evicts the least
    // recently used entries while the cache holds too much, and deletes what is marked and not busy.
    virtual void Clean(bool full) = 0;
    virtual ~ICacheEngine();
};
