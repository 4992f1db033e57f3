/*
 * Loads one page through the proxy server, or from a local file in the same binary form, on a
 * thread of its own. Run uploads the form's files first, since their values go into the request,
 * then LoadPage opens a body reader and ParsePage reads it in a fixed order: header pairs, string
 * records, page blocks. What the stream says about cookies, a download or a direct reload is only
 * noted while reading and acted on near the end. Failures raise the same flag as a user's cancel,
 * so later steps are skipped, yet FinishPage and EndAction still run. The upload session and the
 * body reader are shared with Cancel under m_readerLock.
 */
#include "pageload/road/MQZ6Bean.h"

#include "base/stream/FileUtil.h"
#include "base/stream/MBinData.h"
#include "base/stream/MBufWriter.h"
#include "base/stream/MFileReader.h"
#include "base/text/TextConversion.h"
#include "base/store/UserSettings.h"
#include "contracts/DownloadRequest.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/CookieRecord.h"
#include "net/http/IHttpSession.h"
#include "net/http/MDataInputStream.h"
#include "net/http/TransportStatusText.h"
#include "net/services/MCDData.h"
#include "net/services/MManager443Socket.h"
#include "net/services/MQZDispatcher.h"
#include "net/services/MUpLoadSession.h"
#include "contracts/MHistoryInfoList.h"
#include "pageload/road/IPageLoader.h"
#include "pageload/road/KeptAnswers.h"
#include "pageload/request/LocalFileRequest.h"
#include "pageload/road/MKeptBodyReader.h"
#include "pageload/serverpage/MQZ6LpPageAction.h"
#include "pageload/serverpage/MQZ6Parser.h"
#include "pageload/road/PageAnswer.h"
#include "pageload/serverpage/PageDirectives.h"
#include "pageload/road/PageLoaders.h"
#include "pageload/road/WriteBeanRequest.h"
#include "contracts/MPageRequest.h"
#include "render/gfx/MUIBridge.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "contracts/ICmdEngine.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/IUINotify.h"
#include "contracts/MFavoriteItem.h"

#include <algorithm>

namespace
{

constexpr int kMaxHeaderPairs = 52;
// NOTE: a download block's data is read piece by piece, and a block announcing more than this fails the
// page before anything is kept for it.
constexpr int kMaxDownloadBytes = 8 * 1024 * 1024;
// Memory grows with the bytes that really arrive, not with the announced length.
constexpr int kDownloadPiece = 64 * 1024;

const WCHAR* const kAcceptLine =
    u"Accept: application/xml;text/vnd.wap.wml;text/*,image/jpeg;q=0.5,image/png;q=0.5,image/gif;q=0.5,"
    u"image/*;q=0.6,video/*,audio/*,*/*;q=0.6";
const WCHAR* const kContentTypeLine = u"Content-Type: application/xml";

// Web acceleration (the port-443 tunnel) is switched on in the settings.
bool WebAccelerationOn()
{
    // The value is copied out under the settings' own lock, so the caller holds no lock
    // afterwards.
    UserSettings& settings = *UserSettings::GetInstance();
    MLockGuard guard(settings.Lock());
    return settings.webAcceleration != 0;
}

// Null while no hub is registered, so callers test the result before use.
MQZDispatcher* Dispatcher()
{
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    return hub ? hub->GetDispatcher() : nullptr;
}

MCDData* ContentItems()
{
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    return hub ? hub->GetContentItems() : nullptr;
}

// The upload address of "set_para": the text after the second "|", or the whole value without one.
CString UploadAddressOf(const CString& value)
{
    // For "x|upload_href|addr" the bars are at 1 and 13, and Mid(14) gives "addr". With a single
    // bar, as in "x|addr", second stays -1 and the whole value is returned.
    const int first = value.Find(u'|');
    const int second = first < 0 ? -1 : value.Find(u'|', first + 1);
    return second < 0 ? value : value.Mid(second + 1);
}

} // namespace

