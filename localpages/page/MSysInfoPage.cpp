/*
 * Shows the connection servers and the client identity, lets the servers be changed, and runs a
 * dispatcher test on a thread. DoUrl sorts the verbs: those handled by RunVerb are followed by a
 * reload, while the test toggle and "setdis" are not. The test thread and the page share an
 * MInitLink, and DoEvent runs what is pending on it against this page. The dispatcher may be null
 * throughout, and the code that uses it tests for that first.
 */
#include "localpages/page/MSysInfoPage.h"

#include "localpages/firstrun/MInitLink.h"
#include "localpages/page/MTestDispatcherThread.h"

#include "base/url/ExtUrlParts.h"
#include "base/store/MDataBase.h"
#include "base/thread/ServiceSlot.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/MPageRequest.h"
#include "contracts/WindowCommands.h"
#include "net/conn/WapProxySetting.h"
#include "net/http/MNetStatistics.h"
#include "net/http/UserAgentProfile.h"
#include "net/services/MQZDispatcher.h"
#include "net/services/MRunEnv.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/typeset/MTypeSet.h"

namespace
{

// SetDispatchServer writes this key and "deldis" deletes it; the middle server's key is paired in
// the same way by "setmid" and "delmid".
constexpr const WCHAR* kDispatchServerKey = u"SEU";
constexpr const WCHAR* kMidServerKey = u"MID";
constexpr int kServerBlockColour = 0x808080;
constexpr int kNameColour = 0xFF0000;
constexpr int kValueColour = 0x0000FF;

// Without a hub this does nothing, though the verbs that call it still change the stored value.
void SetHubMidServer(const CString& server)
{
    if (IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get())
        hub->SetMidServer(server);
}

MQZDispatcher* HubDispatcher()
{
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    return hub ? hub->GetDispatcher() : nullptr;
}

// Strips spaces and line ends from both ends and leaves inner ones: " a b \r\n" becomes "a b".
// Tabs are not stripped. The parameter is a copy, so the caller's text does not change.
CString Trimmed(CString text)
{
    text.Trim(u" \r\n");
    return text;
}

} // namespace

// A given dispatcher wins over the hub's. The pointer is looked up once and not owned, so the
// dispatcher has to outlive the page and a later change of the hub's dispatcher is not noticed.
MSysInfoPage::MSysInfoPage(MQZDispatcher* dispatcher)
    : m_dispatcher(dispatcher ? dispatcher : HubDispatcher())
{
}

MSysInfoPage::~MSysInfoPage()
{
    // The link must be detached before the page goes, because its pending work is run against this
    // object.
    StopTest();
}

void MSysInfoPage::BuildPage(MTypeSet* typesetter)
{
    MQZPage* page = typesetter->GetPage();
    page->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    page->GetRequest().url = u"ext:page:sysinfo";
    typesetter->SetTitle(u"Системная информация");
    typesetter->SetBackgroundColor(static_cast<int>(MSkin::GetCurrent()->GetPageBackgroundColor()));
    const WapProxySetting& gateway = WapProxySetting::GetInstance();
    // "SYSY" needs both conditions: the gateway is in use and the connection is not WLAN. In all
    // other cases it is "SYSN".
    typesetter->AddText(gateway.GetUse() && !gateway.GetWlan() ? u"SYSY" : u"SYSN");
    typesetter->AddLineBreak();
    typesetter->BeginColorBlock(kServerBlockColour);
    typesetter->AddText(u"Dispatcher");
    // A page without a dispatcher shows an empty field here.
    const CString server = m_dispatcher ? m_dispatcher->GetCurrentDispatchServer() : CString();
    typesetter->AddEditControl(u"disurl", server, u"disurl", 1, 0, false, 0);
    typesetter->AddCommandButton(u"Правка", u"ext:script:setdis");
    typesetter->AddCommandButton(u"По умолчанию", u"ext:script:deldis");
    typesetter->AddLineBreak();
    typesetter->AddText(u"Промежуточный сервер:");
    // This field starts empty on each build; the server in force is shown as plain text after the
    // buttons, and is blank without a hub.
    typesetter->AddEditControl(u"midurl", CString(), u"midurl", 1, 0, false, 0);
    typesetter->AddCommandButton(u"Сохранить", u"ext:script:setmid");
    typesetter->AddCommandButton(u"Очистить", u"ext:script:delmid");
    typesetter->AddCommandButton(u"Проверить", u"ext:script:disnow");
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    typesetter->AddText(u"Текущий:" + (hub ? hub->GetMidServer() : CString()));
    typesetter->AddLineBreak();
    typesetter->EndColorBlock();
    typesetter->AddText(u"Системная информация");
    typesetter->AddHorizontalRule(static_cast<int>(MSkin::GetCurrent()->localPage.rule), 0);
    typesetter->AddText(u"Информация");
    typesetter->AddLineBreak();
    typesetter->AddText(u"SYS UA: " + BuildDefaultUserAgent());
    typesetter->AddLineBreak();
    AddClientIdentity(*typesetter);
    typesetter->BeginMenu();
    typesetter->AddMenuItemText(u"Очистить статистику", u"ext:script:clearsyn");
    typesetter->AddMenuItemText(u"Обновить", u"ext:script:reload");
    typesetter->AddMenuItemText(IsTestRunning() ? u"DisPacther остановка теста" : u"DisPacther запуск теста",
                                u"ext:script:testdis");
    typesetter->AddMenuCommand(u"Назад", WindowCommand::kBack);
    typesetter->EndMenu();
}

