/*
 * Runs one update check on its own thread and brings the result to the user. Run posts the query,
 * empties foreign addresses in the answer and offers it to the sink first; when no sink takes it,
 * HandleOutcome asks by message boxes and opens a page. The cancel flag is read between these
 * steps, not inside the HTTP exchange, so a cancelled check stops only after its request has
 * ended.
 */
#include "net/services/MClientUpdataLoader.h"

#include "base/stream/IStreamReader.h"
#include "base/stream/MBufWriter.h"
#include "base/text/TextEscapes.h"
#include "base/thread/MUIBridge.h"
#include "base/url/UrlUtil.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/IUINotify.h"
#include "contracts/WindowCommands.h"
#include "net/http/IHttpSession.h"
#include "net/http/UserAgentProfile.h"
#include "net/services/MClientUpdataMan.h"
#include "net/services/MRunEnv.h"
#include "net/services/ServiceSettings.h"
#include "platform/kernel/Kernel.h"
#include "render/gfx/MUIApp.h"

#include <memory>

namespace
{

constexpr DWORD kBusyStepMs = 1000;
const WCHAR* const kAutoUpdateCaption = u"Автообновление";
const WCHAR* const kNoUpdateText = u"Вы пользуетесь последней версией";
const WCHAR* const kUpdatingText = u"Идет обновление";

CString RunEnvValue(const WCHAR* name)
{
    CString value;
    MRunEnv::GetInstance().GetCopy(name, value);
    return value;
}

// The answer with every address that is not one of the maker's emptied.
NameValueList CheckedAnswer(const NameValueList& answer)
{
    NameValueList checked;
    for (int i = 0; i < answer.GetCount(); ++i)
    {
        const NameValue& pair = answer.GetAt(i);
        const bool address = pair.name == u"URL1" || pair.name == u"URL2";
        // The pair stays in the list with an empty value, so HandleOutcome treats a foreign
        // address just like an absent one.
        checked.Add(pair.name, address && !IsMakerServerUrl(pair.value) ? CString() : pair.value);
    }
    return checked;
}

} // namespace

int PostXmlQuery(const CString& url, const CString& tag, const NameValueList& pairs, NameValueList& answer)
{
    CString text = u"<" + tag;
    // Only the values are encoded; the tag and the names go in as they are, so callers must pass
    // plain XML names.
    for (int i = 0; i < pairs.GetCount(); ++i)
        text += u" " + pairs.NameAt(i) + u"=\"" + UrlEncode(pairs.ValueAt(i)) + u"\"";
    text += u"/>";
    MBufWriter body(0);
    body.WriteUTF8(text);

    MHttpRequest request;
    request.url = url;
    MHttpResponse response;
    std::unique_ptr<IHttpSession> session(CreateHttpWinNetSession());
    if (!session || !session->DoRequest(nullptr, &request, &response, &body))
        return -1;
    // Any other status returns before the body is read, which leaves the answer list as the caller
    // passed it. A 206 is reported as 200 below, so callers compare with one value.
    if (response.status != 200 && response.status != 206)
        return response.status;
    ReadNameValuePairs(*session, answer);
    return 200;
}

MClientUpdataLoader::MClientUpdataLoader(int product, bool automatic)
    : m_product(product), m_automatic(automatic)
{
    ++s_inFlight;
}

MClientUpdataLoader::~MClientUpdataLoader()
{
    --s_inFlight;
}

void MClientUpdataLoader::Start(IUINotify* notify, MPageRequest* request)
{
    m_notify = notify;
    if (request)
        m_request = std::make_unique<MPageRequest>(*request);
    // Comes last, because Run reads the sink and the request on the new thread without a lock.
    zentlib::MRefThread::Start();
}