zentlib::RefPtr<ILoadBean> CreateProxyBean()
{
    return zentlib::MakeRef<MQZ6Bean>();
}

// The parser is built before there is a typesetter or a sink; ParsePage must set both before
// ReadBlocks.
MQZ6Bean::MQZ6Bean() : m_reader(std::make_unique<MQZ6Parser>(nullptr, nullptr, this)) {}

MQZ6Bean::~MQZ6Bean()
{
    // The parser goes before the typesetter it may still point to, and the typesetter before the
    // page it was created for.
    m_upload.reset();
    m_reader.reset();
    m_typesetter.reset();
    m_bodyReader.reset();
    m_download.reset();
    // NOTE: the window holds a reference of its own (taken before AddPage), so the loader's reference goes in
    // every case and a window that lets the page go never frees it under the loading thread.
    m_page.Reset();
    MCDData* items = ContentItems();
    // A bean that was never started has no request and so no exchange to close.
    if (!items || !m_request)
        return;
    // The busy mark is taken back here rather than at the end of Run, so a cancelled or failed
    // load releases it too.
    if (m_request->flags[MPageRequest::kFlagContentQuerySent])
    {
        items->SetExchangeBusy(false);
        // NOTE: posted rather than sent, so that a loader let go on any thread never waits for the UI thread.
        if (items->HasUpdateList())
            MUIBridge::GetInstance().PostUrl(MCDData::kQueryCommand);
    }
    else if (m_request->flags[MPageRequest::kFlagContentUpdateSent])
    {
        items->ClearUpdateList();
        items->SetExchangeBusy(false);
    }
}

void MQZ6Bean::Start(IUINotify* notify, MPageRequest* request)
{
    // The members are set before the thread starts because Run reads them without a lock. The
    // request is copied, but the sink is kept as a plain pointer and must outlive the load.
    m_pageUrl = request->url;
    m_notify = notify;
    m_request = std::make_unique<MPageRequest>(*request);
    zentlib::MRefThread::Start();
}

void MQZ6Bean::Cancel()
{
    // The flag is raised before the lock is taken. SetBodyReader tests it under the same lock, so
    // whichever of the two comes second closes the reader and no reader stays open after a cancel.
    m_cancelled = true;
    MLockGuard guard(&m_readerLock);
    if (m_upload)
        m_upload->Cancel();
    if (m_bodyReader)
        m_bodyReader->Close();
}

// The result is 0 on every path; how the load went shows in the cancel flag and in what the sink
// was told.
int MQZ6Bean::Run()
{
    // A refused wait is treated as a cancel: nothing is loaded, but the closing steps below still
    // run.
    if (m_notify && !m_notify->BeginWait(m_request.get()))
        Cancel();
    if (!IsCancelled() && !IsLocalFileGet(*m_request))
        SetStatus(u"Инициализация сети");
    // The upload must come before LoadPage, because the values it returns become parameters of the
    // request that LoadPage sends.
    if (m_request->fileParts.GetCount() > 0 && !IsCancelled())
    {
        SetStatus(u"Загрузка");
        SetProgress(0);
        if (!UploadFiles())
            Cancel();
    }
    if (!IsCancelled())
    {
        SetStatus(u"Подключено");
        SetProgress(0);
        LoadPage();
        // The download is offered only after the whole page was read without a cancel, so a stream
        // broken halfway never starts one from incomplete fields.
        if (!IsCancelled() && m_download)
        {
            m_download->automatic = m_request->automatic;
            Offer<DownloadCommand::kNew>(m_download.get(), m_notify);
        }
    }
    FinishPage();
    if (m_notify)
        m_notify->EndAction(this, m_request.get());
    return 0;
}

