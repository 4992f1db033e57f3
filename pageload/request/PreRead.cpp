/*
 * Picks the addresses worth reading ahead and queues them. PreReadLinks walks a card's tags in
 * order and passes addresses to StartPreRead, which drops those it cannot use, announces those
 * already cached and gives the rest to the pool as MPerReadRequest jobs. A finished job may call
 * PreReadLinks for its own page, one level deeper.
 */
#include "pageload/request/PreRead.h"

#include "base/thread/MWorkCompany.h"
#include "base/thread/RefPtr.h"
#include "contracts/PreReadReady.h"
#include "markup/deck/MWapDeck.h"
#include "markup/tag/MTag.h"
#include "markup/tag/MTagBuider.h"
#include "net/cache/MCacheEngine.h"
#include "net/http/MURL.h"
#include "pageload/request/MPerReadRequest.h"
#include "pageload/request/PreReadSettings.h"
#include "render/gfx/MUIBridge.h"

#include <new>

namespace
{

constexpr int kMaxLinkText = 7;
constexpr int kMaxWideChars = 4;
constexpr WCHAR kFirstSet[] = u"После>";
constexpr WCHAR kSecondSet[] = u"一Часть 1 Секция> '";

bool IsIn(const WCHAR* set, WCHAR ch)
{
    for (; *set; ++set)
    {
        if (*set == ch)
            return true;
    }
    return false;
}

} // namespace

bool IsNextPageLinkText(const CString& text)
{
    const int length = text.GetLength();
    if (length > kMaxLinkText)
        return false;
    if (text == u">")
        return true;
    int wide = 0;
    for (int i = 0; i < length; ++i)
    {
        // Wide characters count only up to the first matching pair: ">>" answers true at index 0,
        // while a fifth wide character with no pair starting before it answers false.
        if (text[i] >= 256 && ++wide > kMaxWideChars)
            return false;
        if (i + 1 < length && IsIn(kFirstSet, text[i]) && IsIn(kSecondSet, text[i + 1]))
            return true;
    }
    return false;
}

void PreReadLinks(const PreReadWalker& walker, MWapDeck& deck, int depth)
{
    // StartPreRead reads the setting again, so switching it off also stops a walk midway.
    if (!PreReadSettings::Read().on)
        return;
    const MURL base(deck.GetUrl());
    // An HTML page (no cards) is the referrer of its next pages; a WML deck sends none.
    const CString linkReferrer = deck.HasCards() ? CString() : deck.GetUrl();
    const MWapCard& card = *deck.GetCurrentCard();
    // Points at the deck's own tag while an "a" element is open; other elements leave it alone, so
    // text inside nested tags still counts as the link's.
    const MTag* openLink = nullptr;
    for (int i = 0; i < card.GetTagCount(); ++i)
    {
        const MTag& tag = *card.GetTag(i);
        if (tag.GetKind() == kTagText)
        {
            if (openLink && walker.links && IsNextPageLinkText(tag.GetText()))
                StartPreRead(PreReadItem{linkReferrer, base.ResolveLink(openLink->GetAttribute(u"href")),
                                         tag.GetText(), depth + 1, walker.page});
        }
        else if (tag.GetElementId() == kElementA)
        {
            openLink = tag.GetKind() == kTagStart ? &tag : nullptr;
        }
        else if (tag.GetElementId() == kElementImg && tag.GetKind() != kTagEnd && walker.images)
        {
            // Depth 0 starts no new chain: an image type fails the markup test in
            // MPerReadRequest::OnDone.
            StartPreRead(PreReadItem{deck.GetUrl(), base.ResolveLink(tag.GetAttribute(u"src")), u"img", 0,
                                     walker.page});
        }
    }
}

void StartPreRead(const PreReadItem& item)
{
    // NOTE: a local file is never read ahead: it needs no fetch, and its entry would stay "being fetched".
    if (!PreReadSettings::Read().on || item.url.IsEmpty() || item.url.Find(u"ext:") == 0 ||
        IsFileUrl(item.url))
        return;
    MCacheEngine* cache = GetCacheEngine();
    if (!cache)
        return;
    if (cache->FindUrl(item.url, true))
    {
        if (item.page)
            SendPreReadReady(item.page, item.url);
        return;
    }
    zentlib::MWorkCompany* pool = zentlib::MWorkCompany::GetInstance();
    const auto request =
        zentlib::RefPtr<MPerReadRequest>::Adopt(pool ? new (std::nothrow) MPerReadRequest : nullptr);
    if (!request)
        return;
    // Init puts the entry into the cache before the job is queued, as the job downloads into it;
    // when Init fails, nothing is queued.
    if (request->Init(item))
        pool->AddWork(request.Get());
}

void SendPreReadReady(MQZPage* page, const CString& url)
{
    PreReadReady ready;
    ready.page = page;
    ready.url = url;
    // The record lives in this frame, so a receiver may use the pointer only during the call.
    MUIBridge::GetInstance().Send<kPreReadReadyCommand>(&ready);
}
