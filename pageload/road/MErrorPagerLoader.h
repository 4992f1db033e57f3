#pragma once

#include "pageload/road/IPageLoader.h"

#include "contracts/IScriptAction.h"

class MQZPage;
class MTypeSet;

// The page of an answer that is no page: the status with its meaning or advice, links back, to try again and
// to the start page, a search for the address, the answer's content type and error text, and the server's own
// text of the answer.
class MErrorPagerLoader : public IPageLoader
{
public:
    // NOTE: the server's text is read in pieces up to this many bytes, never into one buffer of the size
    // the server announced; it is shown for every answer above 100 that has a body, of known length or not.
    static constexpr int kMaxBodyBytes = 64 * 1024;

    int Load(PageAnswer* answer, IStreamReader* body, IUINotify* sink, MPageRequest* request) override;

private:
    void AddServerText(MTypeSet& typeset);
};

// The error page's script side: "ext:script:search" opens the search service with the text of the page's
// field "sc"; every text is taken.
class MWapErrorScriptAction : public IScriptAction
{
public:
    explicit MWapErrorScriptAction(MQZPage* page) : m_page(page) {}

    int DoUrl(LPCWSTR text, IUINotify* notify) override;

private:
    MQZPage* m_page; // the page owns the action
};