// Runs after every load, also a failed one, so each step tests for what it needs. What was laid
// out before a break is still relaid and stays on the page.
void MQZ6Bean::FinishPage()
{
    {
        MLockGuard guard(&m_readerLock);
        if (m_bodyReader)
            m_bodyReader->Close();
    }
    if (m_typesetter)
    {
        SetStatus(u"Перегруппировка");
        m_typesetter->RelayoutPage();
        // The parser has to forget the typesetter before it is freed on the next line.
        m_reader->SetTypesetter(nullptr);
        m_typesetter.reset();
    }
    // Unlike the "cookie" header pair, which is stored at once, the "cookies" directive waits
    // until here.
    if (!m_cookieText.IsEmpty())
        StoreSetCookie(m_request->GetSourceUrl(), m_cookieText);
    // On a direct reload the request takes its kept answer's number back with it, so the answer
    // must not be dropped in that case.
    if (m_directReload)
        ReloadDirect();
    else
        KeptAnswers::GetInstance().Drop(m_request->keptAnswer); // the proxy road answered: nothing comes back
    if (!m_page)
        return;
    m_page->UpdateContentSize(1);
    // The saved focus belongs to one particular page; it is restored only when the token this page
    // came with equals the one the request remembered.
    if (!m_request->viewPos.controlName.IsEmpty() && m_page->GetRequest().pageToken == m_request->tokenCopy)
        m_page->RestoreFocus(m_request->viewPos);
    KeepSourceBytes();
    if (MHistoryInfoList* history = ServiceSlot<MHistoryInfoList>::Get())
        history->AddFromRequest(m_page->GetRequest());
}

// Needs m_page to be set. The bytes are moved out under the lock and handed to the page after it
// is released, which keeps the time Cancel may wait short.
void MQZ6Bean::KeepSourceBytes()
{
    std::unique_ptr<MBinData> bytes;
    {
        MLockGuard guard(&m_readerLock);
        if (m_bodyReader)
            bytes = m_bodyReader->TakeKeptBytes();
    }
    if (bytes)
        m_page->SetSourceData(std::move(bytes));
}

bool MQZ6Bean::UploadFiles()
{
    m_request->encodingType = u"multipart/form-data";
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    auto upload = std::make_unique<MUpLoadSession>(m_notify, hub ? hub->GetSn() : CString(),
                                                   hub ? hub->GetUploadAddress() : CString());
    upload->SetFileFields(m_request->fileParts);
    // m_upload owns the session so that Cancel can reach it; this thread works through the plain
    // pointer without the lock, otherwise Cancel would wait for the whole upload.
    MUpLoadSession* session = upload.get();
    {
        MLockGuard guard(&m_readerLock);
        m_upload = std::move(upload);
    }
    // A cancel that came before m_upload was set found no session to stop, so the flag is tested
    // again now that it is visible.
    if (IsCancelled())
        session->Cancel();
    const bool uploaded = session->CheckReady() && session->Upload();
    if (uploaded)
    {
        // The session's values are matched to the file fields by position: the name at index 0
        // gets field value 0, and so on.
        session->FillFormFields(m_request->numberedValues);
        for (size_t i = 0; i < m_request->fileFieldNames.size(); ++i)
            m_request->AddParam(m_request->fileFieldNames[i], session->GetFieldValue(static_cast<int>(i)));
    }
    else if (m_notify)
    {
        m_notify->ExecuteUrl(u"ext:cmd:msgbox:ошибка загрузки" + session->GetErrorText());
    }
    // Freed under the lock, so Cancel can never call a session that is being deleted.
    MLockGuard guard(&m_readerLock);
    m_upload.reset();
    return uploaded;
}

