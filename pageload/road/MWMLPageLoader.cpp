/*
 * Turns one answer into a laid-out page through a chain of steps that a cancel cuts short. Load
 * drives it: the body becomes m_deck, linked sheets and site variables complete the deck,
 * BuildPage creates m_page and m_typeset, and the deck's tags are then typeset. Images queued
 * through RequestImage are placed afterwards by LoadImages. Sheet and image requests run on the
 * work pool and signal m_arrival, so the loading thread sleeps between passes over its lists.
 */
#include "pageload/road/MWMLPageLoader.h"

#include "base/url/ExtUrlParts.h"
#include "base/stream/IStreamReader.h"
#include "base/thread/MWorkCompany.h"
#include "base/store/UserSettings.h"
#include "contracts/MHistoryInfoList.h"
#include "markup/css/MCSSParser.h"
#include "markup/reader/MStreamDecoderRader.h"
#include "markup/reader/MStringReader.h"
#include "markup/tag/MTagBuider.h"
#include "markup/tag/MTagPasterEx.h"
#include "markup/deck/MWAPTagRouter.h"
#include "markup/deck/MWapDeck.h"
#include "markup/deck/MWapScriptAction.h"
#include "markup/deck/MWapSession.h"
#include "net/conn/ConnectionController.h"
#include "net/http/MURL.h"
#include "pageload/request/ArrivalSignal.h"
#include "pageload/request/MCSSLinkRequest.h"
#include "pageload/request/MImgRequest.h"
#include "pageload/request/PreRead.h"
#include "pageload/road/PageAnswer.h"
#include "pageload/serverpage/PageDirectives.h"
#include "contracts/MPageRequest.h"
#include "platform/kernel/Kernel.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/IUINotify.h"

namespace
{

// The longest wait for a request's end before the loader walks its requests anyway.
constexpr DWORD kPollInterval = 200;
constexpr DWORD kSheetTimeLimit = 30000;
constexpr int kVgaScreenMode = 1;
constexpr int kVgaSmallImageWidth = 220;

// Something must stand before the slash: "text/vnd.wap.wml" matches at 4, while the empty type of
// a local file gives false. The search is case-sensitive, which fits the lower-case types of
// fetched answers.
bool IsWmlContent(const CString& contentType)
{
    return contentType.Find(u"/vnd.wap.wml") >= 1;
}

int PictureQuality()
{
    UserSettings& settings = *UserSettings::GetInstance();
    MLockGuard guard(settings.Lock());
    return settings.GetPictureQuality();
}

// Waits until the request is done or the time has passed; true when it is done.
bool WaitUntilDone(const MFileDataResourceRequest& request, DWORD limit, const IPageLoader& loader,
                   ArrivalSignal& arrival)
{
    // The unsigned difference of two tick counts stays right when the counter wraps round to zero.
    const DWORD start = GetTickCount();
    while (request.GetState() != MFileDataResourceRequest::kDone)
    {
        if (loader.IsCancelled() || GetTickCount() - start > limit)
            return false;
        // The wait is capped so that a cancel or the limit is noticed even when no request ends.
        arrival.Wait(kPollInterval);
    }
    return true;
}

} // namespace

std::unique_ptr<IPageLoader> CreateMarkupPageLoader()
{
    return std::make_unique<MWMLPageLoader>();
}

// Cancel comes first, as the request may be gone once its reference is given up. Emptying a Held
// pointer therefore also cancels a request still under way.
void MWMLPageLoader::Release::operator()(MFileDataResourceRequest* request) const
{
    request->Cancel();
    request->Release();
}

MWMLPageLoader::MWMLPageLoader() : m_arrival(zentlib::AdoptRef(new ArrivalSignal())) {}

MWMLPageLoader::~MWMLPageLoader()
{
    m_images.clear();
    m_sheets.clear();
    m_page.Reset();
}

