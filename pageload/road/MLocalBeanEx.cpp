#include "pageload/road/MLocalBeanEx.h"

#include "base/stream/MBufInputStream.h"
#include "base/stream/MBufWriter.h"
#include "base/stream/MFileReader.h"
#include "base/thread/MUIBridge.h"
#include "base/url/UrlUtil.h"
#include "base/store/UserSettings.h"
#include "contracts/DownloadRequest.h"
#include "markup/reader/MStreamDecoderRader.h"
#include "markup/tag/MTagPasterEx.h"
#include "markup/deck/MWAPTagRouter.h"
#include "markup/deck/MWapDeck.h"
#include "markup/tag/MTagBuider.h"
#include "net/cache/MCacheEngine.h"
#include "net/http/ClientIdParams.h"
#include "net/http/CookieRecord.h"
#include "net/http/IHttpSession.h"
#include "net/http/MNetStatistics.h"
#include "net/http/TransportStatusText.h"
#include "net/services/MRunEnv.h"
#include "net/services/MWapCounter.h"
#include "pageload/road/DirectRequestBody.h"
#include "pageload/road/IPageLoader.h"
#include "pageload/road/KeptAnswers.h"
#include "pageload/request/LocalFileRequest.h"
#include "pageload/road/MKeptBodyReader.h"
#include "pageload/road/PageLoaders.h"
#include "pageload/road/SniffedBodyReader.h"
#include "contracts/MPageRequest.h"
#include "platform/kernel/Kernel.h"
#include "contracts/ICmdEngine.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/IUINotify.h"

#include <string>

namespace
{

constexpr int kSniffLimit = 440;
constexpr int kCacheWaits = 11;
constexpr DWORD kCacheWait = 500;
constexpr int kStatusUnreadableCache = -1404;

bool Holds(const CString& text, const WCHAR* part)
{
    return text.Find(part) >= 0;
}

bool IsPageType(const CString& contentType)
{
    return Holds(contentType, u"/vnd.wap.wml") || Holds(contentType, u"xhtml+xml") ||
           Holds(contentType, u"/html") || Holds(contentType, u"image/");
}

bool IsWebAddress(const CString& text)
{
    for (const CString scheme : {u"http://", u"https://"})
        if (text.Left(scheme.GetLength()).CompareNoCase(scheme) == 0)
            return true;
    return false;
}

bool IsPending(int status)
{
    return status == MCacheInfo::kStatusNew || status == MCacheInfo::kStatusFetching;
}

bool ServeCachedPagesOnce()
{
    UserSettings& settings = *UserSettings::GetInstance();
    MLockGuard guard(settings.Lock());
    return settings.cacheServeOnce != 0;
}

} // namespace

zentlib::RefPtr<ILoadBean> CreateDirectBean()
{
    return zentlib::AdoptRef<ILoadBean>(MLocalBeanEx::Create());
}

MLocalBeanEx::MLocalBeanEx() = default;

MLocalBeanEx::~MLocalBeanEx() = default;

void MLocalBeanEx::Start(IUINotify* notify, MPageRequest* request)
{
    m_notify = notify;
    m_request = std::make_unique<MPageRequest>(*request);
    zentlib::MRefThread::Start();
}

void MLocalBeanEx::Cancel()
{
    m_cancelled = true;
    MLockGuard guard(&m_lock);
    if (m_bodyReader)
        m_bodyReader->Close();
    if (m_pageLoader)
        m_pageLoader->Cancel();
}

int MLocalBeanEx::Run()
{
    if (m_notify)
        m_notify->BeginWait(m_request.get());
    m_request->pageToken.Empty();
    m_request->tokenCopy.Empty();
    const DWORD start = GetTickCount();
    if (!ServeKeptAnswer() && !LoadFromCache())
    {
        if (IsLocalFileGet(*m_request))
        {
            SetStatus(u"Чтение", 100);
            ReadLocalFile();
        }
        else
        {
            if (IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get(); hub && hub->GetWapCounter())
                hub->GetWapCounter()->RecordHost(m_request->url);
            FetchWithStatus();
        }
    }
    if (!IsCancelled())
        ChooseLoader();
    CloseBodyReader();
    if (m_network)
        MNetStatistics::GetInstance().AddDirectLoad(static_cast<int>(GetTickCount() - start));
    if (m_notify)
        m_notify->EndAction(this, m_request.get());
    return 0;
}