int MClientUpdataLoader::Run()
{
    if (m_notify)
    {
        m_notify->BeginWait(m_request.get());
        m_notify->SetText(kUpdatingText);
    }
    NameValueList received;
    // A cancel during the request drops the answer here, yet EndAction below still runs, so the
    // BeginWait above is matched.
    if (RequestUpdate(received) && !m_cancelled)
    {
        // NOTE: the result page gets the answer only with the maker's addresses, as the check itself acts on.
        NameValueList answer = CheckedAnswer(received);
        const bool taken = m_notify && m_notify->Send<WindowCommand::kUpdateResult>(&answer) != -1;
        if (!taken)
            HandleOutcome(answer);
    }
    if (m_notify)
        m_notify->EndAction(this, m_request.get());
    return 0;
}

bool MClientUpdataLoader::RequestUpdate(NameValueList& answer)
{
    const CString url = MClientUpdataMan::GetUpdateUrl();
    if (!IsMakerServerUrl(url))
        return false;
    const CString product = m_product == kProductMediaPlayer ? u"QZLIVE" : u"TOVIX";
    NameValueList pairs;
    pairs.Add(u"UPD_TYPE", m_automatic ? u"1" : u"0");
    pairs.Add(u"SN", GetRunTimeSn());
    pairs.Add(u"IMEI", RunEnvValue(u"imei"));
    pairs.Add(u"BID", RunEnvValue(u"bid"));
    pairs.Add(u"TARGET_PROD", product);
    pairs.Add(u"PFID", RunEnvValue(u"pfid"));
    pairs.Add(u"FR", RunEnvValue(u"platform"));
    pairs.Add(u"VER", RunEnvValue(u"ver"));
    pairs.Add(u"BSEQ", RunEnvValue(u"bseq"));
    pairs.Add(u"UA", GetUserAgentProfile(-1).userAgent);
    pairs.Add(u"MISC", CString());
    pairs.Add(u"name", product);
    return PostXmlQuery(url, u"req_update", pairs, answer) == 200;
}

void MClientUpdataLoader::HandleOutcome(const NameValueList& received)
{
    // This method is public and may get an answer that did not pass through Run; filtering a
    // filtered list again changes nothing.
    const NameValueList answer = CheckedAnswer(received);
    const CString& result = answer.GetValueOrEmpty(u"UPD_RST");
    const CString& url1 = answer.GetValueOrEmpty(u"URL1");
    const CString& url2 = answer.GetValueOrEmpty(u"URL2");
    const CString& message = answer.GetValueOrEmpty(u"UPD_MSG");
    // An update needs a result of 1 and at least one address left by the filter: a 1 with both
    // addresses emptied counts as no update.
    if (result != u"1" || (url1.IsEmpty() && url2.IsEmpty()))
    {
        if (!m_automatic)
            CenteredMessageBox(message.IsEmpty() ? kNoUpdateText : message.GetString(), nullptr,
                               kMessageBoxOk);
        return;
    }
    // A user who asked gets the URL2 page at once, while an automatic check asks first. With
    // URL_TYPE 1 but no URL2 the answer goes on to the download page below.
    if (answer.GetValueOrEmpty(u"URL_TYPE") == u"1" && !url2.IsEmpty())
    {
        if (m_automatic && CenteredMessageBox(message, nullptr, kMessageBoxYesNo) != kMessageBoxAnswerYes)
            return;
        MUIBridge::GetInstance().OpenUrl(u"ext:go:guess:" + url2);
        return;
    }
    WaitWhileBusy();
    if (m_cancelled ||
        CenteredMessageBox(message, kAutoUpdateCaption, kMessageBoxYesNo) != kMessageBoxAnswerYes)
        return;
    // The question may have stayed open for long, so an action begun meanwhile is waited for as
    // well.
    WaitWhileBusy();
    if (m_cancelled)
        return;
    CString page;
    BuildUrlWithParams(page, u"ext:page:downplugin:", answer, CString());
    MUIBridge::GetInstance().OpenUrl(page);
}

void MClientUpdataLoader::WaitWhileBusy()
{
    if (!m_automatic)
        return;
    for (;;)
    {
        // Fetched anew in each step, as the current window may change during the sleep; having
        // none ends the wait.
        IUINotify* current = MUIApp::GetInstance().GetCurrentNotify();
        if (m_cancelled || !current || !current->HasPending())
            return;
        Sleep(kBusyStepMs);
    }
}