// A reader or deck that fails cancels the load itself, so the later tests skip whatever needs the
// deck, the page or the typesetter. The clean-up at the end runs in either case; the result is 1
// for a cancelled or failed load and 0 otherwise.
int MWMLPageLoader::Load(PageAnswer* answer, IStreamReader* body, IUINotify* sink, MPageRequest* request)
{
    IPageLoader::Load(answer, body, sink, request);
    SetStatus(u"Чтение данных");
    if (!IsCancelled() && !OpenReader())
        Cancel();
    if (!IsCancelled() && !ParseDeck())
        Cancel();
    if (!IsCancelled())
        LoadStyleSheets();
    if (!IsCancelled())
        ApplyWapSession();
    if (!IsCancelled())
        BuildPage();
    if (!IsCancelled())
    {
        TypesetDeck();
        if (m_sink)
            m_sink->Redraw(0, -1, 0);
    }
    // NOTE: a page the window has is recorded after typesetting, which reads the title of an XHTML page (a
    // WML card brings its own).
    if (MHistoryInfoList* history = ServiceSlot<MHistoryInfoList>::Get(); history && m_page)
        history->AddFromRequest(m_page->GetRequest());
    if (!IsCancelled())
    {
        // m_page is set here, because a load still not cancelled has passed through BuildPage.
        m_page->UpdateContentSize(0);
        LoadImages();
        m_page->UpdateContentSize(1);
    }
    m_typeset.reset();
    m_reader.reset();
    if (m_deck)
    {
        // The walk reads the deck, so it must come before the deck is dropped; a cancelled load
        // hands it no page.
        PreReadLinks(PreReadWalker{false, true, IsCancelled() ? nullptr : m_page.Get()}, *m_deck, 0);
        m_deck.reset();
    }
    return IsCancelled() ? 1 : 0;
}

bool MWMLPageLoader::OpenReader()
{
    m_reader.reset(CreateCharReader(m_body, m_answer->charset));
    return m_reader != nullptr;
}

// The fragment's card is selected only after a successful read, when the deck has its cards. The
// body is closed whether or not the read succeeded.
bool MWMLPageLoader::ParseDeck()
{
    m_deck = std::make_unique<MWapDeck>();
    m_deck->SetUrl(m_answer->url);
    GetBaseUrl().Parse(m_answer->url);
    MWAPTagRouter router(m_deck.get(), nullptr);
    const bool read = MTagPasterEx(m_reader.get(), &router).Run() != 0;
    if (read && !m_answer->fragment.IsEmpty())
        m_deck->SelectCard(m_answer->fragment);
    if (m_body)
        m_body->Close();
    return read;
}

// Queues the root card's linked sheets before the first wait, then reads each one once it is done.
// Requests unfinished at the time limit stay in m_sheets until the destructor cancels them.
void MWMLPageLoader::LoadStyleSheets()
{
    MWapCard& root = *m_deck->GetRootCard();
    for (int i = 0; i < root.GetTagCount(); ++i)
    {
        const MTag& tag = *root.GetTag(i);
        if (tag.GetElementId() == kElementLink && tag.GetKind() == kTagStart &&
            tag.GetAttribute(u"rel").CompareNoCase(u"stylesheet") == 0 &&
            !tag.GetAttribute(u"href").IsEmpty())
            RequestStyleSheet(GetBaseUrl().ResolveLink(tag.GetAttribute(u"href")));
    }
    const DWORD start = GetTickCount();
    for (;;)
    {
        bool pending = false;
        for (Held<MCSSLinkRequest>& request : m_sheets)
        {
            if (!request || request->GetState() != MFileDataResourceRequest::kDone)
            {
                // A slot emptied by an earlier pass is null and does not count as pending.
                pending = pending || request;
                continue;
            }
            ParseSheet(request->GetText(), this);
            // Emptying the slot instead of erasing it keeps the loop's iterators valid and the
            // sheet from being read twice.
            request.reset();
        }
        if (!pending || IsCancelled() || GetTickCount() - start > kSheetTimeLimit)
            return;
        m_arrival->Wait(kPollInterval);
    }
}

