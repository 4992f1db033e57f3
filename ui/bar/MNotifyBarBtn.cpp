/*
 * Paints the current window's loading status into a bar cell: text with moving dots over a
 * progress band. A paint that finds a status arms the timer, and the count raised through
 * IncrementDots shows up as dots at the next paint.
 */
#include "ui/bar/MNotifyBarBtn.h"

#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"

#include "base/thread/MAppTimerTable.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

namespace
{

constexpr int kDotCycle = 8;
constexpr int kTextIndent = 5;

} // namespace

MNotifyBarBtn::MNotifyBarBtn()
{
    SetFont(MUIApp::GetInstance().GetNormalFont());
}

void MNotifyBarBtn::Paint(MDrawContext* surface, bool)
{
    IUINotify* notify = MUIApp::GetInstance().GetCurrentNotify();
    CString text;
    int progress = 0;
    if (!notify || !notify->GetStatus(text, &progress))
        return;
    MAppTimerTable::GetInstance().SetTimer(AppTimer::kStatusDots, kDotsInterval,
                                           reinterpret_cast<INT_PTR>(this));
    // The count is never set back, so the remainder makes it cycle: 7 gives seven dots, 8 none, 10
    // two.
    for (int dot = 0; dot < m_dots % kDotCycle; ++dot)
        text += u'.';
    MSkinStatus& look = MSkin::GetCurrent()->status;
    const RECT& rect = GetRect();
    RECT band = {rect.left, rect.top + 2, rect.right, rect.bottom - 1};
    surface->FillRect(band, &look.background);
    if (progress > 100 || progress < 0)
        progress = 100;
    // Multiplying first keeps the precision: 240 pixels at 30 percent give 72, while 30 / 100
    // alone would be 0.
    band.right = band.left + (rect.right - rect.left) * progress / 100;
    surface->FillSplit(band, &look.upperProgress, &look.lowerProgress, 50, true);
    surface->SelectFont(GetFont());
    surface->SetTextColor(look.text);
    surface->DrawText(text.GetString(), RECT{rect.left + kTextIndent, rect.top, rect.right, rect.bottom},
                      DT_LEFT | DT_VCENTER);
}

void MNotifyBarBtn::DumpState(CString& out)
{
    MBarBtn::DumpState(out);
    CString dots;
    dots.Format(u" dots %d", m_dots);
    out += dots;
}
