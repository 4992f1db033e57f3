/*
 * Shows the first-run check and drives it from the UI thread. The first tick executes the start
 * command, which creates the thread; the thread's reports come back as steps that RunPending
 * executes, from a tick or from the wake timer, and they end up in DoUrl. There they change the
 * message or the outcome and have the page rebuilt from those fields. Once finished, further ticks
 * count down to the welcome page. Teardown goes through StopCheck, whose order matters.
 */
#include "localpages/firstrun/MQZ6InitPageEx.h"

#include "localpages/firstrun/FirstRunNetwork.h"
#include "localpages/firstrun/MInitLink.h"
#include "localpages/firstrun/MInitShowControls.h"
#include "localpages/firstrun/MInitThread.h"

#include "base/thread/MAppTimerTable.h"
#include "base/url/ExtUrlParts.h"
#include "base/thread/ServiceSlot.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"

#include <vector>

namespace
{

constexpr int kProductImageSlot = 36;
constexpr const WCHAR* kOwnUrl = u"ext:page:setup";
constexpr const WCHAR* kWelcomeOk = u"ext:page:startuppage:ok";
constexpr const WCHAR* kWelcomeFailure = u"ext:page:startuppage:failure";
// A report of the thread wakes the page through a timer due at the UI thread's next round.
constexpr UINT kWakeMs = 1;

constexpr MBtnRow kDisabledRow{u"", nullptr, -1, -1, 4};
constexpr MBtnRow kRunningRows[] = {kDisabledRow, {u"Отмена", u"ext:script:cancel", -1, -1, 0}, {}};
constexpr MBtnRow kFailedRows[] = {kDisabledRow, {u"ОК", kWelcomeFailure, -1, -1, 2}, {}};
constexpr MBtnRow kSucceededRows[] = {kDisabledRow, {u"ОК", kWelcomeOk, -1, 7, 2}, {}};

// The pages there are, on the UI thread.
std::vector<MQZ6InitPageEx*>& LivePages()
{
    static std::vector<MQZ6InitPageEx*> pages;
    return pages;
}

} // namespace

MQZ6InitPageEx::MQZ6InitPageEx() : m_message(u"Проверка Сети..."), m_link(std::make_shared<MInitLink>())
{
    LivePages().push_back(this);
    // Set before any thread exists, as the link requires. The callback holds a bare pointer to the
    // page, which is sound because StopCheck detaches the link before the page is destroyed.
    m_link->SetWake([this] { MAppTimerTable::GetInstance().PostListenerTimer(this, kWakeMs, 0); });
    if (IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get())
        hub->SetFirstRunShown();
}

MQZ6InitPageEx::~MQZ6InitPageEx()
{
    std::erase(LivePages(), this);
    StopCheck();
}

void MQZ6InitPageEx::StopAllChecks()
{
    // The pages themselves live on; their destructors run StopCheck again later, with no thread
    // left to wait for.
    for (MQZ6InitPageEx* page : LivePages())
        page->StopCheck();
}

void MQZ6InitPageEx::StopCheck()
{
    // Detaching comes first: it releases a thread blocked in Call, which would otherwise wait for
    // this thread while the reset waits for it. It also ends the wakes, so no new timer can be
    // posted for the page after the existing one is ended.
    m_link->Detach();
    MAppTimerTable::GetInstance().EndListenerTimer(this);
    m_thread.reset();
}

int MQZ6InitPageEx::DoUrl(LPCWSTR text, IUINotify* notify)
{
    const ExtUrlParts parts{CString(text ? text : u"")};
    if (parts.command == u"setmsg")
    {
        m_message = parts.argument;
        ReloadPage(-1, true);
    }
    else if (parts.command == u"start")
        StartThread();
    else if (parts.command == u"fail" || parts.command == u"finish")
        Finish(parts.command == u"finish");
    else if (parts.command == u"confirm")
        GoHome(GetNotify());
    else if (parts.command == u"encancel")
        GoHome(notify ? notify : GetNotify());
    else if (parts.command == u"cancel")
    {
        // The menu sends this command in every state, so its item goes home after a success but
        // opens the cancel page while the check runs or after a failure.
        if (m_success)
            GoHome(GetNotify());
        else
            ExecuteUrl(u"ext:page:startuppage:canceal");
    }
    else
        return -1;
    return 1;
}

int MQZ6InitPageEx::DoEvent(int event, IUINotify* notify)
{
    if (m_startPending)
    {
        m_startPending = false;
        ExecuteUrl(u"ext:script:start");
        return 1;
    }
    // Taken before the steps run, so a tick that itself brings the finish report does not shorten
    // the countdown. With ticks of 1000 the next three take it from 3000 to 0 and the third opens
    // the page. It is not reset, so if no sink was there, a later tick tries again.
    const bool finishedBefore = m_finished;
    m_link->RunPending(*this);
    if (!finishedBefore)
        return 1;
    m_countdown -= event;
    IUINotify* sink = notify ? notify : GetNotify();
    // NOTE: opened when the countdown is spent, three ticks after the end, not on a fourth.
    if (m_countdown <= 0 && sink)
        sink->ExecuteUrl(m_success ? kWelcomeOk : kWelcomeFailure);
    return 1;
}

int MQZ6InitPageEx::OnTimer(UINT, INT_PTR)
{
    // NOTE: held, as a report may have the window let the page go.
    const zentlib::RefPtr<MQZPage> held = zentlib::RefPtr<MQZPage>::AddRef(GetPage());
    m_link->RunPending(*this);
    return 0;
}

void MQZ6InitPageEx::BuildPage(MTypeSet* typesetter)
{
    MPageRequest& request = GetPage()->GetRequest();
    request.flags[MPageRequest::kFlagInternalRequest] = 1;
    request.url = kOwnUrl;
    GetPage()->SetNoTiling(true);
    typesetter->SetBackgroundColor(static_cast<int>(MSkin::GetCurrent()->GetPageBackgroundColor()));
    typesetter->AddVerticalSpace(4);
    typesetter->AddLocalImage(MSkinImageTable::GetInstance().GetEntry(kProductImageSlot));
    typesetter->AddLineBreak();
    // Each rebuild makes new controls from the present message and outcome; the dots start again
    // from none unless finished, while the tip carries on.
    typesetter->AddControl(std::make_unique<MInitShowTextControl>(m_message, m_finished));
    typesetter->AddControl(std::make_unique<MInitShowPictureControl>(m_finished));
    typesetter->AddButtonRows(!m_finished ? kRunningRows : m_success ? kSucceededRows : kFailedRows, true);
    // The page's own menu, which the window's menu command shows.
    typesetter->BeginMenu();
    typesetter->AddMenuItemText(m_finished ? u"ОК" : u"Отмена", u"ext:script:cancel");
    typesetter->EndMenu();
    typesetter->SetTitle(u"Проверьте Сеть");
}

void MQZ6InitPageEx::StartThread()
{
    // The thread object stays after its body has ended, so a repeated start command does not run
    // the check twice.
    if (m_thread)
        return;
    m_thread = std::make_unique<MInitThread>(m_link, GetFirstRunNetwork(), ServiceSlot<IRunTimeHub>::Get());
    m_thread->Start();
}

void MQZ6InitPageEx::Finish(bool success)
{
    // The fields are set before the reload because BuildPage picks the message, buttons and menu
    // text from them.
    m_finished = true;
    m_success = success;
    m_message = success ? u"успешно" : u"ошибка инициализации";
    ReloadPage(-1, true);
}

void MQZ6InitPageEx::GoHome(IUINotify* notify)
{
    if (notify)
        notify->GoHome();
}
