/*
 * Receives the application's timers and hands each to a handler by its id. The handler's answer
 * controls the timer's life: 0 ends it, another value leaves it as the handler left it. Ids
 * without a route go to the current window, and PageAnimation also passes its timer on there
 * unless the window list is showing. The handlers reach their services through slots and accessors
 * and cope with a missing one.
 */
#include "ui/window/AppTimers.h"

#include "contracts/AppTimers.h"
#include "contracts/WindowCommands.h"
#include "ui/window/DisplayEngine.h"
#include "ui/window/IChromeSet.h"
#include "ui/window/MPenState.h"
#include "ui/window/MWinManager.h"

#include "base/thread/MAppTimerTable.h"
#include "base/thread/ServiceSlot.h"
#include "contracts/IRunTimeHub.h"
#include "net/conn/ConnectionController.h"
#include "net/services/MAutoTaskMan.h"
#include "net/services/MCDData.h"
#include "render/gfx/MUIApp.h"

namespace
{

using TimerHandler = int (*)(INT_PTR id, UINT interval, INT_PTR parameter);

// Answers 0 (the timer ends) without a window.
int ToCurrentWindow(INT_PTR id, UINT interval, INT_PTR parameter)
{
    DisplayEngine* window = MWinManager::GetInstance().GetCurrent();
    return window ? window->OnTimer(id, interval, parameter, window->GetNotify()) : 0;
}

int PageAnimation(INT_PTR id, UINT interval, INT_PTR parameter)
{
    IChromeSet* chrome = ServiceSlot<IChromeSet>::Get();
    // The animation's timer is ended, not paused, while the window list is up.
    if (chrome && chrome->IsWindowListVisible())
        return 0;
    return ToCurrentWindow(id, interval, parameter);
}

int AutoRefresh(INT_PTR, UINT, INT_PTR)
{
    // The tick goes to the window manager as a command and the timer keeps running whatever comes
    // of it.
    MWinManager::GetInstance().OnCommand(WindowCommand::kAutoRefreshTick, 0, nullptr);
    return 1;
}

int PageSlide(INT_PTR, UINT, INT_PTR)
{
    MUIApp& app = MUIApp::GetInstance();
    const MPenState* pen = ServiceSlot<MPenState>::Get();
    // while the pen holds the page, the slide waits for it
    if (pen && pen->IsPenDown() && !app.GetSlideState())
        return 1;
    return app.StepSlideAnimation();
}

int ServiceTick(INT_PTR, UINT, INT_PTR)
{
    if (IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get())
        hub->TickServices();
    return 0; // once
}

int ContentQuery(INT_PTR, UINT, INT_PTR)
{
    // Without the items the tick does nothing, but the timer stays armed for a later one.
    if (MCDData* items = GetRunTimeContentItems())
        items->ScheduleQuery();
    return 1;
}

int TimedTasks(INT_PTR id, UINT, INT_PTR)
{
    // killed before the tasks run, as they arm it again when more are due
    MAppTimerTable::GetInstance().KillTimer(id);
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    if (MAutoTaskMan* tasks = hub ? hub->GetTimedTasks() : nullptr)
        tasks->RunDueTasks();
    // Must not be 0: OnAppTimer would then kill the id again, and with it a timer the tasks have
    // just armed.
    return 1;
}

int ReleaseIdle(INT_PTR, UINT, INT_PTR)
{
    if (ConnectionController* connection = ConnectionController::GetInstance())
        connection->ReleaseIfIdle();
    return 1;
}

// The ids from AppTimer::kPageAnimation to AppTimer::kReleaseIdle; the rest of them and every other id go to
// the current window.
struct TimerRoute
{
    INT_PTR id;
    TimerHandler handler;
};
// An id should occur once, since HandlerOf takes the first match.
constexpr TimerRoute kRoutes[] = {
    {AppTimer::kPageAnimation, &PageAnimation}, {AppTimer::kAutoRefresh, &AutoRefresh},
    {AppTimer::kPageSlide, &PageSlide},         {AppTimer::kServiceTick, &ServiceTick},
    {AppTimer::kContentQuery, &ContentQuery},   {AppTimer::kTimedTasks, &TimedTasks},
    {AppTimer::kReleaseIdle, &ReleaseIdle},
};

TimerHandler HandlerOf(INT_PTR id)
{
    for (const TimerRoute& route : kRoutes)
    {
        if (route.id == id)
            return route.handler;
    }
    return &ToCurrentWindow;
}

} // namespace

int OnAppTimer(INT_PTR id, UINT interval, INT_PTR parameter)
{
    const int answer = HandlerOf(id)(id, interval, parameter);
    // The kill comes after the handler has run, so a handler that arms the same id anew must not
    // answer 0.
    if (answer == 0)
        MAppTimerTable::GetInstance().KillTimer(id);
    return answer;
}