bool MLocalBeanEx::ServeKeptAnswer()
{
    const std::uint32_t number = m_request->keptAnswer;
    m_request->keptAnswer = 0;
    std::unique_ptr<KeptAnswer> kept =
        number ? KeptAnswers::GetInstance().Take(number, m_request->GetUrlWithoutFragment()) : nullptr;
    if (!kept)
        return false;
    MHttpRequest http;
    http.url = kept->url;
    m_response = std::make_unique<MHttpResponse>(kept->response);
    ReplayBody(*kept->body);
    OnAnswer(http, *m_response);
    return true;
}

bool MLocalBeanEx::LoadFromCache()
{
    MCacheEngine* cache = GetCacheEngine();
    MCacheInfo* entry = cache ? cache->UseUrl(m_request->url, true) : nullptr;
    if (!entry)
        return false;
    entry->Touch();
    for (int wait = 0; IsPending(entry->GetStatus()) && wait < kCacheWaits && !IsCancelled(); ++wait)
        Sleep(kCacheWait);
    const int status = entry->GetStatus();
    const CString contentType = entry->GetContentType();
    bool served = false;
    if (status != MCacheInfo::kStatusComplete)
    {
        if (!IsPending(status))
            m_answer.status = status;
    }
    else if (IsPageType(contentType))
    {
        served = ServeCachedFile(*entry, contentType);
    }
    entry->ReleaseUse();
    return served;
}

bool MLocalBeanEx::ServeCachedFile(MCacheInfo& entry, const CString& contentType)
{
    auto file = std::make_unique<MFileReader>();
    if (!file->Open(entry.GetFilePath()))
    {
        m_answer.status = kStatusUnreadableCache;
        return false;
    }
    m_answer.status = 200;
    m_markup = 1;
    SetBodyReader(std::move(file));
    m_answer.contentLength = entry.GetSize();
    m_answer.contentType = contentType;
    // NOTE: the page keeps the address it was asked for, which found the entry: an entry read from the cache
    // index knows no address, and a page without one would pass for the program's own.
    m_answer.url = m_request->GetUrlWithoutFragment();
    m_answer.fragment = m_request->GetFragment();
    m_answer.charset = CharsetOfContentType(contentType);
    if (!Holds(contentType, u"image/") && ServeCachedPagesOnce())
        entry.SetDiscard();
    return true;
}

void MLocalBeanEx::ReadLocalFile()
{
    auto file = std::make_unique<MFileReader>();
    if (!file->Open(GetLocalPath(*m_request)))
    {
        // NOTE: the error page says so, as for every load that fails: a missing file is no blank page.
        m_answer.url = m_request->GetUrlWithoutFragment();
        m_answer.errorText = u"Ошибка открытия файла";
        return;
    }
    m_markup = 1;
    m_answer.status = 200;
    m_answer.url = m_request->GetUrlWithoutFragment();
    m_answer.fragment = m_request->GetFragment();
    SetBodyReader(std::move(file));
}

void MLocalBeanEx::FetchWithStatus()
{
    if (IsCancelled())
        return;
    SetStatus(u"Соединение*", 0);
    Fetch();
}

void MLocalBeanEx::Fetch()
{
    MHttpRequest http;
    http.keepHeaders = true;
    http.url = m_request->GetUrlWithoutFragment();
    if (m_request->flags[MPageRequest::kFlagSendReferer])
        http.referer = m_request->referrer;
    if (!m_request->noCacheMarker.IsEmpty())
        MHttpRequest::AddHeader(http.headers, u"Cache-Control: no-cache");
    MHttpRequest::AddHeader(http.headers, u"Accept-Encoding: gzip;q=1.0,identity;q=0.8");
    const std::unique_ptr<Ibuf> body(AddBodyHeaders(http));
    const bool ownClient = m_request->referrer.IsEmpty() || http.url.Find(u"https") == 0 || body;
    std::unique_ptr<IHttpSession> owned(ownClient ? CreateHttpConSession() : CreateHttpWinNetSession());
    IHttpSession* session = owned.get();
    if (m_request->mode == MPageRequest::kModeDirectServerForm)
        AddIdentityHeaders(http);
    http.kind = MHttpRequest::KIND_DIRECT_PAGE;
    m_sentBody = body != nullptr;
    SetBodyReader(std::move(owned));
    m_response = std::make_unique<MHttpResponse>();
    MHttpResponse& response = *m_response;
    const bool answered = !IsCancelled() && session->Execute(m_notify, &http, &response, body.get());
    m_network = 1;
    if (m_request->mode == MPageRequest::kModeDirectServerForm && response.contentType.Find(u"/html") >= 1 &&
        FollowPayMidUrl())
    {
        Cancel();
        return;
    }
    if (!answered)
    {
        // NOTE: a fetch that failed by itself (not by a cancel) ends on the error page, which names the
        // failure: its transport status, or the HTTP status of its last try; no failure is silent.
        SetBodyReader(nullptr);
        m_answer.url = http.url;
        m_answer.status = MHttpResponse::GetFailureStatus(response);
        m_answer.errorText = TransportStatusText(m_answer.status);
        return;
    }
    OnAnswer(http, response);
}

