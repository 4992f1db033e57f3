/*
 * Draws the current time and keeps it current: each paint arms the timer for the following one, so
 * the first paint starts the cycle.
 */
#include "ui/bar/MTimeBtn.h"

#include "contracts/AppTimers.h"

#include "base/text/CoarseTime.h"
#include "base/thread/MAppTimerTable.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

#include "platform/kernel/Kernel.h"

MTimeBtn::MTimeBtn()
{
    Init(u"99:99", nullptr, -1, nullptr);
    SetFont(MUIApp::GetInstance().GetNormalFont());
}

UINT MTimeBtn::GetClockDelay(int second)
{
    // Second 0 gives 60500 ms, second 59 gives 1500 ms. Milliseconds are ignored, so the tick
    // comes 0.5 to 1.5 s into the minute.
    return static_cast<UINT>(60500 - 1000 * second);
}

void MTimeBtn::Paint(MDrawContext* surface, bool)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    CString clock;
    ClockText(now, clock);
    surface->SelectFont(GetFont());
    surface->SetTextColor(MSkin::GetCurrent()->commandBar.text);
    surface->DrawText(clock.GetString(), GetRect(), DT_CENTER | DT_VCENTER);
    MAppTimerTable::GetInstance().SetTimer(AppTimer::kClock, GetClockDelay(now.wSecond), 0);
}