void MWMLPageLoader::RequestStyleSheet(const CString& url)
{
    Queue(url, m_sheets);
}

template <class Request> Request* MWMLPageLoader::Queue(const CString& url, std::vector<Held<Request>>& list)
{
    auto* request = new Request();
    request->SetUrl(url, CString());
    // Resources may come from local files only when the page is itself a file or the request is
    // internal.
    if (IsFileUrl(m_answer->url) || m_request->IsInternal())
        request->AllowLocalFiles();
    // Set before the pool gets the request, so that its end cannot come before it knows whom to
    // signal.
    request->SignalEndTo(m_arrival);
    // The list takes over the reference made by new; the returned pointer is good only while that
    // entry is held.
    list.emplace_back(request);
    if (zentlib::MWorkCompany* pool = zentlib::MWorkCompany::GetInstance())
        pool->AddWork(request);
    return request;
}

void MWMLPageLoader::ParseSheet(const CString& text, ICSSParserEventListner* listener)
{
    if (text.IsEmpty())
        return;
    MStringReader reader(text, text.GetLength());
    MCSSParser(listener).ParseSheet(reader, m_deck->GetStyleSheet());
}

void MWMLPageLoader::OnImport(const CString& href)
{
    if (!m_deck)
        return;
    // A list of its own, because LoadStyleSheets is walking m_sheets while this import is handled,
    // and growing that vector would invalidate its iterators. The request is cancelled and
    // released on return, also after a timeout.
    std::vector<Held<MCSSLinkRequest>> imported;
    MCSSLinkRequest* request = Queue(GetBaseUrl().ResolveLink(href), imported);
    if (WaitUntilDone(*request, kSheetTimeLimit, *this, *m_arrival))
        ParseSheet(request->GetText(), nullptr);
}

void MWMLPageLoader::ApplyWapSession()
{
    MWapCard& card = *m_deck->GetCurrentCard();
    NameValueList variables;
    if (CopyWapVariables(MWapSessionRegistry::GetInstance(), m_answer->url, variables))
        for (int i = 0; i < variables.GetCount(); ++i)
            card.ReplaceVariable(variables.NameAt(i), variables.ValueAt(i));
    // Stripping must follow the replacements, or the site's variables would be removed before they
    // got their values. It runs even when the site has none.
    card.StripUnresolvedVariables();
}

void MWMLPageLoader::BuildPage()
{
    m_page = zentlib::MakeRef<MQZPage>();
    m_typeset = MTypeSet::Create(m_page.Get());
    std::unique_ptr<MWapScriptAction> action = CreateWapScriptAction(m_page.Get(), m_sink);
    // The raw pointer stays usable for typesetting after the ownership moves to the typesetter
    // below.
    m_scriptAction = action.get();
    MPageRequest& request = m_page->GetRequest();
    // The page starts from a copy of the loader's request; the fields that differ for the finished
    // page are then cleared or overwritten.
    request = *m_request;
    request.params = NameValueList();
    request.numberedValues = NameValueList();
    request.url = m_answer->url;
    request.linkMode = IsWmlContent(m_answer->contentType) ? 1 : 0;
    if (!m_request->commandText.IsEmpty())
    {
        const ExtUrlParts parts(m_request->commandText);
        if (parts.group == u"asb")
        {
            const CString value = u"ext:lp:" + parts.command;
            ShowSiteBar(PageDirectiveRecord{m_typeset.get(), m_sink}, u"sl_side_bar", value);
            if (IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get())
                hub->PutPage(value, m_page.Get());
        }
    }
    // A max-age of 60 sets the expiry 60000 ticks ahead; 0 and -1 set none.
    if (m_answer->maxAge > 0)
    {
        request.expiryTick = GetTickCount() + static_cast<DWORD>(m_answer->maxAge) * 1000;
        request.flags[MPageRequest::kFlagExpiry] = 1;
    }
    m_typeset->SetPageScriptAction(std::move(action));
    request.title = m_deck->GetCurrentCard()->GetTitle();
    // The window gets the page only after its address, expiry and title are filled in, but before
    // typesetting, so it can show the page as it grows.
    if (m_sink)
        m_sink->AddPage(m_page);
    SetStatus(u"Перекомпановка");
}