std::unique_ptr<Ibuf> MLocalBeanEx::AddBodyHeaders(MHttpRequest& http)
{
    if (m_request->encodingType.CompareNoCase(u"multipart/form-data") == 0)
    {
        MHttpRequest::AddHeader(http.headers,
                                CString(u"Content-Type: multipart/form-data; boundary=") + kFormBoundary);
        return BuildMultipartBody(*m_request);
    }
    if (m_request->method.CompareNoCase(u"post") == 0 && m_request->params.GetCount() > 0)
    {
        // NOTE: the line is given without its own CR LF; the session ends every line, and a second line end
        // would end the head there.
        MHttpRequest::AddHeader(http.headers, u"Content-Type: application/x-www-form-urlencoded");
        return BuildUrlEncodedBody(*m_request);
    }
    return nullptr;
}

void MLocalBeanEx::AddIdentityHeaders(MHttpRequest& http) const
{
    // NOTE: the device's identity goes only to the maker's own sites, never to whatever server a form names,
    // and its lines are written "name: value" as HTTP wants them.
    if (!IsMakerSiteUrl(http.url))
        return;
    const struct
    {
        const WCHAR* header;
        const WCHAR* value;
    } lines[] = {{u"imei", u"imei"},     {u"imsi", u"imsi"},   {u"version", u"ver"},
                 {u"product_id", u"dn"}, {u"vendor", nullptr}, {u"orig_client", u"platform"}};
    MRunEnv& environment = MRunEnv::GetInstance();
    for (const auto& line : lines)
    {
        CString value = u"TOVIX";
        if (line.value && !environment.GetCopy(line.value, value))
            value.Empty();
        MHttpRequest::AddHeader(http.headers, CString(line.header) + u": " + value);
    }
}

bool MLocalBeanEx::FollowPayMidUrl()
{
    MKeptBodyReader* body = KeepBodyBytes();
    MWapDeck deck;
    {
        std::unique_ptr<IReader> reader(CreateCharReader(body, CString()));
        if (!reader)
            return false;
        MWAPTagRouter router(&deck, nullptr);
        MTagPasterEx(reader.get(), &router).Run();
    }
    // NOTE: the body read for the element is read again for the page, which is shown here or kept for the
    // proxy road's hand-back: the form's answer is not asked for twice.
    if (const std::unique_ptr<MBinData> bytes = TakeBodyBytes(*body))
        ReplayBody(*bytes);
    MWapCard& root = *deck.GetRootCard();
    for (int i = 0; i < root.GetTagCount(); ++i)
    {
        const MTag& tag = *root.GetTag(i);
        if (tag.GetElementId() != kElementQzf || tag.GetAttribute(u"type") != u"pay_mid_url")
            continue;
        const CString& value = tag.GetAttribute(u"value");
        // NOTE: only a web address goes on, as a page's own links do: a file:// or command value would open
        // as a trusted page of the proxy road.
        if (!IsWebAddress(value))
            return false;
        MPageRequest request;
        request.url = value;
        request.mode = MPageRequest::kModeProxy;
        if (m_notify)
            m_notify->PostToWindow(&request);
        return true;
    }
    return false;
}

void MLocalBeanEx::OnAnswer(const MHttpRequest& http, const MHttpResponse& response)
{
    const int status = response.status;
    if (status == 413)
    {
        Cancel();
        DownloadRequest download;
        download.cookie = GetCookiesForUrl(http.url);
        download.referrer = http.referer;
        download.url = http.url;
        download.automatic = m_request->automatic;
        // NOTE: an automatic load goes by the download listener's question; only the user's adds at once.
        if (m_notify && download.automatic)
            Offer<DownloadCommand::kNew>(&download, m_notify);
        else if (m_notify)
            m_notify->Send<DownloadCommand::kLarge>(&download);
    }
    // NOTE: a 302 that comes back is a redirect that was not followed (its Location no http or https
    // address): it ends the load with its error page, since its body is no page of the address asked for.
    else if (status == 200 || status == 206)
    {
        TestContent(http, response);
    }
    if (!IsCancelled())
        FillAnswer(http, response);
}