void MQZ6Bean::LoadPage()
{
    if (IsLocalFileGet(*m_request))
    {
        if (!LoadLocalFile())
        {
            ShowFailure(u"Ошибка открытия файла");
            Cancel();
        }
    }
    else
    {
        FetchFromServer();
    }
    // No reader means that the file did not open or that nothing was sent to a server. Raising the
    // flag keeps Run from going on to the download.
    if (!m_bodyReader)
    {
        Cancel();
        return;
    }
    if (IsCancelled())
        return;
    SetProgress(0);
    SetStatus(u"Доступ к данным");
    // The stream only refers to the reader. That holds because Cancel closes the reader but never
    // deletes it; replacing it is left to the loading thread.
    MDataInputStream stream(*m_bodyReader);
    ParsePage(stream);
    // The parser may stop before the end of the body; the rest is read so that the bytes kept for
    // the page's source can be complete.
    if (!IsCancelled())
        m_bodyReader->ReadToEnd();
    if (m_page && !m_page->GetCacheName().IsEmpty())
        if (IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get())
            hub->PutPage(m_page->GetCacheName(), m_page.Get());
}

bool MQZ6Bean::LoadLocalFile()
{
    auto file = std::make_unique<MFileReader>();
    if (!file->Open(GetLocalPath(*m_request)))
        return false;
    // A file is wrapped in the same reader type as a network body, so LoadPage parses both alike.
    SetBodyReader(std::make_unique<MKeptBodyReader>(std::move(file), false));
    return true;
}

void MQZ6Bean::FetchFromServer()
{
    SetStatus(u"Соединение");
    MQZDispatcher* dispatcher = Dispatcher();
    const CString proxyServer = dispatcher ? dispatcher->GetProxyServer(m_notify) : CString();
    SetStatus(u"Подключение");
    if (IsCancelled())
        return;
    // Without a proxy server a mobile site's address is passed on as an "ext:go:local:" command
    // and this load ends quietly, with no error page.
    if (proxyServer.IsEmpty() && m_request->IsMobileSiteUrl())
    {
        if (m_notify)
            m_notify->ExecuteUrl(u"ext:go:local:" + m_request->url);
        Cancel();
        return;
    }
    MHttpRequest request;
    MHttpRequest::AddHeader(request.headers, kAcceptLine);
    MHttpRequest::AddHeader(request.headers, kContentTypeLine);
    // A non-empty address can only have come from the dispatcher, so the dispatcher is used below
    // without a null test. With an empty one nothing is sent and no reader is set.
    if (!proxyServer.IsEmpty())
    {
        request.url = proxyServer;
        // Three conditions must agree: the server's last word on the tunnel, the proxy mode of the
        // connection and the user's setting.
        const bool tunnel =
            dispatcher->GetUseHttps() && WapProxySetting::GetInstance().IsProxyMode() && WebAccelerationOn();
        std::unique_ptr<MBufWriter> body(WriteBeanRequest(*m_request, tunnel));
        if (!tunnel)
        {
            MManager443Socket::GetInstance().Stop();
        }
        else
        {
            MManager443Socket::GetInstance().SetNoopInterval(dispatcher->GetHttpsNoopInterval());
            // Queuing does not replace the session below, which is executed in both cases.
            QueueTunnelRequest(request, *body, proxyServer);
        }
        std::unique_ptr<IHttpSession> owned(CreateHttpConSession());
        // Ownership moves into the body reader, and the plain pointer stays valid as long as that
        // reader does. The reader is set before Execute so that a cancel can close the session
        // during the exchange.
        IHttpSession* session = owned.get();
        SetBodyReader(std::make_unique<MKeptBodyReader>(std::move(owned), true));
        SetStatus(u"Подключение");
        request.kind = MHttpRequest::KIND_PROXY_PAGE;
        if (!IsCancelled())
            session->Execute(m_notify, &request, &m_response, body.get());
    }
    // NOTE: only an answer of status 200 is a server page; any other (a transport failure, an error page of
    // the server) ends the load on the error page and counts as a failure of the proxy server.
    if (!IsCancelled() && m_response.status != 200)
    {
        ShowFailure(proxyServer.IsEmpty() ? CString(u"Прокси-сервер не назначен")
                                          : TransportStatusText(MHttpResponse::GetFailureStatus(m_response)));
        Cancel();
        // The flag was tested before the Cancel above, so a load the user stopped is not counted
        // against the proxy server.
        if (m_notify && dispatcher)
            dispatcher->NoteFailure();
    }
}