// From the root card only the meta tags are taken; -1 lets every tag of the template and current
// cards through. The template comes first, set off by a rule.
void MWMLPageLoader::TypesetDeck()
{
    BeginTypeset(m_typeset.get(), m_page.Get(), &m_deck->GetStyleSheet(), m_scriptAction);
    TypesetCard(*m_deck->GetRootCard(), kElementMeta);
    if (MWapCard* templateCard = m_deck->FindCard(u"template"))
    {
        TypesetCard(*templateCard, -1);
        m_typeset->AddHorizontalRule(0, 2);
    }
    TypesetCard(*m_deck->GetCurrentCard(), -1);
    EndTypeset();
    m_scriptAction = nullptr;
    m_typeset->RelayoutPage();
}

void MWMLPageLoader::TypesetCard(MWapCard& card, int onlyElement)
{
    for (int i = 0; i < card.GetTagCount() && !IsCancelled(); ++i)
    {
        MTag& tag = *card.GetTag(i);
        if (onlyElement < 0 || tag.GetElementId() == onlyElement)
            OnTag(tag);
    }
}

void MWMLPageLoader::RequestImage(const CString& url)
{
    // The key stored is the request's own address, the same value LoadImages erases once the image
    // is done.
    if (m_imageUrls.count(url) == 0)
        m_imageUrls.insert(Queue(url, m_images)->GetUrl());
}

void MWMLPageLoader::LoadImages()
{
    // With pictures off nothing is waited for or placed; queued requests stay held until the
    // destructor.
    if (PictureQuality() == 0)
        return;
    const int total = static_cast<int>(m_images.size());
    int pending = total;
    // NOTE: the page waits for its images no longer than the connection timeout, then ends without the rest.
    const DWORD start = GetTickCount();
    while (pending > 0 && !IsCancelled() && GetTickCount() - start <= ConnectionController::kConnectTimeout)
    {
        CString status;
        status.Format(u"Загрузка картинок(%d/%d)", total - pending, total);
        SetStatus(status);
        for (Held<MImgRequest>& request : m_images)
        {
            if (!request || request->GetState() != MFileDataResourceRequest::kDone)
                continue;
            // A request that ended without an image places nothing but still counts as done, so
            // the loop can finish.
            PlaceImage(*request);
            m_page->UpdateContentSize(1);
            m_imageUrls.erase(request->GetUrl());
            request.reset();
            --pending;
        }
        if (pending > 0)
            m_arrival->Wait(kPollInterval);
    }
    m_typeset->RelayoutPage();
}

void MWMLPageLoader::PlaceImage(MImgRequest& request)
{
    std::unique_ptr<IImageObject> image = request.TakeImage();
    if (!image)
        return;
    if (MUIApp::GetInstance().GetScreenMode() == kVgaScreenMode)
    {
        SIZE size{};
        image->GetSize(size);
        // At a view width of 480, a 300x100 image is doubled, as (100+3)*2 = 206 is below 480; a
        // 300x240 one gives 486 and keeps its size.
        if (size.cx <= kVgaSmallImageWidth || (size.cy + 3) * 2 < m_page->GetViewWidth())
            image->SetScale(200);
    }
    m_typeset->DeliverResource(request.GetUrl() + u"#0,0", std::move(image));
    m_typeset->RelayoutPage();
}