void MLocalBeanEx::TestContent(const MHttpRequest& http, const MHttpResponse& response)
{
    CString type = response.contentType;
    type.MakeLower();
    if (Holds(type, u"application/vnd.wap.wmlc"))
    {
        MUIBridge::GetInstance().PostUrl(u"ext:cmd:msgbox:TOVIX пока еще не поддерживает страницу");
        Cancel();
    }
    else if (Holds(type, u"/vnd.wap.wml") || Holds(type, u"image/"))
    {
        m_markup = 1;
    }
    else if (Holds(type, u"/xhtml+html") || Holds(type, u"application/xhtml+xml") ||
             Holds(type, u"/vnd.wap.xhtml+xml") ||
             (m_request->mode == MPageRequest::kModeDirectByServer && Holds(type, u"text/html")))
    {
        SniffBody(response);
    }
    else if (Holds(type, u"/html") || Holds(type, u"/xhtml+xml") ||
             Holds(type, u"application/vnd.wap.xhtml+xml"))
    {
        if (MayHandToProxyRoad())
            HandToProxyRoad();
        else
            SniffBody(response);
    }
    else
    {
        HandToDownloads(http, response);
    }
}

void MLocalBeanEx::SniffBody(const MHttpResponse& response)
{
    IStreamReader* body = Body();
    std::string head;
    bool markup = false;
    while (body && !markup && static_cast<int>(head.size()) < kSniffLimit && !IsCancelled())
    {
        unsigned char byte = 0;
        if (body->Read(&byte, 1) != 1)
            break;
        head.push_back(static_cast<char>(byte));
        if (byte != '>')
            continue;
        const size_t encoding = head.find("encoding");
        if (encoding != std::string::npos && encoding >= 1 &&
            (head.find("gbk", encoding) != std::string::npos ||
             head.find("gb2312", encoding) != std::string::npos))
            m_sniffedCharset = u"gbk";
        markup = head.find("<?") != std::string::npos || head.find("xhtml-mobile10.dtd") != std::string::npos;
    }
    // NOTE: the bytes read here are handed on in front of the rest of the body, and so is what they told of
    // the charset: the page reader (or what is kept for the proxy road) sees the whole document, and no
    // second sniffing eats its first tag.
    if (std::unique_ptr<IStreamReader> source = TakeBodyReader())
        SetBodyReader(std::make_unique<SniffedBodyReader>(std::move(source),
                                                          reinterpret_cast<const unsigned char*>(head.data()),
                                                          static_cast<int>(head.size())));
    if (!markup && MayHandToProxyRoad())
    {
        HandToProxyRoad();
        return;
    }
    m_markup = 1;
    if (m_sniffedCharset.IsEmpty() && response.charset.IsEmpty() && head.find("<?") == std::string::npos)
        m_sniffedCharset = u"utf-8";
}

// NOTE: the answer to a request with a body is shown from the bytes received, as the proxy road would have
// the body sent again; and a page the proxy road sent here is never sent back to it, which would go on for
// ever.
bool MLocalBeanEx::MayHandToProxyRoad() const
{
    return m_request->mode != MPageRequest::kModeDirectByServer && !m_sentBody;
}

void MLocalBeanEx::HandToProxyRoad()
{
    KeepAnswer();
    // NOTE: a load cancelled meanwhile (the user went elsewhere) is handed nowhere.
    const bool cancelled = IsCancelled();
    Cancel();
    if (cancelled)
        return;
    m_request->mode = MPageRequest::kModeProxyForDirect;
    if (m_notify)
        m_notify->PostToWindow(m_request.get());
}

// NOTE: the body comes whole before the hand-over, so that the page the proxy road hands back to the direct
// road is shown from it and its server is asked once. A body too large to keep is fetched again then.
void MLocalBeanEx::KeepAnswer()
{
    if (!m_response)
        return;
    const MHttpResponse head = *m_response;
    MKeptBodyReader* body = KeepBodyBytes();
    std::unique_ptr<MBinData> bytes = TakeBodyBytes(*body);
    // A body cut short leaves its failure in the fetch's answer.
    if (!bytes || m_response->status != head.status)
        return;
    auto kept = std::make_unique<KeptAnswer>();
    kept->url = m_request->GetUrlWithoutFragment();
    kept->response = head;
    kept->body = std::move(bytes);
    m_request->keptAnswer = KeptAnswers::GetInstance().Keep(std::move(kept));
}