void MQZ6Bean::ShowFailure(const CString& what)
{
    // NOTE: a load that failed ends on the error page; a request of the background shows nothing.
    if (!m_notify || m_request->flags[MPageRequest::kFlagNoPage] ||
        m_request->flags[MPageRequest::kFlagServerCommand])
        return;
    PageAnswer answer;
    answer.url = m_request->url;
    answer.status = MHttpResponse::GetFailureStatus(m_response);
    answer.errorText = what;
    CreateErrorPageLoader()->Load(&answer, nullptr, m_notify, m_request.get());
}

void MQZ6Bean::QueueTunnelRequest(const MHttpRequest& request, const Ibuf& body, const CString& proxyServer)
{
    int length = 0;
    // The length is that of the UTF-8 bytes, not of the characters. When the conversion gives
    // nothing, nothing is queued.
    const std::unique_ptr<char[]> head = WideToUtf8WithLength(BuildTunnelRequestText(request, &body), length);
    if (!head)
        return;
    MManager443Socket::GetInstance().QueueRequest(reinterpret_cast<const unsigned char*>(head.get()), length,
                                                  body.GetBuffer(), body.GetSize(), proxyServer);
}

void MQZ6Bean::ParsePage(MDataInputStream& stream)
{
    // Both parts must be read before the page exists: "hidden" decides whether the window gets it,
    // "pageinfo" gives its token, and the records change the request that is copied into it.
    if (!ReadPageHeader(stream) || !ReadStringRecords(stream))
    {
        // The readers also return false after a cancel, which must not be reported as a damaged
        // page.
        if (!IsCancelled())
            ShowFailure(u"Страница повреждена");
        Cancel();
        return;
    }
    if (IsCancelled())
        return;
    if (!m_page)
    {
        m_page = zentlib::MakeRef<MQZPage>();
        m_page->SetFromProxyRoad();
        m_page->SetScriptAction(std::make_unique<MQZ6LpPageAction>(m_page.Get()));
        m_page->GetRequest().Assign(*m_request);
        // Set after Assign, which would otherwise overwrite it. From here on the page has a
        // request of its own, which is why OnPragma chooses between the two.
        m_page->GetRequest().pageToken = m_pageToken;
        // A request that shows no page still gets a page object, because the typesetter needs one
        // to work on; only the window is not told.
        if (m_notify && !m_request->flags[MPageRequest::kFlagNoPage])
            m_notify->AddPage(m_page);
        m_typesetter = MTypeSet::Create(m_page.Get());
    }
    m_reader->SetTypesetter(m_typesetter.get());
    m_reader->SetNotifier(m_notify);
    if (!m_reader->ReadBlocks(stream))
        Cancel();
}

// Ends this load and posts the same request again, now with the direct mode and the source
// address.
void MQZ6Bean::ReloadDirect()
{
    Cancel();
    m_request->mode = MPageRequest::kModeDirectByServer;
    m_request->url = CString(m_request->GetSourceUrl());
    if (m_notify)
        m_notify->PostToWindow(m_request.get());
}

void MQZ6Bean::SetBodyReader(std::unique_ptr<MKeptBodyReader> reader)
{
    // The flag is tested under the lock that Cancel takes, so a reader that arrives after a cancel
    // is closed at once.
    MLockGuard guard(&m_readerLock);
    m_bodyReader = std::move(reader);
    if (m_cancelled && m_bodyReader)
        m_bodyReader->Close();
}

bool MQZ6Bean::ReadPageHeader(IStreamReader& stream)
{
    int count = 0;
    if (!stream.ReadInt(count))
        return false;
    // A count of 0 or less reads no pair and still succeeds; a larger one is bounded by
    // kMaxHeaderPairs, whatever the stream announces.
    for (int i = 0; i < count && i < kMaxHeaderPairs; ++i)
    {
        if (IsCancelled())
            return false;
        CString name;
        CString value;
        if (!MQZ6Parser::ReadHeaderPair(stream, name, value))
            return false;
        ApplyHeaderPair(name, value);
    }
    return true;
}

