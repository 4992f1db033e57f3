/*
 * Draws the loading strip and animates its dots from a timer that hands control back to painting.
 * Paint asks the sink for the status and arms the timer with this object as its parameter; OnTimer
 * counts the dots and either has the window redrawn or calls Paint again directly on the screen
 * surface. Layout must come before painting and pen input, since both work from the rectangle it
 * stores.
 */
#include "ui/window/MNotifyBarX.h"

#include "contracts/AppTimers.h"
#include "contracts/IUINotify.h"
#include "ui/window/IChromeSet.h"

#include "base/thread/MAppTimerTable.h"
#include "base/thread/ServiceSlot.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/zone/MWindowView.h"

#include <algorithm>

namespace
{

constexpr int kDotCycle = 8;
constexpr int kLastDots = 6;
constexpr int kDotStep = 499;
constexpr int kTextIndent = 5;

// Looked up on each call and not kept, so a bar that was removed is not reached through an old
// pointer.
MWindowView* SoftKeyBar()
{
    IChromeSet* chrome = ServiceSlot<IChromeSet>::Get();
    MWindowView* bar = chrome ? chrome->GetBottomBar() : nullptr;
    return bar && bar->HasName(u"spbar") ? bar : nullptr;
}

} // namespace

// The font size comes from m_height, so m_height must stay declared before m_font in the class.
MNotifyBarX::MNotifyBarX(IUINotify* notify)
    : m_height(MUIApp::GetInstance().GetNormalFontHeight()), m_font(MFont::Get(m_height - 2, 0)),
      m_notify(notify ? notify : MUIApp::GetInstance().GetCurrentNotify()), m_softKey(SoftKeyBar() != nullptr)
{
}

bool MNotifyBarX::IsShown()
{
    // The flag is fixed at construction: a strip built without the bar stays shown even if such a
    // bar appears later.
    if (!m_softKey)
        return true;
    MWindowView* bar = SoftKeyBar();
    return !bar || !bar->IsVisible();
}

bool MNotifyBarX::IsLoading()
{
    return m_notify && m_notify->HasPending();
}

void MNotifyBarX::GetLayoutRect(RECT* request)
{
    *request = {-1, -1, -1, -1};
    if (IsShown() && IsLoading())
        request->bottom = m_rect.top + 1;
}

void MNotifyBarX::Layout(const RECT& available, bool force)
{
    // The first non-empty rectangle sticks, so a later, smaller one does not move the strip unless
    // forced. With height 16, a rectangle from 0 to 300 puts the strip at 284 to 300.
    if (!IsRectEmpty(&m_outerRect) && !force)
        return;
    m_outerRect = available;
    m_rect = {available.left, available.bottom - m_height, available.right, available.bottom};
}

const RECT* MNotifyBarX::GetRect()
{
    return &m_rect;
}

void MNotifyBarX::Paint(MDrawContext* surface, IUINotify*)
{
    CString text;
    int progress = 0;
    if (!IsShown() || !m_notify || !m_notify->GetStatus(text, &progress))
        return;
    MAppTimerTable::GetInstance().SetTimer(AppTimer::kStatusDots, kDotsInterval,
                                           reinterpret_cast<INT_PTR>(this));
    for (int dot = 0; dot < m_dots % kDotCycle; ++dot)
        text += u'.';
    MSkinStatus& look = MSkin::GetCurrent()->status;
    surface->FillRect(m_rect, &look.background);
    // NOTE: a loader's progress outside 0-100 would paint past the strip.
    progress = std::clamp(progress, 0, 100);
    // Multiplied before dividing to keep the integer precision: 25 of 100 on a 240 pixel strip
    // fills 60.
    RECT done = m_rect;
    done.right = done.left + (m_rect.right - m_rect.left) * progress / 100;
    surface->FillSplit(done, &look.upperProgress, &look.lowerProgress, 50, true);
    surface->SelectFont(m_font);
    surface->SetTextColor(look.text);
    surface->DrawText(text.GetString(),
                      RECT{m_rect.left + kTextIndent, m_rect.top, m_rect.right, m_rect.bottom},
                      DT_LEFT | DT_VCENTER | DT_NOCLIP);
}

int MNotifyBarX::OnTimer(INT_PTR id, UINT interval, INT_PTR parameter, IUINotify*)
{
    if (id != AppTimer::kStatusDots || parameter != reinterpret_cast<INT_PTR>(this) || !IsLoading())
        return 0;
    m_elapsed += static_cast<int>(interval);
    // One tick of 501 passes at once; ticks of 250 pass on the second, at 500.
    if (m_elapsed <= kDotStep)
        return 1;
    m_elapsed = 0;
    if (++m_dots > kLastDots)
    {
        m_dots = 0;
        m_notify->Redraw(0, -1, 0);
    }
    else
    {
        IChromeSet* chrome = ServiceSlot<IChromeSet>::Get();
        // Painting directly bypasses the other zones and could cover the open window list; the dot
        // still counts.
        if (!chrome || !chrome->IsWindowListVisible())
            PaintToScreen();
    }
    return 1;
}

void MNotifyBarX::PaintToScreen()
{
    MUIApp& app = MUIApp::GetInstance();
    Paint(app.GetScreenSurface(), m_notify);
    app.FlushScreen(&m_rect);
}

int MNotifyBarX::OnPen(POINT point)
{
    return ContainsPoint(point) && IsLoading() ? 1 : 0;
}

int MNotifyBarX::OnPenDown(POINT point, IUINotify*)
{
    return OnPen(point);
}

int MNotifyBarX::OnPenUp(POINT point, IUINotify*)
{
    return OnPen(point);
}

int MNotifyBarX::OnPenMove(POINT point, IUINotify*)
{
    return OnPen(point);
}

void MNotifyBarX::DumpState(CString& out)
{
    CString dots;
    dots.Format(u" dots %d", m_dots);
    out += dots;
}
