/*
 * Runs one read-ahead job in two halves. Init ties the request to a new cache entry before the job
 * is queued; OnDone follows the download, reports the host and the page, and may parse the saved
 * file into a deck. PreReadLinks then queues further jobs from that deck, so the recursion goes
 * through the work pool, and m_depth limits it.
 */
#include "pageload/request/MPerReadRequest.h"

#include "base/stream/MFileReader.h"
#include "base/url/UrlUtil.h"
#include "contracts/IRunTimeHub.h"
#include "markup/deck/MWAPTagRouter.h"
#include "markup/deck/MWapDeck.h"
#include "markup/reader/IReader.h"
#include "markup/reader/MStreamDecoderRader.h"
#include "markup/tag/MTagPasterEx.h"
#include "net/cache/MCacheEngine.h"
#include "net/cache/MCacheInfo.h"
#include "net/services/MWapCounter.h"
#include "pageload/request/PreReadSettings.h"

#include <memory>
#include <new>

namespace
{

// The text after "charset=" in a lower-case content type, up to a ";" or blank; empty when there is none.
CString CharsetOf(const CString& contentType)
{
    const int at = contentType.Find(u"charset=");
    if (at < 1)
        return CString();
    // With "text/html; charset=utf-8; x", at is 11, the text from 19 on is "utf-8; x", and the cut
    // at 5 leaves "utf-8".
    CString charset = contentType.Mid(at + 8);
    const int end = charset.FindOneOf(u"; ");
    return end < 0 ? charset : charset.Left(end);
}

bool IsMarkup(const CString& contentType)
{
    return contentType.Find(u"/vnd.wap.wml") >= 0 || contentType.Find(u"xhtml+xml") >= 0;
}

} // namespace

MPerReadRequest::MPerReadRequest() = default;

MPerReadRequest::~MPerReadRequest() = default;

bool MPerReadRequest::Init(const PreReadItem& item)
{
    m_depth = item.depth;
    m_page = item.page;
    SetUrl(item.url, item.referrer);
    MCacheEngine* cache = GetCacheEngine();
    std::unique_ptr<MCacheInfo> made(cache ? new (std::nothrow) MCacheInfo(0) : nullptr);
    MCacheInfo* entry = made.get();
    if (!entry)
        return false;
    entry->SetReferrer(item.referrer);
    entry->SetUrl(item.url);
    entry->SetStatus(MCacheInfo::kStatusFetching);
    entry->AssignFileName();
    entry->AddUse();
    SetEntry(entry);
    // Added last, so that other threads find the entry only with its address, status and file name
    // set.
    cache->Add(std::move(made));
    return true;
}

int MPerReadRequest::OnDone()
{
    if (GetFilePath().IsEmpty() || GetUrl().IsEmpty())
        return 0;
    if (IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get(); hub && hub->GetWapCounter())
        hub->GetWapCounter()->RecordHost(GetUrl());
    if (m_page)
        SendPreReadReady(m_page, GetUrl());
    const PreReadSettings settings = PreReadSettings::Read();
    // With depth 2 and images on, pages at depths 0 to 2 go on and 3 stops; at depth 2 the walker
    // below takes images only, since 2 < 2 is false.
    if (!settings.on || m_depth >= settings.depth + (settings.images ? 1 : 0))
        return 0;
    if (!IsMarkup(GetContentType()))
        return 1;
    // The null page means that jobs started from here announce themselves to nobody.
    ScanPage(PreReadWalker{settings.images, m_depth < settings.depth, nullptr});
    return 1;
}

void MPerReadRequest::ScanPage(const PreReadWalker& walker)
{
    MFileReader file;
    if (!file.Open(GetFilePath()))
        return;
    const std::unique_ptr<IReader> reader(CreateCharReader(&file, CharsetOf(GetContentType())));
    if (!reader)
        return;
    MWapDeck deck;
    deck.SetUrl(GetUrl());
    MWAPTagRouter router(&deck, nullptr);
    if (!MTagPasterEx(reader.get(), &router).Run())
        return;
    CString fragment;
    if (GetUrlFragment(GetUrl(), fragment))
        deck.SelectCard(fragment);
    PreReadLinks(walker, deck, m_depth);
}