void MQZ6Bean::ApplyHeaderPair(const CString& name, const CString& value)
{
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    if (name.IsEmpty())
        return;
    // The first two tests look for a part of the name, the later ones for the exact name, so their
    // order matters: a name such as "next" contains "ext" and ends up here.
    if (name.Find(u"ext") >= 0)
    {
        if (!value.IsEmpty() && hub)
            hub->SetExtValue(value);
    }
    else if (name.Find(u"pageinfo") >= 0)
    {
        m_pageToken = value;
    }
    else if (name == u"sd" || name == u"dn" || name == u"sn")
    {
        if (!hub)
            return;
        if (name == u"sd")
            hub->SetSd(value);
        else if (name == u"dn")
            hub->SetDn(value);
        else
            hub->SetSn(value);
    }
    else if (name == u"directwap")
    {
        // Only noted here; FinishPage does the reload once the stream has been dealt with.
        if (value == u"true")
            m_directReload = true;
    }
    else if (name == u"hidden")
    {
        if (value == u"1")
            m_request->flags[MPageRequest::kFlagNoPage] = 1;
    }
    else if (name == u"cookie")
    {
        StoreSetCookie(m_request->GetSourceUrl(), value);
    }
    else if (name == u"x-tovix-https-req")
    {
        MQZDispatcher* dispatcher = Dispatcher();
        // The choice takes effect with the next FetchFromServer, which asks the dispatcher again.
        // A value other than "1" also stops a running tunnel now.
        if (dispatcher)
            dispatcher->SetUseHttps(value == u"1");
        if (value != u"1")
            MManager443Socket::GetInstance().Stop();
    }
}

// There is no count in front of the records: reading goes on until the parser reports the end
// mark, and a failed read fails the page.
bool MQZ6Bean::ReadStringRecords(IStreamReader& stream)
{
    for (;;)
    {
        int type = 0;
        CString text;
        bool ended = false;
        if (!MQZ6Parser::ReadStringRecord(stream, type, text, ended))
            return false;
        if (ended)
            return true;
        ApplyStringRecord(type, text);
    }
}

void MQZ6Bean::ApplyStringRecord(int type, const CString& text)
{
    if (type == 0)
    {
        m_request->sourceUrl = text;
    }
    else if (type == 1)
    {
        IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
        // Short texts are ignored: five characters change nothing, six are stored.
        if (text.GetLength() > 5 && hub)
            hub->SetSn(text);
    }
    else if (type == 2)
    {
        CString lower = text;
        lower.MakeLower();
        // The flag is the reverse of the text: "TRUE" anywhere in it, in any case, gives 0;
        // "false" or an empty text gives 1.
        m_request->flags[MPageRequest::kFlagExpiry] = lower.Find(u"true") >= 0 ? 0 : 1;
    }
}

