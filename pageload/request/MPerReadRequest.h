#pragma once

#include "pageload/request/MFileDataResourceRequest.h"
#include "pageload/request/PreRead.h"

// A page read ahead into the HTTP file cache: it never looks in the cache itself and downloads into the entry
// made when it was queued; then it counts the host, tells the page, and, down to the depth of the settings,
// reads ahead what the fetched page leads to.
class MPerReadRequest : public MFileDataResourceRequest
{
public:
    MPerReadRequest();
    ~MPerReadRequest() override;

    // Takes depth, page and address from the item and adds its entry to the cache (being fetched, with hit
    // counter 0 so that it never expires before its use); false without a cache.
    bool Init(const PreReadItem& item);

protected:
    void CheckCache() override {}
    int OnDone() override;

private:
    // Reads the fetched page into a deck and walks its current card.
    void ScanPage(const PreReadWalker& walker);

    int m_depth = 0;
    MQZPage* m_page = nullptr; // names the page only: no reference
};