void MSysInfoPage::AddClientIdentity(MTypeSet& typesetter)
{
    // A local list for the whole loop, so names and values are read by index from one and the same
    // object.
    const NameValueList identity = MRunEnv::GetInstance().GetEntries();
    for (int index = 0; index < identity.GetCount(); ++index)
    {
        typesetter.BeginBold();
        typesetter.PushColor(kNameColour);
        typesetter.AddText(identity.NameAt(index));
        typesetter.AddText(u":");
        typesetter.PopColor(false);
        // Closes BeginBold. It comes before the value, so the name and its colon are bold and the
        // value is not.
        typesetter.PopFont();
        typesetter.PushColor(kValueColour);
        typesetter.AddText(identity.ValueAt(index));
        typesetter.PopColor(false);
        typesetter.AddLineBreak();
    }
}

int MSysInfoPage::DoUrl(LPCWSTR text, IUINotify*)
{
    const CString verb = ExtUrlParts(CString(text ? text : u"")).command;
    if (verb == u"testdis")
        ToggleTest();
    else if (verb == u"setdis")
        SetDispatchServer();
    else if (verb == u"clearsyn" || verb == u"deldis" || verb == u"disnow" || verb == u"reload" ||
             verb == u"testone" || verb == u"setmid" || verb == u"delmid")
    {
        // The verb runs before the reload, so the rebuilt page shows its result. "reload" has no
        // branch in RunVerb, which makes the rebuild its whole effect.
        RunVerb(verb);
        ReloadPage(-1, true);
    }
    else
        return -1;
    return 1;
}

void MSysInfoPage::SetDispatchServer()
{
    // Without a dispatcher the typed server is not stored either.
    if (!m_dispatcher)
        return;
    const CString server = FieldText(u"disurl");
    m_dispatcher->SetDispatchServer(server);
    // Dropped after the new server is set, so that an assignment obtained earlier does not stay in
    // use beside it.
    m_dispatcher->DropAssignment();
    MDataBase::GetInstance()->WriteString(kDispatchServerKey, server);
}

void MSysInfoPage::RunVerb(const CString& verb)
{
    if (verb == u"clearsyn")
        MNetStatistics::GetInstance().Clear();
    if (verb == u"setmid")
    {
        // The field is read here, before DoUrl reloads the page, because the rebuilt field is
        // empty. The server then goes to the hub for this run and to the database for later ones.
        const CString server = FieldText(u"midurl");
        SetHubMidServer(server);
        MDataBase::GetInstance()->WriteString(kMidServerKey, server);
    }
    else if (verb == u"delmid")
    {
        MDataBase::GetInstance()->Delete(kMidServerKey);
        SetHubMidServer(CString());
    }
    // The verbs above work without a dispatcher; the ones below need it, so this test has to stay
    // between them.
    if (!m_dispatcher)
        return;
    if (verb == u"deldis")
    {
        // Deleted before the servers are loaded again, so that the load cannot find the user's
        // server under this key.
        MDataBase::GetInstance()->Delete(kDispatchServerKey);
        m_dispatcher->LoadDispatchServers();
        m_dispatcher->DropAssignment();
    }
    else if (verb == u"disnow")
        m_dispatcher->GetProxyServer(nullptr);
}

int MSysInfoPage::DoEvent(int, IUINotify*)
{
    // There is a link from the start of a test until StopTest; outside that span events are
    // ignored. The answer is 0 either way.
    if (m_link)
        m_link->RunPending(*this);
    return 0;
}

void MSysInfoPage::ToggleTest()
{
    // The thread object itself marks a test as started, so a second toggle stops it whatever the
    // thread is doing by then.
    if (m_thread)
    {
        StopTest();
        return;
    }
    if (!m_dispatcher)
        return;
    // The link is made first because the thread takes a share of it. The dispatcher is handed over
    // as an object and not as a pointer, which is why null had to be ruled out above.
    m_link = std::make_shared<MInitLink>();
    m_thread = std::make_unique<MTestDispatcherThread>(m_link, *m_dispatcher);
    m_thread->Start();
}

// The link is detached from the page before the thread object is destroyed, and the page's share
// of the link is given up last. With no test started all three steps do nothing, so the destructor
// can call this unconditionally.
void MSysInfoPage::StopTest()
{
    if (m_link)
        m_link->Detach();
    m_thread.reset();
    m_link.reset();
}

// The value is trimmed, so spaces or line ends around a typed server name do not reach the
// dispatcher, the hub or the database. Without a page the result is empty.
CString MSysInfoPage::FieldText(const WCHAR* name)
{
    CString value;
    if (MQZPage* page = GetPage())
        page->GetFieldValueByName(name, value);
    return Trimmed(value);
}