// Returns 1 for a directive handled here and 0 for an unknown name. The name is lowered in place,
// so the caller sees the change, and names match in any case, unlike in ApplyHeaderPair.
int MQZ6Bean::OnPragma(CString& name, const CString& value)
{
    name.MakeLower();
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    if (name == u"pragma")
    {
        (m_page ? m_page->GetRequest() : *m_request).flags[MPageRequest::kFlagExpiry] = 1;
    }
    else if (name == u"favorec")
    {
        MFavoriteItem item;
        if (item.Parse(value) && hub)
            hub->AddFavorite(item);
    }
    else if (name == u"pt")
    {
        if (value.CompareNoCase(u"favoinfo") == 0 && m_typesetter)
        {
            m_typesetter->AddLinkText(u"Из", u"ext:cmd:upfav", true, -1);
            m_typesetter->AddLinkText(u"Загрузка", u"ext:sercmd:downloadFavo", true, -1);
        }
    }
    else if (name == u"dwreferer")
    {
        // The "dw" directives may come in any order; each fills one field of the same request. A
        // single one is enough to create it, and with it Run has a download to offer.
        Download().referrer = value;
    }
    else if (name == u"dwcookie")
    {
        Download().cookie = value;
    }
    else if (name == u"dwurl")
    {
        Download().url = value;
    }
    else if (name == u"dwfilename")
    {
        Download().fileName = MakeLeafFileName(value);
    }
    else if (name == u"set_para")
    {
        if (value.Find(u"upload_href") >= 0 && hub)
            hub->SetUploadAddress(UploadAddressOf(value));
    }
    else if (name == u"cookies")
    {
        // A later directive replaces an earlier one; the last text is what FinishPage stores.
        m_cookieText = value;
    }
    else if (name.IsEmpty())
    {
        ShowPageModule(PageDirectiveRecord{m_typesetter.get(), m_notify}, value);
    }
    else
    {
        return 0;
    }
    return 1;
}

// Returns 1 when the block was dealt with, which includes a block that ended the load, and 0 when
// it was not taken here.
int MQZ6Bean::HandleBlock(MDataInputStream& stream, int code)
{
    switch (code)
    {
    case 30001:
        return 1;
    case 30002:
    case 30003:
    {
        // The number and the name are not used, but must be read to bring the stream to the record
        // itself. Without the content items nobody could read that record, so the load ends too.
        int ignored = 0;
        CString name;
        MCDData* items = ContentItems();
        // A record that cannot be read leaves the stream in its middle: the load ends there.
        if (!stream.ReadInt(ignored) || !stream.ReadUTF(name) || !items || !items->OnRecord(stream, code))
            Cancel();
        return 1;
    }
    case 30004:
        return ReadDownloadBlock(stream) ? 1 : 0;
    default:
        return 0;
    }
}

// False means only that the announced length was 0 or less. A broken or oversized block returns
// true, because Cancel has already ended the load.
bool MQZ6Bean::ReadDownloadBlock(MDataInputStream& stream)
{
    int length = 0;
    CString name;
    if (!stream.ReadInt(length) || !stream.ReadUTF(name))
    {
        Cancel();
        return true;
    }
    if (length <= 0)
        return false;
    if (length > kMaxDownloadBytes)
    {
        Cancel();
        return true;
    }
    MBinData data;
    unsigned char piece[kDownloadPiece];
    while (data.GetSize() < length)
    {
        // The request never reaches past the block, or the start of the next one would be
        // swallowed. With full reads, 150000 bytes arrive as 65536, 65536 and 18928.
        const int count = stream.Read(piece, std::min(kDownloadPiece, length - data.GetSize()));
        if (count <= 0 || !data.Append(piece, count))
        {
            Cancel();
            return true;
        }
    }
    // The shared request is touched only once all bytes are here, so a block cut short leaves no
    // half-filled download. Its name replaces one set earlier by "dwfilename".
    DownloadRequest& download = Download();
    download.body = std::make_unique<unsigned char[]>(static_cast<size_t>(length));
    std::copy(data.GetBuffer(), data.GetBuffer() + length, download.body.get());
    download.bodyLength = length;
    download.fileName = MakeLeafFileName(name);
    return true;
}

// Created on first use; until then m_download stays null, which tells Run that the page brought no
// download.
DownloadRequest& MQZ6Bean::Download()
{
    if (!m_download)
        m_download = std::make_unique<DownloadRequest>();
    return *m_download;
}

// The sink may be null, and such a load simply reports nothing.
void MQZ6Bean::SetStatus(const WCHAR* text)
{
    if (m_notify)
        m_notify->SetText(text);
}

void MQZ6Bean::SetProgress(int progress)
{
    if (m_notify)
        m_notify->SetProgress(progress);
}