MKeptBodyReader* MLocalBeanEx::KeepBodyBytes()
{
    std::unique_ptr<IStreamReader> source = TakeBodyReader();
    if (!source)
        source = std::make_unique<MBufInputStream>();
    auto keeping = std::make_unique<MKeptBodyReader>(std::move(source), true);
    MKeptBodyReader* body = keeping.get();
    SetBodyReader(std::move(keeping));
    return body;
}

std::unique_ptr<MBinData> MLocalBeanEx::TakeBodyBytes(MKeptBodyReader& reader)
{
    if (!reader.ReadToEnd() || IsCancelled())
        return nullptr;
    return reader.TakeKeptBytes();
}

void MLocalBeanEx::ReplayBody(const MBinData& bytes)
{
    auto body = std::make_unique<MBufInputStream>();
    if (bytes.GetSize() > 0)
        body->SetData(bytes.GetBuffer(), bytes.GetSize());
    SetBodyReader(std::move(body));
}

void MLocalBeanEx::HandToDownloads(const MHttpRequest& http, const MHttpResponse& response)
{
    m_request->flags[MPageRequest::kFlagServerCommand] = 1;
    Cancel();
    DownloadRequest download;
    download.cookie = GetCookiesForUrl(response.finalUrl);
    download.referrer = http.referer;
    download.url = response.finalUrl;
    MHttpResponse::GetAttachmentFileName(response, download.fileName);
    download.mimeType = response.contentType;
    download.automatic = m_request->automatic;
    if (m_notify)
        Offer<DownloadCommand::kNew>(&download, m_notify);
}

void MLocalBeanEx::FillAnswer(const MHttpRequest& http, const MHttpResponse& response)
{
    if (response.finalUrl == http.url)
    {
        m_answer.fragment = m_request->GetFragment();
        m_answer.url = http.url;
    }
    else
    {
        m_answer.url = response.finalUrl;
    }
    m_answer.maxAge = MHttpResponse::GetMaxAge(response);
    m_answer.charset = m_sniffedCharset.IsEmpty() ? response.charset : m_sniffedCharset;
    m_answer.contentLength = response.contentLength;
    m_answer.contentType = response.contentType;
    m_answer.contentType.MakeLower();
    m_answer.status = response.status;
    m_answer.errorText = TransportStatusText(response.status);
}

void MLocalBeanEx::ChooseLoader()
{
    // Any status but a page's (a failure's too) gives the error page.
    const int status = m_answer.status;
    const CString& type = m_answer.contentType;
    IStreamReader* body = Body();
    std::unique_ptr<IPageLoader> loader;
    if (status == 200 && body && !m_request->flags[MPageRequest::kFlagErrorPage])
    {
        if (Holds(type, u"image/"))
            loader = CreateImagePageLoader();
        else if (m_markup == 1 || Holds(type, u"/vnd.wap.wml") || type.Find(u"/html") >= 1)
            loader = CreateMarkupPageLoader();
        else
            loader = CreateErrorPageLoader();
    }
    else
    {
        loader = CreateErrorPageLoader();
    }
    IPageLoader* running = loader.get();
    {
        MLockGuard guard(&m_lock);
        m_pageLoader = std::move(loader);
    }
    if (!IsCancelled())
        running->Load(&m_answer, body, m_notify, m_request.get());
}

void MLocalBeanEx::SetBodyReader(std::unique_ptr<IStreamReader> reader)
{
    std::unique_ptr<IStreamReader> old;
    MLockGuard guard(&m_lock);
    old = std::move(m_bodyReader);
    m_bodyReader = std::move(reader);
    if (m_cancelled && m_bodyReader)
        m_bodyReader->Close();
}

std::unique_ptr<IStreamReader> MLocalBeanEx::TakeBodyReader()
{
    MLockGuard guard(&m_lock);
    return std::move(m_bodyReader);
}

IStreamReader* MLocalBeanEx::Body()
{
    MLockGuard guard(&m_lock);
    return m_bodyReader.get();
}

void MLocalBeanEx::CloseBodyReader()
{
    MLockGuard guard(&m_lock);
    if (m_bodyReader)
        m_bodyReader->Close();
}

void MLocalBeanEx::SetStatus(const WCHAR* text, int progress) const
{
    if (!m_notify)
        return;
    m_notify->SetText(text);
    m_notify->SetProgress(progress);
}
